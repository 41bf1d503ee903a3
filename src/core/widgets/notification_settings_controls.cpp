/*
 * Builds the parts of a notification settings page: cards of switch tiles, and a banner that turns
 * everything on. Tiles only report the wanted value through a callback. The banner listens to the
 * settings and permission providers to decide whether it shows, and its button runs a coroutine
 * that gets the permission, saves the settings, then registers the device token. That coroutine
 * can outlive the banner, so it checks for it after its waits.
 */
#include "core/widgets/notification_settings_controls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/notifications/notification_settings_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

QLabel* controlLabel(const QString& text, int size, int weight, const QColor& color) {
  auto* label = new QLabel(text);
  label->setFont(AppTheme::font(size, weight));
  label->setWordWrap(true);
  // name() gives #rrggbb without alpha, so a translucent colour would come out opaque.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name()));
  return label;
}

// Decides whether the banner has anything left to offer. A switch added to NotificationSettings
// must be added here too, or the banner hides while that one is still off.
bool everySwitchOn(const NotificationSettings& s) {
  return s.newOrderAlerts && s.orderStatusAlerts && s.marketplaceAlerts && s.adminAnnouncements && s.soundEnabled &&
         s.vibrationEnabled && s.pushEnabled && s.inAppEnabled;
}

}  // namespace

NotificationCategoryCard::NotificationCategoryCard(const QString& title, std::vector<QWidget*> children, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("notificationCategoryCard"));
  const AppThemeExtension t = appThemeTokens();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  auto* heading = controlLabel(title, 15, 700, t.textPrimary);
  heading->setObjectName(QStringLiteral("notificationCategoryTitle"));
  layout->addWidget(heading);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("notificationCategoryBody"));
  // The selector names this one frame, so its border and radius do not spread to the tiles inside
  // it.
  card->setStyleSheet(QStringLiteral("#notificationCategoryBody { background: %1; border: 1px solid %2; border-radius: 14px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Lines go between children only: three tiles get two dividers, and one tile or none gets no
    // line.
    if (i > 0) {
      auto* divider = new QFrame;
      divider->setObjectName(QStringLiteral("notificationCategoryDivider"));
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(t.divider.name()));
      inner->addWidget(divider);
      ++dividers_;
    }
    // The layout hands the child to the card as its parent, so the card deletes it.
    inner->addWidget(children[i]);
  }
  layout->addWidget(card);
}

