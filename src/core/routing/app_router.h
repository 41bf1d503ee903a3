// The router's one configuration: the route table with its shell and feature-switch guards, the
// redirect that keeps a signed-out or not yet ready user away from the working screens, and the
// initial location.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/routing/page_registry.h"
#include "platform/routing/route_table.h"

namespace zk {

// The three switches that guard routes, as captured when a route table is built. Compared by
// value: only a real change of a switch makes a new table.
struct RouteFeatureGuards {
  bool marketplaceEnabled = true;
  bool invoiceTemplatesEnabled = true;
  bool thermalPrintEnabled = true;
  friend bool operator==(const RouteFeatureGuards&, const RouteFeatureGuards&) = default;
};

// What the route table needs from outside itself. Without pages every route shows a placeholder
// (tests build the table without any service).
struct AppRouteEnvironment {
  RouteFeatureGuards guards;
  // The pages the features registered, by route name; a route without one shows a placeholder.
  std::shared_ptr<const PageRegistry> pages;
  std::function<void()> onDeletedAccountLogout;
  // The widget of the shell route (the account-status guard over the navigation shell).
  routing::ShellBuilder shellBuilder;
  // The splash page of "/splash" when given; otherwise the registered one.
  routing::PageBuilder splashBuilder;
  // The support address shown on the deleted-account page.
  QString supportEmail;
};

// The support address of this build.
QString appSupportEmail();

class AppRouter {
 public:
  static inline const QString kShellName = QStringLiteral("mainNavigationShell");
  // The ordered top-level routes.
  static std::vector<routing::RouteNode> routes(const AppRouteEnvironment& environment);
};

// The location a new router starts at.
QString appInitialLocation(bool signedIn, bool hasCompleteLocalSession,
                           const std::optional<QString>& activeBusinessId);

// The redirect for the location being opened (the query is ignored): the new location, or none
// to stay.
std::optional<QString> appRedirect(bool signedIn, bool accountSessionReady, const QString& location);

// The profit-and-loss entries route's parameters.
struct ProfitAndLossEntriesParameters {
  QString range;  // today, yesterday, thisWeek, thisMonth or custom
  std::optional<std::pair<QDateTime, QDateTime>> customRange;
};
ProfitAndLossEntriesParameters profitAndLossEntriesParameters(const routing::RouteState& state);

}  // namespace zk
