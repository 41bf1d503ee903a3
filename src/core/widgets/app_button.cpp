/*
 * Draws a push button in three variants and runs a stored callback when it is clicked. The
 * callback and the loading flag together decide whether the button is enabled, while the loading
 * and icon-busy flags share one spinner animation. Setters store their value and then ask for
 * whatever it affects: a new layout, a repaint or a new enabled state. Painting and the spinner's
 * repaint area both take their positions from the same layout calculation, so the two must stay in
 * step.
 */
#include "core/widgets/app_button.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"

namespace zk {

AppButton::AppButton(const QString& label, std::function<void()> onPressed, char16_t icon,
                     AppButtonVariant variant, bool isLoading, bool isFullWidth,
                     std::optional<QColor> backgroundColor, std::optional<QColor> foregroundColor,
                     QWidget* parent)
    : QAbstractButton(parent),
      icon_(icon),
      onPressed_(std::move(onPressed)),
      variant_(variant),
      loading_(isLoading),
      fullWidth_(isFullWidth),
      background_(backgroundColor),
      foreground_(foregroundColor) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFont(AppTheme::font(14, weight_));
  // Each turn repaints the indicator's square alone.
  connect(&spin_, &LoopWhileShown::changed, this,
          [this] { update(spinnerRect().toAlignedRect().adjusted(-1, -1, 1, 1)); });
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!loading_ && onPressed_) onPressed_();
  });
  // The signal is connected before this call, so a spinner that starts here already triggers
  // repaints.
  spin_.setWanted(loading_);
  applySizing();
  refreshEnabled();
}

void AppButton::setLabel(const QString& label) {
  setText(label);
  updateGeometry();
  update();
}

void AppButton::setIconCode(char16_t icon) {
  icon_ = icon;
  updateGeometry();
  update();
}

void AppButton::setOnPressed(std::function<void()> onPressed) {
  onPressed_ = std::move(onPressed);
  refreshEnabled();
}

void AppButton::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  // The spinner serves both flags: when loading ends while the icon is still busy, it keeps
  // turning.
  spin_.setWanted(loading_ || iconBusy_);
  refreshEnabled();
  update();
}

void AppButton::setColors(std::optional<QColor> background, std::optional<QColor> foreground) {
  background_ = background;
  foreground_ = foreground;
  update();
}

void AppButton::setBorder(std::optional<QColor> color, double width) {
  border_ = color;
  borderWidth_ = width;
  update();
}

void AppButton::setCornerRadius(double radius) {
  radius_ = radius;
  update();
}

void AppButton::setCaptionWeight(int weight) {
  weight_ = weight;
  // Size and weight are both passed each time, so the two caption setters can be called in either
  // order without undoing each other.
  setFont(AppTheme::font(captionSize_, weight_));
  updateGeometry();
}

void AppButton::setCaptionPixelSize(int size) {
  captionSize_ = size;
  setFont(AppTheme::font(captionSize_, weight_));
  updateGeometry();
}

void AppButton::setHorizontalPadding(int padding) {
  padding_ = padding;
  updateGeometry();
  update();
}

// Unlike loading, a busy icon leaves the button enabled and its caption visible; only the icon
// gives way to the arc.
void AppButton::setIconBusy(bool busy) {
  if (iconBusy_ == busy) return;
  iconBusy_ = busy;
  spin_.setWanted(loading_ || iconBusy_);
  update();
}

void AppButton::setButtonHeight(int height) {
  height_ = height;
  applySizing();
}

// Recomputed whenever the callback or the loading state changes, so a direct setEnabled call from
// outside lasts only until then. An empty callback leaves the button disabled.
void AppButton::refreshEnabled() { setEnabled(onPressed_ && !loading_); }

void AppButton::applySizing() {
  if (fullWidth_) {
    // Expanding lets a layout squeeze the button below its size hint, down to minimumSizeHint, and
    // the caption is then elided. The Minimum policy below treats the hint as the smallest width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height_);
  } else {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setMinimumHeight(height_);
  }
  updateGeometry();
}

QSize AppButton::sizeHint() const {
  const QFontMetrics fm(font());
  int content = 0;
  if (icon_) content += 18;
  if (!text().isEmpty()) content += (icon_ ? 8 : 0) + fm.horizontalAdvance(text());
  // With an icon, a 60 px caption and 16 px padding this gives 18 + 8 + 60 + 32 + 2 = 120.
  // content() then finds 64 px of room for the caption, so it is not elided at this width.
  return {content + 2 * horizontalPadding() + 2, height_};
}

