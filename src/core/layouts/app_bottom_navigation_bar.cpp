/*
 * Draws the bottom navigation bar with its raised Fast Bill button and sends clicks to the router.
 * rebuild() asks the navigation policy for destinations, centre button and selected slot, then
 * recreates the buttons and calls place() to position them. A changed context, language or
 * location leads to a rebuild, while a theme change only repaints, because colours are read during
 * painting. On a resize the buttons are just moved unless the centre button has to appear or
 * vanish. The same center_ flag drives both the notch and the slot layout, so the two must change
 * together.
 */
#include "core/layouts/app_bottom_navigation_bar.h"

#include <QGraphicsBlurEffect>
#include <QPainter>
#include <QResizeEvent>

#include "core/localization/app_language_switch.h"
#include "core/constants/route_constants.h"
#include "core/layouts/shell_context.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "platform/routing/router.h"

namespace zk {

// Traces the outline clockwise from the end of the top left corner; each arcTo has a sweep of -90
// because Qt counts positive angles counter-clockwise. The notch is 100 wide and 29.64 deep around
// the middle: at width 358 it runs from x = 129 to x = 229. The straight edges stay in order only
// if the width leaves room for the notch and both 24-unit corners.
QPainterPath notchedBottomBarPath(const QSizeF& size, bool showNotch) {
  const double w = size.width();
  const double h = size.height();
  const double r = 24;
  QPainterPath path;
  path.moveTo(r, 0);
  if (showNotch) {
    const double c = w / 2;
    path.lineTo(c - 50, 0);
    path.cubicTo(c - 38, 0, c - 33, 29.64, c, 29.64);
    path.cubicTo(c + 33, 29.64, c + 38, 0, c + 50, 0);
  }
  path.lineTo(w - r, 0);
  path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
  path.lineTo(w, h - r);
  path.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
  path.lineTo(r, h);
  path.arcTo(QRectF(0, h - 2 * r, 2 * r, 2 * r), 270, -90);
  path.lineTo(0, r);
  path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
  path.closeSubpath();
  return path;
}

void NotchedBottomBarPainter::paint(QPainter& p, const QRectF& rect) const {
  // The path is built at the origin, so it has to be moved to where the bar lies in the widget.
  QPainterPath outline = notchedBottomBarPath(rect.size(), showNotch).translated(rect.topLeft());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A soft shadow: the outline moved down 4 and 8, faintly filled, widened a little each time.
  QColor shade = shadowColor;
  shade.setAlphaF(shadowColor.alphaF() * 0.12);
  for (double dy : {4.0, 8.0}) {
    // A stroke lies half outside the path, so the spreads 6, 3 and 0 give pens of 13, 7 and 1 and
    // widen the outline by 6.5, 3.5 and 0.5. The fills overlap, which makes the shadow darkest
    // near the bar.
    for (int spread = 6; spread >= 0; spread -= 3) {
      QPainterPathStroker stroker;
      stroker.setWidth(spread * 2 + 1);
      QPainterPath moved = outline.translated(0, dy);
      p.fillPath(moved.united(stroker.createStroke(moved)), shade);
    }
  }
  p.fillPath(outline, fillColor);
  p.setPen(QPen(borderColor, 1.2));
  p.drawPath(outline);
  p.restore();
}

// Sizes derive mostly from the box, while line insets and corner cuts are fixed, so it suits small
// boxes. For the 26 by 30 box used below, the paper is 18.2 by 21.
void ReceiptWithBoltPainter::paint(QPainter& p, const QRectF& box) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double w = box.width() * 0.7;
  const double h = box.height() * 0.7;
  const QRectF paper(box.left() + box.width() * 0.1, box.top() + box.height() * 0.08, w, h);
  QPainterPath receipt;
  receipt.moveTo(paper.left(), paper.bottom());
  receipt.lineTo(paper.left(), paper.top() + 3);
  receipt.quadTo(paper.topLeft(), QPointF(paper.left() + 3, paper.top()));
  receipt.lineTo(paper.right() - 3, paper.top());
  receipt.quadTo(paper.topRight(), QPointF(paper.right(), paper.top() + 3));
  receipt.lineTo(paper.right(), paper.bottom());
  const double tooth = paper.width() / 4;
  // Draws the torn lower edge from right to left, four teeth each a quarter of the width and 3
  // high. The last step ends at the lower left corner, where the path began.
  for (int i = 0; i < 4; ++i) {
    const double x = paper.right() - tooth * i;
    receipt.lineTo(x - tooth / 2, paper.bottom() - 3);
    receipt.lineTo(x - tooth, paper.bottom());
  }
  receipt.closeSubpath();
  p.fillPath(receipt, Qt::white);
  p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(paper.left() + 4, paper.top() + h * 0.32), QPointF(paper.right() - 4, paper.top() + h * 0.32));
  p.drawLine(QPointF(paper.left() + 4, paper.top() + h * 0.52), QPointF(paper.right() - 8, paper.top() + h * 0.52));
  // The badge: white ring, coloured disc, white bolt.
  const QPointF c(paper.right() - 1, paper.bottom() - 2);
  const double r = box.width() * 0.24;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(c, r, r);
  p.setBrush(color);
  // The disc is 1.6 smaller in radius than the white circle beneath it, and that difference is
  // what shows as the ring.
  p.drawEllipse(c, r - 1.6, r - 1.6);
  QPainterPath bolt;
  bolt.moveTo(c.x() + 1.2, c.y() - r * 0.62);
  bolt.lineTo(c.x() - r * 0.42, c.y() + 0.8);
  bolt.lineTo(c.x() - 0.2, c.y() + 0.8);
  bolt.lineTo(c.x() - 1.2, c.y() + r * 0.62);
  bolt.lineTo(c.x() + r * 0.42, c.y() - 0.8);
  bolt.lineTo(c.x() + 0.2, c.y() - 0.8);
  bolt.closeSubpath();
  p.fillPath(bolt, Qt::white);
  p.restore();
}

