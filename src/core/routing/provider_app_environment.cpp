/*
 * Answers the application's questions about start-up, shell, content gate and routing from one
 * provider container. ProviderAppEnvironment owns the start-up status and the shell context, and
 * its start() starts both before adding its own listeners. A provider change reaches a listener,
 * which may update a cached field and then emits a signal; whoever receives it asks the getters
 * again, and these read the container or return the cached field. The content gate, the appearance
 * and the bootstraps add their listeners on first use instead. The container is held by reference
 * and has to outlive these objects.
 */
#include "core/routing/provider_app_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/theme/theme_controller.h"

#include "core/analytics/analytics_providers.h"
#include "core/app_control/app_control_providers.h"
#include "core/auth/account_status_service.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/crash/crash_providers.h"
#include "core/layouts/account_deleted_view.h"
#include "core/localization/app_language_switch.h"
#include "core/localization/language_providers.h"
#include "core/layouts/main_navigation_shell.h"
#include "core/navigation/app_back_navigation.h"
#include "core/notifications/notification_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/app_startup_provider.h"
#include "core/providers/backend_providers.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/remote_config/remote_config_providers.h"
#include "core/security/session_security_providers.h"
#include "core/services/link_launcher.h"
#include "core/services/network_image_cache.h"
#include "core/sync/sync_providers.h"
#include "core/widgets/backend_in_use_label.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/store_damage.h"
#include "platform/backend/remote/remote_document_store.h"

namespace zk {

namespace {

// Runs a read and gives back `fallback` if it throws, so a provider that fails to build does not
// take the shell down. The fallback has the return type of `fn`, which therefore cannot be void:
// callers with nothing to return end their lambda with `return true`. Exceptions outside
// std::exception are swallowed without a log line.
template <typename F>
auto safely(F fn, decltype(fn()) fallback) -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception& e) {
    qDebug().noquote() << "Shell read failed:" << e.what();
  } catch (...) {
  }
  return fallback;
}

// The values are positional, so their order has to match the fields of RouteFeatureGuards.
RouteFeatureGuards guardsOf(const FeatureFlags& f) {
  return {f.marketplaceEnabled, f.invoiceTemplatesEnabled, f.thermalPrintEnabled};
}

}  // namespace

// ---- start-up ---------------------------------------------------------------

ProviderStartupStatus::ProviderStartupStatus(ProviderContainer& container, bool startNow, QObject* parent)
    : StartupStatus(parent), container_(container) {
  if (startNow) start();
}

// The flag is set before listening, so a start() or retry() reached from a listener during the
// set-up cannot register twice.
void ProviderStartupStatus::start() {
  if (started_) return;
  started_ = true;
  container_.listen(appStartupProvider, this, [this](const AsyncValue<AppStartupResult>& state) {
    if (state.hasValue()) followStoreDamage();
    Q_EMIT changed();
  });
  if (phase() == Phase::done) followStoreDamage();  // done before it was listened to
  // Until now phase() answered loading because of started_ alone, so the change is announced even
  // if the provider itself reports nothing new.
  Q_EMIT changed();
}

// Puts a damage listener on the embedded store once the Firebase service is initialized. It runs
// after each start-up value, so a store already followed is left alone and a different one takes
// its place. Without an embedded store there is nothing to follow.
void ProviderStartupStatus::followStoreDamage() {
  const std::shared_ptr<FirebaseService> firebase = container_.read(firebaseServiceProvider);
  if (!firebase->isInitialized()) return;
  const std::shared_ptr<backend::EmbeddedDocumentStore> store = firebase->embeddedDocumentStore();
  if (!store || store == store_.lock()) return;
  // Kept weakly: following the store must not keep it open after its owner lets go.
  store_ = store;
  // The listener belongs to the store, which may outlive this object; the QPointer then reads null
  // and the call does nothing.
  QPointer<ProviderStartupStatus> self(this);
  store->setDamageListener([self] {
    if (self) Q_EMIT self->changed();
  });
}

