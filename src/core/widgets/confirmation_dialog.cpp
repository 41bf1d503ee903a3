/*
 * Asks the user to pick one of several actions and hands the pick back through a coroutine. The
 * typed calls strip their actions to plain styles, the surface makes one button for each, and a
 * click sends that button's index through the overlay to the waiting coroutine, which maps it back
 * to a value. The index is the only link between button and answer, so styles, buttons and typed
 * actions must keep the same order. Window width is read once, on opening, and decides between
 * dialog and sheet.
 */
#include "core/widgets/confirmation_dialog.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/icon_badge.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

// The order of the checks is the priority. A given icon wins even when an action is destructive,
// and the accent then stays primary. A destructive "Discard" beside "Save draft" gives the warning
// icon, because the captions are looked at last. They are matched as parts of the label in lower
// case, before uiText is applied.
ConfirmationHeader confirmationHeader(const std::vector<ConfirmationActionStyle>& actions,
                                      std::optional<char16_t> headerIcon) {
  if (headerIcon) return {*headerIcon, false};
  for (const auto& a : actions) {
    if (a.destructive) return {MaterialIcons::warningAmber, true};
  }
  for (const auto& a : actions) {
    const QString lower = a.label.toLower();
    if (lower.contains(QLatin1String("draft")) || lower.contains(QLatin1String("save"))) {
      return {MaterialIcons::bookmarkBorder, false};
    }
  }
  return {MaterialIcons::infoOutline, false};
}

// Measures the whole window rather than the widget itself. A null context answers false, which
// leads to the bottom sheet.
bool isWideWindow(const QWidget* context) {
  const QWidget* w = context ? context->window() : nullptr;
  return w && w->width() > 1024;
}

namespace {

QString actionObjectName(const QString& label) {
  // simplified() trims the ends and joins runs of spaces, so "Save  Draft " becomes
  // confirmationAction_save_draft.
  return QStringLiteral("confirmationAction_") +
         label.toLower().simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
}

}  // namespace

ConfirmationDialog::ConfirmationDialog(const QString& title, const QString& message,
                                       std::vector<ConfirmationActionStyle> actions,
                                       std::optional<char16_t> headerIcon, bool asSheet,
                                       QWidget* parent)
    : QWidget(parent), sheet_(asSheet), header_(confirmationHeader(actions, headerIcon)) {
  setObjectName(asSheet ? QStringLiteral("confirmationSheet") : QStringLiteral("confirmationDialog"));
  // The corners outside the rounded shape drawn in paintEvent have to stay see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  if (!asSheet) setMaximumWidth(440);
  const AppThemeExtension t = appThemeTokens();
  const Qt::Alignment align = asSheet ? Qt::AlignHCenter : Qt::AlignLeft;

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  if (asSheet) {
    layout->setContentsMargins(24, 16, 24, 24);
    auto* handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setFixedSize(36, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;").arg(t.divider.name()));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
  } else {
    layout->setContentsMargins(24, 24, 24, 24);
  }

  const bool isError = header_.accentIsError;
  auto* badge = new IconBadge(
      header_.icon, 56, 28, 28,
      [isError](const AppThemeExtension& tk) { return isError ? tk.error : tk.primary; }, 0.12, this);
  badge->setObjectName(QStringLiteral("confirmationHeaderIcon"));
  auto* glow = new QGraphicsDropShadowEffect(badge);
  glow->setBlurRadius(16 + 8);
  glow->setOffset(0, 0);
  glow->setColor(withOpacity(badge->accentColor(), 0.12));
  badge->setGraphicsEffect(glow);
  layout->addWidget(badge, 0, align);
  layout->addSpacing(16);

  auto* titleLabel = new QLabel(uiText(title), this);
  titleLabel->setObjectName(QStringLiteral("confirmationTitle"));
  QFont tf = AppTheme::font(22, 800);
  tf.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
  titleLabel->setFont(tf);
  titleLabel->setStyleSheet(QStringLiteral("color:%1;").arg(t.textPrimary.name()));
  titleLabel->setWordWrap(true);
  titleLabel->setAlignment(align);
  layout->addWidget(titleLabel);
  layout->addSpacing(8);

  auto* messageLabel = new QLabel(uiText(message), this);
  messageLabel->setObjectName(QStringLiteral("confirmationMessage"));
  messageLabel->setFont(AppTheme::font(14, 400));
  messageLabel->setStyleSheet(QStringLiteral("color:%1;").arg(t.textSecondary.name()));
  messageLabel->setWordWrap(true);
  messageLabel->setAlignment(align);
  layout->addWidget(messageLabel);
  layout->addSpacing(32);

  QBoxLayout* row = asSheet ? static_cast<QBoxLayout*>(new QVBoxLayout)
                            : static_cast<QBoxLayout*>(new QHBoxLayout);
  row->setSpacing(8);
  // The stretch pushes the dialog's buttons to the right edge; the sheet stacks them instead, the
  // first action on top.
  if (!asSheet) row->addStretch();
  for (size_t i = 0; i < actions.size(); ++i) {
    const auto& a = actions[i];
    // i is captured by value, as each button must report its own position after the loop has
    // ended.
    auto* b = new AppButton(uiText(a.label), [this, i] { Q_EMIT actionChosen(static_cast<int>(i)); },
                            a.icon, AppButtonVariant::primary, false, asSheet);
    b->setObjectName(actionObjectName(a.label));
    b->setButtonHeight(asSheet ? 48 : 44);
    b->setCornerRadius(12);
    // isPrimary is tested first, so a destructive primary action is solid in the error colour and
    // only a secondary one gets the pale tint. The rest are transparent with a border.
    if (a.isPrimary) {
      b->setColors(a.destructive ? t.error : t.primary, QColor(Qt::white));
      b->setCaptionWeight(700);
    } else if (a.destructive) {
      b->setColors(withOpacity(t.error, 0.12), t.error);
      b->setCaptionWeight(600);
    } else {
      b->setColors(QColor(Qt::transparent), t.textSecondary);
      b->setBorder(t.border, 1.2);
      b->setCaptionWeight(600);
    }
    if (!asSheet) b->setFixedHeight(44);
    buttons_.push_back(b);
    row->addWidget(b);
  }
  layout->addLayout(row);

  auto* shadow = new QGraphicsDropShadowEffect(this);
  if (asSheet) {
    // The sheet sits at the bottom, so its shadow is shifted upwards. The alpha of 97 or 31 out of
    // 255 is about 38 % on a dark theme and 12 % on a light one.
    shadow->setBlurRadius(24);
    shadow->setOffset(0, -2);
    shadow->setColor(QColor(0, 0, 0, appColorScheme().isDark() ? 97 : 31));
  } else {
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 10);
    shadow->setColor(t.shadow);
  }
  setGraphicsEffect(shadow);
}