BottomBarItem::BottomBarItem(const AppNavigationDestination& destination, bool selected, QWidget* parent)
    : QAbstractButton(parent), destination_(destination), selected_(selected) {
  // The object name uses the label before translation, so it stays the same in every language,
  // while the visible text and the accessible name are translated.
  const QString label = ShellBottomNavigationPolicy::barLabel(destination);
  setText(uiText(label));
  setAccessibleName(text());
  setObjectName(QStringLiteral("bottomNavItem_") + label);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void BottomBarItem::enterEvent(QEnterEvent* e) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void BottomBarItem::leaveEvent(QEvent* e) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void BottomBarItem::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fg = selected_ ? t.primary : t.textSecondary;
  const auto [selectedIcon, idleIcon] = ShellBottomNavigationPolicy::barIcons(destination_);
  // Selection wins over hover. The icon size is rounded to whole pixels: 22 becomes 24 when
  // selected and 23 when hovered.
  const double scale = selected_ ? 1.07 : (hovered_ ? 1.03 : 1.0);
  const int w = width();
  // The icon (33), label (13), gap (5) and indicator (3) make a block of 54, centred vertically;
  // in an item 64 high it starts at 5. The space for the indicator is reserved even when it is not
  // drawn, so selecting an item does not shift its label.
  const double top = (height() - (33 + 13 + 5 + 3)) / 2.0;
  paintMaterialIcon(p, QRectF(0, top, w, 33), selected_ ? selectedIcon : idleIcon, fg, int(std::round(22 * scale)));
  p.setPen(fg);
  QFont f = AppTheme::font(10, selected_ ? 800 : 600);
  f.setPixelSize(10);
  p.setFont(f);
  // Long translated labels are shortened with an ellipsis, leaving 2 pixels free on each side.
  const QString label = QFontMetrics(f).elidedText(text(), Qt::ElideRight, w - 4);
  p.drawText(QRectF(0, top + 33, w, 13), Qt::AlignCenter, label);
  if (selected_) {
    QLinearGradient g(w / 2.0 - 10, 0, w / 2.0 + 10, 0);
    g.setColorAt(0, QColor(0xFF, 0xA7, 0x26));
    g.setColorAt(1, QColor(0xFF, 0x5E, 0x00));
    QPainterPath indicator;
    indicator.addRoundedRect(QRectF(w / 2.0 - 10, top + 33 + 13 + 5, 20, 3), 1.5, 1.5);
    p.fillPath(indicator, g);
  }
}

