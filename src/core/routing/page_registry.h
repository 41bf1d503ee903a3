// The pages of the routes, registered by the features from their own folders, so the route table
// knows no feature: a route without a registered page shows a placeholder.
#pragma once

#include <QHash>
#include <QString>

#include "platform/routing/route_table.h"

namespace zk {

class PageRegistry {
 public:
  // Registers the page builder of the route named `routeName` (the names of the route table:
  // "billing", "createBill", ...). A second registration of one name replaces the first.
  void add(const QString& routeName, routing::PageBuilder builder) { builders_.insert(routeName, std::move(builder)); }
  // The builder of the route, or an empty one.
  routing::PageBuilder find(const QString& routeName) const { return builders_.value(routeName); }
  bool contains(const QString& routeName) const { return builders_.contains(routeName); }

 private:
  QHash<QString, routing::PageBuilder> builders_;
};

}  // namespace zk
