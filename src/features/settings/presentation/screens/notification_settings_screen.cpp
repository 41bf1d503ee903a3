/*
 * Shows the notification switches as cards of tiles and saves each flip at once. Settings, the
 * controller's action state and connectivity each arrive through a listener, are copied into a
 * member and schedule a rebuild, so the tiles are drawn from the last record received. A flip
 * builds a changed copy of that record and passes it to save(), which asks
 * notificationChangeAllowed() about the network and the system permission before calling the
 * controller. The result comes back through the action state listener, not through save() itself.
 */
#include "features/settings/presentation/screens/notification_settings_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/errors/error_handler.h"
#include "core/localization/app_language_switch.h"
#include "core/notifications/notification_settings_providers.h"
#include "core/permissions/permission_service.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/notification_settings_controls.h"
#include "core/widgets/ui_text.h"
#include "features/settings/domain/providers/settings_provider.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

// One tile of the page. The card text is also the grouping key: neighbouring rows with the same
// text end up in one card.
struct NotificationSwitchRow {
  const char* card;
  const char* title;
  const char* description;
  // A pointer to member lets a single loop both read the switch from a record and write it into a
  // changed copy, with no branch per setting.
  bool NotificationSettings::*field;
  char16_t icon;
  const char* objectName;
};

// Rows of one card must stay next to each other, because content() closes a card as soon as the
// title changes. The three "Push Behavior" rows make one card; a different row placed between them
// would split it into two with the same title.
const NotificationSwitchRow kNotificationSwitchRows[] = {
    {"Order Notifications", "New order alerts", "Get notified when a retailer places a new order.",
     &NotificationSettings::newOrderAlerts, 0xf1cc, "newOrderAlertsTile"},
    {"Order Notifications", "Order status alerts",
     "Get notified when orders are accepted, rejected, dispatched, or delivered.",
     &NotificationSettings::orderStatusAlerts, 0xe6b1, "orderStatusAlertsTile"},
    {"Marketplace Notifications", "Marketplace alerts", "Receive marketplace approval and shop updates.",
     &NotificationSettings::marketplaceAlerts, 0xea12, "marketplaceAlertsTile"},
    {"Admin / App Updates", "Admin announcements", "Receive important updates from ZorviKavro.",
     &NotificationSettings::adminAnnouncements, 0xef49, "adminAnnouncementsTile"},
    {"Push Behavior", "Push notifications", "Receive device push notifications on supported platforms.",
     &NotificationSettings::pushEnabled, 0xe7f7, "pushEnabledTile"},
    {"Push Behavior", "Sound", "Play a sound for supported notifications.", &NotificationSettings::soundEnabled, 0xe050,
     "soundEnabledTile"},
    {"Push Behavior", "Vibration", "Vibrate for supported notifications.", &NotificationSettings::vibrationEnabled,
     0xe62d, "vibrationEnabledTile"},
    {"In-app Notifications", "In-app notification center", "Show non-critical alerts inside ZorviKavro.",
     &NotificationSettings::inAppEnabled, 0xe156, "inAppEnabledTile"},
};

constexpr char16_t kBellIcon = 0xe7f4;
const QString kGoOnlineForNotifications = QStringLiteral("Go online to update notification settings.");

// Any delivery switch left on needs the system permission first.
bool needsNotificationPermission(const NotificationSettings& s) {
  // Looks at the whole record about to be saved, not at the switch that moved. Turning marketplace
  // alerts off while sound is still on therefore needs the permission as well.
  return s.pushEnabled || s.soundEnabled || s.vibrationEnabled;
}

// Given to guardOnlineAction() as its action when only the yes or no answer is wanted; the save
// itself has to wait for the permission step.
QCoro::Task<void> nothingToRun() { co_return; }

}  // namespace

NotificationSettingsScreen::NotificationSettingsScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("NotificationSettingsScreen"), QStringLiteral("/settings"), parent),
      container_(container) {
  container_.listen(settingsNotificationSettingsProvider, this, [this](const AsyncValue<NotificationSettings>& v) {
    settings_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  // Seeds state_ before listening, so a message left over from an earlier action counts as already
  // seen and is not shown again when the page opens.
  state_ = container_.read(settingsControllerProvider)->state();
  container_.listen(settingsControllerProvider, this, [this](const SettingsActionState& next) {
    // A message is shown only when it differs from the previous state's, because the controller
    // may publish several states that carry the same one.
    if (next.successMessage && next.successMessage != state_.successMessage) {
      container_.invalidate(notificationSettingsProvider);
      showSettingsSnack(this, uiText(*next.successMessage));
    }
    if (next.error && (!state_.error || state_.error->message != next.error->message)) {
      showSettingsSnack(this, uiText(next.error->message));
    }
    // Must come after both comparisons, which need the previous state.
    state_ = next;
    scheduleRebuild();
  });
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>& v) {
    // Connectivity that is not known yet counts as online, so the offline banner does not flash up
    // before the first answer.
    const bool online = !v.hasValue() || v.value();
    if (online == online_) return;
    online_ = online;
    scheduleRebuild();
  }, Fire::Immediately);
  onAppLanguageChange(this, [this] { scheduleRebuild(); });
  rebuild();
}

