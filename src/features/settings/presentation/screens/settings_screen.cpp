/*
 * Builds the settings hub page and runs the actions started from it. A rebuild reads the current
 * provider states, makes a new page of header, optional banner, owner card and tile sections, and
 * hands it to showPage(). No widget is updated in place: the provider listeners, a language change
 * and a resize across the grid breakpoint all lead back to a rebuild through scheduleRebuild().
 * Most tiles push a route, while the push switch and logout start coroutines that outlive the tap,
 * so those check that the screen still exists after each wait.
 */
#include "features/settings/presentation/screens/settings_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app_control/app_control_providers.h"
#include "core/auth/account_status_service.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/constants/external_links.h"
#include "core/errors/error_handler.h"
#include "core/layouts/account_deleted_view.h"
#include "core/layouts/shell_context.h"
#include "core/localization/app_language_switch.h"
#include "core/localization/app_ui_copy.h"
#include "core/localization/language_providers.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/live_state.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/backend_in_use_label.h"
#include "core/widgets/logout_confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/ui_text.h"
#include "features/auth/data/auth_providers.h"
#include "features/settings/presentation/providers/account_user_id.h"
#include "core/notifications/notification_settings_providers.h"
#include "features/settings/domain/providers/appearance_provider.h"
#include "features/settings/domain/providers/settings_provider.h"
#include "features/settings/presentation/screens/language_screen.h"
#include "features/settings/presentation/screens/notification_settings_screen.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/notification_settings.h"

namespace zk {
namespace {

namespace Icons = MaterialIcons;
// Six hex digits are enough here: the QColor constructor for a packed value ignores the top byte,
// so both colours come out fully opaque.
const QColor kHubBlue(0x2563EB);
const QColor kHubOrange(0xF97316);

// Asked anew on each call and not cached, so a page built after a language switch picks up the new
// language by itself.
bool hubInHindi() { return AppUiCopy::activeLanguageCode() == QStringLiteral("hi"); }
// Chooses between two texts given on the spot. Only the exact code "hi" gives the Hindi one; any
// other language gets the English text. Both literals are read as UTF-8, so the source file has to
// stay in that encoding or the Hindi labels turn to garbage. The choice is fixed once the label is
// built, which is why a language change needs a rebuild.
QString hubText(const char* english, const char* hindi) {
  return hubInHindi() ? QString::fromUtf8(hindi) : QString::fromUtf8(english);
}

}  // namespace

// Registers the listeners first and builds the first page last. The width at this point is the one
// the widget has before its parent lays it out, so the first page may use the wrong layout;
// resizeEvent() corrects that when the real size arrives.
SettingsScreen::SettingsScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("SettingsScreen"), QStringLiteral("/dashboard"), parent), container_(container) {
  // The generic parameter lets one lambda serve providers with different value types. The new
  // value is ignored, because rebuild() and its helpers read the states from the container
  // themselves. A provider newly read by a helper needs its own listen() line here, or the page
  // will not follow its changes.
  auto rebuildOnChange = [this](const auto&) { scheduleRebuild(); };
  container_.listen(settingsNotificationSettingsProvider, this, rebuildOnChange);
  container_.listen(settingsBusinessProfileProvider, this, rebuildOnChange);
  container_.listen(settingsControllerProvider, this, rebuildOnChange);
  container_.listen(appearanceSettingsProvider, this, rebuildOnChange);
  container_.listen(languageControllerProvider, this, rebuildOnChange);
  container_.listen(featureFlagsProvider, this, rebuildOnChange);
  const QString uid = signedInUid(container_);
  // The status provider is keyed by user id, so without a signed-in user there is nothing to
  // watch.
  if (!uid.isEmpty()) {
    container_.listen(accountStatusSnapshotProvider(uid), this, rebuildOnChange);
  }
  // Texts are resolved while the widgets are built, so labels already on screen keep the old
  // language until this rebuild replaces them.
  onAppLanguageChange(this, [this] { scheduleRebuild(); });
  rebuild();
}

void SettingsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Compares the layout the new width calls for with the one last built. Resizes that stay on one
  // side of the breakpoint cost nothing here, and the existing page simply stretches. Only
  // rebuild() updates grid_, so the test stays true until the new layout is really in place.
  if (usesGrid(width()) != grid_) scheduleRebuild();
}

