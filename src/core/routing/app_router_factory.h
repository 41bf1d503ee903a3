// Builds one router from the account state, the local session and the feature switches of the
// moment: its table, redirect, initial location, re-check on sign-in changes and screen-view
// logging. A new state builds a new router, which starts again at its initial location.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "core/routing/app_router.h"
#include "platform/routing/router.h"

namespace zk {

struct AppRouterInputs {
  // Asked at every navigation: the signed-in user as the backend reports it at that moment.
  std::function<bool()> isSignedIn;
  // The account session as it was when this router was built.
  bool accountSessionReady = false;
  // The phase and generation of the account session: every new session state makes a new router.
  int accountSessionPhase = 0;
  int accountSessionGeneration = 0;
  bool hasCompleteLocalSession = false;
  std::optional<QString> activeBusinessId;
  AppRouteEnvironment environment;
  // Screen-view logging of the analytics service; empty to log nothing.
  std::function<void(const QString&)> logScreenView;

  // Two inputs make the same router when every value that shapes it is equal (the callbacks
  // are the program's own and do not change).
  bool sameRouterAs(const AppRouterInputs& other) const;
};

// Logs the page name of every new page (go, push, replace, redirect); pops are not logged.
class AppAnalyticsRouteObserver : public QObject {
  Q_OBJECT
 public:
  AppAnalyticsRouteObserver(routing::Router* router, std::function<void(const QString&)> logScreenView);

 private:
  std::function<void(const QString&)> log_;
};

// Re-runs the router's redirect for the current location whenever `notify` is called.
class RouteRefreshNotifier : public QObject {
  Q_OBJECT
 public:
  explicit RouteRefreshNotifier(routing::Router* router);
  void notify();

 private:
  QPointer<routing::Router> router_;
};

// readiness, when given, is what the redirect asks for the account session's readiness; it
// starts as the inputs' value and the owner may update it for a router it keeps.
std::unique_ptr<routing::Router> buildAppRouter(const AppRouterInputs& inputs,
                                                std::shared_ptr<bool> readiness = nullptr);

}  // namespace zk