// Returns the followed store only while it reports damage; a healthy store, one already destroyed
// and none at all give null alike.
std::shared_ptr<backend::EmbeddedDocumentStore> ProviderStartupStatus::damagedStore() const {
  std::shared_ptr<backend::EmbeddedDocumentStore> store = store_.lock();
  return store && store->isDamaged() ? store : nullptr;
}

// The order of the tests decides the answer: damage found later outranks a start-up that
// succeeded, so a provider holding a value together with a damaged store gives failed, not done.
StartupStatus::Phase ProviderStartupStatus::phase() const {
  if (!started_) return Phase::loading;
  if (damagedStore()) return Phase::failed;
  try {
    const AsyncValue<AppStartupResult> state = container_.read(appStartupProvider)->state();
    // Tested before the error, so a state that carries both counts as done.
    if (state.hasValue()) return Phase::done;
    if (state.hasError()) return Phase::failed;
    return Phase::loading;
  } catch (...) {
    return Phase::failed;
  }
}

void ProviderStartupStatus::retry() {
  // With nothing started there is nothing to invalidate; start() runs the first attempt and emits
  // changed() itself.
  if (!started_) {
    start();
    return;
  }
  container_.invalidate(appStartupProvider);
  Q_EMIT changed();
}

// Looks for a reason from the most specific to the most general: the store found damaged while
// running, then a damage exception kept by the start-up provider, then a backend that cannot start
// at all. An empty result means the failure has no detail of its own to show.
QString ProviderStartupStatus::failureDetail() const {
  // A damaged data file is named, with what to do, in the window's language.
  const auto sentence = [](backend::store::StoreDamage damage, const QString& file) {
    return uiText(backend::store::storeDamageTemplate(damage)).arg(QDir::toNativeSeparators(file));
  };
  if (const auto store = damagedStore()) return sentence(backend::store::StoreDamage::Damaged, store->databasePath());
  try {
    const AsyncValue<AppStartupResult> state = container_.read(appStartupProvider)->state();
    // Rethrown so that the catch clauses can sort it by type: a StoreDamagedException returns its
    // sentence, and any other error goes on to the backend check below.
    if (const std::exception_ptr error = state.error()) std::rethrow_exception(error);
  } catch (const backend::store::StoreDamagedException& e) {
    return sentence(e.damage(), e.file());
  } catch (...) {
  }
  // Read afresh: the user may have mended the file before trying again.
  const backend::remote::BackendInUse backend =
      backend::remote::backendInUse(container_.read(firebaseServiceProvider)->dataFolder());
  return backend.startsAtAll ? QString() : backendInUseText(backend);
}

// ---- the shell's view of the providers ---------------------------------------

std::shared_ptr<backend::ServerReachability> ProviderShellContext::sharedServerReachability() const {
  // Without a server address there is no remote store whose reachability could be shared. The cast
  // below is the second guard: a document store of another kind also gives null.
  if (container_.read(backendInUseProvider).serverAddress.isEmpty()) return {};
  const auto remote = std::dynamic_pointer_cast<backend::RemoteDocumentStore>(
      container_.read(firebaseServiceProvider)->documentStore());
  return remote ? remote->reachability() : nullptr;
}

std::shared_ptr<AsyncState<ConnectivityState>> ProviderShellContext::connectivityStates() const {
  return container_.read(appConnectivityStateProvider);
}

ProviderShellContext::ProviderShellContext(ProviderContainer& container, std::shared_ptr<const PageRegistry> pages,
                                           bool startNow, QObject* parent)
    : ShellContext(parent), container_(container), pages_(std::move(pages)) {
  if (startNow) start();
}

