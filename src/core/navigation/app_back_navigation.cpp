/*
 * Carries a back request from the window down to a route change, a pop or the exit question.
 * handleRootBack tries the top modal layer, then the router's own pop and its guards, and only
 * then handleRouteBack, which closes an open drawer or asks routeBackDestination for a target.
 * Ordinary pages enter through popOrGo, which uses the same target rules but shows no exit
 * question. Widgets may vanish while a dialog is awaited or a pop runs, so QPointers are checked
 * before navigating.
 */
#include "core/navigation/app_back_navigation.h"

#include "core/constants/route_constants.h"
#include "core/navigation/exit_app_handler.h"
#include "core/navigation/route_back_source.h"
#include "core/widgets/modal_overlay.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// Shared by all callers of confirmExitFromDashboard, so a second back while the question is open
// does not open another. Each way out after it is set, the exception path included, must clear it,
// or the question could not be asked again.
bool g_exitDialogOpen = false;

// A static inside the function is built at first use, so installing a reader does not depend on
// the initialization order of globals.
std::function<BackNavigationInputs()>& inputsReader() {
  static std::function<BackNavigationInputs()> reader;
  return reader;
}

// Whether one of the shown pop guards of the router's top page or shells refuses to pop.
bool topPageRefusesPop(routing::Router* router) {
  QWidget* view = router->view();
  if (!view) return false;
  QWidget* top = nullptr;
  if (auto* stack = qobject_cast<QStackedWidget*>(view)) top = stack->currentWidget();
  if (!top) return false;
  QList<routing::PopScope*> scopes = top->findChildren<routing::PopScope*>();
  if (auto* self = qobject_cast<routing::PopScope*>(top)) scopes.append(self);
  for (routing::PopScope* s : scopes) {
    // A shell's own guard is a hidden direct child; other guards count only on the shown page.
    const bool shellGuard = qobject_cast<routing::ShellHost*>(s->parentWidget()) != nullptr;
    // isVisibleTo(top) ignores whether top itself is on screen and asks only about the widgets
    // between, so a guard on a hidden inner page does not block the back.
    if (s != top && !shellGuard && !s->isVisibleTo(top)) continue;
    if (!s->canPopBySelf()) return true;
  }
  return false;
}

}  // namespace

DrawerHost* DrawerHost::of(const QWidget* w) {
  for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget()) {
    if (auto* host = dynamic_cast<DrawerHost*>(p)) return host;
  }
  return nullptr;
}

void AppBackNavigation::setInputsReader(std::function<BackNavigationInputs()> reader) {
  inputsReader() = std::move(reader);
}

BackNavigationInputs AppBackNavigation::currentInputs() {
  // With no reader, or one that throws, back still works: the inputs are empty and the choices
  // that depend on them take their general fallback.
  if (!inputsReader()) return {};
  try {
    return inputsReader()();
  } catch (...) {
    return {};
  }
}

std::optional<QString> AppBackNavigation::routeBackDestination(
    const QString& location, const std::optional<QString>& fallbackLocation,
    const BackNavigationInputs& inputs) {
  const QString p = AppBackRoutePolicy::normalizedPath(location);
  if (p == RouteConstants::dashboard) return std::nullopt;
  // Comes before the general source check because orderDetailsFallbackLocation does that check
  // itself and gives a target in every case.
  if (AppBackRoutePolicy::isOrderDetailsPath(p)) {
    return AppBackRoutePolicy::orderDetailsFallbackLocation(location, inputs.activeBusinessType);
  }
  // The cart's target depends on the wholesaler whose goods it holds, which parentFallbackLocation
  // cannot know from the location.
  if (p == RouteConstants::marketplaceCart) {
    if (auto source = RouteBackSource::sourceFromLocation(location)) return source;
    return AppBackRoutePolicy::cartFallbackLocation(inputs.cartWholesalerBusinessId);
  }
  if (auto source = RouteBackSource::sourceFromLocation(location)) return source;
  if (auto parent = AppBackRoutePolicy::parentFallbackLocation(location)) return parent;
  if (fallbackLocation) {
    if (auto safe = RouteBackSource::sanitizedSource(fallbackLocation, location, std::nullopt)) {
      return safe;
    }
    return fallbackLocation;
  }
  // Reached only when there is no source, parent or fallback. "/orders", for example, is a handled
  // location without a parent, so it leads to the dashboard.
  if (AppBackRoutePolicy::shouldHandleRouteBack(location)) return RouteConstants::dashboard;
  return std::nullopt;
}

