/*
 * Collects one bill line that has no product behind it and hands it to a callback. show() puts the
 * dialog on an overlay and waits; submit() checks the fields, builds a ManualItemInput, passes it
 * to onAdd_ and emits closeRequested. That signal finishes the overlay, which resumes show(). The
 * item travels through the callback and not through the overlay's result, so adding and cancelling
 * look the same to whoever awaits show().
 */
#include "features/fast_bill/presentation/widgets/add_manual_item_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/bill_widgets.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// Adapts a formatter list to the before/after text form that AppTextField takes. Plain strings
// carry no cursor, so both values are given one at the end. The list is moved into the lambda,
// which then owns it for as long as the field keeps the lambda.
AppTextField::InputFormatter manualItemKeystrokes(TextInputFormatterList formatters) {
  return [formatters = std::move(formatters)](const QString& before, const QString& after) {
    return applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(before),
                                    TextEditingValue::withCursorAtEnd(after))
        .text;
  };
}

AppTextField* manualItemField(const QString& objectName, const QString& label, const QString& hint,
                              AppTextField::Validator rule, TextInputFormatterList formatters, QWidget* parent) {
  // The whole list goes in as one AppTextField formatter, so its members run together in a single
  // applyTextInputFormatters call.
  std::vector<AppTextField::InputFormatter> list{manualItemKeystrokes(std::move(formatters))};
  auto* field = new AppTextField(label, hint, std::move(rule), true, 1, std::move(list), parent);
  field->setObjectName(objectName);
  return field;
}

double manualNumberOr0(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? v : 0.0;
}

}  // namespace

// Builds the form from top to bottom. The validators passed in here are what submit() relies on
// before it converts any text, so a new field needs its rule here and its place in submit()'s
// loop.
AddManualItemDialog::AddManualItemDialog(bool isGstBill, OnAdd onAdd, QWidget* parent)
    : QWidget(parent), gst_(isGstBill), onAdd_(std::move(onAdd)) {
  setObjectName(QStringLiteral("addManualItemDialog"));
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  const AppThemeExtension t = appThemeTokens();
  // The #addManualItemDialog selector keeps the background and rounded corners off the child
  // widgets, which a bare rule would reach too.
  setStyleSheet(QStringLiteral("#addManualItemDialog { background:%1; border-radius:16px; }").arg(t.surface.name()));
  setMinimumWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 18);
  column->setSpacing(12);
  auto* title = new QHBoxLayout;
  title->addWidget(makeBillIcon(MaterialIcons::add, 22, t.primary, this));
  title->addWidget(makeBillLabel(uiText("Add Custom Item"), 18, 700, t.textPrimary, this), 1);
  column->addLayout(title);
  const QString symbol = CurrencyUtils::symbol();
  name_ = manualItemField(QStringLiteral("manualItemName"), uiText("Item Name *"), uiText("Enter custom item name"),
                          [](const QString& s) { return Validators::productName(s, QStringLiteral("Item name")); },
                          FieldInputFormatters::maxLength(35), this);
  column->addWidget(name_);
  quantity_ = manualItemField(QStringLiteral("manualItemQuantity"), uiText("Quantity *"), {},
                              [](const QString& s) { return Validators::billLineQuantity(s); },
                              FieldInputFormatters::billLineQuantity(), this);
  // Quantity, unit, discount and GST % start filled in, which leaves name and rate as the starred
  // fields still to type.
  quantity_->setText(QStringLiteral("1"));
  unit_ = manualItemField(QStringLiteral("manualItemUnit"), uiText("Unit *"), {},
                          [](const QString& s) { return Validators::unitName(s); }, FieldInputFormatters::unitName(),
                          this);
  unit_->setText(QStringLiteral("pcs"));
  auto* row1 = new QHBoxLayout;
  row1->addWidget(quantity_, 1);
  row1->addWidget(unit_, 1);
  column->addLayout(row1);
  rate_ = manualItemField(QStringLiteral("manualItemRate"), uiText("Rate (") + symbol + QStringLiteral(") *"), {},
                          [](const QString& s) { return Validators::requiredProductPrice(s, QStringLiteral("Rate")); },
                          FieldInputFormatters::productPrice(), this);
  discount_ = manualItemField(QStringLiteral("manualItemDiscount"), uiText("Discount (") + symbol + QStringLiteral(")"),
                              {}, [](const QString& s) { return Validators::generalMoney(s, QStringLiteral("Discount")); },
                              FieldInputFormatters::productPrice(), this);
  discount_->setText(QStringLiteral("0"));
  auto* row2 = new QHBoxLayout;
  row2->addWidget(rate_, 1);
  row2->addWidget(discount_, 1);
  column->addLayout(row2);
  // On a bill without GST these two fields are not created and their pointers stay null, so code
  // that uses tax_ or hsn_ has to test them first.
  if (gst_) {
    tax_ = manualItemField(QStringLiteral("manualItemTax"), uiText("GST %"), {},
                           [](const QString& s) { return Validators::percentage(s, QStringLiteral("GST")); },
                           FieldInputFormatters::productPrice(), this);
    tax_->setText(QStringLiteral("0"));
    hsn_ = manualItemField(QStringLiteral("manualItemHsn"), uiText("HSN/SAC"), {},
                           [](const QString& s) { return Validators::hsnSac(s); }, FieldInputFormatters::unitName(),
                           this);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(tax_, 1);
    row3->addWidget(hsn_, 1);
    column->addLayout(row3);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Cancel just asks to close; onAdd_ is not called.
  auto* cancel = new AppButton(uiText("Cancel"), [this] { Q_EMIT closeRequested(); }, 0, AppButtonVariant::text,
                               false, false, std::nullopt, std::nullopt, this);
  cancel->setObjectName(QStringLiteral("manualItemCancel"));
  auto* add = new AppButton(uiText("Add Item"), [this] { submit(); }, MaterialIcons::add, AppButtonVariant::primary,
                            false, false, std::nullopt, std::nullopt, this);
  add->setObjectName(QStringLiteral("manualItemAdd"));
  buttons->addWidget(cancel);
  buttons->addWidget(add);
  column->addLayout(buttons);
}