void ProviderShellContext::start() {
  if (started_) return;
  started_ = true;
  // Generic, so the same handler serves providers of different value types; only the fact of a
  // change matters, since the getters read the values anew.
  auto emitChanged = [this](const auto&) { Q_EMIT changed(); };
  container_.listen(featureFlagsProvider, this, emitChanged);
  container_.listen(appControlConfigProvider, this, emitChanged);
  // The account is followed before changed() goes out, so that whoever reacts to the signal reads
  // the status that belongs to the new user and not the previous one's.
  container_.listen(accountSessionProvider, this, [this](const AccountSessionState& session) {
    followAccount();
    if (session.isReady()) refreshUnreadCount();
    Q_EMIT changed();
  });
  // The listener above reports later changes only; a user who is already signed in is picked up
  // here.
  followAccount();
  // Each watch has its own try block, so a cart that cannot be watched still leaves the unread
  // count and the business profile followed.
  try {
    if (pages_ && pages_->cart()) pages_->cart()->watch(this, [this] { Q_EMIT changed(); });
  } catch (const std::exception& e) {
    qDebug().noquote() << "Cart watch failed:" << e.what();
  }
  try {
    // Watching keeps the count alive for the bell and the navigation entry.
    if (pages_ && pages_->unread()) pages_->unread()->watch(this, [this] { Q_EMIT changed(); });
  } catch (const std::exception& e) {
    qDebug().noquote() << "Unread count watch failed:" << e.what();
  }
  try {
    // Fired at once, so a profile that is already loaded fills the cached fields without a
    // separate first read.
    container_.listen(navigationBusinessProfileProvider, this,
                      [this](const AsyncValue<std::optional<BusinessProfile>>& value) { followProfile(value); },
                      Fire::Immediately);
  } catch (const std::exception& e) {
    qDebug().noquote() << "Business profile watch failed:" << e.what();
  }
}

// The stored choice wins over the profile. With "retail" stored and "wholesale" in the profile the
// answer is "retail"; with nothing or an empty string stored it is "wholesale".
std::optional<QString> ProviderShellContext::businessType() const {
  const auto stored = safely([this] { return container_.read(localStorageServiceProvider)->businessType(); },
                             std::optional<QString>());
  if (stored && !stored->isEmpty()) return stored;
  return profileType_;
}

// Same precedence as businessType(), but without either source the name is empty, not absent.
QString ProviderShellContext::businessName() const {
  const auto stored = safely([this] { return container_.read(localStorageServiceProvider)->activeBusinessName(); },
                             std::optional<QString>());
  if (stored && !stored->isEmpty()) return *stored;
  return profileName_;
}

// Comes from the profile alone: there is no fallback to the stored business, so it is absent while
// the profile loads or after its read failed.
std::optional<QString> ProviderShellContext::businessId() const { return profileId_; }

std::shared_ptr<NetworkImageCache> ProviderShellContext::imageCache() const {
  return safely([this] { return container_.read(networkImageCacheProvider); }, std::shared_ptr<NetworkImageCache>());
}

// Without a registered cart, or when its count throws, the shell shows the same as for an empty
// cart.
int ProviderShellContext::cartItemCount() const {
  if (!pages_ || !pages_->cart()) return 0;
  return safely([this] { return pages_->cart()->itemCount(); }, 0);
}

bool ProviderShellContext::cartBelongsElsewhere() const {
  if (!pages_ || !pages_->cart()) return false;
  return safely([this] { return pages_->cart()->belongsElsewhere(); }, false);
}

void ProviderShellContext::clearCartForScopeChange() {
  if (!pages_ || !pages_->cart()) return;
  safely(
      [this] {
        pages_->cart()->clearForScopeChange();
        return true;
      },
      false);
}

// Not wrapped in safely(): a failure reaches the awaiting caller, which must not mistake it for
// "no drafts". The local `database` keeps the service alive until the answer is in.
QCoro::Task<bool> ProviderShellContext::hasLocalDrafts() {
  auto database = container_.read(localDatabaseServiceProvider);
  QCoro::Task<bool> asking = database->hasLocalDrafts();
  const bool drafts = co_await asking;
  co_return drafts;
}

void ProviderShellContext::shareApp() {
  // The desktop has no share sheet: the text goes to the clipboard, to be pasted anywhere.
  QApplication::clipboard()->setText(appShareText());
  // The text is already copied at this point; without an active window only the notice is left
  // out.
  if (QWidget* window = QApplication::activeWindow())
    showSnackBar(window, uiText("Share text copied to clipboard."), appColorScheme().snackBarBackground);
}

// Falls back to true, as invoiceTemplatesEnabled() does: flags that cannot be read leave the
// feature visible.
bool ProviderShellContext::marketplaceEnabled() const {
  return safely([this] { return container_.read(featureFlagsProvider).marketplaceEnabled; }, true);
}