FastBillCenterAction::FastBillCenterAction(bool selected, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
  setObjectName(QStringLiteral("bottom-nav-fast-bill-action"));
  setText(uiText("Fast Bill"));
  setAccessibleName(text());
  setFixedSize(76, 76);
  setCursor(Qt::PointingHandCursor);
  // circleScale() depends on isDown(), so both changes of that state request a repaint.
  // qOverload<>() picks the update() without arguments from its overloads.
  connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

// Being pressed takes precedence over being selected. The circle of 68 becomes 65.28 when pressed
// and 70.72 when selected, both within the fixed 76 by 76 widget.
double FastBillCenterAction::circleScale() const {
  if (isDown()) return 0.96;
  return selected_ ? 1.04 : 1.0;
}

void FastBillCenterAction::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double d = 68 * circleScale();
  const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
  // Shadow: a few faint discs below the circle.
  const double alpha = selected_ ? 0.42 : 0.24;
  // The largest disc is drawn first and is the faintest. With alpha 0.42 the three get 0.105, 0.14
  // and 0.21, so the shadow grows denser towards the circle.
  for (int i = 3; i >= 1; --i) {
    QColor s = t.primaryOrange;
    s.setAlphaF(alpha / (i + 1));
    p.setPen(Qt::NoPen);
    p.setBrush(s);
    p.drawEllipse(circle.translated(0, 3).adjusted(-i, -i, i, i));
  }
  QLinearGradient g(circle.topLeft(), circle.bottomLeft());
  g.setColorAt(0, withOpacity(t.primaryOrange, 0.84));
  g.setColorAt(1, t.primaryOrange);
  p.setBrush(g);
  p.setPen(QPen(t.surface, selected_ ? 3.2 : 3.0));
  p.drawEllipse(circle);
  // Top padding 4, receipt 30, gap 1, label 13 and bottom padding 3 add up to 51. The label
  // therefore starts at top + 35, and changing one of these numbers means changing the offsets
  // below too.
  const double contentH = 4 + 30 + 1 + 13 + 3;
  const double top = circle.center().y() - contentH / 2;
  ReceiptWithBoltPainter{t.primaryOrange}.paint(p, QRectF(circle.center().x() - 13, top + 4, 26, 30));
  p.setPen(Qt::white);
  QFont f = AppTheme::font(10, 800);
  f.setPixelSize(10);
  p.setFont(f);
  p.drawText(QRectF(circle.left(), top + 35, circle.width(), 13), Qt::AlignCenter, text());
}

// The context may be null; rebuild() then uses no business type and treats the marketplace as
// enabled. The connections name this widget as receiver, so Qt drops them when it is destroyed.
AppBottomNavigationBar::AppBottomNavigationBar(ShellContext* context, QString currentLocation, QWidget* parent)
    : QWidget(parent), context_(context), location_(std::move(currentLocation)) {
  setObjectName(QStringLiteral("appBottomNavigationBar"));
  setFixedHeight(kRaise + kBarHeight + 16);
  if (context_) connect(context_, &ShellContext::changed, this, &AppBottomNavigationBar::rebuild);
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, qOverload<>(&QWidget::update));
  onAppLanguageChange(this, [this] { rebuild(); });
  rebuild();
}

void AppBottomNavigationBar::setCurrentLocation(const QString& location) {
  // Returning early on an unchanged location avoids recreating all the buttons for nothing.
  if (location == location_) return;
  location_ = location;
  rebuild();
}

// Leaves 16 at each side and kRaise above for the part of the centre button that stands out. A
// widget 390 wide gives a bar of 358; below 32 the width is held at 0 instead of turning negative.
QRectF AppBottomNavigationBar::barRect() const {
  return QRectF(16, kRaise, std::max(0, width() - 32), kBarHeight);
}

