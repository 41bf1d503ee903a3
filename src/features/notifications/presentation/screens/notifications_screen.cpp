#include "features/notifications/presentation/screens/notifications_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimeZone>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/errors/error_handler.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/providers/live_state.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/notifications/presentation/utils/notification_route_resolver.h"
#include "core/widgets/notification_settings_controls.h"
#include "features/notifications/presentation/widgets/notification_tile.h"
#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

QLabel* screenLabel(const QString& text, int size, int weight, const QColor& color) {
  auto* label = new QLabel(text);
  label->setFont(AppTheme::font(size, weight));
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name()));
  return label;
}

QPushButton* textAction(const QString& name, char16_t icon, const QString& label, const QColor& color) {
  auto* b = new QPushButton(label);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setIcon(QIcon(materialIconPixmap(icon, 18, color)));
  b->setFont(AppTheme::font(13, 600));
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 6px 8px; }")
                       .arg(color.name()));
  return b;
}

struct FilterOption {
  QString label;
  std::optional<QString> value;
  char16_t icon;
  QColor color;
};

}  // namespace

bool matchesNotificationFilter(const AppNotification& n, const std::optional<QString>& filter) {
  if (!filter) return true;
  if (*filter == QLatin1String("unread")) return !n.isRead;
  if (*filter == QLatin1String("orders")) return n.isOrderNotification();
  if (*filter == QLatin1String("marketplace"))
    return n.type == QLatin1String("marketplace_announcement") || n.type == QLatin1String("approval_update") ||
           n.type == QLatin1String("low_stock");
  if (*filter == QLatin1String("admin")) {
    static const QStringList admin{QStringLiteral("system_announcement"), QStringLiteral("app_update"),
                                   QStringLiteral("maintenance"), QStringLiteral("feature_announcement"),
                                   QStringLiteral("custom")};
    return admin.contains(n.type);
  }
  return true;
}

QString getNotificationGroup(const DateTime& createdAt, const QDateTime& nowLocal) {
  const QDate today = nowLocal.date();
  QDateTime midnight = nowLocal;
  midnight.setTime(QTime(0, 0));
  const QDate yesterday = midnight.addSecs(-86400).date();
  const QDateTime weekLimit = midnight.addSecs(-604800);
  const QDateTime created = nowLocal.timeSpec() == Qt::LocalTime ? createdAt.toQDateTime().toLocalTime()
                                                                  : createdAt.toQDateTime().toTimeZone(nowLocal.timeZone());
  if (created.date() == today) return QStringLiteral("Today");
  if (created.date() == yesterday) return QStringLiteral("Yesterday");
  if (created > weekLimit) return QStringLiteral("This Week");
  return QStringLiteral("Earlier");
}

std::vector<std::pair<QString, std::vector<AppNotification>>> groupNotifications(
    const std::vector<AppNotification>& list, const QDateTime& nowLocal) {
  const QStringList order{QStringLiteral("Today"), QStringLiteral("Yesterday"), QStringLiteral("This Week"),
                          QStringLiteral("Earlier")};
  std::map<QString, std::vector<AppNotification>> byGroup;
  for (const AppNotification& n : list) byGroup[getNotificationGroup(n.createdAt, nowLocal)].push_back(n);
  std::vector<std::pair<QString, std::vector<AppNotification>>> out;
  for (const QString& g : order)
    if (auto it = byGroup.find(g); it != byGroup.end()) out.emplace_back(g, it->second);
  return out;
}

NotificationsScreen::NotificationsScreen(ProviderContainer& container, QWidget* parent)
    : BackPressScope(QStringLiteral("/dashboard"), parent), container_(container) {
  setObjectName(QStringLiteral("NotificationsScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("notificationsScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ResponsiveScaffoldOptions options;
  options.constrainContent = false;
  outer->addWidget(new ResponsiveScaffold(scroll_, options));

  controller_ = container_.read(notificationControllerProvider);
  container_.listen(notificationControllerProvider, this, [this](const NotificationState&) { rebuild(); });
  try {
    container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuild(); });
  } catch (...) {
  }
  rebuild();
  QTimer::singleShot(0, this, [this] { fireAndForget(requestPermissionOnOpen(), QStringLiteral("Notification permission")); });
}

bool NotificationsScreen::online() const {
  try {
    return container_.read(connectivityProvider)->state().valueOr(true);
  } catch (...) {
    return true;
  }
}

void NotificationsScreen::resizeEvent(QResizeEvent* event) {
  BackPressScope::resizeEvent(event);
  const bool wide = event->size().width() >= 768;
  if (wide != wide_) {
    wide_ = wide;
    rebuild();
  }
}

