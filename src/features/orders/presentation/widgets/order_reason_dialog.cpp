/*
 * Builds the dialog that collects one reason and the coroutine that shows it in a modal overlay
 * and waits for the answer. A tapped tile goes through choose(), which stores the selection, and
 * the confirm button goes through onConfirm(), which asks submit() for either a result or an
 * error. An error stays in the dialog; a result leaves through the confirmed signal, which
 * showOrderReasonDialog() turns into the value it returns. Cancelling and rejecting share all of
 * this and differ only in their texts() and its reasonRequired flag.
 */
#include "features/orders/presentation/widgets/order_reason_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "features/orders/presentation/widgets/order_ui.h"

namespace zk {

namespace {
// Doubles as list entry and as key: choose() and submit() compare the selection with it, so a list
// gets the free text field only by containing this same text.
const QString kOther = QStringLiteral("Other");
// Shared by the cut while typing and by the length check in submit(); the two must agree.
constexpr int kReasonLimit = 500;
}  // namespace

ReasonOptionTile::ReasonOptionTile(const QString& reason, QWidget* parent) : QWidget(parent), reason_(reason) {
  setObjectName(QStringLiteral("reasonOption"));
  setAccessibleName(reason);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(40);
}

void ReasonOptionTile::setSelected(bool selected) {
  selected_ = selected;
  update();
}

void ReasonOptionTile::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 20 px circle centred on the row: at the minimum height of 40 it spans y 10 to 30. The filled
  // dot below is inset by 5 on each side, so it is 10 px wide.
  const QRectF mark(2, height() / 2.0 - 10, 20, 20);
  p.setPen(QPen(selected_ ? t.primary : t.border, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(mark);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.primary);
    p.drawEllipse(mark.adjusted(5, 5, -5, -5));
  }
  p.setPen(t.textPrimary);
  p.setFont(AppTheme::font(14, selected_ ? 600 : 400));
  // The reason is translated only when painted. reason_ keeps the English text, which choose() and
  // tile() compare.
  p.drawText(QRectF(34, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, uiText(reason_));
}

void ReasonOptionTile::mouseReleaseEvent(QMouseEvent*) { Q_EMIT tapped(); }

OrderReasonDialog::OrderReasonDialog(Texts texts, QWidget* parent) : QWidget(parent), texts_(std::move(texts)) {
  setObjectName(QStringLiteral("orderReasonDialog"));
  setMaximumWidth(460);
  // A QWidget subclass does not paint its style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  // The selector names this object, so the background and radius do not spread to the child
  // widgets.
  setStyleSheet(QStringLiteral("#orderReasonDialog { background: %1; border-radius: 16px; }")
                    .arg(appThemeTokens().surface.name()));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 20, 24, 16);
  outer->setSpacing(12);
  outer->addWidget(orderLabel(uiText(texts_.title), 20, 700));

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  content->setMaximumWidth(420);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(orderLabel(uiText(texts_.line), 14, 400, appThemeTokens().textSecondary, true));
  for (const QString& reason : texts_.reasons) {
    auto* tile = new ReasonOptionTile(reason);
    connect(tile, &ReasonOptionTile::tapped, this, [this, reason] { choose(reason); });
    column->addWidget(tile);
    tiles_.push_back(tile);
  }
  other_ = new QPlainTextEdit;
  other_->setObjectName(QStringLiteral("otherReasonField"));
  other_->setPlaceholderText(uiText(texts_.hint));
  other_->setFixedHeight(80);
  // Shown by choose() for "Other" only. Hiding it again does not clear it, so typed text is still
  // there when the user returns to "Other".
  other_->setVisible(false);
  connect(other_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = other_->toPlainText();
    // The field stops at 500 characters as the user sees them.
    if (text.size() > kReasonLimit) {
      QString cut = text.left(kReasonLimit);
      // If the 500th unit is the first half of a surrogate pair, it is dropped too, leaving 499
      // units instead of half a character.
      if (cut.size() && cut.back().isHighSurrogate()) cut.chop(1);
      // This emits textChanged again and re-enters the lambda with a text within the limit; that
      // inner call clears the error, so this one just returns.
      other_->setPlainText(cut);
      // setPlainText() puts the cursor back at the start, which would make the next keystroke land
      // there.
      other_->moveCursor(QTextCursor::End);
      return;
    }
    setError(std::nullopt);
  });
  column->addWidget(other_);
  error_ = orderLabel(QString(), 13, 500, appThemeTokens().error, true);
  error_->setObjectName(QStringLiteral("reasonError"));
  error_->setVisible(false);
  column->addWidget(error_);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  dismiss_ = new AppButton(uiText(texts_.dismissLabel), [this] { Q_EMIT dismissed(); }, 0, AppButtonVariant::text);
  dismiss_->setObjectName(QStringLiteral("dismissReasonButton"));
  confirm_ = new AppButton(uiText(texts_.confirmLabel), [this] { onConfirm(); }, 0, AppButtonVariant::primary);
  confirm_->setObjectName(QStringLiteral("confirmReasonButton"));
  buttons->addWidget(dismiss_);
  buttons->addWidget(confirm_);
  outer->addLayout(buttons);
}

