/*
 * Hosts the routed pages inside the app's frame and swaps that frame for a notice when the account
 * cannot be used. A stack holds the AppShell, whose bars come from builder callbacks, and at times
 * one account view beside it. shellLocationChanged() stores the location, passes it to the bars
 * that exist and calls refresh(); a context change calls refresh() alone, which updates the bottom
 * bar, the announcement and the account page. Back presses reach a guard object that asks the
 * route policy about the location stored here.
 */
#include "core/layouts/main_navigation_shell.h"

#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/layouts/account_deleted_view.h"
#include "core/layouts/app_bottom_navigation_bar.h"
#include "core/layouts/app_control_views.h"
#include "core/layouts/app_shell.h"
#include "core/layouts/dashboard_navigation_panel.h"
#include "core/layouts/dashboard_topbar.h"
#include "core/layouts/no_internet_banner.h"
#include "core/layouts/shared_server_banner.h"
#include "core/layouts/shell_context.h"
#include "core/localization/app_language_switch.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/app_back_route_policy.h"
#include "core/navigation/app_navigation_destinations.h"
#include "core/theme/app_theme.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

// The shell's back guard: refuses pops the policy handles and runs the policy instead.
class ShellBackGuard : public routing::PopScope {
 public:
  explicit ShellBackGuard(MainNavigationShell* shell) : routing::PopScope(shell), shell_(shell) {
    setObjectName(QStringLiteral("shellBackGuard"));
    hide();
  }
  bool canPopBySelf() const override {
    // The location is read on each call, so the guard needs no notice of navigation.
    return !AppBackRoutePolicy::shouldHandleShellRouteBack(shell_->currentLocation());
  }
  void onPopInvoked(bool didPop) override {
    // Acts only on a pop that did not happen and that the policy claims; without the test a back
    // press could be handled twice.
    if (didPop || canPopBySelf()) return;
    fireAndForget(AppBackNavigation::handleRouteBack(shell_, shell_->currentLocation(), shell_->appShell()),
                  QStringLiteral("Shell back"));
  }

 private:
  MainNavigationShell* shell_;
};

// findChildren() covers descendants only, so the root is tested on its own. It matches subclasses
// too: asking for DashboardNavigationPanel reaches both sidebar and drawer. The list is complete
// before its first call to fn, so fn may replace a widget's children.
template <class T>
void forEach(QWidget* root, const std::function<void(T*)>& fn) {
  if (!root) return;
  if (auto* self = qobject_cast<T*>(root)) fn(self);
  for (T* w : root->findChildren<T*>()) fn(w);
}

}  // namespace

// Accepts a fixed set of targets, compared exactly after trimming: " /orders/marketplace " gives
// the marketplace route, while "/orders/my?x=1" or "/Settings" yields nothing, which leaves the
// announcement without a tap action.
std::optional<QString> MainNavigationShell::safeAnnouncementRoute(const QString& target) {
  const QString t = target.trimmed();
  if (t == QLatin1String("/dashboard")) return RouteConstants::dashboard;
  if (t == QLatin1String("/marketplace") || t == QLatin1String("/orders/marketplace")) {
    return RouteConstants::marketplace;
  }
  if (t == QLatin1String("/orders/my")) return RouteConstants::myOrders;
  if (t == QLatin1String("/settings")) return RouteConstants::settings;
  return std::nullopt;
}

