/*
 * Builds and drives one row of the notification list. The free functions choose icon, colours and
 * rich text from type, priority and title, and the constructor lays them out once on an inner
 * card. The mouse handlers share pressX_ and dragOffset_: press starts a gesture, move shifts the
 * card left, and release decides between marking read, opening and nothing. paintEvent draws the
 * coloured backing that the shifted card uncovers. The tile keeps its own copy of the notification
 * and has no setter, so a changed read state needs a new tile.
 */
#include "features/notifications/presentation/widgets/notification_tile.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "core/notifications/notice_text.h"

namespace zk {
namespace {

// The label has no parent yet; the layout it is added to gives it one. name() writes the colour as
// #RRGGBB, so an alpha value would be lost.
QLabel* tileLabel(const QString& text, int size, int weight, const QColor& color) {
  auto* label = new QLabel(text);
  label->setFont(AppTheme::font(size, weight));
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name()));
  return label;
}

// Cuts the text to `lines` lines of the label's width, with an ellipsis.
void elideToLines(QLabel* label, const QString& text, int lines) {
  label->setWordWrap(true);
  label->setText(text);
  // The label's font must be set before this call, because the limit comes from its line spacing:
  // a spacing of 18 and 2 lines give 38.
  label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines + 2);
}

}  // namespace

// The first match wins, and an unknown type gets the blue default. Priority matters for two types:
// "system_update" turns green at 3, and "payment_due" has its own look only at 4 and otherwise
// takes the default.
NotificationLook notificationLookFor(const QString& type, std::int64_t priority) {
  // QColor ignores the alpha byte of a plain RGB number, so these six-digit values are opaque.
  const QColor green(0x2E7D32), greenBg(0xE8F5E9), red(0xD32F2F), redBg(0xFFEBEE), orange(0xE65100), orangeBg(0xFFF3E0),
      blue(0x0284C7), blueBg(0xE0F2FE);
  if (type == QLatin1String("new_order") || type == QLatin1String("new_marketplace_order")) return {0xf1cc, green, greenBg};
  if (type == QLatin1String("order_accepted")) return {0xe92d, green, greenBg};
  if (type == QLatin1String("order_rejected")) return {0xe5c9, red, redBg};
  if (type == QLatin1String("order_cancelled")) return {0xe15d, red, redBg};
  // Icon 0 tells the tile to draw the rupee sign as text instead of a glyph.
  if (type == QLatin1String("payment_received")) return {0, QColor(0x7B1FA2), QColor(0xF3E5F5)};
  if (type == QLatin1String("low_stock")) return {0xe1a1, orange, orangeBg};
  if (type == QLatin1String("system_update")) return priority == 3 ? NotificationLook{0xe8e5, green, greenBg}
                                                                     : NotificationLook{0xe873, blue, blueBg};
  if (type == QLatin1String("new_customer")) return {0xe7fe, green, greenBg};
  if (type == QLatin1String("payment_due") && priority == 4) return {0xeaf7, QColor(0xC62828), redBg};
  if (type == QLatin1String("order_dispatched")) return {0xe558, orange, orangeBg};
  if (type == QLatin1String("order_delivered")) return {0xe1a1, green, greenBg};
  if (type == QLatin1String("marketplace_announcement")) return {0xea12, green, greenBg};
  if (type == QLatin1String("app_update") || type == QLatin1String("feature_announcement"))
    return {0xe031, QColor(0x0D47A1), blueBg};
  if (type == QLatin1String("maintenance")) return {0xea3c, QColor(0xF57C00), QColor(0xFFF8E1)};
  if (type == QLatin1String("approval_update")) return {0xef76, green, greenBg};
  return {0xe7f4, blue, blueBg};
}