bool ProviderShellContext::invoiceTemplatesEnabled() const {
  return safely([this] { return container_.read(featureFlagsProvider).invoiceTemplatesEnabled; }, true);
}

// A failed read gives a default-constructed announcement. The four values are positional and
// follow the field order of AnnouncementContent.
AnnouncementContent ProviderShellContext::announcement() const {
  return safely(
      [this] {
        const AppControlConfig c = container_.read(appControlConfigProvider);
        return AnnouncementContent{c.announcementEnabled, c.announcementTitle, c.announcementBody,
                                   c.announcementType};
      },
      AnnouncementContent{});
}

QString ProviderShellContext::announcementTargetScreen() const {
  return safely([this] { return container_.read(appControlConfigProvider).announcementTargetScreen; }, QString());
}

ShellAccountStatus ProviderShellContext::accountStatus() const { return status_; }

int ProviderShellContext::unreadNotificationCount() const {
  if (!pages_ || !pages_->unread()) return 0;
  return safely([this] { return pages_->unread()->count(); }, 0);
}

// Only asks the feature to read again. The new count comes back through the watch set in start(),
// which emits changed().
void ProviderShellContext::refreshUnreadCount() {
  if (!pages_ || !pages_->unread()) return;
  safely(
      [this] {
        pages_->unread()->refresh();
        return true;
      },
      false);
}

void ProviderShellContext::logout(const QString& reason) { startAppLogout(container_, reason); }

// Moves the inbox and status watches to the current user. The session listener calls it on every
// session change, so an unchanged uid returns early and keeps the running watches. An auth read
// that fails counts as signed out.
void ProviderShellContext::followAccount() {
  const auto user = safely([this] { return container_.read(firebaseAuthProvider)->currentUser(); },
                           std::optional<AuthUser>());
  const QString uid = user ? user->uid : QString();
  if (uid == watchedUid_) return;
  watchedUid_ = uid;
  // The old user's status listener is tied to this object and ends with it; left alive, it could
  // still write the previous account's status into status_.
  delete accountOwner_;
  accountOwner_ = nullptr;
  inboxWatch_.remove();
  // Reset for the new user, so that a block on the previous account does not carry over. No signal
  // is sent here: the session listener emits changed() right after this method.
  status_ = ShellAccountStatus::usable;
  if (uid.isEmpty()) return;
  // Separate from the status watch below, which still has to start when the inbox cannot be
  // watched. Errors arriving later on the inbox stream are ignored.
  try {
    // The bell stays current while the user does nothing: a notice written by
    // another program, or read on another device, changes the inbox.
    inboxWatch_ = container_.read(notificationRepositoryProvider)
                      ->watchNotifications(
                          NotificationFirestoreService::kPageSize,
                          [this](const std::vector<AppNotification>&) { refreshUnreadCount(); },
                          [](std::exception_ptr) {});
  } catch (const std::exception& e) {
    qDebug().noquote() << "Inbox watch failed:" << e.what();
  }
  accountOwner_ = new QObject(this);
  try {
    container_.listen(accountStatusSnapshotProvider(uid), accountOwner_,
                      [this](const AsyncValue<AccountStatusSnapshot>& value) {
                        // Loading and errors leave the application usable.
                        ShellAccountStatus next = ShellAccountStatus::usable;
                        if (const AccountStatusSnapshot* s = value.valueOrNull()) {
                          // Deleted is tested before blocked, so an account that is both is shown
                          // as deleted.
                          if (s->isDeletedAccount()) {
                            next = ShellAccountStatus::deleted;
                          } else if (s->isBlocked()) {
                            next = ShellAccountStatus::blocked;
                          }
                        }
                        // The immediate first call usually finds usable, the value set above, and
                        // then emits nothing.
                        if (next == status_) return;
                        status_ = next;
                        Q_EMIT changed();
                      },
                      Fire::Immediately);
  } catch (const std::exception& e) {
    qDebug().noquote() << "Account status watch failed:" << e.what();
  }
}

