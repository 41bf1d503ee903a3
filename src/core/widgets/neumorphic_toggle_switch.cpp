/*
 * Draws an animated on-off switch whose value belongs to its owner. A click or key only calls
 * onChanged_ with the opposite value; the switch moves when the owner answers with setValue. That
 * runs anim_, which feeds progress_, and thumb place, colours and label opacities are all derived
 * from progress_ at paint time.
 */
#include "core/widgets/neumorphic_toggle_switch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// Maps t to 0..1 within a window of the animation and applies the curve there. For t = 0.7 in
// 0.4..1.0 the curve gets 0.5, and InQuad returns 0.25.
double interval(double t, double begin, double end, const QEasingCurve& curve) {
  if (t <= begin) return 0;
  if (t >= end) return 1;
  return curve.valueForProgress((t - begin) / (end - begin));
}

}  // namespace

NeumorphicToggleSwitch::NeumorphicToggleSwitch(bool value, std::function<void(bool)> onChanged,
                                               bool isCompact, bool enabled, QWidget* parent)
    : QWidget(parent),
      value_(value),
      onChanged_(std::move(onChanged)),
      compact_(isCompact),
      enabled_(enabled),
      progress_(value ? 1.0 : 0.0) {
  setObjectName(QStringLiteral("neumorphicToggleSwitch"));
  setFixedSize(compact_ ? QSize(52, 28) : QSize(62, 32));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  anim_.setDuration(300);
  connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double p = v.toDouble();
    if (p == progress_) return;
    progress_ = p;
    update();
  });
}

void NeumorphicToggleSwitch::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  forward_ = value;
  anim_.stop();
  // Starting from the current progress lets a change in mid-run turn back without a jump in
  // progress_. The time shrinks with the distance: from 0.25 back to 0 takes 75 ms instead of 300.
  anim_.setStartValue(progress_);
  anim_.setEndValue(value ? 1.0 : 0.0);
  anim_.setDuration(static_cast<int>(300 * std::abs((value ? 1.0 : 0.0) - progress_)));
  playAppAnimation(anim_);
}

void NeumorphicToggleSwitch::setOnChanged(std::function<void(bool)> onChanged) {
  onChanged_ = std::move(onChanged);
  setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void NeumorphicToggleSwitch::setSwitchEnabled(bool enabled) {
  enabled_ = enabled;
  setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

double NeumorphicToggleSwitch::position() const {
  // Ease-out-back going on (a slight overshoot), ease-in-out going off.
  static const QEasingCurve outBack(QEasingCurve::OutBack);
  static const QEasingCurve inOut(QEasingCurve::InOutCubic);
  // Both curves give 0 at 0 and 1 at 1, so the choice matters only while moving. OutBack exceeds 1
  // on the way, and callers must accept that.
  return forward_ ? outBack.valueForProgress(progress_) : inOut.valueForProgress(progress_);
}

// Keeps 3 px around the thumb. At 62 x 32 the thumb is 26 wide and travels 30, from 3 to 33; the
// compact 52 x 28 one is 22 wide and goes from 3 to 27.
double NeumorphicToggleSwitch::thumbLeft() const {
  const double w = width();
  const double d = height() - 6;
  return 3 + position() * (w - d - 6);
}

double NeumorphicToggleSwitch::onLabelOpacity() const {
  return compact_ ? 0 : interval(progress_, 0.4, 1.0, QEasingCurve(QEasingCurve::InQuad));
}

// The labels cross over between 0.4 and 0.6: at 0.5 both stand near 0.03, so they are hardly ever
// seen together.
double NeumorphicToggleSwitch::offLabelOpacity() const {
  return compact_ ? 0 : 1 - interval(progress_, 0.0, 0.6, QEasingCurve(QEasingCurve::OutQuad));
}

QSize NeumorphicToggleSwitch::sizeHint() const {
  return compact_ ? QSize(52, 28) : QSize(62, 32);
}

void NeumorphicToggleSwitch::requestToggle() {
  // isInteractive() also proves that onChanged_ is set; calling an empty std::function would
  // throw.
  if (isInteractive()) onChanged_(!value_);
}

void NeumorphicToggleSwitch::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) requestToggle();
  // Accepted even when nothing was toggled, so that a parent such as NotificationSettingTile does
  // not take the same release as its own tap.
  e->accept();
}

void NeumorphicToggleSwitch::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    requestToggle();
    return;
  }
  QWidget::keyPressEvent(e);
}

void NeumorphicToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Later opacities multiply p.opacity() instead of replacing it, which keeps this dimming in the
  // track and labels.
  if (!isInteractive()) p.setOpacity(0.5);
  const double w = width();
  const double h = height();
  const double radius = h / 2;
  const double d = h - 6;
  const double pr = progress_;
  const QRectF track(0, 0, w, h);
  QPainterPath trackPath;
  trackPath.addRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);

  // Raised look: a dark shade to the lower right, a light one to the upper left.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 22));
  p.drawPath(trackPath.translated(1.2, 1.5));
  p.setBrush(QColor(255, 255, 255, 160));
  p.drawPath(trackPath.translated(-0.8, -0.8));
  p.restore();

  const QColor offColor = isInteractive() ? QColor(0xE8, 0xEC, 0xF1) : QColor(0xF0, 0xF0, 0xF0);
  QLinearGradient on(track.topLeft(), track.topRight());
  on.setColorAt(0, QColor(0xFF, 0x8A, 0x00));
  on.setColorAt(1, QColor(0xFF, 0x5E, 0x00));
  if (pr >= 0.99) {
    p.fillPath(trackPath, on);
  } else {
    p.fillPath(trackPath, offColor);
    if (pr > 0.01) {
      p.save();
      p.setOpacity(p.opacity() * pr);
      p.fillPath(trackPath, on);
      p.restore();
    } else {
      // A faint inner shade over the top half.
      QLinearGradient shade(0, 0, 0, h / 2);
      // This branch runs only up to progress 0.01, so the factor stays positive; at rest the alpha
      // is 15.
      shade.setColorAt(0, QColor(0, 0, 0, static_cast<int>(255 * 0.06 * (1 - 2 * pr))));
      shade.setColorAt(1, QColor(0, 0, 0, 0));
      p.save();
      p.setClipPath(trackPath);
      p.fillRect(QRectF(0, 0, w, h / 2), shade);
      p.restore();
    }
  }

  if (!compact_) {
    QFont onFont = AppTheme::font(10, 800);
    onFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    QFont offFont = AppTheme::font(10, 800);
    // Pixel sizes in QFont are whole numbers, so 9.5 px is given as 7.125 points, the same size at
    // 96 dpi.
    offFont.setPointSizeF(9.5 * 72.0 / 96.0);
    offFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    p.save();
    p.setOpacity(p.opacity() * onLabelOpacity());
    p.setFont(onFont);
    // A soft copy 0.8 px lower goes first, and the label proper is drawn over it.
    p.setPen(QColor(0xFF, 0x5E, 0x00, 70));
    p.drawText(QRectF(10, 0.8, w / 2, h), Qt::AlignVCenter | Qt::AlignLeft, uiText("ON"));
    p.setPen(Qt::white);
    p.drawText(QRectF(10, 0, w / 2, h), Qt::AlignVCenter | Qt::AlignLeft, uiText("ON"));
    p.restore();
    p.save();
    p.setOpacity(p.opacity() * offLabelOpacity());
    p.setFont(offFont);
    p.setPen(QColor(255, 255, 255, 180));
    // The box ends 8 px before the right edge, at 54 on a 62 px switch.
    p.drawText(QRectF(w / 2 - 8, 0.8, w / 2, h), Qt::AlignVCenter | Qt::AlignRight, uiText("OFF"));
    p.setPen(QColor(0x94, 0xA3, 0xB8));
    p.drawText(QRectF(w / 2 - 8, 0, w / 2, h), Qt::AlignVCenter | Qt::AlignRight, uiText("OFF"));
    p.restore();
  }

  // Taken from the raw progress, not from position(), so the overshoot does not affect the
  // colours.
  const bool lit = pr > 0.5;
  const QRectF thumb(thumbLeft(), 3, d, d);
  p.setPen(Qt::NoPen);
  p.setBrush(lit ? QColor(0xFF, 0x5E, 0x00, 89) : QColor(0, 0, 0, 46));
  p.drawEllipse(thumb.translated(0, 1.5).adjusted(-0.5, -0.5, 0.5, 0.5));
  QLinearGradient sheen(thumb.topLeft(), thumb.bottomRight());
  sheen.setColorAt(0, Qt::white);
  sheen.setColorAt(1, QColor(0xF8, 0xF9, 0xFA));
  p.setBrush(sheen);
  p.drawEllipse(thumb);
  const double dot = d * 0.45;
  p.setBrush(lit ? QColor(0xFF, 0x5E, 0x00, 60) : QColor(0x94, 0xA3, 0xB8, 60));
  p.drawEllipse(QRectF(thumb.center().x() - dot / 2, thumb.center().y() - dot / 2, dot, dot));
}

}  // namespace zk