// The order of the tests matters. "low_stock" keeps its colour at every priority, and the two type
// and priority pairs must come before the general test on 3 and 4, which would otherwise take
// them.
QColor notificationStatusDotColor(const QString& type, std::int64_t priority) {
  if (type == QLatin1String("low_stock")) return QColor(0xFF9800);
  if (type == QLatin1String("payment_due") && priority == 4) return QColor(0xD32F2F);
  if (type == QLatin1String("system_update") && priority == 3) return QColor(0x2E7D32);
  if (type == QLatin1String("maintenance") || priority == 3 || priority == 4) return QColor(0xF57C00);
  return QColor(0x0D47A1);
}

QString buildStyledBody(const QString& body, const QString& title, const QColor& primaryText,
                        const QColor& secondaryText) {
  // Pieces at even positions are plain and those at odd positions bold. "Paid **₹500** today"
  // splits into "Paid ", "₹500" and " today", so piece 1 is bold, and green if the title contains
  // "received". A "**" without a partner makes the rest of the text bold.
  const QStringList pieces = body.split(QStringLiteral("**"));
  const QString lowerTitle = title.toLower();
  QString html;
  for (int i = 0; i < pieces.size(); ++i) {
    // Escaping comes before the tags are added, so "<" or "&" in a notification is shown as text
    // and cannot act as markup in the rich text label.
    const QString text = pieces.at(i).toHtmlEscaped();
    if (i % 2 == 0) {
      html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(secondaryText.name(), text);
      continue;
    }
    QColor color = primaryText;
    if (pieces.at(i).contains(QStringLiteral("₹"))) {
      // "received" is tested first, so a title with both words gives green. Bold text without a
      // rupee sign keeps the primary colour.
      if (lowerTitle.contains(QLatin1String("received"))) color = QColor(0x2E7D32);
      else if (lowerTitle.contains(QLatin1String("overdue"))) color = QColor(0xD32F2F);
    }
    html += QStringLiteral("<b style=\"color:%1\">%2</b>").arg(color.name(), text);
  }
  return html;
}

// Either callback may be empty; the release handler checks before calling. The card is a separate
// child so that it can slide while the tile itself stays in place and receives the mouse.
NotificationTile::NotificationTile(const AppNotification& notification, const QString& timeText,
                                   std::function<void()> onTap, std::function<void()> onMarkRead, bool swipeEnabled,
                                   QWidget* parent)
    : QFrame(parent),
      notification_(notification),
      onTap_(std::move(onTap)),
      onMarkRead_(std::move(onMarkRead)),
      swipeEnabled_(swipeEnabled) {
  setObjectName(QStringLiteral("notificationTile_") + notification.notificationId);
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  card_ = new QFrame;
  card_->setObjectName(QStringLiteral("notificationCard"));
  card_->setStyleSheet(QStringLiteral("#notificationCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                           .arg(t.surface.name(), t.border.name()));
  auto* shadow = new QGraphicsDropShadowEffect(card_);
  shadow->setBlurRadius(10);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 14));
  // The card takes ownership of the effect.
  card_->setGraphicsEffect(shadow);
  outer->addWidget(card_);
  setCursor(Qt::PointingHandCursor);

  auto* row = new QHBoxLayout(card_);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(12);
  const NotificationLook look = notificationLookFor(notification.type, notification.priority);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("notificationIcon"));
  icon->setFixedSize(44, 44);
  icon->setAlignment(Qt::AlignCenter);
  // The rupee text gets its colour from the style sheet below, while a glyph is already drawn in
  // the foreground colour. The radius of 22 is half of 44, which makes the background a circle.
  if (look.icon) {
    icon->setPixmap(materialIconPixmap(look.icon, 22, look.foreground));
  } else {
    icon->setText(QStringLiteral("₹"));
    icon->setFont(AppTheme::font(20, 800));
  }
  icon->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 22px; border: none;")
                          .arg(look.background.name(), look.foreground.name()));
  row->addWidget(icon, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  auto* titleLabel = tileLabel({}, 14, notification.isRead ? 600 : 700, t.textPrimary);
  titleLabel->setObjectName(QStringLiteral("notificationTitle"));
  // Title and body come from noticeText, not directly from the notification's fields, and the body
  // styling looks at this shown title.
  const NoticeText shown = noticeText(notification);
  elideToLines(titleLabel, shown.title, 2);
  head->addWidget(titleLabel, 1);
  // Priorities 3 and above get the mark.
  if (notification.priority > 2) {
    auto* pill = tileLabel(uiText("High"), 10, 800, QColor(0xE65100));
    pill->setObjectName(QStringLiteral("notificationPriorityPill"));
    pill->setStyleSheet(QStringLiteral("color: #E65100; background: #FFF3E0; border-radius: 9px; padding: 2px 8px; border: none;"));
    head->addWidget(pill, 0, Qt::AlignTop);
  }
  auto* time = tileLabel(timeText, 11, 400, t.textSecondary);
  time->setObjectName(QStringLiteral("notificationTime"));
  head->addWidget(time, 0, Qt::AlignTop);
  column->addLayout(head);
  auto* bodyLabel = new QLabel;
  bodyLabel->setObjectName(QStringLiteral("notificationBody"));
  bodyLabel->setTextFormat(Qt::RichText);
  bodyLabel->setFont(AppTheme::font(13, 400));
  bodyLabel->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  elideToLines(bodyLabel, buildStyledBody(shown.body, shown.title, t.textPrimary, t.textSecondary), 3);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(bodyLabel, 1);
  if (!notification.isRead) {
    auto* dot = new QLabel;
    dot->setObjectName(QStringLiteral("notificationStatusDot"));
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px; border: none;")
                           .arg(notificationStatusDotColor(notification.type, notification.priority).name()));
    bottom->addWidget(dot, 0, Qt::AlignBottom);
  }
  column->addLayout(bottom);
  row->addLayout(column, 1);
}