NotificationSettingTile::NotificationSettingTile(char16_t icon, const QString& title, const QString& description,
                                                 bool value, std::function<void(bool)> onChanged, bool disabled,
                                                 QWidget* parent)
    : QFrame(parent), value_(value), disabled_(disabled), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("notificationSettingTile"));
  setStyleSheet(QStringLiteral("#notificationSettingTile { background: transparent; border: none; }"));
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  auto* iconLabel = new QLabel;
  iconLabel->setPixmap(materialIconPixmap(icon, 24, QColor(0x0D47A1)));
  row->addWidget(iconLabel, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(controlLabel(title, 14, 700, t.textPrimary));
  texts->addWidget(controlLabel(description, 12, 400, t.textSecondary));
  row->addLayout(texts, 1);
  std::function<void(bool)> changed;
  // A disabled tile passes an empty callback, which makes the switch non-interactive as well. The
  // lambda reads onChanged_ at call time and captures this, which holds because the switch is a
  // child of the tile.
  if (!disabled_) changed = [this](bool next) {
    if (onChanged_) onChanged_(next);
  };
  toggle_ = new NeumorphicToggleSwitch(value_, changed, false, !disabled_);
  toggle_->setObjectName(QStringLiteral("notificationSettingSwitch"));
  row->addWidget(toggle_, 0, Qt::AlignVCenter);
  if (disabled_) {
    auto* fade = new QGraphicsOpacityEffect(this);
    // The fade covers the whole tile, and a disabled switch already paints at 0.5, so the switch
    // ends at 0.29.
    fade->setOpacity(0.58);
    setGraphicsEffect(fade);
  }
  setCursor(disabled_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Makes the whole row a tap target. A release that ends outside the tile is dropped. The switch
// accepts its own releases, so one tap is not reported twice.
void NotificationSettingTile::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (disabled_ || !rect().contains(event->position().toPoint())) return;
  // The opposite of the value given at construction; nothing here changes value_ after a tap.
  if (onChanged_) onChanged_(!value_);
}

bool isNotificationPermissionAllowed(PermissionStatus status) {
  // Limited access counts as allowed, so it neither triggers another request nor keeps the banner
  // visible.
  return status == PermissionStatus::granted || status == PermissionStatus::limited;
}

void showNotificationPermissionRequired(QWidget* context, ProviderContainer& container) {
  std::shared_ptr<PermissionController> permissions = container.read(permissionControllerProvider);
  showSnackBar(context, uiText("Notification permission is needed to enable alerts."), appThemeTokens().textPrimary,
               SnackBarAction{uiText("Settings"), [permissions] {
                                fireAndForget(permissions->openSettings(), QStringLiteral("Opening the system settings"));
                              }});
}

// Does nothing without a ready session. Standard exceptions are logged and kept here, so in
// enableAll a failed token does not turn saved settings into an error message. The container is
// taken by reference and must outlive the coroutine.
QCoro::Task<void> registerFcmToken(ProviderContainer& container) {
  try {
    const AccountSessionState session = container.read(accountSessionProvider)->state();
    if (!session.isReady()) co_return;
    std::shared_ptr<FcmTokenService> tokens = container.read(fcmTokenServiceProvider);
    const AccountScope scope = *session.scope;
    co_await tokens->saveToken(scope.businessId, scope.businessType, scope.userId);
  } catch (const std::exception& e) {
    qDebug().noquote() << "FCM token refresh after notification permission failed:" << e.what();
  }
}

EnableNotificationsBanner::EnableNotificationsBanner(ProviderContainer& container, bool online, QWidget* parent)
    : QFrame(parent), container_(container), online_(online) {
  setObjectName(QStringLiteral("enableNotificationsBanner"));
  const AppThemeExtension t = appThemeTokens();
  setStyleSheet(QStringLiteral("#enableNotificationsBanner { background: %1; border: 1px solid %2; border-radius: 14px; }")
                    .arg(t.surfaceVariant.name(), t.border.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  auto* badge = new QLabel;
  badge->setFixedSize(44, 44);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(materialIconPixmap(0xe7f5, 24, QColor(0x0D47A1)));
  badge->setStyleSheet(QStringLiteral("background: #E3F2FD; border-radius: 22px; border: none;"));
  row->addWidget(badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(controlLabel(uiText("Don't miss any important updates"), 14, 700, t.textPrimary));
  texts->addWidget(controlLabel(uiText("Enable all notifications to stay updated."), 12, 400, t.textSecondary));
  row->addLayout(texts, 1);
  button_ = new AppButton(uiText("Enable All"), [this] { fireAndForget(enableAll(), QStringLiteral("Enable all notifications")); });
  button_->setObjectName(QStringLiteral("enableAllNotificationsButton"));
  button_->setEnabled(online_);
  row->addWidget(button_);
  // One handler serves both providers: it ignores the value passed and reads both states afresh,
  // as visibility depends on the pair.
  auto refresh = [this](const auto&) { updateVisibility(); };
  container_.listen(notificationSettingsProvider, this, refresh);
  container_.listen(notificationPermissionStatusProvider, this, refresh);
  updateVisibility();
}

void EnableNotificationsBanner::updateVisibility() {
  bool hide = false;
  try {
    const AsyncValue<NotificationSettings> settings = container_.read(notificationSettingsProvider)->state();
    const AsyncValue<PermissionStatus> permission = container_.read(notificationPermissionStatusProvider)->state();
    // Hides only when both values are loaded, every switch is on and the permission is allowed.
    // While either is loading, or if reading throws, the banner stays visible.
    hide = settings.hasValue() && everySwitchOn(settings.value()) && permission.hasValue() &&
           isNotificationPermissionAllowed(permission.value());
  } catch (...) {
    hide = false;
  }
  setVisible(!hide);
}

void EnableNotificationsBanner::setBusy(bool busy) {
  busy_ = busy;
  button_->setLoading(busy);
  // Leaving the busy state must not enable the button while offline.
  button_->setEnabled(online_ && !busy);
}

QCoro::Task<void> EnableNotificationsBanner::enableAll() {
  // Stops a second run from starting while one is waiting.
  if (busy_ || !online_) co_return;
  // The banner may be deleted during any co_await. The guarded pointer shows that, and the local
  // container reference avoids reading a member of a deleted object.
  QPointer<EnableNotificationsBanner> self(this);
  ProviderContainer& container = container_;
  setBusy(true);
  std::optional<Failure> failure;
  try {
    std::shared_ptr<PermissionController> permissions = container.read(permissionControllerProvider);
    PermissionStatus status = co_await permissions->notificationStatus();
    // The system is asked only if the current status does not allow notifications already.
    if (!isNotificationPermissionAllowed(status)) status = co_await permissions->requestNotification();
    if (!self) co_return;
    // Makes the permission be read again, as the request may have changed it.
    container.invalidate(notificationPermissionStatusProvider);
    if (!isNotificationPermissionAllowed(status)) {
      showNotificationPermissionRequired(this, container);
    } else {
      NotificationSettings current;
      if (const NotificationSettings* loaded = container.read(notificationSettingsProvider)->state().valueOrNull())
        current = *loaded;
      NotificationSettings all;
      // Only the time stamp is carried over from the loaded settings; the other fields keep the
      // values of a new NotificationSettings. If nothing is loaded, the time stamp is the default
      // one too.
      all.updatedAt = current.updatedAt;
      std::shared_ptr<NotificationSettingsController> controller = container.read(notificationSettingsControllerProvider);
      co_await controller->save(all);
      if (!self) co_return;
      // Dropped only after the save has completed, so the next read can see the saved values.
      container.invalidate(notificationSettingsProvider);
      co_await registerFcmToken(container);
      if (self) showSnackBar(this, uiText("All notifications enabled successfully!"), appThemeTokens().success);
    }
  } catch (...) {
    // Only recorded here; the message needs the banner, which is checked first below.
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!self) co_return;
  if (failure) showSnackBar(this, failure->message, appThemeTokens().error);
  // Reached after success, refusal and failure alike, so the button does not stay in its loading
  // state.
  setBusy(false);
}

}  // namespace zk
