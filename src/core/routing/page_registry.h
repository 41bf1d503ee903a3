// The pages of the routes, registered by the features from their own folders, so the route table
// knows no feature: a route without a registered page shows a placeholder. The features also
// register here what the shell shows of them (the cart's count, the unread notices), so the shell
// knows no feature either.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "platform/routing/route_table.h"

namespace zk {

// Calls `changed` on every change of what it watches, for as long as `owner` lives.
using ShellWatch = std::function<void(QObject* owner, std::function<void()> changed)>;

// The marketplace cart, as the shell's cart button sees it.
struct ShellCartSource {
  // The cart's items when it belongs to the active business and user; 0 otherwise.
  std::function<int()> itemCount;
  // The cart holds items of another business or user.
  std::function<bool()> belongsElsewhere;
  // Empties a cart left by another business or user.
  std::function<void()> clearForScopeChange;
  ShellWatch watch;
};

// The unread notifications, as the bell and the navigation entry count them.
struct ShellUnreadSource {
  std::function<int()> count;
  // Reads the count again.
  std::function<void()> refresh;
  ShellWatch watch;
};

class PageRegistry {
 public:
  // Registers the page builder of the route named `routeName` (the names of the route table:
  // "billing", "createBill", ...). A second registration of one name replaces the first.
  void add(const QString& routeName, routing::PageBuilder builder) { builders_.insert(routeName, std::move(builder)); }
  // The builder of the route, or an empty one.
  routing::PageBuilder find(const QString& routeName) const { return builders_.value(routeName); }
  bool contains(const QString& routeName) const { return builders_.contains(routeName); }

  void setCart(ShellCartSource cart) { cart_ = std::move(cart); }
  const std::optional<ShellCartSource>& cart() const { return cart_; }
  void setUnread(ShellUnreadSource unread) { unread_ = std::move(unread); }
  const std::optional<ShellUnreadSource>& unread() const { return unread_; }

 private:
  QHash<QString, routing::PageBuilder> builders_;
  std::optional<ShellCartSource> cart_;
  std::optional<ShellUnreadSource> unread_;
};

}  // namespace zk