bool AddManualItemDialog::submit() {
  bool ok = true;
  // The loop runs on after a failure so that every field is validated in one press, not just the
  // first bad one. The null test skips the GST fields when they were not built.
  for (AppTextField* f : {name_, quantity_, unit_, rate_, discount_, tax_, hsn_}) {
    if (f && !f->validate()) ok = false;
  }
  if (!ok) return false;
  ManualItemInput input;
  input.name = name_->text().trimmed();
  input.quantity = quantity_->text().trimmed().toLongLong();
  input.unit = unit_->text().trimmed();
  input.rate = manualNumberOr0(rate_->text());
  input.discount = manualNumberOr0(discount_->text());
  // Without a GST field the line carries 0 percent.
  input.taxPercent = tax_ ? manualNumberOr0(tax_->text()) : 0.0;
  const QString hsn = hsn_ ? hsn_->text().trimmed() : QString();
  // hsnCode is set when there is text; a blank field leaves it as ManualItemInput initialises it.
  if (!hsn.isEmpty()) input.hsnCode = hsn;
  // This rule spans three fields, so no single validator can check it. Tax plays no part. With
  // quantity 2 and rate 50, a discount of 100 passes because the total is 0, while 101 gives -1
  // and is refused. The refusal leaves the dialog open and onAdd_ in place, so the user can
  // correct the figure and press again.
  if (double(input.quantity) * input.rate - input.discount < 0) {
    showSnackBar(this, uiText("Discount cannot exceed line total."), appThemeTokens().error);
    return false;
  }
  if (onAdd_) {
    // The callback is moved out and the member cleared before the call, so a second press, or a
    // submit() made from inside the callback, can't add the item twice. The explicit nullptr is
    // needed because a moved-from std::function may still hold something.
    auto add = std::move(onAdd_);
    onAdd_ = nullptr;
    add(input);
  }
  Q_EMIT closeRequested();
  return true;
}

// The close signal is connected before the overlay opens, so no request is missed. Both Add and
// Cancel finish with 0 and the awaited value is dropped; a caller learns of an added item through
// onAdd.
QCoro::Task<void> AddManualItemDialog::show(QWidget* context, bool isGstBill, OnAdd onAdd) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  auto* dialog = new AddManualItemDialog(isGstBill, std::move(onAdd));
  QObject::connect(dialog, &AddManualItemDialog::closeRequested, overlay, [overlay] { overlay->finish(0); });
  overlay->setSurface(dialog);
  overlay->open();
  co_await overlay->waitForResult();
}

}  // namespace zk
