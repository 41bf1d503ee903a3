#include "server/user_stores.h"

namespace zk::server {

UserStores::UserStores(StoreForUser open, int kept)
    : open_(std::move(open)), kept_(std::max(kept, 1)), sweepAt_(2 * static_cast<qsizetype>(kept_)) {}

std::shared_ptr<backend::DocumentStore> UserStores::storeFor(const QString& uid) {
  if (auto it = places_.find(uid); it != places_.end()) {
    order_.splice(order_.begin(), order_, it.value());
    return order_.front().second;
  }
  std::shared_ptr<backend::DocumentStore> store = handedOut_.value(uid).lock();
  if (!store) {
    store = open_(uid);
    handedOut_.insert(uid, store);
  }
  keep(uid, store);
  return store;
}

void UserStores::keep(const QString& uid, std::shared_ptr<backend::DocumentStore> store) {
  order_.emplace_front(uid, std::move(store));
  places_.insert(uid, order_.begin());
  while (static_cast<int>(order_.size()) > kept_) {
    // Dropping the last reference here closes the store, unless a call or a
    // listener still holds it.
    places_.remove(order_.back().first);
    order_.pop_back();
  }
  if (handedOut_.size() > sweepAt_) forgetGoneStores();
}

void UserStores::forgetGoneStores() {
  for (auto it = handedOut_.begin(); it != handedOut_.end();) {
    it = it.value().expired() ? handedOut_.erase(it) : std::next(it);
  }
  // Stores still held by many listeners are not swept again at every call.
  sweepAt_ = std::max<qsizetype>(2 * static_cast<qsizetype>(kept_), 2 * handedOut_.size());
}

}  // namespace zk::server