// Caches the four profile fields the getters use. Without a profile they are emptied, not kept, so
// one business's name or logo cannot linger under another.
void ProviderShellContext::followProfile(const AsyncValue<std::optional<BusinessProfile>>& value) {
  // While loading, after a failed read and without a business, only the stored values count.
  std::optional<QString> type;
  QString name;
  std::optional<QString> id;
  QString logo;
  // Two tests are needed: the read must have produced a value, and that value, itself optional,
  // must hold a profile.
  if (const auto* profile = value.valueOrNull(); profile && *profile) {
    type = (*profile)->businessType;
    name = (*profile)->businessName;
    id = (*profile)->businessId;
    // A missing logo and one made of spaces both become an empty string.
    logo = (*profile)->logoUrl.value_or(QString()).trimmed();
  }
  // The provider may report the same profile again; comparing all four fields spares the shell a
  // needless refresh.
  if (type == profileType_ && name == profileName_ && id == profileId_ && logo == profileLogo_) return;
  profileType_ = type;
  profileName_ = name;
  profileId_ = id;
  profileLogo_ = logo;
  Q_EMIT changed();
}

// ---- the environment ----------------------------------------------------------

ProviderAppEnvironment::ProviderAppEnvironment(ProviderContainer& container, std::shared_ptr<const PageRegistry> pages,
                                               Start when, QObject* parent)
    : AppEnvironment(parent),
      container_(container),
      pages_(std::move(pages)),
      startup_(container, false),
      shell_(container, pages_, false) {
  // Both members were built with startNow false, so nothing runs before this line, whichever mode
  // is asked for. The shell is given pages_ because the parameter has been moved from by then,
  // which requires pages_ to stay declared before shell_.
  if (when == Start::now) start();
}

void ProviderAppEnvironment::start() {
  if (started_) return;
  started_ = true;
  // The start-up goes first, ahead of the shell's listeners, which read further providers.
  startup_.start();
  shell_.start();
  // Whenever the switches change, the analytics and crash-reporting switches follow.
  container_.listen(featureFlagsProvider, this, [this](const FeatureFlags&) {
    applySwitches();
    Q_EMIT routerInputsChanged();
  });
  container_.listen(accountSessionProvider, this, [this](const AccountSessionState&) { Q_EMIT routerInputsChanged(); });
  if (auto auth = safely([this] { return container_.read(firebaseAuthProvider); }, std::shared_ptr<AuthBackend>())) {
    connect(auth.get(), &AuthBackend::authStateChanged, this, [this] { Q_EMIT authStateChanged(); });
  }
  // The deleted-account page writes to support through the program's link launcher.
  if (auto links = safely([this] { return container_.read(linkLauncherProvider); }, std::shared_ptr<LinkLauncher>())) {
    // The opener shares ownership of the launcher, so the launcher lives as long as the opener is
    // installed.
    AccountDeletedView::setLinkOpener([links](const QUrl& url) { return links->open(url); });
  }
  // The reader is installed globally and may be called after this object is gone, so it captures
  // the container and not `this`. The container must outlive the last back navigation.
  ProviderContainer* container = &container_;
  AppBackNavigation::setInputsReader([container] {
    BackNavigationInputs inputs;
    try {
      const auto context = container->read(activeBusinessContextProvider)->state();
      if (const auto* value = context.valueOrNull(); value && *value) inputs.activeBusinessType = (*value)->businessType;
    } catch (...) {
    }
    // While the business context loads, or when its read throws, the inputs keep their default
    // values.
    return inputs;
  });
}

// Warming needs both an active session and a business to warm for: a session whose business id is
// missing or empty gives false, as does storage that cannot be read.
bool ProviderAppEnvironment::shouldWarmDashboard() const {
  return safely(
      [this] {
        auto storage = container_.read(localStorageServiceProvider);
        const auto business = storage->activeBusinessId();
        return storage->hasActiveSession() && business && !business->isEmpty();
      },
      false);
}

QCoro::Task<void> ProviderAppEnvironment::warmDashboard() {
  co_await warmAppDashboard(container_);
}

