// The navigation shell around every signed-in working page: top bar, sidebar or drawer and
// bottom bar, the announcement banner above the page, the account-status guard, and the back
// guard that hands the shell's backs to the back policy.
#pragma once

#include <QPointer>
#include <QStackedWidget>

#include <optional>

#include "core/layouts/account_deleted_view.h"
#include "platform/routing/router.h"

namespace zk {

class AppShell;
class AppAnnouncementBanner;
class ShellContext;
class DashboardTopbar;

class MainNavigationShell : public routing::ShellHost {
  Q_OBJECT
 public:
  explicit MainNavigationShell(ShellContext* context, QWidget* parent = nullptr);

  const QString& currentLocation() const { return location_; }
  AppShell* appShell() const { return shell_; }
  AppAnnouncementBanner* announcementBanner() const { return banner_; }
  // The deleted-account page while the account is deleted or blocked, else null.
  AccountDeletedView* accountStatusView() const { return statusView_; }
  bool bottomNavigationAllowed() const;

  // Which announcement targets may be opened, and where they lead.
  static std::optional<QString> safeAnnouncementRoute(const QString& target);

 protected:
  void shellLocationChanged(const routing::RouteState& state) override;

 private:
  void refresh();
  void refreshAccountStatus();
  QWidget* buildTopBar(bool wide);

  QPointer<ShellContext> context_;
  QString location_;
  QStackedWidget* stack_;
  AppShell* shell_;
  AppAnnouncementBanner* banner_;
  QPointer<AccountDeletedView> statusView_;
  int statusKind_ = 0;
};

}  // namespace zk
