// The application's logo mark for the current brightness. A raster mark is
// taken from the resources when one is bundled at the asset path; otherwise
// the mark is drawn: a blue shop-front emblem over the "ZorviKavro" word mark.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "core/theme/app_color_scheme.h"

class QPainter;
class QRectF;

namespace zk {

namespace AppLogoAsset {
// "assets/logo/logo_mark_Dark.png" under a dark theme, else "assets/logo/logo_mark.png".
QString markFor(AppBrightness brightness);
// The bundled image of that asset (looked up under ":/"), or a null pixmap.
QPixmap loadMark(AppBrightness brightness);
}  // namespace AppLogoAsset

// Draws the logo mark scaled to fit rect, keeping its 2:1 proportions.
void paintAppLogoMark(QPainter& p, const QRectF& rect, AppBrightness brightness);
// A round blue emblem with a white shop front: the stand-in where the logo
// image cannot be shown in a small circle.
void paintShopFrontDisc(QPainter& p, const QRectF& rect);

// The logo mark as a control: 400 by 200 unless resized, following the theme.
class AppLogoMark : public QWidget {
  Q_OBJECT
 public:
  explicit AppLogoMark(QSize size = QSize(400, 200), QWidget* parent = nullptr);
  // The asset path shown for the current theme.
  QString assetPath() const;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zk
