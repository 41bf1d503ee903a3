/*
 * Loads a picture from a link and paints it clipped to rounded corners, or a placeholder in its
 * stead. setSource handles empty and local links at once and sends others through a coroutine that
 * reports back later. The status drives both painting and the signal, and a generation counter
 * ties a late answer to the request that asked for it.
 */
#include "core/widgets/stored_image.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <qcorotask.h>

#include "core/services/network_image_cache.h"
#include "core/widgets/material_icon.h"

namespace zk {

namespace {

// The parameters are taken by value so the coroutine's frame keeps the cache and callback alive
// across the wait, even if the widget dies. Without a cache the callback gets no bytes at once,
// which ends in failed.
QCoro::Task<void> loadStoredImage(QPointer<StoredImage> self, std::shared_ptr<NetworkImageCache> images, QUrl url,
                                  std::function<void(std::optional<QByteArray>)> done) {
  std::optional<QByteArray> bytes;
  if (images) bytes = co_await images->fetch(url);
  if (self) done(std::move(bytes));
}

}  // namespace

StoredImage::StoredImage(std::shared_ptr<NetworkImageCache> images, char16_t fallbackIcon, QWidget* parent)
    : QWidget(parent), images_(std::move(images)), fallbackIcon_(fallbackIcon) {
  setObjectName(QStringLiteral("storedImage"));
}

StoredImage::~StoredImage() = default;

void StoredImage::setCornerRadius(int radius) {
  radius_ = radius;
  update();
}

void StoredImage::setScaledToFit(bool fit) {
  fit_ = fit;
  update();
}

void StoredImage::setStatus(Status status) {
  status_ = status;
  update();
  Q_EMIT statusChanged(status);
}

void StoredImage::setSource(const QString& link) {
  source_ = link.trimmed();
  pixmap_ = QPixmap();
  // Counted up before any early return, so a fetch still running cannot fill a widget since
  // emptied or given a local file.
  const int generation = ++generation_;
  if (source_.isEmpty()) {
    setStatus(Status::empty);
    return;
  }
  const QUrl url(source_);
  if (url.isLocalFile()) {
    // A stored file is read here and now, only when it is one of the file storage's own.
    const std::optional<QByteArray> bytes = images_ ? images_->readStorageFile(url) : std::nullopt;
    QPixmap pixmap;
    const bool shown = bytes && pixmap.loadFromData(*bytes);
    if (shown) pixmap_ = pixmap;
    setStatus(shown ? Status::shown : Status::failed);
    return;
  }
  setStatus(Status::loading);
  QPointer<StoredImage> self(this);
  loadStoredImage(self, images_, url, [self, generation](std::optional<QByteArray> bytes) {
    // If link A is request 1 and link B request 2, A's late answer finds the counter at 2 and is
    // dropped.
    if (!self || generation != self->generation_) return;
    QPixmap pixmap;
    if (bytes && pixmap.loadFromData(*bytes)) {
      self->pixmap_ = pixmap;
      self->setStatus(Status::shown);
    } else {
      self->setStatus(Status::failed);
    }
  });
}

void StoredImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), radius_, radius_);
  p.setClipPath(clip);
  const QColor base = placeholderFill_.value_or(palette().color(QPalette::AlternateBase));
  if (status_ == Status::shown && !pixmap_.isNull()) {
    // In a 100 by 100 control, a 200 by 100 picture fits as 100 by 50 at y 25, or fills as 200 by
    // 100 at x -50 with the sides clipped.
    const QPixmap scaled = pixmap_.scaled(
        size(), fit_ ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    return;
  }
  p.fillRect(rect(), base);
  if (status_ == Status::loading) return;
  // Half the shorter side but at least 12: an 80 by 40 control gets 20, a 16 by 16 one 12.
  const int iconSize = std::max(12, std::min(width(), height()) / 2);
  paintMaterialIcon(p, QRectF(rect()), fallbackIcon_, placeholderIcon_.value_or(palette().color(QPalette::PlaceholderText)),
                    iconSize);
}

void StoredImage::setPlaceholderColors(const QColor& fill, const QColor& icon) {
  placeholderFill_ = fill;
  placeholderIcon_ = icon;
  update();
}

}  // namespace zk
