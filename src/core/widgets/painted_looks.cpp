#include "core/widgets/painted_looks.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include "core/theme/app_theme.h"

// Qt Gui's own border painter and corner clamp, exported by it: the ones a style sheet's border
// is drawn with, so a painted card keeps the pixels of the style sheet it replaces.
namespace QCss {
enum BorderStyle { BorderStyle_Unknown, BorderStyle_None, BorderStyle_Dotted, BorderStyle_Dashed, BorderStyle_Solid };
}  // namespace QCss
void qDrawBorder(QPainter* p, const QRect& rect, const QCss::BorderStyle* styles, const int* borders,
                 const QBrush* colors, const QSize* radii);
void qNormalizeRadii(const QRect& br, const QSize* radii, QSize* tlr, QSize* trr, QSize* blr, QSize* brr);

namespace zk {

namespace {

void applyTextColor(QWidget* label, const QColor& color) {
  QPalette palette = label->palette();
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, label->foregroundRole()}) {
    palette.setColor(role, color);
  }
  label->setPalette(palette);
}

// Keeps a label's text colour. Under the application's style sheet a widget's palette is put back
// to what it was before each restyling (a move to another parent, a new theme), so a colour set
// after the label was first shown would be lost: it is set again after every restyling.
class TextColorKeeper : public QObject {
 public:
  TextColorKeeper(const QColor& color, QWidget* label) : QObject(label), color_(color) {
    label->installEventFilter(this);
  }
  void setColor(const QColor& color) { color_ = color; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)) {
      applyTextColor(static_cast<QWidget*>(watched), color_);
    }
    return false;
  }

 private:
  QColor color_;
};

// Found by type rather than findChild(): without a meta-object of its own findChild() would
// match any child.
template <typename T>
T* ownHelper(const QWidget* widget) {
  for (QObject* child : widget->children()) {
    if (auto* helper = dynamic_cast<T*>(child)) return helper;
  }
  return nullptr;
}

}  // namespace

void setLabelColor(QWidget* label, const QColor& color) {
  if (auto* keeper = ownHelper<TextColorKeeper>(label)) keeper->setColor(color);
  else new TextColorKeeper(color, label);
  applyTextColor(label, color);
}

void setLabelLook(QWidget* label, const QColor& color, const QFont& font) {
  label->setFont(font);
  setLabelColor(label, color);
}

void setLabelBox(QLabel* label, const QMargins& box) {
  label->setContentsMargins(box);
  if (box.isNull()) return;
  // A framed label's text is indented from its aligned side by half an 'x', and its size hint
  // counts a whole one.
  const int x = QFontMetrics(label->font()).horizontalAdvance(u'x');
  const Qt::Alignment align = label->alignment();
  if (!(align & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignTop | Qt::AlignBottom))) return;
  label->setIndent(x / 2);
  const int rest = x - x / 2;
  QMargins margins = box;
  if (align & Qt::AlignLeft) margins.setRight(margins.right() + rest);
  if (align & Qt::AlignRight) margins.setLeft(margins.left() + rest);
  if (align & Qt::AlignTop) margins.setBottom(margins.bottom() + rest);
  if (align & Qt::AlignBottom) margins.setTop(margins.top() + rest);
  label->setContentsMargins(margins);
}

void setLabelLook(QWidget* label, const QColor& color, int pixelSize, int weight) {
  setLabelLook(label, color, AppTheme::font(pixelSize, weight));
}

