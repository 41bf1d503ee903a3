/*
 * Shows who is signed in, on which devices, the alert switches, and the logout and deletion
 * actions, all drawn from cached provider values. Listeners set up in the constructor store each
 * new value in a member and schedule a rebuild. rebuild() looks at the security info alone to
 * choose between shimmer, error and content; sections for other data deal with their own loading
 * and failure. Actions run as coroutines that confirm where needed, call a controller and report
 * in a snack, checking after a wait that the screen still exists before touching it.
 */
#include "features/settings/presentation/screens/security_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/constants/external_links.h"
#include "core/services/network_image_cache.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/stored_image.h"
#include "core/navigation/back_press.h"
#include "core/platform/device_info_service.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/ui_text.h"
#include "core/errors/error_handler.h"
#include "features/settings/presentation/widgets/account_deletion_status_card.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"
#include "core/sync/sync_status_provider.h"
#include "core/widgets/app_button.h"
#include "platform/routing/router.h"

namespace zk {
namespace {

namespace Icons = MaterialIcons;

// The same blue is written out as rgba(37, 99, 235, ...) and #2563EB in style sheets below, since
// 0x25, 0x63 and 0xEB are 37, 99 and 235. A new shade has to be changed there too.
const QColor kSecurityBlue(0x2563EB);
const QColor kSecurityGreen(0x16A34A);

// Takes the place of a section's rows while its data loads, so the section keeps its title and the
// rest of the page stays usable.
QWidget* smallSpinnerRow(QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(14, 14, 14, 14);
  auto* spinner = new CircularProgress(20, 2.5, std::nullopt, holder);
  row->addWidget(spinner, 0, Qt::AlignLeft);
  row->addStretch(1);
  return holder;
}

// One row for both failures and empty lists. The colour tells the user which it is, and the object
// name keeps the cases apart for lookups.
QWidget* messageRow(const QString& objectName, const QString& text, const QColor& color, QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(objectName);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(14, 14, 14, 14);
  row->addWidget(settingsText(text, 13, color, 500, holder));
  return holder;
}

// The account's picture filling a 38-pixel circle, or the account provider's
// logo small in its middle when the account has none; a "G" in the
// provider's blue stands in for a picture that cannot be loaded.
QWidget* accountLogo(const std::optional<QString>& photoUrl, std::shared_ptr<NetworkImageCache> images) {
  const AppThemeExtension t = appThemeTokens();
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("securityAccountLogo"));
  frame->setFixedSize(38, 38);
  frame->setStyleSheet(QStringLiteral("QFrame#securityAccountLogo { background: %1; border: 1px solid %2; "
                                      "border-radius: 19px; }")
                           .arg(t.surface.name(), t.border.name()));
  // The letter lies ready but hidden behind the image; settle() below decides which of the two is
  // seen.
  auto* glyph = new QLabel(QStringLiteral("G"), frame);
  glyph->setObjectName(QStringLiteral("securityAccountGlyph"));
  glyph->setGeometry(0, 0, 38, 38);
  glyph->setAlignment(Qt::AlignCenter);
  glyph->setStyleSheet(QStringLiteral("background: transparent; border: none; color: #4285F4; font-size: 18px; "
                                      "font-weight: 700;"));
  glyph->hide();
  // A missing address and one of nothing but spaces both count as no picture, and both lead to the
  // provider's logo.
  const QString photo = photoUrl.value_or(QString()).trimmed();
  auto* image = new StoredImage(std::move(images), MaterialIcons::person, frame);
  image->setObjectName(photo.isEmpty() ? QStringLiteral("securityProviderLogo") : QStringLiteral("securityAccountPhoto"));
  if (photo.isEmpty()) {
    // Centres the logo in the 38 pixel frame: (38 - 18) / 2 gives the offset of 10.
    image->setGeometry(10, 10, 18, 18);
    image->setScaledToFit(true);
    image->setCornerRadius(0);
  } else {
    // One pixel is left free on each side for the frame's border. The corner radius of 18 is half
    // of 36, which makes the picture round.
    image->setGeometry(1, 1, 36, 36);
    image->setCornerRadius(18);
  }
  // Shows exactly one of image and letter. Any status other than failed or empty keeps the image
  // visible, so the letter doesn't flash up while a picture is on its way.
  auto settle = [image, glyph](StoredImage::Status status) {
    const bool failed = status == StoredImage::Status::failed || status == StoredImage::Status::empty;
    image->setVisible(!failed);
    glyph->setVisible(failed);
  };
  // Connected before the source is set, so a status change made during setSource() isn't missed.
  // The frame is the context object: the connection ends with it, and with it go the two child
  // widgets the lambda points to.
  QObject::connect(image, &StoredImage::statusChanged, frame, settle);
  image->setSource(photo.isEmpty() ? ExternalLinks::accountProviderLogo : photo);
  // Covers the case where the status was already settled and no signal came; without it the letter
  // could stay hidden behind a failed image.
  settle(image->status());
  return frame;
}

// Blank text is treated like missing text, and the rest is shown without outer spaces: "  shop "
// gives "shop".
QString orNotAvailable(const std::optional<QString>& text) {
  if (text && !text->trimmed().isEmpty()) return text->trimmed();
  return uiText("Not available");
}

// Converted to the machine's time zone before formatting. A stored 18:45 UTC reads as 00:15 of the
// next day where the clock is five and a half hours ahead.
QString timeOrNotAvailable(const std::optional<QDateTime>& time) {
  return time ? DateTimeUtils::formatDateTime(time->toLocalTime()) : uiText("Not available");
}

}  // namespace