void AppBottomNavigationBar::rebuild() {
  const std::optional<QString> type = context_ ? context_->businessType() : std::nullopt;
  destinations_ = AppNavigationDestinations::barDestinations(type, context_ ? context_->marketplaceEnabled() : true);
  const QWidget* w = window();
  // The width of the whole window decides, not that of the bar. Without an enclosing window the
  // bar measures itself. resizeEvent() must use the same test, or it would miss the change or
  // rebuild needlessly.
  center_ = ShellBottomNavigationPolicy::showsCenterAction(w && w != this ? w->width() : width());
  selected_ = ShellBottomNavigationPolicy::visualIndex(destinations_, center_, location_);
  // deleteLater() keeps the old buttons alive until control returns to the event loop, so a
  // rebuild set off by a button's own click does not destroy the sender while its signal is still
  // running.
  for (BottomBarItem* item : items_) item->deleteLater();
  items_.clear();
  if (action_) action_->deleteLater();
  action_ = nullptr;
  const int slots = ShellBottomNavigationPolicy::slotCount(int(destinations_.size()), center_);
  for (int slot = 0; slot < slots; ++slot) {
    const auto index = ShellBottomNavigationPolicy::destinationForSlot(slot, center_, int(destinations_.size()));
    // A slot without a destination gets no item but keeps its number, so the items after it still
    // line up with their slots in place().
    if (!index) continue;
    const AppNavigationDestination d = destinations_[size_t(*index)];
    auto* item = new BottomBarItem(d, selected_ == slot, this);
    item->setProperty("slot", slot);
    // The path is captured by value because destinations_ is replaced on the next rebuild. The
    // router is looked up at the moment of the click, and without one the click does nothing.
    connect(item, &QAbstractButton::clicked, this, [this, path = d.path] {
      if (auto* router = routing::Router::of(this)) router->go(path);
    });
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    item->show();
    items_.push_back(item);
  }
  if (center_) {
    action_ = new FastBillCenterAction(selected_ == ShellBottomNavigationPolicy::kCenterSlot, this);
    connect(action_, &QAbstractButton::clicked, this, [this] {
      if (auto* router = routing::Router::of(this)) router->go(RouteConstants::fastBill);
    });
    action_->show();
    // The button overlaps the bar, so it is put on top of the items to be drawn over them and to
    // receive the clicks there.
    action_->raise();
  }
  place();
  update();
}

void AppBottomNavigationBar::place() {
  const QRectF bar = barRect();
  const int slots = ShellBottomNavigationPolicy::slotCount(int(destinations_.size()), center_);
  // Without slots there is nothing to position, and the division below would have a zero divisor.
  if (slots == 0) return;
  // With a bar 350 wide and five slots each is 70 wide, so slot 2 starts at 16 + 140 = 156.
  // Rounding happens only in toRect(), which keeps errors from adding up across slots.
  const double slotWidth = bar.width() / slots;
  for (BottomBarItem* item : items_) {
    const int slot = item->property("slot").toInt();
    item->setGeometry(QRectF(bar.left() + slot * slotWidth, bar.top(), slotWidth, bar.height()).toRect());
  }
  // Centres the button on the bar and lifts it by kRaise, which puts its top at the top edge of
  // this widget.
  if (action_) action_->move(int(bar.center().x() - action_->width() / 2.0), int(bar.top() - kRaise));
}

void AppBottomNavigationBar::resizeEvent(QResizeEvent*) {
  const QWidget* w = window();
  const bool center = ShellBottomNavigationPolicy::showsCenterAction(w && w != this ? w->width() : width());
  // Only crossing the width limit changes the set of buttons; other resizes keep them, with their
  // hover and pressed state, and just move them.
  if (center != center_) {
    rebuild();
  } else {
    place();
  }
}

void AppBottomNavigationBar::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  // Only the bar and its shadow are painted here; the child buttons paint themselves afterwards,
  // on top of it.
  NotchedBottomBarPainter{center_, t.surface, t.border, t.shadow}.paint(p, barRect());
}

}  // namespace zk