void ProviderAppEnvironment::applyAppearance() {
  // Language and appearance have a flag each, set before the attempt. A second call therefore adds
  // no second listener, and a failure in one does not hold back the other.
  if (!languageWatched_) {
    // From here on the saved language choice is followed, and every later choice at once.
    languageWatched_ = true;
    try {
      // Fired at once, so the saved language applies before this call returns. An empty choice is
      // passed on too, and resolveSupportedAppLocale() picks the language for it.
      container_.listen(appLocaleProvider, this,
                        [](const std::optional<QLocale>& chosen) { applyAppLanguage(resolveSupportedAppLocale(chosen)); },
                        Fire::Immediately);
    } catch (const std::exception& e) {
      qDebug().noquote() << "Language choice unreadable:" << e.what();
    }
  }
  if (!appearanceWatched_) {
    appearanceWatched_ = true;
    try {
      followAppAppearance(container_, this);
    } catch (const std::exception& e) {
      qDebug().noquote() << "Appearance settings unreadable:" << e.what();
    }
  }
}

ContentGateState ProviderAppEnvironment::gateState() const {
  // The getter is const, but its first call registers the listeners, and both the flag and the
  // signal need a non-const object.
  auto* self = const_cast<ProviderAppEnvironment*>(this);
  if (!gateWatched_) {
    // Set before listening, so that a handler of gateChanged() that calls back into gateState()
    // does not register everything again.
    self->gateWatched_ = true;
    // Watching the two refreshes starts, once per process, a fresh read of each.
    auto changed = [self](const auto&) { Q_EMIT self->gateChanged(); };
    container_.listen(remoteConfigRefreshProvider, self, changed);
    container_.listen(appControlRefreshProvider, self, changed);
    container_.listen(appControlConfigProvider, self, changed);
    container_.listen(forceUpdateStatusProvider, self, changed);
  }
  ContentGateState out;
  // The fields are filled step by step: if a later read throws, those already set are kept and the
  // rest stay at their defaults.
  try {
    const AppControlConfig config = container_.read(appControlConfigProvider);
    out.maintenanceModeEnabled = config.maintenanceModeEnabled;
    out.maintenanceMessage = config.maintenanceMessage;
    out.forceUpdateEnabled = config.forceUpdateEnabled;
    // One unfinished refresh is enough: with the control refresh done and the remote configuration
    // still loading, the gate counts as refreshing.
    out.refreshing = container_.read(appControlRefreshProvider)->state().isLoading() ||
                     container_.read(remoteConfigRefreshProvider)->state().isLoading();
    const AsyncValue<ForceUpdateStatus> status = container_.read(forceUpdateStatusProvider)->state();
    // While the check is still loading neither branch runs and forceUpdate keeps its default,
    // which lets the gate tell "not known yet" from "not required".
    if (const ForceUpdateStatus* s = status.valueOrNull()) {
      out.forceUpdate = ContentGateState::ForceUpdate{s->isRequired, s->message, s->updateUrl};
    } else if (status.hasError()) {
      // A failing update check counts as no update required.
      out.forceUpdate = ContentGateState::ForceUpdate{};
    }
  } catch (const std::exception& e) {
    qDebug().noquote() << "Application control read failed:" << e.what();
  }
  return out;
}

void ProviderAppEnvironment::retryApplicationControl() {
  container_.invalidate(appControlRefreshProvider);
  container_.invalidate(remoteConfigRefreshProvider);
  // Sent without waiting for the refreshes to finish, so the gate reads its state again right
  // away.
  Q_EMIT gateChanged();
}

void ProviderAppEnvironment::openUpdateTarget(const QString& url) {
  auto links = safely([this] { return container_.read(linkLauncherProvider); }, std::shared_ptr<LinkLauncher>());
  if (!links) return;
  // The qualification is needed: inside this class the plain name finds the member, which takes
  // one argument, and not the free function.
  zk::openUpdateTarget(url, [links](const QUrl& target) { return links->open(target); });
}

