// The stores the server keeps for its users: one per user, shared by that
// user's calls and listeners. The most recently used ones stay open (up to a
// limit) so a user's calls in a row do not reopen one each time; beyond the
// limit the least recently used is let go. A store let go while a call or a
// listener still holds it lives on with them, and is handed out again to its
// user while it does, so a user never has two at once.
#pragma once

#include <QHash>
#include <QString>

#include <list>
#include <memory>

#include "server/document_api.h"

namespace zk::server {

class UserStores {
 public:
  static constexpr int kDefaultKept = 256;

  explicit UserStores(StoreForUser open, int kept = kDefaultKept);

  std::shared_ptr<backend::DocumentStore> storeFor(const QString& uid);

  // How many are kept open now (at most the limit).
  int keptCount() const { return static_cast<int>(order_.size()); }

 private:
  void keep(const QString& uid, std::shared_ptr<backend::DocumentStore> store);
  void forgetGoneStores();

  StoreForUser open_;
  int kept_;
  // Most recent first; each with its place in order_.
  std::list<std::pair<QString, std::shared_ptr<backend::DocumentStore>>> order_;
  QHash<QString, decltype(order_)::iterator> places_;
  // Every store handed out that may still be held by someone.
  QHash<QString, std::weak_ptr<backend::DocumentStore>> handedOut_;
  // handedOut_ is swept of stores that have gone once it grows this large.
  qsizetype sweepAt_ = 0;
};

}  // namespace zk::server