namespace {

// The outline a style sheet fills its background in: the rectangle with its corners rounded,
// drawn through the middle of the border. Widths are top, right, bottom, left.
QPainterPath roundedOutline(const QRect& r, int radius, const int* borders) {
  QSize tlr, trr, blr, brr;
  const QSize radii[4] = {{radius, radius}, {radius, radius}, {radius, radius}, {radius, radius}};
  qNormalizeRadii(r, radii, &tlr, &trr, &blr, &brr);
  if (tlr.isNull() && trr.isNull() && blr.isNull() && brr.isNull()) return {};
  const int top = borders[0], right = borders[1], bottom = borders[2], left = borders[3];
  const QRectF rect(r);
  QPainterPath path;
  qreal y = rect.y() + top / 2.0;
  path.moveTo(rect.x() + tlr.width(), y);
  path.lineTo(rect.right() - trr.width(), y);
  qreal x = rect.right() - right / 2.0;
  path.arcTo(x - 2 * trr.width() + right, y, trr.width() * 2 - right, trr.height() * 2 - top, 90, -90);
  path.lineTo(x, rect.bottom() - brr.height());
  y = rect.bottom() - bottom / 2.0;
  path.arcTo(x - 2 * brr.width() + right, y - 2 * brr.height() + bottom, brr.width() * 2 - right,
             brr.height() * 2 - bottom, 0, -90);
  path.lineTo(rect.x() + blr.width(), y);
  x = rect.left() + left / 2.0;
  path.arcTo(x, rect.bottom() - 2 * blr.height() + bottom / 2.0, blr.width() * 2 - left, blr.height() * 2 - bottom,
             270, -90);
  path.lineTo(x, rect.top() + tlr.height());
  path.arcTo(x, rect.top() + top / 2.0, tlr.width() * 2 - left, tlr.height() * 2 - top, 180, -90);
  path.closeSubpath();
  return path;
}

class RoundedBackgroundPainter : public QObject {
 public:
  RoundedBackgroundPainter(const RoundedBackground& look, QWidget* widget) : QObject(widget), look_(look) {
    widget->installEventFilter(this);
  }
  const RoundedBackground& look() const { return look_; }
  void setLook(const RoundedBackground& look) { look_ = look; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == parent()) {
      auto* widget = static_cast<QWidget*>(watched);
      QPainter painter(widget);
      drawRoundedBackground(painter, widget->rect(), look_);
    }
    return false;
  }

 private:
  RoundedBackground look_;
};

RoundedBackgroundPainter* painterOf(const QWidget* widget) { return ownHelper<RoundedBackgroundPainter>(widget); }

}  // namespace

void drawRoundedBackground(QPainter& painter, const QRect& rect, const RoundedBackground& look) {
  const QRect box = rect.marginsRemoved(look.inset);
  const bool bordered = look.borderWidth > 0 && look.border.isValid();
  const Qt::Edge sides[4] = {Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge, Qt::LeftEdge};
  int borders[4];
  QCss::BorderStyle styles[4];
  for (int i = 0; i < 4; ++i) {
    const bool on = bordered && look.borderEdges.testFlag(sides[i]);
    borders[i] = on ? look.borderWidth : 0;
    styles[i] = on ? QCss::BorderStyle_Solid : QCss::BorderStyle_None;
  }
  const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
  if (look.fill.style() != Qt::NoBrush) {
    const QPainterPath outline = roundedOutline(box, look.radius, borders);
    if (outline.isEmpty()) {
      painter.fillRect(box, look.fill);
    } else {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(outline, look.fill);
      painter.setRenderHint(QPainter::Antialiasing, smooth);
    }
  }
  if (!bordered) return;
  const QBrush colors[4] = {look.border, look.border, look.border, look.border};
  const QSize radii[4] = {{look.radius, look.radius}, {look.radius, look.radius}, {look.radius, look.radius},
                          {look.radius, look.radius}};
  painter.setRenderHint(QPainter::Antialiasing);
  qDrawBorder(&painter, box, styles, borders, colors, radii);
  painter.setRenderHint(QPainter::Antialiasing, smooth);
}

void paintRoundedBackground(QWidget* widget, const RoundedBackground& given) {
  // Colours in eight bits a channel, as a style sheet's colour names give them.
  RoundedBackground look = given;
  if (look.fill.style() == Qt::SolidPattern) look.fill.setColor(QColor::fromRgba(look.fill.color().rgba()));
  if (look.border.isValid()) look.border = QColor::fromRgba(look.border.rgba());
  if (RoundedBackgroundPainter* painter = painterOf(widget)) {
    if (painter->look() == look) return;
    painter->setLook(look);
  } else {
    new RoundedBackgroundPainter(look, widget);
  }
  widget->update();
}

const RoundedBackground* paintedBackgroundOf(const QWidget* widget) {
  const RoundedBackgroundPainter* painter = painterOf(widget);
  return painter ? &painter->look() : nullptr;
}

}  // namespace zk
