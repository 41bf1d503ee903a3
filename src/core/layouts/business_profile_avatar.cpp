/*
 * Draws a round avatar that shows a business's initial until its logo has loaded, then fades the
 * logo in. setBusiness() stores the link and hands it to a StoredImage child, whose status changes
 * come back through followImage(), which switches between initial and logo. Changing the image
 * cache replaces that child and loads the stored link again.
 */
#include "core/layouts/business_profile_avatar.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTextBoundaryFinder>

#include "core/theme/app_theme.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

const QColor kAvatarInk(0x0D47A1);
const QColor kAvatarTint(0xE3F2FD);
constexpr int kLogoFadeMs = 150;
// The image sits inside the border, so the thin ring stays whole around it.
constexpr int kLogoInset = 1;

}  // namespace

// Blank text gives "S"; " anna " gives "A".
QString avatarInitialOf(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("S");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  // Cuts at a grapheme boundary, so an emoji or a letter with a combining accent stays whole.
  const qsizetype end = graphemes.toNextBoundary();
  return trimmed.left(end > 0 ? end : 1).toUpper();
}

BusinessProfileAvatar::BusinessProfileAvatar(std::shared_ptr<NetworkImageCache> images, QWidget* parent)
    : QWidget(parent), images_(std::move(images)), fallback_(new QLabel(this)) {
  setObjectName(QStringLiteral("businessProfileAvatar"));
  setFixedSize(kRadius * 2, kRadius * 2);
  fallback_->setObjectName(QStringLiteral("businessAvatarInitial"));
  fallback_->setGeometry(rect());
  fallback_->setAlignment(Qt::AlignCenter);
  setLabelLook(fallback_, kAvatarInk, 20, 700);
  fallback_->setText(avatarInitialOf({}));
  makeImage();
  setAccessibleName(uiText("Business initial"));
}

void BusinessProfileAvatar::makeImage() {
  // Stopped first, since the animation drives an opacity effect that the image owns and that is
  // deleted with it.
  if (fade_) fade_->stop();
  delete image_;
  image_ = new StoredImage(images_, MaterialIcons::storefront, this);
  image_->setObjectName(QStringLiteral("businessLogoImage"));
  image_->setGeometry(rect().adjusted(kLogoInset, kLogoInset, -kLogoInset, -kLogoInset));
  image_->setCornerRadius(kRadius - kLogoInset);
  image_->setScaledToFit(true);
  image_->hide();
  connect(image_, &StoredImage::statusChanged, this, &BusinessProfileAvatar::followImage);
}

// The new image starts hidden and without a source, so the initial returns until the stored link
// has loaded through the new cache.
void BusinessProfileAvatar::setImageCache(std::shared_ptr<NetworkImageCache> images) {
  if (images == images_) return;
  images_ = std::move(images);
  makeImage();
  fallback_->show();
  image_->setSource(link_);
}

// The initial is updated before the early return, because the name can change while the link stays
// the same.
void BusinessProfileAvatar::setBusiness(const QString& logoLink, const QString& fallbackText) {
  fallback_->setText(avatarInitialOf(fallbackText));
  const QString link = logoLink.trimmed();
  if (link == link_) return;
  // Stored before setSource(), so a status change arriving during that call finds the new link in
  // place.
  link_ = link;
  setAccessibleName(uiText(hasLogo() ? QStringLiteral("Business logo") : QStringLiteral("Business initial")));
  image_->setAccessibleName(hasLogo() ? accessibleName() : QString());
  update();
  image_->setSource(link_);
}

// True from the start of the fade, and false while the logo is still loading.
bool BusinessProfileAvatar::showsLogo() const { return !image_->isHidden(); }

QString BusinessProfileAvatar::initial() const { return fallback_->text(); }

void BusinessProfileAvatar::followImage() {
  const bool shown = hasLogo() && image_->status() == StoredImage::Status::shown;
  fallback_->setVisible(!shown);
  // A status change in mid-fade ends the running animation; a new fade then starts from zero with
  // a fresh effect, and setGraphicsEffect() deletes the old one.
  if (fade_) fade_->stop();
  if (!shown) {
    image_->hide();
    return;
  }
  // The logo fades in over the initial's circle once it has loaded.
  auto* effect = new QGraphicsOpacityEffect(image_);
  effect->setOpacity(0);
  image_->setGraphicsEffect(effect);
  image_->show();
  fade_ = new QPropertyAnimation(effect, "opacity", this);
  fade_->setDuration(kLogoFadeMs);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  // Dropping the effect lets the image paint directly again. The image is captured by value and is
  // also the connection's context, so a replaced image is never touched.
  connect(fade_, &QPropertyAnimation::finished, image_, [image = image_] { image->setGraphicsEffect(nullptr); });
  playAppAnimation(*fade_, QAbstractAnimation::DeleteWhenStopped);
}

void BusinessProfileAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor ring = kAvatarInk;
  ring.setAlphaF(0.14);
  p.setPen(QPen(ring, 1));
  // Depends on having a logo, not on its being loaded, so the circle is already white while the
  // initial is still showing.
  p.setBrush(hasLogo() ? QColor(Qt::white) : kAvatarTint);
  p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace zk