void NotificationSettingsScreen::rebuild() {
  QWidget* page = nullptr;
  // Loading and error are ruled out first because content() reads settings_.value() without a
  // check of its own.
  if (settings_.isLoading()) {
    page = new AppLoader(uiText("Loading notification settings..."));
  } else if (settings_.hasError()) {
    page = new AppErrorView(ErrorHandler::handle(settings_.error()).message);
  } else {
    page = content();
  }
  // Gives the loader and error pages a name when they have none, while a page that already carries
  // one keeps it.
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("notificationSettingsState"));
  showPage(page);
}

QWidget* NotificationSettingsScreen::content() {
  const AppThemeExtension t = appThemeTokens();
  QWidget* page = newPage(QStringLiteral("notificationSettingsContent"));
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(16, 20, 16, 28);
  auto* column = new QWidget(page);
  column->setMaximumWidth(840);
  centre->addWidget(column);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);

  auto* header = new QWidget(column);
  header->setObjectName(QStringLiteral("notificationSettingsHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* title = settingsText(uiText("Notification Settings"), 24, t.textPrimary, 700, header);
  title->setObjectName(QStringLiteral("notificationSettingsTitle"));
  texts->addWidget(title);
  texts->addWidget(settingsText(uiText("Choose which ZorviKavro notifications you want to receive."), 14,
                                t.textSecondary, 400, header));
  headerRow->addLayout(texts, 1);
  auto* badge = new IconLabel(kBellIcon, 26, QColor(0x2563EB), header);
  badge->setFixedSize(52, 52);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("background: rgba(37, 99, 235, 30); border-radius: 26px;"));
  headerRow->addWidget(badge, 0, Qt::AlignTop);
  col->addWidget(header);

  if (!online_) {
    auto* banner = new QFrame(column);
    banner->setObjectName(QStringLiteral("notificationSettingsOfflineBanner"));
    banner->setStyleSheet(QStringLiteral("QFrame#notificationSettingsOfflineBanner { background: rgba(245, 158, 11, 26); "
                                         "border: 1px solid #F59E0B; border-radius: 12px; }"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new IconLabel(MaterialIcons::wifiOff, 20, QColor(0xB45309), banner));
    row->addWidget(settingsText(uiText(kGoOnlineForNotifications), 14, t.textPrimary, 500, banner), 1);
    col->addWidget(banner);
  }

  // A copy, which the tile callbacks capture by value; they run long after this function has
  // returned.
  const NotificationSettings current = settings_.value();
  const bool disabled = state_.isBusy || !online_;
  std::vector<QWidget*> tiles;
  // Puts the tiles gathered so far into a card and then empties the list, so the next card starts
  // with none of them.
  auto flushCard = [&](const char* cardTitle) {
    auto* card = new NotificationCategoryCard(uiText(cardTitle), tiles, column);
    col->addWidget(card);
    tiles.clear();
  };
  for (std::size_t i = 0; i < std::size(kNotificationSwitchRows); ++i) {
    const NotificationSwitchRow& row = kNotificationSwitchRows[i];
    const auto field = row.field;
    auto* tile = new NotificationSettingTile(
        row.icon, uiText(row.title), uiText(row.description), current.*field,
        [this, current, field](bool value) {
          // Starts from the full record and alters one field, since save() takes a whole
          // NotificationSettings and the other switches must keep their values.
          NotificationSettings next = current;
          next.*field = value;
          fireAndForget(save(next), QStringLiteral("Notification switch"));
        },
        disabled);
    tile->setObjectName(QString::fromLatin1(row.objectName));
    tiles.push_back(tile);
    // The end test comes first so that row i + 1 is never read past the table. At i = 1 the next
    // title is "Marketplace Notifications", so the order card is closed with its two tiles.
    const bool lastOfCard = i + 1 == std::size(kNotificationSwitchRows) ||
                            qstrcmp(kNotificationSwitchRows[i + 1].card, row.card) != 0;
    if (lastOfCard) flushCard(row.card);
  }
  col->addStretch(1);
  return page;
}

// The network is checked before the permission, so an offline user is not asked for a permission
// that could not be followed by a save. The screen may be destroyed during either await, hence the
// test of self after each; that case also returns false, without a message.
QCoro::Task<bool> notificationChangeAllowed(QWidget* screen, ProviderContainer& container, bool needsPermission) {
  QPointer<QWidget> self(screen);
  auto connectivity = container.read(networkStatusServiceProvider)->connectivity();
  QCoro::Task<bool> guard = guardOnlineAction(screen, connectivity, &nothingToRun, uiText(kGoOnlineForNotifications));
  const bool online = co_await guard;
  if (!self || !online) co_return false;
  if (!needsPermission) co_return true;
  auto permissions = container.read(permissionControllerProvider);
  QCoro::Task<PermissionStatus> asking = permissions->requestNotification();
  const PermissionStatus status = co_await asking;
  if (!self) co_return false;
  if (!isNotificationPermissionAllowed(status)) {
    showSettingsSnack(self, uiText("Notification permission is needed to enable alerts."));
    co_return false;
  }
  co_return true;
}

// The record is taken by value because the tile callback's local copy ends when the coroutine
// first suspends.
QCoro::Task<void> NotificationSettingsScreen::save(NotificationSettings next) {
  QPointer<NotificationSettingsScreen> self(this);
  QCoro::Task<bool> allowing = notificationChangeAllowed(this, container_, needsNotificationPermission(next));
  const bool allowed = co_await allowing;
  if (!self || !allowed) co_return;
  auto controller = container_.read(settingsControllerProvider);
  QCoro::Task<void> saving = controller->saveNotificationSettings(next);
  co_await saving;
}

}  // namespace zk