// The large flag only picks the title size, 30 instead of 26; rebuild() passes grid_ for it.
QWidget* SettingsScreen::header(QWidget* parent, bool large) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  auto* title = settingsText(hubText("Settings", "सेटिंग्स"), large ? 30 : 26, t.textPrimary, 700, row);
  title->setObjectName(QStringLiteral("settingsTitle"));
  texts->addWidget(title);
  texts->addWidget(settingsText(hubText("Manage your account, business and app preferences",
                                        "अपना खाता, बिजनेस और ऐप पसंदें मैनेज करें"),
                                14, t.textSecondary, 400, row));
  layout->addLayout(texts, 1);
  auto* gear = new IconLabel(Icons::settings, 34, kHubBlue, row);
  // The radius in the style below is half of this side, 32 of 64, which makes the background a
  // circle. Change the two together.
  gear->setFixedSize(64, 64);
  gear->setAlignment(Qt::AlignCenter);
  gear->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(t.surface.name()));
  layout->addWidget(gear);
  return row;
}

// Returns null when there is nothing to announce, and rebuild() then adds no row. That covers a
// signed-out user, a failed read, a status that has no value yet and every account status other
// than "deletion_scheduled".
QWidget* SettingsScreen::deletionBanner(QWidget* parent) {
  const QString uid = signedInUid(container_);
  if (uid.isEmpty()) return nullptr;
  AsyncValue<AccountStatusSnapshot> status;
  // The banner is an extra, so an exception from the read costs only the banner and does not stop
  // the rest of the page from being built.
  try {
    status = container_.read(accountStatusSnapshotProvider(uid))->state();
  } catch (...) {
    return nullptr;
  }
  // hasValue() has to come first, as value() is only meaningful once the status has arrived. While
  // it is loading no banner shows, and the listener from the constructor brings the rebuild that
  // adds it.
  if (!status.hasValue() || status.value().accountStatus != QStringLiteral("deletion_scheduled")) return nullptr;
  auto* banner = new AccountDeletionScheduledBanner(
      status.value().deletionScheduledAt,
      [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/security/account-deletion")); }, parent);
  banner->setObjectName(QStringLiteral("settingsDeletionBanner"));
  return banner;
}

// Has three outcomes: a grey placeholder while the profile loads, null when it failed or the
// account has no profile, and otherwise the card with name, role and e-mail. Callers must test for
// null before adding it to a layout.
QWidget* SettingsScreen::ownerCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const AsyncValue<std::optional<BusinessProfile>> profile = container_.read(settingsBusinessProfileProvider)->state();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("settingsOwnerCard"));
  // The selector names this one frame on purpose. QLabel is itself a QFrame, so a plain QFrame
  // rule would also draw the border and background around the labels inside the card.
  card->setStyleSheet(QStringLiteral("QFrame#settingsOwnerCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(14);
  // Tested before hasValue(), so a profile that is still on its way shows the placeholder and is
  // not taken for a missing one.
  if (profile.isLoading()) {
    card->setObjectName(QStringLiteral("settingsOwnerPlaceholder"));
    auto* circle = new QLabel(card);
    circle->setFixedSize(52, 52);
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 26px;").arg(t.surfaceVariant.name()));
    row->addWidget(circle);
    auto* bars = new QVBoxLayout;
    for (int w : {160, 100}) {
      auto* bar = new QLabel(card);
      bar->setFixedSize(w, 12);
      bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(t.surfaceVariant.name()));
      bars->addWidget(bar);
    }
    row->addLayout(bars);
    row->addStretch(1);
    return card;
  }
  // Two different kinds of "nothing": the state may hold no value, or it may hold an empty
  // optional, meaning that loading worked but there is no profile. The order matters, since
  // value() is read only after the first test.
  if (!profile.hasValue() || !profile.value()) {
    // The card is already a child of the page column, though in no layout. Merely returning null
    // would leave it there as a stray empty frame; deleting it detaches it from the parent and
    // takes its row layout along.
    delete card;
    return nullptr;
  }
  const BusinessProfile& business = *profile.value();
  auto* icon = new IconLabel(Icons::storefront, 26, kHubBlue, card);
  icon->setFixedSize(52, 52);
  icon->setAlignment(Qt::AlignCenter);
  // The same blue as kHubBlue, 0x25, 0x63, 0xEB being 37, 99, 235, at an alpha of 30 out of 255,
  // or about 12 percent. It is written out, so a change of the constant has to be repeated here.
  icon->setStyleSheet(QStringLiteral("background: rgba(37, 99, 235, 30); border-radius: 26px;"));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  auto* name = settingsText(business.businessName, 16, t.textPrimary, 700, card);
  name->setObjectName(QStringLiteral("settingsOwnerBusinessName"));
  texts->addWidget(name);
  texts->addWidget(settingsText(uiText("Owner"), 13, kHubBlue, 600, card));
  // The user's e-mail stands in only when the profile has none at all.
  std::optional<QString> email = business.email;
  // An empty string counts as present. With no e-mail in the profile the signed-in user's address
  // is used, but with "" there is no fallback, and the test further down leaves the line out.
  if (!email) {
    const auto user = container_.read(firebaseAuthProvider)->currentUser();
    if (user) email = user->email;
  }
  if (email && !email->isEmpty()) {
    auto* mail = settingsText(*email, 13, t.textSecondary, 400, card);
    mail->setObjectName(QStringLiteral("settingsOwnerEmail"));
    texts->addWidget(mail);
  }
  row->addLayout(texts, 1);
  return card;
}

// The tile helpers create their tiles with a null parent, so a tile has no owner until it is
// passed through here together with the page column.
QWidget* SettingsScreen::section(const QString& name, const QString& title, std::vector<QWidget*> tiles, QWidget* parent) {
  return settingsSection(name, title, tiles, parent);
}

std::vector<QWidget*> SettingsScreen::accountTiles() {
  return {settingsTile({QStringLiteral("settingsSecurityTile"), hubText("Security", "सुरक्षा"),
                        uiText("Manage login security and sessions"), Icons::shield, kHubBlue, std::nullopt,
                        nullptr, nullptr,
                        [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/security")); }},
                       nullptr)};
}

// The order of the push_back calls is the order on screen. Four tiles are fixed and two depend on
// conditions: a wholesaler with both flags on gets six, while with both flags off everybody gets
// four.
std::vector<QWidget*> SettingsScreen::businessTiles() {
  std::optional<BusinessProfile> profile;
  const auto profileState = container_.read(settingsBusinessProfileProvider)->state();
  // Stays empty both while the profile loads and when there is none, so the marketplace tile is
  // left out in either case and can appear with a later rebuild.
  if (profileState.hasValue()) profile = profileState.value();
  const FeatureFlags flags = container_.read(featureFlagsProvider);
  // Returns the tap handler for a route. Only the pointer is captured and it is read at the time
  // of the tap, so pass string literals, which live as long as the program, and never a temporary
  // buffer. The text is read as Latin-1, which suits plain ASCII routes.
  auto go = [this](const char* path) {
    return [this, path] { RouteBackSource::pushWithSource(this, QString::fromLatin1(path)); };
  };
  std::vector<QWidget*> tiles;
  tiles.push_back(settingsTile({QStringLiteral("settingsBusinessProfileTile"), hubText("Business Profile", "बिजनेस प्रोफाइल"),
                                uiText("Update your business details"), Icons::storefront, kHubOrange,
                                std::nullopt, nullptr, nullptr, go("/settings/business-profile")},
                               nullptr));
  // Needs a loaded profile, the exact type "wholesaler" and the flag, all three. The profile is
  // tested first because the type is read through it.
  if (profile && profile->businessType == QStringLiteral("wholesaler") && flags.marketplaceEnabled) {
    tiles.push_back(settingsTile({QStringLiteral("settingsMarketplaceTile"), uiText("Marketplace Settings"),
                                  uiText("Manage marketplace orders and product visibility"), Icons::visibility,
                                  kHubOrange, std::nullopt, nullptr, nullptr, go("/marketplace/manage")},
                                 nullptr));
  }
  tiles.push_back(settingsTile({QStringLiteral("settingsPaymentTile"), hubText("Payment Settings", "पेमेंट सेटिंग्स"),
                                uiText("Manage payment methods and terms"), Icons::accountBalanceWallet, kHubOrange,
                                std::nullopt, nullptr, nullptr, go("/settings/payment")},
                               nullptr));
  tiles.push_back(settingsTile({QStringLiteral("settingsInventoryTile"), uiText("Inventory Settings"),
                                uiText("Manage stock, units and alerts"), Icons::inventory, kHubOrange,
                                std::nullopt, nullptr, nullptr, go("/settings/inventory")},
                               nullptr));
  tiles.push_back(settingsTile({QStringLiteral("settingsInvoiceTile"), hubText("Invoice Settings", "इनवॉइस सेटिंग्स"),
                                uiText("Customize invoice and receipt preferences"), Icons::receiptLong, kHubOrange,
                                std::nullopt, nullptr, nullptr, go("/settings/invoice")},
                               nullptr));
  if (flags.invoiceTemplatesEnabled) {
    tiles.push_back(settingsTile({QStringLiteral("settingsTemplatesTile"), uiText("Invoice Templates"),
                                  uiText("Choose default invoice design"), Icons::description, kHubOrange,
                                  std::nullopt, nullptr, nullptr, go("/templates")},
                                 nullptr));
  }
  return tiles;
}

std::vector<QWidget*> SettingsScreen::appTiles() {
  const AppThemeExtension t = appThemeTokens();
  const auto notifications = container_.read(settingsNotificationSettingsProvider)->state();
  // Until the stored switches are known the switch stays inert, so a flip
  // cannot write over them.
  const bool loaded = notifications.hasValue();
  // A save in progress also disables the switch. The settings controller is among the providers
  // listened to, so the rebuild after the save enables it again.
  const bool saving = container_.read(settingsControllerProvider)->state().isBusy;
  auto* push = new NeumorphicToggleSwitch(
      loaded ? notifications.value().pushEnabled : true,
      [this](bool value) { fireAndForget(setPushEnabled(value), QStringLiteral("Push switch")); }, true,
      loaded && !saving);
  push->setObjectName(QStringLiteral("settingsPushSwitch"));
  const AppLanguage language = container_.read(languageControllerProvider)->state().language;
  const QString languageLabel = selectedLanguageLabel(language, hubInHindi());
  auto* languageTrailing = settingsText(languageLabel, 13, kHubBlue, 600, nullptr);
  // Keeps the value at the end of the tile on one line; a wrapping label could be squeezed into
  // several short ones.
  languageTrailing->setWordWrap(false);
  const AppearanceSettings appearance = container_.read(appearanceSettingsProvider);
  auto* fontTrailing = settingsText(uiText(AppearanceConstants::fontSizeLabel(Value(appearance.fontSize))), 13, kHubBlue, 600, nullptr);
  fontTrailing->setWordWrap(false);
  std::vector<QWidget*> tiles;
  tiles.push_back(settingsTile({QStringLiteral("settingsNotificationTile"), uiText("Notification Settings"),
                                QString(), Icons::notifications, QColor(0x8B5CF6), std::nullopt, nullptr, push,
                                [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/notifications")); }},
                               nullptr));
  tiles.push_back(settingsTile({QStringLiteral("settingsLanguageTile"), hubText("Language", "भाषा"), languageLabel,
                                Icons::translate, QColor(0x8B5CF6), std::nullopt, nullptr, languageTrailing,
                                [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/language")); }},
                               nullptr));
  // The pattern is translated before the labels are put in, so a translation may place %1 and %2
  // in another order. Passing both to a single arg() call fills them in one pass, and a percent
  // sign inside the first label cannot be mistaken for a placeholder.
  tiles.push_back(settingsTile({QStringLiteral("settingsAppearanceTile"), uiText("Appearance"),
                                uiText("%1 theme - %2")
                                    .arg(uiText(AppearanceConstants::themeModeLabel(Value(appearance.themeMode))),
                                         uiText(AppearanceConstants::uiDensityLabel(Value(appearance.uiDensity)))),
                                Icons::palette, QColor(0x8B5CF6), std::nullopt, nullptr, fontTrailing,
                                [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/appearance")); }},
                               nullptr));
  if (container_.read(featureFlagsProvider).thermalPrintEnabled) {
    tiles.push_back(settingsTile({QStringLiteral("settingsPrinterTile"), uiText("Printer Connection"),
                                  uiText("Connect thermal printer for billing"), Icons::print, QColor(0x8B5CF6),
                                  std::nullopt, nullptr, nullptr,
                                  [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/printer-connection")); }},
                                 nullptr));
  }
  Q_UNUSED(t);
  return tiles;
}

std::vector<QWidget*> SettingsScreen::supportTiles() {
  const AppThemeExtension t = appThemeTokens();
  // The tile takes a single trailing widget, so the version text and the chevron are packed into
  // one row. It starts without a parent, like the tiles themselves, and is handed over with the
  // About tile below.
  auto* version = new QWidget;
  auto* versionRow = new QHBoxLayout(version);
  versionRow->setContentsMargins(0, 0, 0, 0);
  auto* versionText = settingsText(appVersionText(), 13, kHubBlue, 600, version);
  versionText->setObjectName(QStringLiteral("settingsAboutVersion"));
  versionText->setWordWrap(false);
  versionRow->addWidget(versionText);
  versionRow->addWidget(chevronLabel(version));
  return {
      settingsTile({QStringLiteral("settingsHelpTile"), hubText("Help & Support", "सहायता और सपोर्ट"),
                    uiText("Get help and contact support"), Icons::help, t.textSecondary, std::nullopt, nullptr,
                    nullptr, [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/help-support")); }},
                   nullptr),
      settingsTile({QStringLiteral("settingsTermsTile"), uiText("Terms & Conditions"),
                    uiText("Read our terms and conditions"), Icons::description, t.textSecondary, std::nullopt,
                    nullptr, nullptr, [this] { openLink(ExternalLinks::termsAndConditions); }},
                   nullptr),
      settingsTile({QStringLiteral("settingsPrivacyTile"), uiText("Privacy Policy"),
                    uiText("Read our privacy policy"), Icons::shield, t.textSecondary, std::nullopt, nullptr,
                    nullptr, [this] { openLink(ExternalLinks::privacyPolicy); }},
                   nullptr),
      settingsTile({QStringLiteral("settingsAboutTile"), hubText("About ZorviKavro", "ZorviKavro के बारे में"),
                    uiText("App version and information"), Icons::info, t.textSecondary, std::nullopt, nullptr,
                    version, [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/about")); }},
                   nullptr),
      settingsTile({QStringLiteral("settingsLogoutTile"), hubText("Logout", "लॉगआउट"),
                    uiText("Sign out from your account"), Icons::logout, t.error, std::nullopt, nullptr, nullptr,
                    [this] { fireAndForget(logout(), QStringLiteral("Hub logout")); }},
                   nullptr),
  };
}

// Builds the complete page off to the side and shows it only at the end. The sections are created
// once and then placed either in two columns or in one list, so both layouts hold the same content
// and differ only in arrangement.
void SettingsScreen::rebuild() {
  // Must come first: the margins, the header size and the choice of columns below all read grid_,
  // and resizeEvent() measures later widths against it.
  grid_ = usesGrid(width());
  QWidget* page = newPage(QStringLiteral("settingsPage"));
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(grid_ ? 32 : 16, grid_ ? 28 : 16, grid_ ? 32 : 16, 28);
  auto* column = new QWidget(page);
  column->setObjectName(grid_ ? QStringLiteral("settingsDesktopGrid") : QStringLiteral("settingsList"));
  if (grid_) column->setMaximumWidth(1040);
  // In the grid the column is centred and keeps to its maximum width. The empty alignment in the
  // list case lets it fill the whole cell instead.
  centre->addWidget(column, 0, grid_ ? Qt::AlignTop | Qt::AlignHCenter : Qt::Alignment());
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(18);
  col->addWidget(header(column, grid_));
  // Added to the outer column before the layouts split, so it sits above both grid columns as well
  // as above the list.
  if (QWidget* banner = deletionBanner(column)) col->addWidget(banner);
  QWidget* owner = ownerCard(column);
  QWidget* account = section(QStringLiteral("settingsAccountSection"), hubText("Account Settings", "खाता सेटिंग्स"),
                             accountTiles(), column);
  QWidget* business = section(QStringLiteral("settingsBusinessSection"), hubText("Business Settings", "बिजनेस सेटिंग्स"),
                              businessTiles(), column);
  QWidget* app = section(QStringLiteral("settingsAppSection"), hubText("App Preferences", "ऐप पसंदें"), appTiles(), column);
  QWidget* support = section(QStringLiteral("settingsSupportSection"), hubText("Support & Others", "सपोर्ट और अन्य"),
                             supportTiles(), column);
  // The grid puts owner, account and support on the left and business and app on the right, so its
  // reading order differs from the list, where support comes last. A new section has to be added
  // to both branches, or it stays a child of the column without a place in a layout.
  if (grid_) {
    auto* pair = new QHBoxLayout;
    pair->setSpacing(20);
    auto* left = new QVBoxLayout;
    left->setSpacing(18);
    if (owner) left->addWidget(owner);
    left->addWidget(account);
    left->addWidget(support);
    // The two columns rarely have the same height; the stretch at the end takes up the difference,
    // so the cards of the shorter one stay at the top and are not pulled apart.
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(18);
    right->addWidget(business);
    right->addWidget(app);
    right->addStretch(1);
    pair->addLayout(left, 1);
    pair->addLayout(right, 1);
    col->addLayout(pair);
  } else {
    if (owner) col->addWidget(owner);
    for (QWidget* w : {account, business, app, support}) col->addWidget(w);
  }
  col->addWidget(new BackendInUseLabel(container_.read(backendInUseProvider), column));
  col->addStretch(1);
  showPage(page);
}

void SettingsScreen::openLink(const QString& address) {
  auto launcher = container_.read(linkLauncherProvider);
  // A returned problem means that the link did not open, and its text is shown to the user; an
  // empty result needs no message.
  if (const auto problem = launchSettingsLink(*launcher, QUrl(address))) showSettingsSnack(this, *problem);
}

// Runs in three steps: ask whether the change is allowed, save it, then have the notification
// settings read again. The screen can be closed during either wait, which destroys this object
// while the coroutine goes on. The QPointer turns null in that case, so it must be checked after
// every co_await before any member is touched.
QCoro::Task<void> SettingsScreen::setPushEnabled(bool enabled) {
  QPointer<SettingsScreen> self(this);
  auto controller = container_.read(settingsControllerProvider);
  // The switch is disabled during a save, but only once a rebuild has redrawn it. This check also
  // stops a call that arrives before that or from elsewhere.
  if (controller->state().isBusy) co_return;
  // The same steps as on the notification settings screen: turning push on
  // needs the connection and the system's permission.
  QCoro::Task<bool> allowing = notificationChangeAllowed(this, container_, enabled);
  const bool allowed = co_await allowing;
  if (!self) co_return;
  if (!allowed) {
    // The switch shows the stored value again.
    scheduleRebuild();
    co_return;
  }
  QCoro::Task<void> saving = controller->savePushEnabled(enabled);
  co_await saving;
  if (!self) co_return;
  // The save reports its failure through the controller's state, so the error is looked up there
  // once the wait is over. On failure the function ends before the invalidation, as nothing new
  // was stored.
  if (const auto& error = controller->state().error) {
    showSettingsSnack(this, uiText("Failed to update notification settings:") + QStringLiteral(" ") + error->message);
    co_return;
  }
  // The notifications area reads the switches afresh.
  container_.invalidate(notificationSettingsProvider);
}

// Asks first and signs out afterwards. As in setPushEnabled(), the screen may be gone after any
// wait, hence the repeated checks of self.
QCoro::Task<void> SettingsScreen::logout() {
  QPointer<SettingsScreen> self(this);
  auto controller = container_.read(logoutControllerProvider);
  // Has to be known before the dialog opens, because it decides the message: with drafts on the
  // device the user is warned that logging out deletes them.
  const bool drafts = co_await controller->hasLocalDrafts();
  if (!self) co_return;
  const QString message = drafts ? QStringLiteral("You have local drafts. They will be deleted from this device on logout.")
                                 : QStringLiteral("You will be signed out from this device.\nYou can login again anytime.");
  const bool confirmed = co_await showLogoutConfirmationDialog(this, uiText(message));
  if (!self || !confirmed) co_return;
  // The exception is only kept inside the handler and dealt with after it, so that the check of
  // self comes before the message is shown on this screen.
  std::exception_ptr failure;
  try {
    co_await controller->call();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // A failed logout leaves the user on this page with the error text, and the login route is not
  // opened.
  if (failure) {
    showSettingsSnack(this, ErrorHandler::handle(failure).message);
    co_return;
  }
  // Reached only after a successful logout with the screen still alive, which the router lookup
  // needs. Without a router above this widget no navigation takes place.
  if (auto* router = routing::Router::of(this)) router->go(QStringLiteral("/login"));
}

}  // namespace zk
