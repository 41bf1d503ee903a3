// Stand-in for the sync manager of the offline cache, with the contract the
// session bootstrap relies on: start for three ids (blank ids stop it), stop,
// and the customer batch sync. It keeps its run's ids and a status text; the
// live listeners come with the local cache feature.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/async/shared_call.h"

namespace zk {

struct SyncRunIds {
  QString uid;
  QString businessId;
  QString sessionId;
  friend bool operator==(const SyncRunIds&, const SyncRunIds&) = default;
};

class SyncManager {
 public:
  // onSessionEnded: called when the manager ends the session on this device.
  explicit SyncManager(std::function<void()> onSessionEnded = {}) : onSessionEnded_(std::move(onSessionEnded)) {}

  QCoro::Task<void> start(QString uid, QString businessId, QString sessionId);
  QCoro::Task<void> stop();
  QCoro::Task<void> syncCustomersNow(bool surfaceErrors = true);

  bool isRunning() const { return running_.has_value(); }
  const std::optional<SyncRunIds>& runIds() const { return running_; }
  const QString& statusMessage() const { return status_; }
  int startCount() const { return startCount_; }
  int customerSyncCount() const { return customerSyncCount_; }

 private:
  std::function<void()> onSessionEnded_;
  std::optional<SyncRunIds> running_;
  QString status_;
  int startCount_ = 0;
  int customerSyncCount_ = 0;
  SharedCall<void> stopping_;
};

}  // namespace zk
