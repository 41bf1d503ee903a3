// The program's environment: the start-up, application-control, account-session and
// session-security providers, read through one provider container.
#pragma once

#include <QPointer>

#include <memory>
#include <optional>

#include "core/layouts/shell_context.h"
#include "core/routing/app_feature_hooks.h"
#include "core/routing/page_registry.h"
#include "core/routing/app_environment.h"
#include "core/routing/startup_status.h"
#include "platform/backend/document_store.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "shared/models/business_profile.h"

namespace zk {

class ProviderStartupStatus : public StartupStatus {
  Q_OBJECT
 public:
  explicit ProviderStartupStatus(ProviderContainer& container, QObject* parent = nullptr);
  Phase phase() const override;
  void retry() override;
  QString failureDetail() const override;

 private:
  ProviderContainer& container_;
};

class ProviderShellContext : public ShellContext {
  Q_OBJECT
 public:
  // `pages` brings what the features show in the shell (none: no cart count, no unread count).
  explicit ProviderShellContext(ProviderContainer& container, std::shared_ptr<const PageRegistry> pages = {},
                                QObject* parent = nullptr);

  std::optional<QString> businessType() const override;
  QString businessName() const override;
  std::optional<QString> businessId() const override;
  QString businessLogoUrl() const override { return profileLogo_; }
  std::shared_ptr<backend::ServerReachability> sharedServerReachability() const override;
  std::shared_ptr<AsyncState<ConnectivityState>> connectivityStates() const override;
  std::shared_ptr<NetworkImageCache> imageCache() const override;
  int cartItemCount() const override;
  bool cartBelongsElsewhere() const override;
  void clearCartForScopeChange() override;
  QCoro::Task<bool> hasLocalDrafts() override;
  void shareApp() override;
  bool marketplaceEnabled() const override;
  bool invoiceTemplatesEnabled() const override;
  AnnouncementContent announcement() const override;
  QString announcementTargetScreen() const override;
  ShellAccountStatus accountStatus() const override;
  int unreadNotificationCount() const override;
  void logout(const QString& reason) override;
  // Reads the unread count again (after sign-in, and when the bell's page opens or closes).
  void refreshUnreadCount();

 private:
  void followAccount();
  void followProfile(const AsyncValue<std::optional<BusinessProfile>>& value);

  ProviderContainer& container_;
  std::shared_ptr<const PageRegistry> pages_;
  QString watchedUid_;
  std::optional<QString> profileType_;
  QString profileName_;
  std::optional<QString> profileId_;
  QString profileLogo_;
  // The signed-in user's inbox: every change reads the unread count again.
  backend::ListenerRegistration inboxWatch_;
  ShellAccountStatus status_ = ShellAccountStatus::usable;
  QObject* accountOwner_ = nullptr;
};

class ProviderAppEnvironment : public AppEnvironment {
  Q_OBJECT
 public:
  // `pages` are the features' registered pages (none: every feature route shows a placeholder).
  explicit ProviderAppEnvironment(ProviderContainer& container, std::shared_ptr<const PageRegistry> pages = {},
                                  QObject* parent = nullptr);

  StartupStatus* startup() override { return &startup_; }
  bool shouldWarmDashboard() const override;
  QCoro::Task<void> warmDashboard() override;
  void applyAppearance() override;
  ContentGateState gateState() const override;
  void retryApplicationControl() override;
  void openUpdateTarget(const QString& url) override;
  void startBootstraps() override;
  AppRouterInputs routerInputs() override;
  ShellContext* shellContext() override { return &shell_; }

 private:
  void applySwitches();

  ProviderContainer& container_;
  std::shared_ptr<const PageRegistry> pages_;
  ProviderStartupStatus startup_;
  ProviderShellContext shell_;
  bool bootstrapsStarted_ = false;
  bool gateWatched_ = false;
  bool languageWatched_ = false;
  bool appearanceWatched_ = false;
};

}  // namespace zk