MainNavigationShell::MainNavigationShell(ShellContext* context, QWidget* parent)
    : routing::ShellHost(parent), context_(context) {
  setObjectName(QStringLiteral("mainNavigationShell"));
  new ShellBackGuard(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("shellBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  banner_ = new AppAnnouncementBanner(body);
  column->addWidget(banner_);
  if (context_) {
    if (std::shared_ptr<backend::ServerReachability> reachability = context_->sharedServerReachability())
      column->addWidget(new SharedServerBanner(std::move(reachability), body));
    // Above every page, so that writes refused offline are explained before they are tried.
    if (std::shared_ptr<AsyncState<ConnectivityState>> states = context_->connectivityStates())
      column->addWidget(new NoInternetBanner(std::move(states), body));
  }
  column->addWidget(contentArea(), 1);

  // The builders read location_ when they are called, not now, so a drawer built after a
  // navigation starts on the current page.
  AppShellBuilders builders;
  builders.topBar = [this](bool wide) { return buildTopBar(wide); };
  builders.sidebar = [this] { return new DashboardSidebar(context_, location_); };
  builders.drawer = [this](std::function<void()> close) {
    return new DashboardDrawer(context_, location_, std::move(close));
  };
  builders.bottomNavigation = [this] { return new AppBottomNavigationBar(context_, location_); };
  // Made in its place: a widget moved into another is restyled with everything it holds.
  shell_ = new AppShell(body, std::move(builders), true, stack_);
  stack_->addWidget(shell_);
  if (context_) connect(context_, &ShellContext::changed, this, &MainNavigationShell::refresh);
  // The bars follow by themselves; the banner and an account notice are shown again.
  onAppLanguageChange(this, [this] {
    // Without this reset an unchanged status would make refreshAccountStatus() return early and
    // leave the old notice in place.
    statusKind_ = -1;
    refresh();
  });
  refresh();
}

QWidget* MainNavigationShell::buildTopBar(bool wide) {
  QPointer<MainNavigationShell> self(this);
  return new DashboardTopbar(context_, location_, [self] {
    // shell_ is looked up at the click, as the bar may be built while AppShell's constructor is
    // still running and shell_ is not yet set.
    if (self && self->shell_) self->shell_->openDrawer();
  }, !wide);
}

bool MainNavigationShell::bottomNavigationAllowed() const {
  if (!context_) return false;
  return ShellBottomNavigationPolicy::shouldShow(context_->businessType(), location_, context_->marketplaceEnabled());
}

void MainNavigationShell::shellLocationChanged(const routing::RouteState& state) {
  // Stored first: the bars are handed this member, and refresh() decides on the bottom bar from
  // it.
  location_ = state.location;
  forEach<DashboardTopbar>(shell_, [this](DashboardTopbar* w) { w->setCurrentLocation(location_); });
  forEach<DashboardNavigationPanel>(shell_, [this](DashboardNavigationPanel* w) { w->setCurrentLocation(location_); });
  forEach<AppBottomNavigationBar>(shell_, [this](AppBottomNavigationBar* w) { w->setCurrentLocation(location_); });
  refresh();
}

void MainNavigationShell::refresh() {
  shell_->setHideBottomNavigation(!bottomNavigationAllowed());
  if (context_) {
    const auto target = safeAnnouncementRoute(context_->announcementTargetScreen());
    // Stays empty without an accepted route. The route is copied into the callback, since target
    // ends with this call.
    std::function<void()> onTap;
    if (target) {
      QPointer<MainNavigationShell> self(this);
      onTap = [self, to = *target] {
        if (!self) return;
        if (auto* router = routing::Router::of(self)) router->go(to);
      };
    }
    banner_->setAnnouncement(context_->announcement(), std::move(onTap));
  }
  refreshAccountStatus();
}

void MainNavigationShell::refreshAccountStatus() {
  const ShellAccountStatus status = context_ ? context_->accountStatus() : ShellAccountStatus::usable;
  const int kind = static_cast<int>(status);
  // Context changes that leave the status alone stop here, so the notice is not made anew each
  // time.
  if (kind == statusKind_) return;
  statusKind_ = kind;
  if (statusView_) {
    stack_->removeWidget(statusView_);
    // removeWidget() does not delete the view. Deletion is deferred because the view's own logout
    // may be what led here: logout() can change the context, which calls refresh() while the click
    // is still being handled.
    statusView_->deleteLater();
    statusView_ = nullptr;
  }
  if (status == ShellAccountStatus::usable) {
    stack_->setCurrentWidget(shell_);
    return;
  }
  // A status other than usable and deleted gets the "disabled" wording.
  const bool deleted = status == ShellAccountStatus::deleted;
  QPointer<MainNavigationShell> self(this);
  auto onLogout = [self] {
    if (!self || !self->context_) return;
    self->context_->logout(QStringLiteral("admin_action"));
    if (auto* router = routing::Router::of(self)) router->go(RouteConstants::login);
  };
  statusView_ = new AccountDeletedView(
      onLogout, deleted ? QStringLiteral("Account deactivated") : QStringLiteral("Account disabled"),
      deleted ? QStringLiteral("Your ZorviKavro account has been deactivated. If you think this is a mistake, "
                               "contact support.")
              : QStringLiteral("Your ZorviKavro account is disabled. Please contact support for help."),
      context_ ? context_->supportEmail() : QString());
  // The view has to be in the stack before it can be made current. shell_ stays in the stack as
  // well, so its pages are kept behind the notice.
  stack_->addWidget(statusView_);
  stack_->setCurrentWidget(statusView_);
}

}  // namespace zk
