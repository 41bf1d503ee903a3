/*
 * Two strips that tell the user about sync state and waiting orders. The first follows a provider:
 * each state it receives runs one lambda, which decides whether the strip shows and then restyles
 * its icon, text and background together. The second is fixed at construction from a count and
 * paints its own rounded background, while its button pushes the incoming orders route filtered to
 * pending.
 */
#include "features/dashboard/presentation/widgets/order_screen_banners.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/navigation/route_back_source.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "shared/providers/sync_status_provider.h"

namespace zk {

SyncStatusBanner::SyncStatusBanner(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("syncStatusBanner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(8);
  row->addStretch();
  icon_ = new QLabel;
  text_ = new QLabel;
  text_->setFont(AppTheme::font(13, 600));
  row->addWidget(icon_);
  row->addWidget(text_);
  row->addStretch();
  // Hidden from the start, so the strip stays out of sight if the subscription below throws.
  setVisible(false);
  auto show = [this](const AsyncValue<SyncStatusState>& value) {
    // While the provider has no value, the initial state stands in for it.
    const SyncStatusState s = value.hasValue() ? value.value() : SyncStatusState::initial();
    const bool error = s.errorMessage && !s.errorMessage->isEmpty();
    // A synced state with an empty queue and no error message hides the strip.
    const bool visible = s.pendingQueueCount > 0 || error || s.status == SyncStatus::syncing ||
                         s.status == SyncStatus::offline || s.status == SyncStatus::conflict ||
                         s.status == SyncStatus::error;
    setVisible(visible);
    if (!visible) return;
    const AppThemeExtension t = appThemeTokens();
    QColor fg = t.textSecondary;
    char16_t icon = 0xf1f5;  // cloud_queue
    switch (s.status) {
      case SyncStatus::syncing: fg = t.primary; icon = 0xe627; break;
      case SyncStatus::synced: fg = t.success; icon = 0xe2bf; break;
      case SyncStatus::offline: fg = t.warning; icon = 0xe2c1; break;
      case SyncStatus::error: fg = t.error; icon = 0xe002; break;
      case SyncStatus::conflict: fg = t.error; icon = 0xe000; break;
      default: break;
    }
    // An error message replaces the status message, but colour and icon still follow the status.
    // With 3 queued changes the text ends in " - 3 pending".
    QString text = error ? *s.errorMessage : s.message;
    if (s.pendingQueueCount >= 1) text += QStringLiteral(" - %1 pending").arg(s.pendingQueueCount);
    text_->setText(uiText(text));
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(fg.name()));
    icon_->setPixmap(materialIconPixmap(icon, 18, fg));
    // The object name selector keeps the border and background off the child labels. HexArgb is
    // needed because plain name() drops the alpha.
    setStyleSheet(QStringLiteral("#syncStatusBanner { background: %1; border-bottom: 1px solid %2; }")
                      .arg(withOpacity(fg, 0.12).name(QColor::HexArgb), withOpacity(fg, 0.2).name(QColor::HexArgb)));
  };
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  try {
    // Fire::Immediately runs the lambda during construction, so both labels must exist by now.
    container.listen(syncStatusProvider, this, show, Fire::Immediately);
  } catch (...) {
    // No sync manager in this container: nothing to report.
  }
}

PendingOrderReminderBanner::PendingOrderReminderBanner(int count, QWidget* parent) : QWidget(parent), count_(count) {
  setObjectName(QStringLiteral("pendingOrderReminderBanner"));
  // Without orders no layout or children are built.
  if (count < 1) {
    setVisible(false);
    return;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 10, 10, 10);
  row->setSpacing(12);
  auto* circle = new QLabel;
  circle->setFixedSize(36, 36);
  circle->setAlignment(Qt::AlignCenter);
  circle->setPixmap(materialIconPixmap(0xf1bb, 20, QColor(0xEA580C)));
  // The radius is half of the 36 pixel side, which makes the label a circle.
  circle->setStyleSheet(QStringLiteral("background: white; border-radius: 18px;"));
  row->addWidget(circle);
  auto* text = new QLabel(uiText("You have ") + QString::number(count) + uiText(" pending orders waiting for action."));
  text->setFont(AppTheme::font(14, 700));
  text->setStyleSheet(QStringLiteral("color: #7C2D12;"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  auto* view = new AppButton(uiText("View Orders"), [this] {
    RouteBackSource::pushWithSource(this, QStringLiteral("/orders/incoming?status=pending"));
  }, 0, AppButtonVariant::text, false, false, std::nullopt, QColor(0xEA580C));
  view->setObjectName(QStringLiteral("viewPendingOrdersButton"));
  row->addWidget(view);
}

void PendingOrderReminderBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xFED7AA), 1));
  p.setBrush(QColor(0xFFF7ED));
  // The 1 pixel pen is centred on the path, so the half pixel inset keeps the border inside the
  // widget: at width 100 the left stroke covers 0 to 1.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace zk
