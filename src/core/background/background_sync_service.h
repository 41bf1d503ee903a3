// Periodic background tasks of the platform's scheduler. Registration does
// nothing on the desktop, and the dispatcher's tasks do no work beyond
// bringing up the stores.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class BackgroundSyncService {
 public:
  QCoro::Task<void> initialize() {
    initialized_ = true;  // nothing is registered on the desktop
    co_return;
  }
  bool isInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

// What the dispatcher brings up before a task (the backend, the local store
// and the local database).
struct BackgroundTaskEnvironment {
  std::function<QCoro::Task<void>()> initializeBackend;
  std::function<QCoro::Task<void>()> initializeLocalStorage;
  std::function<QCoro::Task<void>()> initializeLocalDatabase;
};

// Handles one scheduled task: true for the five known task names.
QCoro::Task<bool> runBackgroundTask(QString taskName, BackgroundTaskEnvironment environment);

// The entry point the scheduler would call: hands it the task handler.
void zorviKavroWorkManagerCallbackDispatcher(
    const std::function<void(std::function<QCoro::Task<bool>(QString)>)>& executeTask);

}  // namespace zk
