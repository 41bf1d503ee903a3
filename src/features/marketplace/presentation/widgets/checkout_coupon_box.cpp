/*
 * Draws the coupon card in two steps: the constructor builds the frame and header once, and each
 * setState call empties content_ and fills it again from the state it is given. Edits and taps go
 * out through three callbacks, and the card takes its next form only when the owner calls setState
 * again. The widgets in content_ are made anew each time, apart from the code field, which is set
 * aside before the clearing and put back when a code can be entered.
 */
#include "features/marketplace/presentation/widgets/checkout_coupon_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/widgets/app_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"

namespace zk {

namespace {

constexpr char16_t kCouponOffer = 0xe54e;

// The label has no parent yet; the layout it is added to gives it one. Long messages wrap instead
// of widening the card.
QLabel* couponLabel(const QString& text, int px, bool bold, const QColor& color, const QString& name = {}) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setPixelSize(px);
  f.setBold(bold);
  l->setFont(f);
  l->setWordWrap(true);
  l->setObjectName(name);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
  return l;
}

}  // namespace

// An empty callback is allowed, as each one is tested before it is called. Below the header the
// card stays blank until the first setState.
CheckoutCouponBox::CheckoutCouponBox(std::function<void(const QString&)> onCouponCodeChanged,
                                     std::function<void()> onApply, std::function<void()> onRemove, QWidget* parent)
    : QFrame(parent),
      onCouponCodeChanged_(std::move(onCouponCodeChanged)),
      onApply_(std::move(onApply)),
      onRemove_(std::move(onRemove)) {
  setObjectName(QStringLiteral("checkoutCouponBox"));
  const AppThemeExtension t = appThemeTokens();
  // The rule names this frame by its id because QLabel is a QFrame too: a plain QFrame rule would
  // draw the border round the labels inside as well.
  setStyleSheet(QStringLiteral("QFrame#checkoutCouponBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(t.surface.name(), t.border.name()));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconLabel(kCouponOffer, 20, t.primary));
  head->addWidget(couponLabel(uiText("Coupons"), 16, true, t.textPrimary), 1);
  col->addLayout(head);
  content_ = new QVBoxLayout;
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(8);
  col->addLayout(content_);
}

// A missing coupon gives an empty code and a missing calculation a saving of 0, so neither has to
// be there. The code is trimmed and put in capitals: " save10 " is shown as SAVE10.
QString CheckoutCouponBox::appliedText(const CheckoutCalculationState& state, const QString& currencyCode) {
  const QString code = state.appliedCoupon ? state.appliedCoupon->code.trimmed().toUpper() : QString();
  const double saving = state.calculationResult ? state.calculationResult->discountAmount : 0;
  return code + uiText(" applied. You save ") + CurrencyUtils::format(saving, currencyCode) + QStringLiteral(".");
}

void CheckoutCouponBox::setState(const CheckoutCalculationState& state, bool isOnline, const QString& currencyCode) {
  const AppThemeExtension t = appThemeTokens();
  // The field is used again after the clearing, so it is kept a child of the box and named to the
  // clearing call. field_ is null until the entry form is first shown.
  if (field_) field_->setParent(this);
  clearLayoutItems(content_, field_);
  // Left visible without a place in the layout, the field would lie over the disabled line or the
  // coupon strip. The entry branch shows it again.
  if (field_) field_->hide();

  // A state without settings counts as coupons off. This test comes first, so even an applied
  // coupon gets no strip while coupons are off.
  const bool couponsOn = state.settings && state.settings->couponsEnabled;
  if (!couponsOn) {
    content_->addWidget(couponLabel(uiText("Coupons are disabled for this wholesaler."), 13, false, t.textSecondary,
                                    QStringLiteral("checkoutCouponsDisabled")));
  } else if (!state.appliedCoupon) {
    if (!field_) {
      auto* field = new SellerFormattedLineEdit(state.couponCode, FieldInputFormatters::couponCode());
      field->setObjectName(QStringLiteral("checkoutCouponField"));
      field->setPlaceholderText(uiText("Enter coupon code"));
      // The field's own formatter has run by the time this one reads the text.
      connect(field, &QLineEdit::textEdited, this, [this, field] {
        if (onCouponCodeChanged_) onCouponCodeChanged_(field->text());
      });
      field_ = field;
    }
    // Setting equal text would still throw the cursor to the end in the middle of typing, hence
    // the comparison. setText does not emit textEdited, so the owner is not called back for its
    // own value.
    if (field_->text() != state.couponCode) field_->setText(state.couponCode);
    // Being offline or having an apply under way locks the field and the button together, so the
    // code cannot change under a running request.
    const bool editable = isOnline && !state.isApplyingCoupon;
    field_->setEnabled(editable);
    field_->show();
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(field_, 1);
    auto* apply = new AppButton(uiText("Apply"), [this] {
      if (onApply_) onApply_();
    }, 0, AppButtonVariant::secondary, state.isApplyingCoupon);
    apply->setObjectName(QStringLiteral("checkoutApplyCoupon"));
    apply->setEnabled(editable);
    row->addWidget(apply);
    content_->addLayout(row);
  } else {
    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("checkoutAppliedCoupon"));
    strip->setStyleSheet(QStringLiteral("QFrame#checkoutAppliedCoupon { background: %1; border: 1px solid %2; border-radius: 10px; }")
                             .arg(withOpacity(t.success, 0.10).name(QColor::HexArgb), withOpacity(t.success, 0.45).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(new IconLabel(MaterialIcons::checkCircle, 20, t.success), 0, Qt::AlignVCenter);
    row->addWidget(couponLabel(appliedText(state, currencyCode), 13, true, t.success, QStringLiteral("checkoutAppliedText")), 1);
    // Removing works offline too: it only changes the checkout on this device.
    auto* remove = new AppButton(uiText("Remove"), [this] {
      if (onRemove_) onRemove_();
    }, 0, AppButtonVariant::text);
    remove->setObjectName(QStringLiteral("checkoutRemoveCoupon"));
    row->addWidget(remove);
    content_->addWidget(strip);
  }
  // Translated here because the coupon message is translated before it is compared with this line.
  // The message is dropped only when offline and equal; online, the same words would be shown.
  const QString offlineLine = uiText("Go online to apply coupons.");
  if (!isOnline)
    content_->addWidget(couponLabel(offlineLine, 12, false, t.warning, QStringLiteral("checkoutCouponOffline")));
  // The controller says the same when the device went offline under the tap: once is enough.
  if (state.couponMessage && !(!isOnline && uiText(*state.couponMessage) == offlineLine))
    content_->addWidget(couponLabel(uiText(*state.couponMessage), 12, false, state.appliedCoupon ? t.success : t.error,
                                    QStringLiteral("checkoutCouponMessage")));
}

}  // namespace zk
