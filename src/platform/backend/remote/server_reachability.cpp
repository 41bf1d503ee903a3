#include "platform/backend/remote/server_reachability.h"

namespace zk::backend {

void ServerReachability::setReachable(bool reachable) {
  if (reachable == reachable_) return;
  const bool wasWorking = isWorking();
  reachable_ = reachable;
  Q_EMIT reachableChanged(reachable);
  changed(wasWorking);
}

void ServerReachability::setServing(bool serving) {
  if (serving == serving_) return;
  const bool wasWorking = isWorking();
  serving_ = serving;
  Q_EMIT servingChanged(serving);
  changed(wasWorking);
}

void ServerReachability::changed(bool wasWorking) {
  if (!wasWorking && isWorking()) Q_EMIT ServerReturns::instance().workingAgain();
}

ServerReturns& ServerReturns::instance() {
  static ServerReturns returns;
  return returns;
}

}  // namespace zk::backend