// Expects the untranslated reason and returns null when no tile has it.
ReasonOptionTile* OrderReasonDialog::tile(const QString& reason) const {
  for (ReasonOptionTile* t : tiles_)
    if (t->reason() == reason) return t;
  return nullptr;
}

// Updates every tile, so the earlier choice loses its mark, and drops an error that belonged to
// that choice.
void OrderReasonDialog::choose(const QString& reason) {
  selected_ = reason;
  for (ReasonOptionTile* t : tiles_) t->setSelected(t->reason() == reason);
  other_->setVisible(reason == kOther);
  if (reason == kOther) other_->setFocus();
  setError(std::nullopt);
}

void OrderReasonDialog::setError(const std::optional<QString>& error) {
  error_->setText(error.value_or(QString()));
  // Hidden rather than just emptied, so that the label takes no room in the column.
  error_->setVisible(error.has_value());
}

// Changes nothing in the dialog, and sets exactly one of result and error. With the cancel texts,
// no selection gives an empty result, while "Other" with only spaces is trimmed to nothing and
// gives an error.
OrderReasonDialog::Outcome OrderReasonDialog::submit() const {
  if (!selected_) {
    if (texts_.reasonRequired) return {std::nullopt, uiText("Select a reason to reject this order.")};
    // An empty string, not nullopt: it means confirmed without a reason, and onConfirm()
    // dereferences the result.
    return {QString(), std::nullopt};
  }
  const QString text = *selected_ == kOther ? other_->toPlainText().trimmed() : *selected_;
  if (text.isEmpty())
    return {std::nullopt, texts_.reasonRequired ? uiText("Enter a reason to reject this order.")
                                                : uiText("Enter a reason or choose another option.")};
  const ValidationResult check = texts_.reasonRequired
                                     ? Validators::requiredTextLength(text, QStringLiteral("Reason"), kReasonLimit)
                                     : Validators::textLength(text, QStringLiteral("Reason"), kReasonLimit);
  if (check) return {std::nullopt, uiText(*check)};
  return {text, std::nullopt};
}

void OrderReasonDialog::onConfirm() {
  const Outcome outcome = submit();
  if (outcome.error) {
    setError(outcome.error);
    return;
  }
  // The dereference holds because submit() sets a result whenever it sets no error.
  Q_EMIT confirmed(*outcome.result);
}

QCoro::Task<std::optional<QString>> showOrderReasonDialog(QWidget* context, OrderReasonDialog::Texts texts) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  auto* dialog = new OrderReasonDialog(std::move(texts));
  // Shared by the signal handler and this coroutine, so the reason does not depend on the dialog's
  // lifetime.
  auto result = std::make_shared<std::optional<QString>>();
  QObject::connect(dialog, &OrderReasonDialog::confirmed, overlay, [overlay, result](const QString& reason) {
    *result = reason;
    // Comes after the reason is stored, because finishing is what lets the waiting coroutine go on
    // and read it.
    overlay->finish(1);
  });
  QObject::connect(dialog, &OrderReasonDialog::dismissed, overlay, [overlay] { overlay->finish(-1); });
  overlay->setSurface(dialog);
  overlay->open();
  const int code = co_await overlay->waitForResult();
  // Only code 1 carries a reason; dismissing with -1, or any other way of closing, returns none.
  if (code != 1) co_return std::nullopt;
  co_return *result;
}

// The values are positional and must follow the field order of Texts. The final false allows
// confirming with no tile selected.
OrderReasonDialog::Texts CancelOrderDialog::texts() {
  return {QStringLiteral("Cancel order"),
          QStringLiteral("You can share a reason with the wholesaler."),
          QStringLiteral("Optional cancellation reason"),
          QStringLiteral("Keep Order"),
          QStringLiteral("Cancel Order"),
          {QStringLiteral("Ordered by mistake"), QStringLiteral("No longer needed"), QStringLiteral("Wrong items selected"),
           QStringLiteral("Need to change order"), kOther},
          false};
}

QCoro::Task<std::optional<QString>> CancelOrderDialog::show(QWidget* context) {
  return showOrderReasonDialog(context, texts());
}

// Here "Cancel" is the dismiss label and "Reject Order" confirms. The final true makes submit()
// refuse a missing selection.
OrderReasonDialog::Texts RejectOrderDialog::texts() {
  return {QStringLiteral("Reject order"),
          QStringLiteral("Select a reason to share with the retailer."),
          QStringLiteral("Tell the retailer why this order is rejected"),
          QStringLiteral("Cancel"),
          QStringLiteral("Reject Order"),
          {QStringLiteral("Out of stock"), QStringLiteral("Delivery not available"), QStringLiteral("Price changed"),
           QStringLiteral("Order quantity not available"), QStringLiteral("Business unavailable"), kOther},
          true};
}

QCoro::Task<std::optional<QString>> RejectOrderDialog::show(QWidget* context) {
  return showOrderReasonDialog(context, texts());
}

}  // namespace zk
