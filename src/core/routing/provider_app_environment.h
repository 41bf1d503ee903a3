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

namespace backend {
class EmbeddedDocumentStore;
}

class ProviderStartupStatus : public StartupStatus {
  Q_OBJECT
 public:
  // `startNow` false: the start-up provider is left alone, and the phase is loading, until start().
  explicit ProviderStartupStatus(ProviderContainer& container, bool startNow = true, QObject* parent = nullptr);
  // Creates the start-up provider, which runs the start-up; once only.
  void start();
  Phase phase() const override;
  void retry() override;
  // A start-up that succeeded fails afterwards when the shop's data file is
  // found damaged while the program runs: its detail is the sentence a start
  // on that file shows.
  QString failureDetail() const override;

 private:
  void followStoreDamage();
  std::shared_ptr<backend::EmbeddedDocumentStore> damagedStore() const;

  ProviderContainer& container_;
  bool started_ = false;
  std::weak_ptr<backend::EmbeddedDocumentStore> store_;
};

class ProviderShellContext : public ShellContext {
  Q_OBJECT
 public:
  // `pages` brings what the features show in the shell (none: no cart count, no unread count).
  // `startNow` false: nothing is watched, nor any provider made, until start().
  explicit ProviderShellContext(ProviderContainer& container, std::shared_ptr<const PageRegistry> pages = {},
                                bool startNow = true, QObject* parent = nullptr);
  // Follows the account, the switches, the cart, the unread count and the business profile; once only.
  void start();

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
  bool started_ = false;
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
  // When the providers start: at once, or when start() is called. The program starts them once its
  // window has drawn its first frame, so that the window is on screen before the services open.
  enum class Start { now, onStart };

  // `pages` are the features' registered pages (none: every feature route shows a placeholder).
  explicit ProviderAppEnvironment(ProviderContainer& container, std::shared_ptr<const PageRegistry> pages = {},
                                  Start when = Start::now, QObject* parent = nullptr);
  // Starts the start-up, the shell's and the environment's own providers; once only.
  void start();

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
  bool started_ = false;
  bool bootstrapsStarted_ = false;
  bool gateWatched_ = false;
  bool languageWatched_ = false;
  bool appearanceWatched_ = false;
};

}  // namespace zk
