/*
 * Keeps one pixmap per object and reruns the caller's paint function when widget or theme differ
 * from it; the returned reference is to that member, so a later call can change its content.
 */
#include "core/widgets/cached_picture.h"

#include <QPainter>
#include <QWidget>

#include "core/theme/theme_controller.h"

namespace zk {

const QPixmap& CachedPicture::get(const QWidget& widget, bool opaque, const std::function<void(QPainter&)>& paint) {
  const qreal dpr = widget.devicePixelRatioF();
  const bool dark = appColorScheme().isDark();
  if (pixmap_.isNull() || pixmap_.deviceIndependentSize() != QSizeF(widget.size()) ||
      pixmap_.devicePixelRatio() != dpr || dark != dark_) {
    dark_ = dark;
    // Device pixels: 100 by 40 at ratio 1.5 gives 150 by 60.
    pixmap_ = QPixmap((QSizeF(widget.size()) * dpr).toSize());
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_.fill(opaque ? Qt::black : Qt::transparent);
    QPainter p(&pixmap_);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
  }
  return pixmap_;
}

}  // namespace zk