QWidget* NotificationsScreen::buildHeader() {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("notificationsHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(screenLabel(uiText("Notifications"), 24, 800, t.textPrimary));
  texts->addWidget(screenLabel(uiText("Stay updated with your business activities"), 13, 400, t.textSecondary));
  row->addLayout(texts, 1);
  auto* settings = textAction(QStringLiteral("notificationSettingsButton"), 0xe8b8, uiText("Notification Settings"), t.primary);
  connect(settings, &QPushButton::clicked, this,
          [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/settings/notifications")); });
  row->addWidget(settings, 0, Qt::AlignTop);
  return header;
}

QWidget* NotificationsScreen::buildFilterBar(const NotificationState& state) {
  const AppThemeExtension t = appThemeTokens();
  const std::vector<FilterOption> options{
      {uiText("All"), std::nullopt, 0, t.primary},
      {uiText("Unread"), QStringLiteral("unread"), 0xf18a, t.warning},
      {uiText("Orders"), QStringLiteral("orders"), 0xf1cc, t.primary},
      {uiText("Marketplace"), QStringLiteral("marketplace"), 0xea12, t.success},
      {uiText("Admin"), QStringLiteral("admin"), 0xef49, t.textSecondary},
  };
  auto* bar = new QScrollArea;
  bar->setObjectName(QStringLiteral("notificationFilterBar"));
  bar->setFrameShape(QFrame::NoFrame);
  bar->setWidgetResizable(true);
  bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  bar->setFixedHeight(48);
  bar->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* strip = new QWidget;
  strip->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  for (const FilterOption& o : options) {
    const bool selected = o.value == state.filterType;
    auto* chip = new QPushButton(o.label);
    chip->setObjectName(QStringLiteral("notificationFilter_") + o.value.value_or(QStringLiteral("all")));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(AppTheme::font(13, selected ? 700 : 500));
    if (o.icon) chip->setIcon(QIcon(materialIconPixmap(o.icon, 16, selected ? QColor(Qt::white) : o.color)));
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { color: white; background: %1; border: 1px solid %1; "
                                                  "border-radius: 18px; padding: 7px 14px; }")
                                       .arg(o.color.name())
                                 : QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; "
                                                  "border-radius: 18px; padding: 7px 14px; }")
                                       .arg(t.textPrimary.name(), t.surface.name(), t.border.name()));
    const std::optional<QString> value = o.value;
    connect(chip, &QPushButton::clicked, this, [this, value] { controller_->setFilter(value); });
    row->addWidget(chip);
  }
  row->addStretch();
  bar->setWidget(strip);
  return bar;
}

QWidget* NotificationsScreen::buildGroupHeader(const QString& label, bool first, bool anyUnread) {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("notificationGroupHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 8, 0, 0);
  row->addWidget(screenLabel(uiText(label), 14, 700, t.textSecondary), 1);
  if (first) {
    QPushButton* action = anyUnread ? textAction(QStringLiteral("markAllReadButton"), 0xe877, uiText("Mark All Read"), t.primary)
                                    : textAction(QStringLiteral("clearAllButton"), 0xe0b8, uiText("Clear All"), t.error);
    if (anyUnread) connect(action, &QPushButton::clicked, this, [this] { markAllRead(); });
    else connect(action, &QPushButton::clicked, this, [this] { fireAndForget(confirmAndClear(), QStringLiteral("Clear all")); });
    row->addWidget(action);
  }
  return header;
}

void NotificationsScreen::rebuild() {
  const NotificationState state = controller_->state();
  const AppThemeExtension t = appThemeTokens();
  const bool isOnline = online();
  auto* page = new QWidget;
  auto* pageRow = new QHBoxLayout(page);
  pageRow->setContentsMargins(wide_ ? 32 : 16, wide_ ? 32 : 16, wide_ ? 32 : 16, wide_ ? 32 : 16);
  column_ = new QWidget;
  column_->setObjectName(QStringLiteral("notificationsColumn"));
  if (wide_) column_->setMaximumWidth(800);
  pageRow->addStretch(wide_ ? 1 : 0);
  pageRow->addWidget(column_, wide_ ? 100 : 1);
  pageRow->addStretch(wide_ ? 1 : 0);
  auto* layout = new QVBoxLayout(column_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(buildHeader());
  layout->addWidget(buildFilterBar(state));
  if (state.error) {
    auto* error = new AppErrorView(state.error->message, [this] { fireAndForget(controller_->refresh(), QStringLiteral("Retry")); });
    error->setObjectName(QStringLiteral("notificationsError"));
    error->setMinimumHeight(220);
    layout->addWidget(error);
  }
  std::vector<AppNotification> shown;
  for (const AppNotification& n : state.notifications)
    if (matchesNotificationFilter(n, state.filterType)) shown.push_back(n);
  if (state.isLoading) {
    for (int i = 0; i < 4; ++i) {
      auto* card = new QFrame;
      card->setObjectName(QStringLiteral("notificationShimmerCard"));
      card->setStyleSheet(QStringLiteral("#notificationShimmerCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                              .arg(t.surface.name(), t.border.name()));
      auto* row = new QHBoxLayout(card);
      row->setContentsMargins(14, 14, 14, 14);
      row->addWidget(new ShimmerBox(44, 44, 12));
      auto* lines = new QVBoxLayout;
      auto* top = new QHBoxLayout;
      top->addWidget(new ShimmerBox(std::nullopt, 14, 6), 1);
      top->addWidget(new ShimmerBox(48, 12, 6));
      lines->addLayout(top);
      lines->addWidget(new ShimmerBox(std::nullopt, 12, 6));
      row->addLayout(lines, 1);
      layout->addWidget(card);
    }
  } else if (shown.empty()) {
    auto* empty = new AppEmptyState(uiText("No notifications yet"),
                                    uiText("Order updates, stock alerts, payments, and system activities will appear here."),
                                    0xe7f5);
    empty->setObjectName(QStringLiteral("EmptyNotificationsView"));
    empty->setMinimumHeight(300);
    layout->addWidget(empty);
  } else {
    const QDateTime nowLocal = defaultClock().now().toLocalTime();
    const bool anyUnread = state.unreadCount() > 0;
    bool first = true;
    for (const auto& [label, items] : groupNotifications(shown, nowLocal)) {
      layout->addWidget(buildGroupHeader(label, first, anyUnread));
      first = false;
      for (const AppNotification& n : items) {
        auto* tile = new NotificationTile(n, n.formattedTime(DateTime(defaultClock().now()), DateTimeUtils::locale(), uiText("Yesterday")), [this, n] { openNotification(n); },
                                          [this, n] { markOneRead(n); }, !wide_);
        layout->addWidget(tile);
      }
    }
    layout->addWidget(new EnableNotificationsBanner(container_, isOnline));
    if (state.hasMore && !state.filterType) {
      auto* more = new AppButton(uiText("Load more"), [this] { fireAndForget(controller_->loadMore(), QStringLiteral("Load more")); },
                                 0xe5cf, AppButtonVariant::secondary);
      more->setObjectName(QStringLiteral("loadMoreNotificationsButton"));
      more->setEnabled(!state.isLoadingMore);
      more->setIconBusy(state.isLoadingMore);
      auto* centre = new QHBoxLayout;
      centre->addStretch();
      centre->addWidget(more);
      centre->addStretch();
      layout->addLayout(centre);
    }
  }
  layout->addStretch();
  const int scrollY = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(page);
  if (old) old->deleteLater();
  if (scroll_->verticalScrollBar()) scroll_->verticalScrollBar()->setValue(scrollY);
}

void NotificationsScreen::markOneRead(const AppNotification& n) {
  if (n.isRead) return;
  if (!online()) {
    showSnackBar(this, uiText("Go online to update notification status."), appThemeTokens().textPrimary);
    return;
  }
  fireAndForget(controller_->markAsRead(n.notificationId), QStringLiteral("Mark read"));
}

void NotificationsScreen::markAllRead() {
  if (!online()) {
    showSnackBar(this, uiText("Go online to update notification status."), appThemeTokens().textPrimary);
    return;
  }
  fireAndForget(controller_->markAllAsRead(), QStringLiteral("Mark all read"));
}

void NotificationsScreen::openNotification(const AppNotification& n) {
  markOneRead(n);
  if (const std::optional<QString> route = notificationRouteFor(n)) {
    RouteBackSource::pushWithSource(this, *route);
    return;
  }
  if (n.isOrderNotification()) showSnackBar(this, uiText("Order details not available."), appThemeTokens().textPrimary);
}

QCoro::Task<void> NotificationsScreen::confirmAndClear() {
  QPointer<NotificationsScreen> self(this);
  const QString title = uiText("Clear all notifications?");
  const QString message = uiText("This will remove all notifications from this list.");
  const QString confirm = uiText("Clear All");
  const QString cancel = uiText("Cancel");
  const bool yes = co_await showConfirmationDialog(this, title, message, confirm, cancel, true);
  if (!self || !yes) co_return;
  std::shared_ptr<NotificationController> controller = controller_;
  const bool failed = co_await controller->clearNotifications();
  if (self && !failed) showSnackBar(this, uiText("Notifications cleared."), appThemeTokens().textPrimary);
}

QCoro::Task<void> NotificationsScreen::requestPermissionOnOpen() {
  if (permissionAsked_) co_return;
  permissionAsked_ = true;
  QPointer<NotificationsScreen> self(this);
  ProviderContainer& container = container_;
  try {
    std::shared_ptr<AsyncState<PermissionStatus>> statusState = container.read(notificationPermissionStatusProvider);
    const PermissionStatus status = co_await firstSettled(statusState);
    if (isNotificationPermissionAllowed(status)) co_return;
    std::shared_ptr<PermissionController> permissions = container.read(permissionControllerProvider);
    const PermissionStatus answer = co_await permissions->requestNotification();
    if (!self) co_return;
    container.invalidate(notificationPermissionStatusProvider);
    if (isNotificationPermissionAllowed(answer)) co_await registerFcmToken(container);
    else showNotificationPermissionRequired(this, container);
  } catch (const std::exception& e) {
    if (self) showSnackBar(this, ErrorHandler::handle(e).message, appThemeTokens().error);
  }
}

}  // namespace zk
