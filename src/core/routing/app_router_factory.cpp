/*
 * Turns a snapshot of account and session state into a ready router and tells whether two
 * snapshots would give the same one. The redirect does not rely on the snapshot alone: it asks for
 * the sign-in state on each run and reads readiness through a shared flag. The helpers for logging
 * and refreshing are children of the router and end with it.
 */
#include "core/routing/app_router_factory.h"

namespace zk {

// An absent sign-in callback counts as signed out. Both callbacks are asked now, at comparison, so
// their current answers are compared and not those from build time.
bool AppRouterInputs::sameRouterAs(const AppRouterInputs& other) const {
  return accountSessionReady == other.accountSessionReady && accountSessionPhase == other.accountSessionPhase &&
         accountSessionGeneration == other.accountSessionGeneration &&
         hasCompleteLocalSession == other.hasCompleteLocalSession && activeBusinessId == other.activeBusinessId &&
         environment.guards == other.environment.guards &&
         (isSignedIn ? isSignedIn() : false) == (other.isSignedIn ? other.isSignedIn() : false);
}

AppAnalyticsRouteObserver::AppAnalyticsRouteObserver(routing::Router* router,
                                                     std::function<void(const QString&)> logScreenView)
    : QObject(router), log_(std::move(logScreenView)) {
  connect(router, &routing::Router::navigated, this,
          [this](const routing::RouteState& state, routing::NavigationKind kind) {
            // Going back shows a page that was already logged, so pops are skipped, as are pages
            // without a name.
            if (kind == routing::NavigationKind::pop || !log_) return;
            if (!state.name.isEmpty()) log_(state.name);
          });
}

RouteRefreshNotifier::RouteRefreshNotifier(routing::Router* router) : QObject(router), router_(router) {}

void RouteRefreshNotifier::notify() {
  // The QPointer becomes null when the router is destroyed, which turns a late call into a no-op.
  if (router_) router_->refresh();
}

std::unique_ptr<routing::Router> buildAppRouter(const AppRouterInputs& inputs, std::shared_ptr<bool> readiness) {
  // The redirect keeps its own share of this flag, so a caller who passed it in can change the
  // answer later without building a new router.
  if (!readiness) readiness = std::make_shared<bool>(inputs.accountSessionReady);
  *readiness = inputs.accountSessionReady;
  routing::RouterConfig config;
  config.routes = AppRouter::routes(inputs.environment);
  const bool signedInNow = inputs.isSignedIn ? inputs.isSignedIn() : false;
  config.initialLocation = appInitialLocation(signedInNow, inputs.hasCompleteLocalSession, inputs.activeBusinessId);
  config.redirect = [isSignedIn = inputs.isSignedIn, readiness](const routing::RouteState& s) {
    return appRedirect(isSignedIn ? isSignedIn() : false, *readiness, s.location);
  };
  config.redirectLimit = 5;
  // The observer has to see the first page too, so the router starts with the page it would
  // build and the observer is attached before that page is logged.
  auto router = std::make_unique<routing::Router>(std::move(config));
  new AppAnalyticsRouteObserver(router.get(), inputs.logScreenView);
  // Navigation signals sent while the router was being constructed came before the observer was
  // connected, so the first page is logged here by hand.
  if (inputs.logScreenView && !router->currentState().name.isEmpty()) {
    inputs.logScreenView(router->currentState().name);
  }
  return router;
}

}  // namespace zk