QSize AppButton::minimumSizeHint() const {
  return {icon_ ? 18 + 2 * horizontalPadding() : 2 * horizontalPadding(), height_};
}

void AppButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void AppButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

AppButton::Content AppButton::content() const {
  Content c;
  const QFontMetrics fm(font());
  const int avail = width() - 2 * horizontalPadding();
  if (!text().isEmpty()) {
    // 26 is the 18 px icon plus its 8 px gap. The room can turn negative in a very narrow button,
    // hence the clamp on the next line.
    const int room = avail - (icon_ ? 26 : 0) + 2;
    c.label = fm.elidedText(text(), Qt::ElideRight, std::max(0, room));
    c.textWidth = fm.horizontalAdvance(c.label);
  }
  // The gap counts only when some caption is left beside the icon, so an icon alone is centred
  // exactly.
  const int contentW = (icon_ ? 18 : 0) + (icon_ && c.textWidth ? 8 : 0) + c.textWidth;
  c.left = (width() - contentW) / 2.0;
  return c;
}

QRectF AppButton::spinnerRect() const {
  // Loading replaces the whole content, so its 18 px arc sits in the middle of the button. A busy
  // icon gets a 14 px arc, inset by 2 px to centre it in the 18 px icon slot.
  if (loading_) return QRectF(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
  return QRectF(content().left + 2, (height() - 14) / 2.0, 14, 14);
}

void AppButton::paintEvent(QPaintEvent*) {
  // Colours are looked up on each paint rather than stored, so a repaint is enough to pick up a
  // changed theme.
  const AppThemeExtension t = appThemeTokens();
  const AppColorScheme& s = appColorScheme();
  QColor bg = Qt::transparent;
  QColor fg;
  std::optional<QColor> outline = border_;
  double outlineWidth = borderWidth_;
  const bool disabled = !isEnabled();
  switch (variant_) {
    case AppButtonVariant::primary:
      bg = background_.value_or(t.primaryOrange);
      fg = foreground_.value_or(s.onPrimaryOrange());
      // A loading button is disabled as well, but it keeps its normal colours; the grey look is
      // for a button that cannot be pressed for another reason, and it overrides custom colours.
      if (disabled && !loading_) {
        bg = s.disabledFill();
        fg = t.textSecondary;
      }
      break;
    case AppButtonVariant::secondary:
      bg = background_.value_or(QColor(Qt::transparent));
      fg = foreground_.value_or(t.primary);
      // A border given through setBorder wins. Otherwise the outline takes the custom foreground
      // at 1.5 px, or the theme's border colour at 1 px.
      if (!outline) {
        outline = foreground_ ? *foreground_ : t.border;
        outlineWidth = foreground_ ? 1.5 : 1.0;
      }
      if (disabled && !loading_) fg = t.textSecondary;
      break;
    case AppButtonVariant::text:
      bg = background_.value_or(QColor(Qt::transparent));
      fg = foreground_.value_or(t.primary);
      if (disabled && !loading_) fg = t.textSecondary;
      break;
  }

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half of a 1.5 px outline falls outside its path, so this inset keeps the stroke within the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  QPainterPath path;
  path.addRoundedRect(box, radius_, radius_);
  p.fillPath(path, bg);
  // The tint uses the foreground colour, so it shows on filled and transparent variants alike;
  // pressing gives a stronger tint than hovering.
  if (!disabled && (hovered_ || isDown())) p.fillPath(path, withOpacity(fg, isDown() ? 0.12 : 0.08));
  if (outline) {
    p.setPen(QPen(*outline, outlineWidth));
    p.drawPath(path);
  }
  if (hasFocus()) {
    p.setPen(QPen(withOpacity(t.primary, 0.6), 2));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius_ - 1, radius_ - 1);
  }

  if (loading_) {
    CircularProgress::paintArc(p, spinnerRect(), 2, fg, spin_.value());
    return;
  }
  const Content c = content();
  const QString& label = c.label;
  const int textW = c.textWidth;
  double x = c.left;
  if (icon_ && iconBusy_) {
    CircularProgress::paintArc(p, spinnerRect(), 2, fg, spin_.value());
    // The arc advances by the same 18 px slot as the icon, so the caption does not shift when the
    // busy state changes.
    x += 18 + (textW ? 8 : 0);
  } else if (icon_) {
    paintMaterialIcon(p, QRectF(x, (height() - 18) / 2.0, 18, 18), icon_, fg, 18);
    x += 18 + (textW ? 8 : 0);
  }
  if (textW) {
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
  }
}

}  // namespace zk
