/*
 * Builds the themed cards, labels and buttons of the printing screens and paints two small custom
 * widgets. The factory functions create their widget under the given parent, so Qt's parent
 * ownership frees it. ChoiceCard holds its state in flags, colours and an animated border width; a
 * setter changes these and asks for a repaint, and paintEvent turns them into fill and outline.
 */
#include "features/printing/presentation/widgets/printing_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/ui_text.h"

namespace zk {

QFrame* printingCard(QWidget* parent, int margin, int spacing) {
  auto* card = new QFrame(parent);
  setSurface(card, "card");
  card->setAttribute(Qt::WA_StyledBackground, true);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(spacing);
  return card;
}

QLabel* printingText(const QString& text, const AppTextStyle& style, QWidget* parent, bool translate) {
  auto* label = new QLabel(translate ? uiText(text) : text, parent);
  setTextStyle(label, style);
  label->setWordWrap(true);
  return label;
}

AppButton* printingOutlinedButton(const QString& label, char16_t icon, std::function<void()> onPressed,
                                  QWidget* parent) {
  auto* button = new AppButton(uiText(label), std::move(onPressed), icon, AppButtonVariant::secondary, false, false,
                               std::nullopt, std::nullopt, parent);
  button->setButtonHeight(40);
  button->setCaptionPixelSize(14);
  return button;
}

AppButton* printingTextButton(const QString& label, char16_t icon, std::function<void()> onPressed, QWidget* parent) {
  auto* button = new AppButton(uiText(label), std::move(onPressed), icon, AppButtonVariant::text, false, false,
                               std::nullopt, std::nullopt, parent);
  button->setButtonHeight(36);
  button->setCaptionPixelSize(14);
  return button;
}

ChoiceCard::ChoiceCard(std::function<void()> onClicked, QWidget* parent)
    : QFrame(parent), onClicked_(std::move(onClicked)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover, true);
  animation_.setDuration(180);
  QObject::connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    borderWidth_ = v.toDouble();
    update();
  });
}

void ChoiceCard::setSelected(bool selected) {
  // Setting the state the card already has snaps the border to its resting width. While an
  // animation runs the call goes on and restarts it from the current width.
  if (selected == selected_ && animation_.state() != QAbstractAnimation::Running) {
    borderWidth_ = selected ? 2.0 : 1.0;
    update();
    return;
  }
  selected_ = selected;
  animation_.stop();
  // Starting at the width now drawn keeps the border from jumping when a change is reversed
  // halfway.
  animation_.setStartValue(borderWidth_);
  animation_.setEndValue(selected ? 2.0 : 1.0);
  playAppAnimation(animation_);
}

void ChoiceCard::setMuted(bool muted) {
  muted_ = muted;
  update();
}

void ChoiceCard::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so the box shrinks by half the border width; otherwise the outer
  // half would be clipped.
  const QRectF box = QRectF(rect()).adjusted(borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  QColor fill = fill_.isValid() ? fill_ : (selected_ ? withOpacity(accent_, 0.06) : t.surface);
  // Muting wins over both a set fill and the selected tint.
  if (muted_) fill = t.surfaceVariant;
  p.fillPath(path, fill);
  const QColor border = selected_ ? accent_ : t.border;
  p.setPen(QPen(border, borderWidth_));
  p.drawPath(path);
}

void ChoiceCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled() && onClicked_) {
    onClicked_();
    return;
  }
  QFrame::mouseReleaseEvent(e);
}

StrengthMark::StrengthMark(int filled, QColor color, QWidget* parent)
    : QWidget(parent), filled_(filled), color_(std::move(color)) {
  // Three bars of 3 pixels and two gaps of 2 make 13, which fits the step of 5 in paintEvent: the
  // last bar runs from 10 to 13.
  setFixedSize(3 * 3 + 2 * 2, 14);
}

void StrengthMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int heights[] = {6, 10, 14};
  for (int i = 0; i < 3; ++i) {
    const QRectF bar(i * 5, height() - heights[i], 3, heights[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(i < filled_ ? color_ : appThemeTokens().border);
    p.drawRoundedRect(bar, 1, 1);
  }
}

}  // namespace zk