// Builds the top bar once and then subscribes. Rebuilds replace only the page below the bar, so
// anything that depends on provider values belongs in rebuild(), not here.
SecurityScreen::SecurityScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("SecurityScreen"), QStringLiteral("/settings"), parent), container_(container) {
  const AppThemeExtension t = appThemeTokens();

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("securityAppBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(20, 14, 20, 10);
  barRow->addWidget(AppRouteBackButton::leading(QStringLiteral("/settings"), std::nullopt, {}, bar));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* title = settingsText(uiText("Security"), 22, t.textPrimary, 700, bar);
  title->setObjectName(QStringLiteral("securityTitle"));
  titles->addWidget(title);
  titles->addWidget(settingsText(uiText("Manage login security and account protection"), 13, t.textSecondary, 400, bar));
  barRow->addLayout(titles, 1);
  auto* refresh = new QToolButton(bar);
  refresh->setObjectName(QStringLiteral("securityRefreshButton"));
  refresh->setIcon(materialIcon(Icons::refresh, 22, t.textSecondary));
  refresh->setAutoRaise(true);
  refresh->setToolTip(uiText("Refresh"));
  connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(refreshAll(), QStringLiteral("Security refresh")); });
  barRow->addWidget(refresh);
  auto* badge = new IconLabel(Icons::verifiedUser, 24, kSecurityBlue, bar);
  badge->setFixedSize(46, 46);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("background: rgba(37, 99, 235, 30); border-radius: 23px;"));
  barRow->addWidget(badge);
  addTopBar(bar);

  // This and the following listeners share a pattern: store the value first, then schedule. The
  // sections read the members and not the providers, so a listener that schedules without storing
  // would redraw old data.
  container_.listen(securityInfoProvider, this, [this](const AsyncValue<SecurityInfo>& v) {
    info_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(activeDeviceSessionsProvider, this, [this](const AsyncValue<std::vector<settings::DeviceSession>>& v) {
    sessions_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(securityAlertSettingsProvider, this, [this](const AsyncValue<SecurityAlertSettings>& v) {
    alerts_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(accountDeletionRequestProvider, this,
                    [this](const AsyncValue<std::optional<AccountDeletionRequest>>& v) {
                      deletion_ = v;
                      scheduleRebuild();
                    }, Fire::Immediately);
  // The three controller states are followed for their busy flags, which disable rows and switches
  // while an action runs. Their error texts are not shown from here; the coroutines below read
  // them after their call.
  container_.listen(sessionSecurityControllerProvider, this, [this](const SessionSecurityActionState& s) {
    sessionState_ = s;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(securityAlertControllerProvider, this, [this](const SecurityAlertActionState& s) {
    alertState_ = s;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(accountDeletionControllerProvider, this, [this](const AccountDeletionState& s) {
    deletionState_ = s;
    scheduleRebuild();
  }, Fire::Immediately);
  container_.listen(currentConnectivityProvider, this, [this](const ConnectivityState& s) {
    online_ = isOnlineForSettings(s);
    scheduleRebuild();
  }, Fire::Immediately);
  // Ignores the values and never rebuilds. What it adds is the subscription itself, to the
  // provider whose controller the retry, refresh and account page actions read later.
  container_.listen(securityControllerProvider, this, [](const SecurityActionState&) {});
  container_.listen(syncStatusProvider, this, [this](const AsyncValue<SyncStatusState>& v) {
    // Sync status can change often, but the page shows only the time of the last sync, so other
    // changes are dropped. While the status is loading or has failed, the time already known stays
    // on screen.
    if (!v.hasValue() || v.value().lastSyncedAt == lastSyncedAt_) return;
    lastSyncedAt_ = v.value().lastSyncedAt;
    scheduleRebuild();
  }, Fire::Immediately);
  // Draws the first page directly, so the screen has content when the constructor returns and
  // doesn't depend on a scheduled rebuild.
  rebuild();
}

SecurityScreen::~SecurityScreen() = default;

// twoColumns_ holds the layout of the last rebuild. Dragging the window edge therefore costs a
// rebuild only when the width crosses the point where usesTwoColumns() changes its answer.
void SecurityScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (usesTwoColumns(width()) != twoColumns_) scheduleRebuild();
}

void SecurityScreen::rebuild() {
  // Recorded first, because buildContent() reads it for the layout and resizeEvent() compares
  // against it.
  twoColumns_ = usesTwoColumns(width());
  QWidget* page = nullptr;
  // Only info_ can replace the whole page. If the sessions or alerts fail, the page still appears
  // and the section concerned says so.
  if (info_.isLoading()) {
    page = new PageLoadingShimmer(160, 300, 6);
  } else if (info_.hasError()) {
    page = new QWidget;
    auto* col = new QVBoxLayout(page);
    const AppThemeExtension t = appThemeTokens();
    col->addStretch(1);
    col->addWidget(settingsText(uiText("Something went wrong"), 18, t.textPrimary, 700, page), 0, Qt::AlignHCenter);
    auto* message = settingsText(ErrorHandler::handle(info_.error()).message, 14, t.textSecondary, 400, page);
    message->setObjectName(QStringLiteral("securityErrorMessage"));
    col->addWidget(message, 0, Qt::AlignHCenter);
    auto* retry = new AppButton(uiText("Try Again"), [this] {
      // The pointer returned by read() is a temporary, so the weak pointer can be locked only if
      // something else still owns the controller. If nothing does, the button does nothing.
      std::weak_ptr<SecurityController> controller = container_.read(securityControllerProvider);
      if (auto live = controller.lock()) fireAndForget(live->refreshSecurityInfo(), QStringLiteral("Security retry"));
    }, Icons::refresh);
    retry->setObjectName(QStringLiteral("securityRetryButton"));
    col->addWidget(retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
  } else {
    page = buildContent(nullptr);
  }
  // A page that has named itself keeps its name, as the content does with securityContent; the
  // error view has none and becomes securityPage.
  page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("securityPage") : page->objectName());
  showPage(page);
}

// Needs info_ to hold a value, which rebuild() ensures by handling loading and errors first. The
// parent is null in that call, and showPage() receives the finished page.
QWidget* SecurityScreen::buildContent(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("securityContent"));
  page->setStyleSheet(QStringLiteral("QWidget#securityContent { background: %1; }").arg(t.background.name()));
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(20, 8, 20, 24);
  auto* column = new QWidget(page);
  column->setMaximumWidth(1180);
  centre->addWidget(column);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(18);
  col->addWidget(accountStatusCard(column));
  const SecurityInfo info = info_.value();
  // The order of sections differs between the layouts. One column puts the alerts before the
  // protection notes, while two columns keep the notes on the left under the devices and give the
  // right side to alerts and the danger zone.
  if (twoColumns_) {
    auto* pair = new QHBoxLayout;
    pair->setSpacing(18);
    auto* left = new QVBoxLayout;
    left->setSpacing(18);
    left->addWidget(loginMethodSection(info, column));
    left->addWidget(activeDevicesSection(column));
    left->addWidget(protectionSection(column));
    // The stretch at the foot of each side takes the spare height, so the cards of the shorter
    // column stay at the top instead of spreading out.
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(18);
    right->addWidget(alertsSection(column));
    // dangerZoneSection() returns null until the deletion request has loaded, so the result must
    // be tested before it goes into a layout. The narrow layout does the same.
    if (QWidget* danger = dangerZoneSection(column)) right->addWidget(danger);
    right->addStretch(1);
    pair->addLayout(left, 1);
    pair->addLayout(right, 1);
    col->addLayout(pair);
  } else {
    col->addWidget(loginMethodSection(info, column));
    col->addWidget(activeDevicesSection(column));
    col->addWidget(alertsSection(column));
    col->addWidget(protectionSection(column));
    if (QWidget* danger = dangerZoneSection(column)) col->addWidget(danger);
  }
  col->addStretch(1);
  return page;
}

// Combines three sources that arrive separately: info_ for the heading, sessions_ for the device
// line and lastSyncedAt_ for the sync line. Each has its own fallback, so the card is complete at
// any stage of loading.
QWidget* SecurityScreen::accountStatusCard(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("securityAccountStatusCard"));
  card->setStyleSheet(QStringLiteral("QFrame#securityAccountStatusCard { background: %1; border: 1px solid %2; "
                                     "border-radius: 16px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(18, 16, 18, 16);
  row->setSpacing(14);
  auto* emblem = new IconLabel(Icons::lock, 28, kSecurityBlue, card);
  emblem->setFixedSize(56, 56);
  emblem->setAlignment(Qt::AlignCenter);
  emblem->setStyleSheet(QStringLiteral("background: rgba(37, 99, 235, 26); border-radius: 28px;"));
  row->addWidget(emblem);
  // Only what the program knows: who is signed in, on how many devices, and
  // when the data last synced. It makes no claim about the account beyond.
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  // The display name is used only if there is no email. With neither, the heading is the plain
  // "Signed in" with no name after it.
  const std::optional<QString> who =
      info_.hasValue() ? (info_.value().email ? info_.value().email : info_.value().displayName) : std::nullopt;
  auto* heading = settingsText(who ? uiText("Signed in as %1").arg(*who) : uiText("Signed in"), 17, t.textPrimary, 700, card);
  heading->setObjectName(QStringLiteral("securityStatusHeading"));
  texts->addWidget(heading);
  // The line is left out while the sessions are loading, after a failure and for an empty list,
  // since no count could be stated then.
  if (sessions_.hasValue() && !sessions_.value().empty()) {
    const auto& sessions = sessions_.value();
    // A single session isn't enough for "this device only": it must also be this device's own.
    // Three sessions give "Signed in on 3 devices".
    const bool onlyHere = sessions.size() == 1 && sessions.front().isCurrentDevice;
    auto* devices = settingsText(onlyHere ? uiText("Signed in on this device only")
                                          : uiText("Signed in on %1 devices").arg(static_cast<int>(sessions.size())),
                                 12, t.textSecondary, 500, card);
    devices->setObjectName(QStringLiteral("securityDevicesLine"));
    texts->addWidget(devices);
  }
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  // Green means that a sync time is known, not that it is recent; an old sync gives the same dot.
  // The radius of 4 is half of the fixed size of 8.
  auto* dot = new QLabel(card);
  dot->setFixedSize(8, 8);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                         .arg(lastSyncedAt_ ? kSecurityGreen.name() : t.textSecondary.name()));
  line->addWidget(dot);
  // The sync manager's own record of the last completed sync, not a promise.
  const QString syncLine = lastSyncedAt_ ? uiText("Last sync") + QStringLiteral(": ") + DateTimeUtils::formatDateTime(lastSyncedAt_->toLocalTime())
                                         : uiText("Not synced yet");
  auto* sync = settingsText(syncLine, 12, t.textSecondary, 500, card);
  sync->setObjectName(QStringLiteral("securityStatusLine"));
  // The line takes the row's width: a wrapping label beside a stretch is only given its
  // narrow preferred width and breaks where nothing needs it to.
  line->addWidget(sync, 1);
  texts->addLayout(line);
  row->addLayout(texts, 1);
  return card;
}

// Makes the rows without a parent and hands them over together to settingsSection(). The info
// reference is used only during the call, as the texts are worked out at once.
QWidget* SecurityScreen::loginMethodSection(const SecurityInfo& info, QWidget* parent) {
  std::vector<QWidget*> rows;
  // Tile fields are filled by position. As used in this file they are object name, title,
  // subtitle, icon, icon colour, an optional second colour, leading widget, trailing widget, tap
  // action and enabled flag. Here the icon is 0 because the logo is given as the leading widget.
  rows.push_back(settingsTile({QStringLiteral("securityGoogleAccountRow"), uiText("Google Account"), uiText("Connected"), 0,
                               std::nullopt, std::nullopt, accountLogo(info.photoUrl, container_.read(networkImageCacheProvider)), nullptr,
                               [this] { fireAndForget(openGoogleSecurityPage(), QStringLiteral("Security page")); }},
                              nullptr));
  // This row and the three after it give no tap action, as they only report facts. Missing texts
  // and times read "Not available" instead of leaving a row out, so the section has the same rows
  // for every account.
  rows.push_back(settingsTile({QStringLiteral("securityEmailRow"), uiText("Email"), orNotAvailable(info.email), Icons::mail,
                               kSecurityBlue},
                              nullptr));
  rows.push_back(settingsTile({QStringLiteral("securityDisplayNameRow"), uiText("Display Name"),
                               orNotAvailable(info.displayName), Icons::person, kSecurityBlue},
                              nullptr));
  rows.push_back(settingsTile({QStringLiteral("securityLastLoginRow"), uiText("Last Login"),
                               timeOrNotAvailable(info.lastSignInAt), Icons::accessTime, kSecurityBlue},
                              nullptr));
  rows.push_back(settingsTile({QStringLiteral("securityCreatedRow"), uiText("Account Created"),
                               timeOrNotAvailable(info.accountCreatedAt), Icons::calendarToday, kSecurityBlue},
                              nullptr));
  return settingsSection(QStringLiteral("securityLoginMethodSection"), uiText("Login Method"), rows, parent);
}

// Shows a spinner, an error, an empty note or one row for each session, and then in every case the
// row for logging out other devices.
QWidget* SecurityScreen::activeDevicesSection(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  std::vector<QWidget*> rows;
  if (sessions_.isLoading()) {
    rows.push_back(smallSpinnerRow(nullptr));
  } else if (sessions_.hasError()) {
    rows.push_back(messageRow(QStringLiteral("securitySessionsError"), uiText("Could not load active sessions."), t.error, nullptr));
  } else if (sessions_.value().empty()) {
    rows.push_back(messageRow(QStringLiteral("securitySessionsEmpty"), uiText("No active sessions found."), t.textSecondary, nullptr));
  } else {
    int index = 0;
    // Read once before the loop, as it describes this machine and is the same for all the
    // sessions.
    const ThisMachine machine = thisMachine();
    for (const settings::DeviceSession& s : sessions_.value()) {
      const bool android = s.isAndroid();
      // A desktop session names the system it runs on; one stored before that was recorded
      // truly says "windows", and reads as it always did. This installation's own session is
      // named by the machine itself, whatever its record says.
      const QString system = systemOfPlatform(s.platform.value_or(QString()));
      QString kind = android ? uiText("Android Device") : deviceKindLabel(system);
      QString unnamed = android ? uiText("Android Device") : desktopNameLabel(system);
      // Applies to this device's own desktop session only. Sessions elsewhere can be described by
      // nothing but their record, and Android sessions keep the Android label.
      if (s.isCurrentDevice && !android) {
        kind = deviceKindLabel(machine.system);
        unnamed = machine.product;
      }
      // A stored device name wins, even over the machine's product name set just above. If the
      // current desktop's record says "Shop PC", that is the name shown while the kind still comes
      // from the machine; without a stored name the product appears.
      const QString name = s.deviceName.value_or(unnamed);
      // Gives two lines, for example "Shop PC • Current Device" above the last activity and the
      // app version. Any session in the list that isn't this one is called active.
      const QString subtitle = name + QStringLiteral(" • ") + (s.isCurrentDevice ? uiText("Current Device") : uiText("Active")) +
                               QStringLiteral("\n") + uiText("Last active: ") + s.lastActiveLabel() +
                               QStringLiteral(" • ") + uiText("App version: ") + uiText(s.appVersion);
      // The current session gets a badge beside the chevron, in a holder widget because a tile has
      // a single trailing place. The others get the bare chevron.
      QWidget* trailing = nullptr;
      if (s.isCurrentDevice) {
        trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* current = new QLabel(uiText("Current"), trailing);
        current->setObjectName(QStringLiteral("securityCurrentBadge"));
        current->setStyleSheet(QStringLiteral("background: rgba(37, 99, 235, 30); color: #2563EB; border-radius: 8px; "
                                              "padding: 2px 8px; font-size: 11px; font-weight: 600;"));
        row->addWidget(current);
        row->addWidget(chevronLabel(trailing));
      } else {
        trailing = chevronLabel(nullptr);
      }
      // The number in the object name is the position in the list, not an identity of the session,
      // so it can pass to another session when the list changes.
      rows.push_back(settingsTile({QStringLiteral("securitySessionRow%1").arg(index++), kind, subtitle,
                                   android ? Icons::phoneAndroid : Icons::desktopWindows, kSecurityBlue, std::nullopt, nullptr, trailing},
                                  nullptr));
    }
  }
  QWidget* trailing = nullptr;
  // Shown while any session action runs, including a logout of all devices, because both actions
  // report through the same state.
  if (sessionState_.isBusy) {
    trailing = new CircularProgress(18, 2.5, t.error);
  }
  // The row stays visible but disabled when offline or busy, so a second logout can't be started
  // from here while the first is under way.
  const bool canSignOut = online_ && !sessionState_.isBusy;
  rows.push_back(settingsTile({QStringLiteral("logoutOtherDevicesRow"), uiText("Logout other devices"), QString(),
                               Icons::logout, t.error, t.error, nullptr, trailing,
                               [this] { fireAndForget(confirmLogoutOtherDevices(), QStringLiteral("Logout other devices")); },
                               canSignOut},
                              nullptr));
  return settingsSection(QStringLiteral("securityActiveDevicesSection"), uiText("Active Devices"), rows, parent);
}

// Offers three switches once the settings have loaded; before that, or after a failure, a single
// row takes their place and nothing can be changed.
QWidget* SecurityScreen::alertsSection(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  std::vector<QWidget*> rows;
  if (alerts_.isLoading()) {
    rows.push_back(smallSpinnerRow(nullptr));
  } else if (alerts_.hasError()) {
    rows.push_back(messageRow(QStringLiteral("securityAlertsError"), uiText("Could not load alert settings."), t.error, nullptr));
  } else {
    const SecurityAlertSettings& s = alerts_.value();
    // One flag for all three switches: while one change is being saved the other two are locked as
    // well, so saves started here don't overlap.
    const bool canChange = online_ && !alertState_.isSaving;
    // The order is a contract with updateAlert(), which gets only the index: 0 for new devices, 1
    // for removed sessions, 2 for account activity. Reordering the entries here without changing
    // that method would save the wrong setting.
    const struct {
      const char* name;
      const char* title;
      bool value;
    } alerts[] = {{"newDeviceLoginAlert", "New device login alert", s.newDeviceLoginAlert},
                  {"sessionRemovedAlert", "Session removed alert", s.sessionRemovedAlert},
                  {"accountActivityAlert", "Account activity alert", s.accountActivityAlert}};
    for (int i = 0; i < 3; ++i) {
      // Each rebuild takes the switch position from alerts_, so what is drawn is the provider's
      // value and not simply the last tap.
      auto* toggle = new NeumorphicToggleSwitch(
          alerts[i].value,
          [this, i](bool value) { fireAndForget(updateAlert(i, value), QStringLiteral("Security alert")); }, true,
          canChange);
      // The object names are built from the entry's name: newDeviceLoginAlert gives
      // newDeviceLoginAlertSwitch and newDeviceLoginAlertRow.
      toggle->setObjectName(QString::fromLatin1(alerts[i].name) + QStringLiteral("Switch"));
      rows.push_back(settingsTile({QString::fromLatin1(alerts[i].name) + QStringLiteral("Row"), uiText(alerts[i].title),
                                   QString(), Icons::notifications, kSecurityBlue, std::nullopt, nullptr, toggle},
                                  nullptr));
    }
  }
  return settingsSection(QStringLiteral("securityAlertsSection"), uiText("Security Alerts"), rows, parent);
}

// Reads no provider value. The texts and marks are fixed and look the same online and offline, and
// the rows have no tap action.
QWidget* SecurityScreen::protectionSection(QWidget* parent) {
  std::vector<QWidget*> rows;
  const struct {
    const char* name;
    const char* title;
    const char* subtitle;
    char16_t icon;
  } notes[] = {{"securityDataProtectedRow", "Business data protected", "Your business records are securely protected",
                Icons::shield},
               {"securitySessionValidationRow", "Real-time session validation",
                "We continuously verify your active sessions", Icons::verified}};
  for (const auto& note : notes) {
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new IconLabel(Icons::verified, 18, kSecurityGreen, trailing));
    row->addWidget(chevronLabel(trailing));
    rows.push_back(settingsTile({QString::fromLatin1(note.name), uiText(note.title), uiText(note.subtitle), note.icon,
                                 kSecurityGreen, std::nullopt, nullptr, trailing},
                                nullptr));
  }
  return settingsSection(QStringLiteral("securityProtectionSection"), uiText("Google Account Protection"), rows, parent);
}

// Returns null unless the deletion request has loaded, which also leaves out the row for logging
// out all devices. A loaded value with no request does give the section, without a status card.
QWidget* SecurityScreen::dangerZoneSection(QWidget* parent) {
  if (!deletion_.hasValue()) return nullptr;
  const AppThemeExtension t = appThemeTokens();
  std::optional<AccountDeletionRequest> shown = deletion_.value();
  // After this line an empty value stands both for no request and for a cancelled one, so the card
  // and the row below need no separate test.
  if (shown && shown->isCancelled()) shown.reset();
  auto* holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("securityDangerZone"));
  auto* col = new QVBoxLayout(holder);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  // Submitting and cancelling block each other: while either runs, the card is told it is busy and
  // the request row is disabled.
  const bool deletionBusy = deletionState_.isSubmitting || deletionState_.isCancelling;
  if (shown) {
    // Copied because the callback runs after this method has returned and shown is gone.
    const AccountDeletionRequest request = *shown;
    col->addWidget(accountDeletionStatusCard(
        request, online_, deletionBusy,
        [this, request] {
          fireAndForget(confirmCancelDeletionRequest(request), QStringLiteral("Cancel deletion request"));
        },
        {}, holder));
  }
  // Pale versions of the theme's error colour, at 5 and 35 percent, set this section apart.
  // Working on copies leaves the full colour for the rows' icons and titles.
  QColor tint = t.error;
  tint.setAlphaF(0.05);
  QColor border = t.error;
  border.setAlphaF(0.35);
  std::vector<QWidget*> rows;
  // Shares its busy flag with the row for other devices in the section above, so only one of the
  // two logouts can be started at a time.
  rows.push_back(settingsTile({QStringLiteral("logoutAllDevicesRow"), uiText("Logout all devices"), QString(),
                               Icons::warning, t.error, t.error, nullptr, nullptr,
                               [this] { fireAndForget(confirmLogoutAllDevices(), QStringLiteral("Logout all devices")); },
                               online_ && !sessionState_.isBusy},
                              nullptr));
  // Disabled while a request is pending, when the card above offers the cancellation instead. A
  // request in another state doesn't disable it, and the form's own rules then decide on the next
  // page.
  rows.push_back(settingsTile({QStringLiteral("requestAccountDeletionRow"), uiText("Request account deletion"), QString(),
                               Icons::deleteIcon, t.error, t.error, nullptr, nullptr,
                               [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/security/account-deletion")); },
                               online_ && !deletionBusy && !(shown && shown->isPending())},
                              nullptr));
  col->addWidget(settingsSection(QStringLiteral("securityDangerSection"), uiText("Danger Zone"), rows, holder, tint, border));
  return holder;
}

// Asks first, then calls the controller, then reports. The screen can be destroyed during either
// wait, so self is checked after each one before this or a member is used.
QCoro::Task<void> SecurityScreen::confirmLogoutOtherDevices() {
  QPointer<SecurityScreen> self(this);
  const bool confirmed = co_await showLogoutDevicesDialog(
      this, uiText("Logout other devices?"),
      uiText("This will logout your account from other devices. Your current device will stay logged in."),
      uiText("Logout"));
  if (!self || !confirmed) co_return;
  // Read after the confirmation and held in a local pointer, so the controller lives through the
  // call even if the screen doesn't.
  auto controller = container_.read(sessionSecurityControllerProvider);
  const bool done = co_await controller->logoutOtherDevices();
  if (!self) co_return;
  // The controller returns only true or false; the reason for a failure is in its state. If the
  // state has none, the general text is used, so a failure is never silent.
  const auto& error = controller->state().error;
  showSettingsSnack(this, done ? uiText("Other devices logged out successfully.")
                               : (error ? error->message : uiText("Could not logout other devices.")));
}

// Works like the logout of other devices, but this session ends too, so a success also has to
// leave the page.
QCoro::Task<void> SecurityScreen::confirmLogoutAllDevices() {
  QPointer<SecurityScreen> self(this);
  const bool confirmed = co_await showLogoutDevicesDialog(
      this, uiText("Logout all devices?"),
      uiText("This will logout your account from all Android and Windows devices, including this one."),
      uiText("Logout All"));
  if (!self || !confirmed) co_return;
  auto controller = container_.read(sessionSecurityControllerProvider);
  const bool done = co_await controller->logoutAllDevices();
  // If the screen has gone by the time the logout completes, neither the snack nor the move to the
  // login page is made from here.
  if (!self) co_return;
  const auto& error = controller->state().error;
  showSettingsSnack(this, done ? uiText("You have been logged out from all devices.")
                               : (error ? error->message : uiText("Could not logout all devices.")));
  // Only a success leads to the login page; after a failure the user stays here with the error.
  // The router is looked up from this widget and may be null, in which case nothing is opened.
  if (done) {
    if (auto* router = routing::Router::of(this)) router->go(QStringLiteral("/login"));
  }
}

// Saves a single switch without asking for confirmation. The index comes from the list in
// alertsSection().
QCoro::Task<void> SecurityScreen::updateAlert(int which, bool value) {
  QPointer<SecurityScreen> self(this);
  auto controller = container_.read(securityAlertControllerProvider);
  bool done = false;
  // Any index other than 0 or 1 counts as account activity, so a fourth alert would need its own
  // branch here before it gets a switch.
  if (which == 0) done = co_await controller->updateNewDeviceLoginAlert(value);
  else if (which == 1) done = co_await controller->updateSessionRemovedAlert(value);
  else done = co_await controller->updateAccountActivityAlert(value);
  // Checked before the snack because the screen may have closed while the change was being saved;
  // the save itself isn't undone by that.
  if (!self) co_return;
  const auto& error = controller->state().error;
  showSettingsSnack(this, done ? uiText("Security alert settings updated.")
                               : (error ? error->message : uiText("Could not update security settings.")));
}

// Reports only a failure. When the page opens, that is answer enough for the user, so no snack is
// shown.
QCoro::Task<void> SecurityScreen::openGoogleSecurityPage() {
  QPointer<SecurityScreen> self(this);
  auto controller = container_.read(securityControllerProvider);
  const bool opened = co_await controller->openGoogleSecurityPage();
  if (self && !opened) showSettingsSnack(this, uiText("Could not open Google Account settings."));
}

// Takes the request by value, so the coroutine owns it while the dialog is open and a rebuild may
// be replacing the card it came from.
QCoro::Task<void> SecurityScreen::confirmCancelDeletionRequest(AccountDeletionRequest request) {
  QPointer<SecurityScreen> self(this);
  const bool confirmed = co_await showConfirmationDialog(
      this, uiText("Cancel deletion request?"),
      uiText("Your account deletion request will be cancelled and no deletion review will continue."),
      uiText("Cancel Request"), uiText("Keep Request"), true);
  if (!self || !confirmed) co_return;
  auto controller = container_.read(accountDeletionControllerProvider);
  // The controller is told the connection state just before the call, using the value after the
  // dialog. If the connection dropped while the user was deciding, the controller knows.
  controller->setOffline(!online_);
  const bool done = co_await controller->cancelRequest(std::move(request));
  if (!self) co_return;
  const auto& error = controller->state().error;
  // The listener for the deletion state only schedules a rebuild on this screen, so the result has
  // to be shown here from the return value.
  showSettingsSnack(this, done ? uiText("Your account deletion request has been cancelled.")
                               : (error ? error->message : uiText("Could not cancel account deletion request.")));
}

// Reloads what the page shows in two stages: security info and sessions together, then the alert
// settings and the deletion request one after the other. The new values reach the page through the
// listeners, not through this method.
QCoro::Task<void> SecurityScreen::refreshAll() {
  QPointer<SecurityScreen> self(this);
  auto security = container_.read(securityControllerProvider);
  auto sessions = container_.read(sessionSecurityControllerProvider);
  // Both tasks are started before either is awaited, so they run side by side and the wait is
  // about as long as the slower one. Awaiting each call directly would put them in a row.
  auto first = security->refreshSecurityInfo();
  auto second = sessions->refreshSessions();
  co_await first;
  co_await second;
  // container_ is a member and is reached through this, so the check is needed before each reload
  // and not just once at the end.
  if (!self) co_return;
  // A failed reload is swallowed so that the deletion request is still reloaded after it. The user
  // isn't told from here; alertsSection() has a row of its own for settings that could not be
  // loaded.
  try {
    co_await reloadAsyncProvider(container_, securityAlertSettingsProvider);
  } catch (...) {
  }
  if (!self) co_return;
  // Caught for the same reason, so the refresh ends normally. If the request has no value
  // afterwards, dangerZoneSection() leaves its section out.
  try {
    co_await reloadAsyncProvider(container_, accountDeletionRequestProvider);
  } catch (...) {
  }
}

}  // namespace zk
