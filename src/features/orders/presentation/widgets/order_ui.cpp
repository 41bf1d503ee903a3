/*
 * Builds the labels, cards, chips and icons of the order screens from the theme's tokens.
 * orderLabel and orderIcon fix their colours when called, so a later theme change needs new
 * widgets, while OrderCardFrame reads the tokens at each paint. OrderChip paints from two colours
 * of its own.
 */
#include "features/orders/presentation/widgets/order_ui.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "shared/models/app_exception.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

QString businessContextFailureText(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the type held in the pointer is reached; the pointer must not be null, as
    // std::rethrow_exception requires an exception.
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e.message();
  } catch (...) {
  }
  return uiText("Business profile could not be loaded. Please try again.");
}

QLabel* orderLabel(const QString& text, int pixelSize, int weight, std::optional<QColor> color, bool wrap,
                   QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(AppTheme::font(pixelSize, weight));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color.value_or(appThemeTokens().textPrimary));
  label->setPalette(p);
  // HexArgb keeps the colour's alpha, which the plain name() would drop.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                           .arg(color.value_or(appThemeTokens().textPrimary).name(QColor::HexArgb)));
  label->setWordWrap(wrap);
  if (!wrap) label->setTextFormat(Qt::PlainText);
  return label;
}

OrderCardFrame::OrderCardFrame(QWidget* parent, int radius) : QFrame(parent), radius_(radius) {
  setAttribute(Qt::WA_StyledBackground, false);
}

void OrderCardFrame::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(t.border, 1));
  p.setBrush(t.surface);
  // Half a pixel inwards on each side puts the middle of the 1-pixel border on pixel centres, so
  // it is neither cut off at the widget's edge nor blurred.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

OrderClickableCard::OrderClickableCard(std::function<void()> onClick, QWidget* parent)
    : OrderCardFrame(parent), onClick_(std::move(onClick)) {
  setCursor(Qt::PointingHandCursor);
}

void OrderClickableCard::mouseReleaseEvent(QMouseEvent* e) {
  // Qt sends the release to the widget that was pressed even when the pointer has left it, so
  // dragging off the card cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->pos())) click();
}

OrderChip::OrderChip(const QString& text, const QColor& foreground, const QColor& background, int pixelSize,
                     QWidget* parent)
    : QLabel(text, parent), foreground_(foreground), background_(background) {
  setFont(AppTheme::font(pixelSize, 700));
  setAlignment(Qt::AlignCenter);
  setContentsMargins(10, 3, 10, 3);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void OrderChip::setColors(const QColor& foreground, const QColor& background) {
  foreground_ = foreground;
  background_ = background;
  // QLabel knows nothing of these two colours, so the repaint has to be asked for.
  update();
}

void OrderChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(background_);
  // Half the height as radius makes the ends round; a chip fixed at 48 by 48 becomes a circle of
  // radius 24.
  const double r = height() / 2.0;
  p.drawRoundedRect(QRectF(rect()), r, r);
  p.setPen(foreground_);
  p.setFont(font());
  // Text is cut to the width inside the margins: 10 pixels on each side leave 28 of a 48-pixel
  // chip.
  p.drawText(contentsRect(), Qt::AlignCenter,
             fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
}

QLabel* orderIcon(char16_t icon, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(materialIconPixmap(icon, size, color, label->devicePixelRatioF()));
  label->setFixedSize(size, size);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  return label;
}

QString orderMoney(double amount) { return CurrencyUtils::format(amount); }

}  // namespace zk
