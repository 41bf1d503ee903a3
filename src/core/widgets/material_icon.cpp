#include "core/widgets/material_icon.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QThread>

#include <vector>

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

namespace {

// One size of the icon face as a painter resolves it, with what drawing an icon as a line of text
// centred in its box measures: each glyph's index and advance, the line's ascent, descent and
// leading.
struct IconFace {
  QFont font;      // as a painter holds it once set
  QRawFont glyphs;
  qreal ascent = 0;
  qreal descent = 0;
  qreal leading = 0;
  QHash<char16_t, std::pair<quint32, qreal>> byCode;
};

// The face the painter holds once the icon font of `pixelSize` is set, or null when the icon is
// better drawn as text: off the interface's thread, on a device other than the raster one or in a
// painter that turns or shears.
IconFace* iconFace(const QPainter& p, int pixelSize) {
  if (!qApp || QThread::currentThread() != qApp->thread()) return nullptr;
  if (!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster) return nullptr;
  if (p.combinedTransform().type() > QTransform::TxScale) return nullptr;
  // A device's own font (a bold button's) resolves the icon font differently: one face for each
  // resolution. Kept for the life of the process and never freed, as an engine must not go after
  // the application.
  static auto* const faces = new QHash<int, std::vector<IconFace*>>;
  std::vector<IconFace*>& sized = (*faces)[pixelSize];
  const QFont& font = p.font();
  for (IconFace* face : sized) {
    if (face->font == font) return face->glyphs.isValid() ? face : nullptr;
  }
  if (sized.size() >= 4) return nullptr;
  auto* face = new IconFace;
  face->font = font;
  face->glyphs = QRawFont::fromFont(font);
  const QFontMetricsF metrics(font);
  face->ascent = metrics.ascent();
  face->descent = metrics.descent();
  face->leading = metrics.leading();
  sized.push_back(face);
  return face->glyphs.isValid() ? face : nullptr;
}

}  // namespace

void paintMaterialIcon(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color,
                       int pixelSize) {
  p.save();
  p.setFont(materialIconFont(pixelSize));
  p.setPen(color);
  // An icon is one glyph: drawn as the text of one character centred in rect would draw it, without
  // laying that text out each time.
  if (IconFace* face = iconFace(p, pixelSize)) {
    auto found = face->byCode.constFind(codePoint);
    if (found == face->byCode.constEnd()) {
      const QList<quint32> index = face->glyphs.glyphIndexesForString(QString(QChar(codePoint)));
      const QList<QPointF> advance = face->glyphs.advancesForGlyphIndexes(index);
      found = face->byCode.insert(codePoint, {index.value(0), advance.isEmpty() ? 0 : advance.first().x()});
    }
    const auto [glyph, width] = *found;
    const qreal height = face->leading + face->ascent + face->descent;
    if (width > rect.width() || height > rect.height()) p.setClipRect(rect, Qt::IntersectClip);
    QGlyphRun run;
    run.setRawFont(face->glyphs);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    p.drawGlyphRun(QPointF(rect.x() + (rect.width() - width) / 2,
                           rect.y() + (rect.height() - height) / 2 + face->leading + face->ascent),
                   run);
  } else {
    p.drawText(rect, Qt::AlignCenter, QString(QChar(codePoint)));
  }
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