void NotificationTile::mousePressEvent(QMouseEvent* event) {
  // Positions are relative to the tile, which does not move during a drag, so later differences
  // give the true distance.
  pressX_ = static_cast<int>(event->position().x());
  dragOffset_ = 0;
  QFrame::mousePressEvent(event);
}

void NotificationTile::mouseMoveEvent(QMouseEvent* event) {
  if (pressX_ >= 0 && canSwipe()) {
    // Capped at 0 so that the card moves only to the left: pressed at 200, a move to 120 gives -80
    // and a move to 250 gives 0.
    dragOffset_ = std::min(0, static_cast<int>(event->position().x()) - pressX_);
    card_->move(dragOffset_, card_->y());
    update();
  }
  QFrame::mouseMoveEvent(event);
}

void NotificationTile::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Both results are taken before the offset is reset. On a tile 360 wide, -121 is a swipe, -100
  // is a drag that does nothing, and -8 still counts as a tap. A tile that cannot swipe keeps
  // offset 0.
  const bool swiped = canSwipe() && dragOffset_ < -width() / 3;
  const bool dragged = dragOffset_ < -8;
  pressX_ = -1;
  dragOffset_ = 0;
  card_->move(0, card_->y());  // the card always springs back
  update();
  if (swiped) {
    // Runs after the gesture fields are reset, so the callback finds the tile at rest.
    if (onMarkRead_) onMarkRead_();
    return;
  }
  // Letting go outside the tile cancels the tap.
  if (!dragged && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void NotificationTile::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // The backing is painted on the tile, below its child card, so it shows just where the card has
  // moved away. At rest nothing is drawn.
  if (dragOffset_ >= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0D47A1));
  p.drawRoundedRect(rect(), 14, 14);
  const QPixmap tick = materialIconPixmap(0xe877, 24, Qt::white);
  // Leaves 16 pixels to the right of the 24 pixel tick: on a width of 360 it covers 320 to 344.
  p.drawPixmap(width() - 40, (height() - 24) / 2, tick);
}

}  // namespace zk
