/*
 * Stores the background handler without ever calling it, and answers each token request with none.
 */
#include "platform/backend/messaging/messaging.h"

namespace zk {

void EmbeddedMessaging::initialize(BackgroundHandler backgroundHandler) {
  backgroundHandler_ = std::move(backgroundHandler);
  initialized_ = true;
}

QCoro::Task<std::optional<QString>> EmbeddedMessaging::getToken() { co_return std::nullopt; }

}  // namespace zk
