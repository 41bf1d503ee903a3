// Stand-in for the local object database service of the offline cache: the
// one instance and its initialisation, as start-up and the background tasks
// call them. The local cache feature replaces it with the database of its
// twelve collections.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

class LocalDatabaseService {
 public:
  static std::shared_ptr<LocalDatabaseService> instance() {
    static const auto shared = std::make_shared<LocalDatabaseService>();
    return shared;
  }
  // Opens the database once; does nothing when it is already open.
  QCoro::Task<void> initialize() {
    initialized_ = true;
    co_return;
  }
  bool isInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

}  // namespace zk
