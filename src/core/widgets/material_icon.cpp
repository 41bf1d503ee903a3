#include "core/widgets/material_icon.h"

#include <QPainter>

#include "core/theme/bundled_fonts.h"

namespace zk {

namespace {

void ensureIconFont() {
  static const bool loaded = registerBundledFont("MaterialIcons-Regular.ttf") >= 0;
  (void)loaded;
}

}  // namespace

QFont materialIconFont(int pixelSize) {
  ensureIconFont();
  // The bundled face's own family (cmake/fonts.cmake renames it at build time): the system's copy
  // of the same icons is never drawn in its place.
  QFont f(QStringLiteral("ZorviKavroIcon"));
  f.setPixelSize(pixelSize);
  f.setStyleStrategy(QFont::NoFontMerging);
  return f;
}

void paintMaterialIcon(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color,
                       int pixelSize) {
  p.save();
  p.setFont(materialIconFont(pixelSize));
  p.setPen(color);
  p.drawText(rect, Qt::AlignCenter, QString(QChar(codePoint)));
  p.restore();
}

QPixmap materialIconPixmap(char16_t codePoint, int pixelSize, const QColor& color, qreal dpr) {
  QPixmap pm(QSize(pixelSize, pixelSize) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintMaterialIcon(p, QRectF(0, 0, pixelSize, pixelSize), codePoint, color, pixelSize);
  return pm;
}

QIcon materialIcon(char16_t codePoint, int pixelSize, const QColor& color) {
  QIcon icon;
  icon.addPixmap(materialIconPixmap(codePoint, pixelSize, color, 1.0));
  icon.addPixmap(materialIconPixmap(codePoint, pixelSize, color, 2.0));
  return icon;
}

IconLabel::IconLabel(char16_t codePoint, int pixelSize, const QColor& color, QWidget* parent)
    : QLabel(parent), code_(codePoint), size_(pixelSize), color_(color) {
  setAlignment(Qt::AlignCenter);
  setFixedSize(pixelSize, pixelSize);
  refresh();
}

void IconLabel::setIcon(char16_t codePoint) {
  code_ = codePoint;
  refresh();
}

void IconLabel::setIconColor(const QColor& color) {
  color_ = color;
  refresh();
}

void IconLabel::refresh() {
  setPixmap(materialIconPixmap(code_, size_, color_, devicePixelRatioF()));
}

}  // namespace zk