void ConfirmationDialog::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // With the half-pixel inset the one-pixel border, centred on the path, covers whole pixels and
  // is not cut at the edge.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (sheet_) {
    const double rad = 28;
    // One pixel past r.bottom() lies beyond the widget's edge, so the inset leaves no gap under
    // the sheet.
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + rad);
    // Angles run counter-clockwise from three o'clock: starting at 180 with a sweep of -90 goes
    // from the left side up to the top. For r at (0.5, 0.5) that is from (0.5, 28.5) to (28.5,
    // 0.5).
    path.arcTo(QRectF(r.left(), r.top(), 2 * rad, 2 * rad), 180, -90);
    path.lineTo(r.right() - rad, r.top());
    path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, 2 * rad), 90, -90);
    path.lineTo(r.right(), r.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, t.surface);
  } else {
    path.addRoundedRect(r, 20, 20);
    p.fillPath(path, t.surface);
    p.setPen(QPen(t.border, 1));
    p.drawPath(path);
  }
}

// title and message are references, which a coroutine may outlive; they are read only while the
// surface is built, before the co_await.
QCoro::Task<int> showConfirmationSurface(QWidget* context, const QString& title,
                                         const QString& message,
                                         std::vector<ConfirmationActionStyle> actions,
                                         std::optional<char16_t> headerIcon) {
  const bool wide = isWideWindow(context);
  auto* overlay = new ModalOverlay(
      context, wide ? ModalOverlay::Placement::center : ModalOverlay::Placement::bottom, true);
  auto* surface = new ConfirmationDialog(title, message, std::move(actions), headerIcon, !wide);
  // Connected before the overlay opens, so that no click can be missed. The emitted index becomes
  // the overlay's result.
  QObject::connect(surface, &ConfirmationDialog::actionChosen, overlay, &ModalOverlay::finish);
  overlay->setSurface(surface);
  overlay->open();
  co_return co_await overlay->waitForResult();
}

QCoro::Task<bool> showConfirmationDialog(QWidget* context, QString title, QString message,
                                         QString confirmLabel, QString cancelLabel,
                                         bool destructive) {
  // The fields are label, value, destructive, isPrimary and icon, by position. Cancel is never
  // marked destructive, so only the confirm button can take the error colour.
  std::vector<ConfirmationDialogAction<bool>> actions{
      {cancelLabel, false, false, false, MaterialIcons::close},
      {confirmLabel, true, destructive, true,
       destructive ? MaterialIcons::deleteOutline : MaterialIcons::check}};
  const std::optional<bool> answer =
      co_await showConfirmationActionDialog<bool>(context, title, message, std::move(actions));
  // Index 1 gives true and index 0 false; a dismissal gives no value and also ends as false. A
  // caller that must tell cancel from dismissal needs showConfirmationActionDialog.
  co_return answer.value_or(false);
}

}  // namespace zk
