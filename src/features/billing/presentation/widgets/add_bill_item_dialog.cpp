/*
 * Edits one bill line in a modal form and hands back the checked values, or nothing when the edit
 * is not saved. Item values become field texts, the confirm callback sends those texts through one
 * static check, and a passing check is stored as the result that the awaiting coroutine copies
 * out. The check needs no widgets, so its rules can be run on plain texts.
 */
#include "features/billing/presentation/widgets/add_bill_item_dialog.h"

#include <QPointer>

#include <cmath>
#include <memory>

#include "core/localization/app_ui_copy.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

QString lineDialogCopy(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

std::optional<double> readLineDecimal(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

BillItemEditTexts AddBillItemDialog::initialTexts(const BillItem& item) {
  return {QString::number(item.quantity), QString::number(item.sellingPrice, 'f', 2),
          QString::number(item.discount, 'f', 2), item.hsnCode.value_or(QString()),
          QString::number(item.taxPercent, 'f', 2)};
}

// Returns the first failure as an English message, so the order of the checks decides which one
// the user sees. The discount comparison comes last because it needs a parsed quantity and price.
std::variant<BillItemEditResult, QString> AddBillItemDialog::check(const BillItemEditTexts& texts, bool isGstBill) {
  const QString quantityText = texts.quantity.trimmed();
  const QString priceText = texts.sellingPrice.trimmed();
  const QString discountText = texts.discount.trimmed();
  const QString taxText = texts.taxPercent.trimmed();
  if (auto message = Validators::billLineQuantity(quantityText)) return *message;
  bool quantityOk = false;
  const std::int64_t quantity = quantityText.toLongLong(&quantityOk);
  // Conversion also fails for a number too large for 64 bits.
  if (!quantityOk) return QStringLiteral("Quantity must be a whole number.");
  if (auto message = Validators::requiredProductPrice(priceText, QStringLiteral("Selling price"))) return *message;
  const std::optional<double> price = readLineDecimal(priceText);
  if (!price) return QStringLiteral("Enter a valid selling price.");
  if (auto message = Validators::requiredGeneralMoney(discountText, QStringLiteral("Discount"))) return *message;
  const std::optional<double> discount = readLineDecimal(discountText);
  if (!discount) return QStringLiteral("Enter a valid discount.");
  if (auto message = Validators::hsnSac(texts.hsn)) return *message;
  // Outside a GST bill the tax text is neither validated nor used, and the result carries 0
  // whatever the field shows.
  double taxPercent = 0;
  if (isGstBill) {
    if (auto message = Validators::percentage(taxText, QStringLiteral("Tax percent"))) return *message;
    const std::optional<double> tax = readLineDecimal(taxText);
    if (!tax || *tax < 0) return QStringLiteral("Enter a valid tax percent.");
    taxPercent = *tax;
  }
  // A discount equal to the subtotal passes: 2 at 50.00 allows 100.00 but not 100.01.
  if (*discount > roundMoney(static_cast<double>(quantity) * *price)) {
    return QStringLiteral("Discount cannot exceed item subtotal.");
  }
  const QString hsn = texts.hsn.trimmed();
  return BillItemEditResult{quantity, *price, *discount, taxPercent,
                            hsn.isEmpty() ? std::nullopt : std::optional<QString>(hsn)};
}

AddBillItemDialog::AddBillItemDialog(const BillItem& item, bool isGstBill, QWidget* parent)
    : BillEditorDialog(item.productName, QString(), 0, lineDialogCopy("Save Item"), 460, parent),
      isGstBill_(isGstBill) {
  setObjectName(QStringLiteral("addBillItemDialog"));
  const BillItemEditTexts start = initialTexts(item);
  quantity_ = addField(QStringLiteral("lineQuantity"), lineDialogCopy("Quantity"), QString(),
                       FieldInputFormatters::billLineQuantity(), start.quantity);
  price_ = addField(QStringLiteral("linePrice"), lineDialogCopy("Selling price"), QString(),
                    FieldInputFormatters::generalMoney(), start.sellingPrice);
  discount_ = addField(QStringLiteral("lineDiscount"), lineDialogCopy("Discount"), QString(),
                       FieldInputFormatters::generalMoney(), start.discount);
  hsn_ = addField(QStringLiteral("lineHsn"), lineDialogCopy("HSN"), QString(), FieldInputFormatters::hsnSac(),
                  start.hsn);
  tax_ = addField(QStringLiteral("lineTax"), lineDialogCopy("Tax percent"), QString(),
                  FieldInputFormatters::generalMoney(), start.taxPercent);
  // The disabled field still holds the item's rate; check() ignores it through the same flag.
  tax_->setEnabled(isGstBill);
  setOnConfirm([this] { return save(); });
}

bool AddBillItemDialog::save() {
  const auto outcome =
      check({quantity_->text(), price_->text(), discount_->text(), hsn_->text(), tax_->text()}, isGstBill_);
  if (const auto* message = std::get_if<QString>(&outcome)) {
    // Translation happens here, keeping the messages from check() in English.
    setErrorText(AppUiCopy::active(*message));
    return false;
  }
  // Written only after a passing check, so a failed attempt leaves result_ untouched.
  result_ = std::get<BillItemEditResult>(outcome);
  return true;
}

QCoro::Task<std::optional<BillItemEditResult>> AddBillItemDialog::show(QWidget* context, BillItem item,
                                                                       bool isGstBill) {
  auto* dialog = new AddBillItemDialog(item, isGstBill);
  // Shared by the handler and this coroutine, so the value can be read after the wait without
  // touching the dialog again.
  auto result = std::make_shared<std::optional<BillItemEditResult>>();
  // Connected before the dialog opens so that its acceptance cannot be missed.
  QObject::connect(dialog, &BillEditorDialog::accepted, dialog, [dialog, result] { *result = dialog->result(); });
  const bool saved = co_await BillEditorDialog::open(context, dialog);
  if (!saved) co_return std::nullopt;
  co_return *result;
}

}  // namespace zk