void ProviderAppEnvironment::applySwitches() {
  try {
    const FeatureFlags flags = container_.read(featureFlagsProvider);
    // Neither call is awaited; the label identifies the task to fireAndForget().
    fireAndForget(container_.read(analyticsServiceProvider)->setEnabled(flags.analyticsEnabled),
                  QStringLiteral("Analytics switch"));
    fireAndForget(container_.read(crashlyticsServiceProvider)->setEnabled(flags.crashlyticsEnabled),
                  QStringLiteral("Crash reporting switch"));
  } catch (const std::exception& e) {
    qDebug().noquote() << "Applying switches failed:" << e.what();
  }
}

void ProviderAppEnvironment::startBootstraps() {
  // Outside the once-only part, so every call applies the current flags even when the bootstraps
  // already run.
  applySwitches();
  if (bootstrapsStarted_) return;
  bootstrapsStarted_ = true;
  // Listening creates each once, in this order, and keeps it re-running on what it watches.
  auto ignore = [](const auto&) {};
  // One try block covers the whole sequence: a bootstrap that throws is logged, and those after it
  // are not started.
  try {
    container_.listen(notificationBootstrapProvider, this, ignore);
    listenToAccountSessionRestore(container_, this);
    container_.listen(sessionSecurityBootstrapProvider, this, ignore);
    container_.listen(authenticatedSessionBootstrapProvider, this, ignore);
    container_.listen(cacheStartupMaintenanceProvider, this, ignore);
    container_.listen(sessionSecurityEventsProvider, this, [this](const std::optional<SessionSecurityEvent>& event) {
      // Events that need no sign-out, and the empty value, pass without a signal.
      if (event && event->requiresSignOut) Q_EMIT sessionEnded(event->message);
    });
  } catch (const std::exception& e) {
    qDebug().noquote() << "Starting the bootstraps failed:" << e.what();
  }
}

// Mixes live and fixed inputs. isSignedIn and logScreenView look at their service on each call,
// while session, storage and guards are copies taken now, so the caller has to ask again after
// routerInputsChanged().
AppRouterInputs ProviderAppEnvironment::routerInputs() {
  AppRouterInputs in;
  // Weak, so the router's callback does not keep the auth backend alive; once the backend is gone
  // the user counts as signed out.
  std::weak_ptr<AuthBackend> auth = safely([this] { return container_.read(firebaseAuthProvider); },
                                           std::shared_ptr<AuthBackend>());
  in.isSignedIn = [auth] {
    auto live = auth.lock();
    return live && live->currentUser().has_value();
  };
  // A failed read leaves a default-constructed session, from which the three fields below are
  // taken.
  const AccountSessionState session =
      safely([this] { return container_.read(accountSessionProvider)->state(); }, AccountSessionState{});
  in.accountSessionReady = session.isReady();
  in.accountSessionPhase = static_cast<int>(session.phase);
  in.accountSessionGeneration = session.generation;
  auto storage = safely([this] { return container_.read(localStorageServiceProvider); },
                        std::shared_ptr<LocalStorageService>());
  // Storage that cannot be read counts as no session and no business.
  in.hasCompleteLocalSession = storage && storage->hasActiveSession();
  in.activeBusinessId = storage ? storage->activeBusinessId() : std::nullopt;
  in.environment.pages = pages_;
  in.environment.guards =
      guardsOf(safely([this] { return container_.read(featureFlagsProvider); }, FeatureFlags{}));
  ProviderContainer* container = &container_;
  in.environment.onDeletedAccountLogout = [container] { startAppLogout(*container, QStringLiteral("admin_action")); };
  // The builder keeps a plain pointer to the member shell_, so it must not be called after this
  // environment is destroyed.
  ShellContext* shell = &shell_;
  in.environment.shellBuilder = [shell](const routing::RouteState&) { return new MainNavigationShell(shell); };
  // Weak for the same reason as the auth backend: screen views are dropped once the service is
  // gone.
  std::weak_ptr<AppAnalyticsService> analytics =
      safely([this] { return container_.read(analyticsServiceProvider); }, std::shared_ptr<AppAnalyticsService>());
  in.logScreenView = [analytics](const QString& name) {
    if (auto live = analytics.lock()) fireAndForget(live->logScreenView(name), QStringLiteral("Screen view"));
  };
  return in;
}

}  // namespace zk