std::optional<QString> AppBackNavigation::currentLocation(const QWidget* context) {
  routing::Router* router = routing::Router::of(context);
  if (!router || router->currentLocation().isEmpty()) return std::nullopt;
  return router->currentLocation();
}

void AppBackNavigation::popOrGo(QWidget* context, const QString& fallbackLocation) {
  QPointer<QWidget> guard(context);
  routing::Router* router = routing::Router::of(context);
  if (!router) return;
  const QString location = currentLocation(context).value_or(fallbackLocation);
  std::optional<QString> destination =
      routeBackDestination(location, fallbackLocation, currentInputs());
  // As a fallback was passed in, a missing destination can only mean the dashboard. There the page
  // is popped if something lies beneath it; otherwise the fallback is used.
  if (!destination) {
    if (router->canPop()) {
      if (guard) router->pop();
      return;
    }
    destination = fallbackLocation;
  }
  if (guard) router->go(*destination);
}

QCoro::Task<bool> AppBackNavigation::handleRouteBack(QWidget* context, QString location,
                                                      DrawerHost* drawer) {
  QPointer<QWidget> guard(context);
  if (!drawer) drawer = DrawerHost::of(context);
  if (drawer && drawer->isDrawerOpen()) {
    drawer->closeDrawer();
    co_return true;
  }
  const std::optional<QString> destination =
      routeBackDestination(location, std::nullopt, currentInputs());
  // Counts as consumed even if the widget or its router is gone and no navigation takes place.
  if (destination) {
    if (guard) {
      if (routing::Router* router = routing::Router::of(guard)) router->go(*destination);
    }
    co_return true;
  }
  if (AppBackRoutePolicy::isDashboardLocation(location)) {
    co_await confirmExitFromDashboard(guard, drawer);
    co_return true;
  }
  // Neither the dashboard nor a location the policy handles, so the back is left to the caller.
  co_return false;
}

QCoro::Task<bool> AppBackNavigation::handleRootBack(routing::Router* router, QWidget* context) {
  QPointer<routing::Router> live(router);
  if (!router) co_return false;
  QWidget* window = context ? context->window() : nullptr;
  if (ModalOverlay* overlay = window ? ModalOverlay::topOverlay(window) : nullptr) {
    overlay->finish(-1);
    co_return true;
  }
  // Both values are read before maybePop, which may change the current location and the top page.
  const QString remembered = router->currentLocation();
  const bool refused = topPageRefusesPop(router);
  // Refusing guards answer the back themselves (the shell runs the policy).
  if (router->maybePop() || refused) co_return true;
  // The pop may have destroyed the router; the back then counts as consumed, and the router must
  // not be touched again.
  if (!live) co_return true;
  const QString location = remembered.isEmpty() ? router->currentLocation() : remembered;
  if (location.isEmpty()) co_return false;
  QWidget* page = router->currentPage() ? router->currentPage() : router->view();
  co_return co_await handleRouteBack(page, location, nullptr);
}

QCoro::Task<void> AppBackNavigation::confirmExitFromDashboard(QWidget* context,
                                                              DrawerHost* drawer) {
  if (!drawer && context) drawer = DrawerHost::of(context);
  if (drawer && drawer->isDrawerOpen()) {
    drawer->closeDrawer();
    co_return;
  }
  if (g_exitDialogOpen) co_return;
  g_exitDialogOpen = true;
  QPointer<QWidget> guard(context);
  try {
    const bool exit = co_await ExitAppHandler::confirmExit(context);
    // If the page disappeared while the question was open, a yes is ignored and the application
    // stays open.
    if (!guard || !exit) {
      g_exitDialogOpen = false;
      co_return;
    }
    co_await ExitAppHandler::exitApp();
    g_exitDialogOpen = false;
  } catch (...) {
    g_exitDialogOpen = false;
    throw;
  }
}

bool AppBackNavigation::isExitDialogOpen() { return g_exitDialogOpen; }

}  // namespace zk
