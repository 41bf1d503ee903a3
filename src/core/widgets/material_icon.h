// Icons of the Material Icons font (compiled into the program), drawn by code point.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include "core/widgets/material_icon_codes.h"

class QPainter;
class QRectF;

namespace zk {

// "Material Icons" at the given pixel size (the font is registered on first use).
QFont materialIconFont(int pixelSize);
// Draws one icon centred in rect.
void paintMaterialIcon(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color,
                       int pixelSize);
QPixmap materialIconPixmap(char16_t codePoint, int pixelSize, const QColor& color,
                           qreal devicePixelRatio = 1.0);
QIcon materialIcon(char16_t codePoint, int pixelSize, const QColor& color);

// A label that shows one icon; colour and size can change later.
class IconLabel : public QLabel {
  Q_OBJECT
 public:
  IconLabel(char16_t codePoint, int pixelSize, const QColor& color, QWidget* parent = nullptr);
  void setIcon(char16_t codePoint);
  void setIconColor(const QColor& color);
  char16_t codePoint() const { return code_; }

 private:
  void refresh();
  char16_t code_;
  int size_;
  QColor color_;
};

}  // namespace zk
