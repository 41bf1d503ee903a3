// Looks set on a widget directly rather than through a style sheet of its own. A widget with a
// style sheet, and every widget inside it, is polished by matching rules up its parents and
// recomputing fonts and palettes; these give the same pixels without that.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMargins>

class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace zk {

// A text's colour (what a style sheet's `color:` sets) and its font, on a label or any widget
// that draws its text in its foreground colour. The colour stays when the application's palette
// changes, as a style sheet's would.
void setLabelLook(QWidget* label, const QColor& color, const QFont& font);
// The same with the theme's font at a pixel size and weight.
void setLabelLook(QWidget* label, const QColor& color, int pixelSize, int weight);
// Only the colour, leaving the font as it is.
void setLabelColor(QWidget* label, const QColor& color);

// The room a style sheet's border and padding (`box`, added up) leave around a label's text, with
// the indent Qt gives the text of a framed label. Set the label's font and alignment first.
void setLabelBox(QLabel* label, const QMargins& box);

// A background with rounded corners and an optional solid border, drawn as a style sheet's
// `background`, `border: Npx solid` (or `border-bottom: ...`), `border-radius` draw it (a gradient fill is stretched over
// the shape, as `qlineargradient` is). `inset` leaves room around it, as a `margin` does.
struct RoundedBackground {
  QBrush fill;
  QColor border;  // no border when invalid or borderWidth is 0
  int borderWidth = 0;
  int radius = 0;
  QMargins inset;
  Qt::Edges borderEdges = Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge | Qt::LeftEdge;  // the sides bordered
  friend bool operator==(const RoundedBackground&, const RoundedBackground&) = default;
};

// Paints `look` behind `widget`'s own painting, and again when called with a new look. A border
// is drawn inside the widget; lay its content out clear of it (a style sheet's border on a frame
// did the same through the frame's contents margins).
void paintRoundedBackground(QWidget* widget, const RoundedBackground& look);
// The look `widget` is painted with, if paintRoundedBackground() gave it one.
const RoundedBackground* paintedBackgroundOf(const QWidget* widget);
// Draws `look` in `rect` on `painter`.
void drawRoundedBackground(QPainter& painter, const QRect& rect, const RoundedBackground& look);

}  // namespace zk
