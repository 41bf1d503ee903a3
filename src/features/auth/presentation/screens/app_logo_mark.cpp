/*
 * Paints the app's logo from a bundled image that suits the brightness or, when there is none,
 * from shapes and text. The widget's paintEvent calls paintAppLogoMark, which asks AppLogoAsset
 * for the image and otherwise draws the emblem above the two-coloured name. paintShopFrontDisc
 * draws the round form of that emblem alone. Both save and restore the painter, while paintEmblem
 * changes pen and brush and leaves the restoring to its caller.
 */
#include "features/auth/presentation/screens/app_logo_mark.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"

namespace zk {

namespace {
constexpr char16_t kStorefront = 0xea12;
const QColor kBrandBlue(0x0D, 0x47, 0xA1);
const QColor kBrandBlueLight(0x1E, 0x88, 0xE5);
const QColor kBrandOrange(0xFF, 0x5E, 0x00);

void paintEmblem(QPainter& p, const QRectF& r, bool round) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, kBrandBlueLight);
  g.setColorAt(1, kBrandBlue);
  QPainterPath shape;
  if (round) {
    shape.addEllipse(r);
  } else {
    shape.addRoundedRect(r, r.width() * 0.26, r.width() * 0.26);
  }
  p.fillPath(shape, g);
  // Sizes follow the width of r: at 84 the square emblem's icon is 50.4 wide, cut to 50 for the
  // whole-number size, and sits 1.68 above the centre.
  const double icon = r.width() * (round ? 0.56 : 0.6);
  paintMaterialIcon(p, QRectF(r.center().x() - icon / 2, r.center().y() - icon / 2 - r.height() * 0.02, icon, icon),
                    kStorefront, Qt::white, static_cast<int>(icon));
  if (!round) {
    // The orange spark on the emblem's corner.
    const double d = r.width() * 0.2;
    // At a width of 84 the spark is 16.8 across and reaches 2.52 past the top and right edges, so
    // r needs some room around it.
    p.setPen(QPen(Qt::white, r.width() * 0.03));
    p.setBrush(kBrandOrange);
    p.drawEllipse(QRectF(r.right() - d * 0.85, r.top() - d * 0.15, d, d));
  }
}
}  // namespace

QString AppLogoAsset::markFor(AppBrightness brightness) {
  return brightness == AppBrightness::dark ? QStringLiteral("assets/logo/logo_mark_Dark.png")
                                           : QStringLiteral("assets/logo/logo_mark.png");
}

QPixmap AppLogoAsset::loadMark(AppBrightness brightness) {
  const QString path = QStringLiteral(":/") + markFor(brightness);
  // An empty pixmap tells the caller to draw the mark itself.
  if (!QFile::exists(path)) return {};
  return QPixmap(path);
}

void paintShopFrontDisc(QPainter& p, const QRectF& rect) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side gives a centred square, so the disc stays round in an oblong rect.
  const double side = std::min(rect.width(), rect.height());
  paintEmblem(p, QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), true);
  p.restore();
}

void paintAppLogoMark(QPainter& p, const QRectF& rect, AppBrightness brightness) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPixmap image = AppLogoAsset::loadMark(brightness);
  if (!image.isNull()) {
    // Keeps the proportions: a 400 x 200 image in a 300 x 300 rect becomes 300 x 150, with 75 free
    // above and below.
    const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRectF(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height()),
                 image, image.rect());
    p.restore();
    return;
  }
  // Drawn on a 400 x 200 design, scaled to fit.
  const double scale = std::min(rect.width() / 400.0, rect.height() / 200.0);
  // Moved before scaling, so the offset is in the rect's own units. For a 200 x 200 rect at the
  // origin the scale is 0.5 and the design starts at (0, 50).
  p.translate(rect.center().x() - 200 * scale, rect.center().y() - 100 * scale);
  p.scale(scale, scale);
  paintEmblem(p, QRectF(158, 14, 84, 84), false);

  QFont font = AppTheme::font(50, 800);
  // Set before the font is measured, so the widths below include the tighter spacing.
  font.setLetterSpacing(QFont::PercentageSpacing, 98);
  p.setFont(font);
  const QFontMetricsF fm(font);
  const QString first = QStringLiteral("Zorvi");
  const QString second = QStringLiteral("Kavro");
  const double total = fm.horizontalAdvance(first) + fm.horizontalAdvance(second);
  const double x = 200 - total / 2;
  const double baseline = 162;
  p.setPen(brightness == AppBrightness::dark ? QColor(0xF8, 0xFA, 0xFC) : kBrandBlue);
  p.drawText(QPointF(x, baseline), first);
  p.setPen(kBrandOrange);
  p.drawText(QPointF(x + fm.horizontalAdvance(first), baseline), second);
  // A thin underline swoosh in the brand orange under the second half.
  QPainterPath swoosh;
  const double sx = x + fm.horizontalAdvance(first) + 4;
  const double ex = x + total - 2;
  swoosh.moveTo(sx, baseline + 14);
  // The curve passes halfway to its control point: its middle lies at 180, within the design's
  // height of 200.
  swoosh.quadTo((sx + ex) / 2, baseline + 24, ex, baseline + 10);
  p.setPen(QPen(kBrandOrange, 4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(swoosh);
  p.restore();
}

AppLogoMark::AppLogoMark(QSize size, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("appLogoMark"));
  setFixedSize(size);
  setAttribute(Qt::WA_TranslucentBackground);
  // With this as context, the connection ends with the widget. The repaint reads the new
  // brightness itself.
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this] { update(); });
}

QString AppLogoMark::assetPath() const { return AppLogoAsset::markFor(ThemeController::instance().brightness()); }

void AppLogoMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintAppLogoMark(p, rect(), ThemeController::instance().brightness());
}

}  // namespace zk
