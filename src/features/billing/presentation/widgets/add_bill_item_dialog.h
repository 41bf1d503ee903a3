// Corrects one line of the bill being edited: quantity, selling price,
// discount, HSN code and, on a GST bill, the tax percent. It only checks and
// returns the values; the editor applies them.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <variant>

#include "features/billing/presentation/widgets/bill_editor_fields.h"
#include "shared/models/bill_item.h"

namespace zk {

struct BillItemEditResult {
  std::int64_t quantity = 0;
  double sellingPrice = 0;
  double discount = 0;  // for the whole line
  double taxPercent = 0;
  std::optional<QString> hsnCode;
  friend bool operator==(const BillItemEditResult&, const BillItemEditResult&) = default;
};

struct BillItemEditTexts {
  QString quantity;
  QString sellingPrice;
  QString discount;
  QString hsn;
  QString taxPercent;
};

class AddBillItemDialog : public BillEditorDialog {
  Q_OBJECT
 public:
  AddBillItemDialog(const BillItem& item, bool isGstBill, QWidget* parent = nullptr);

  // The values, or the first failing check's message.
  static std::variant<BillItemEditResult, QString> check(const BillItemEditTexts& texts, bool isGstBill);
  // The line's values as the fields start with them.
  static BillItemEditTexts initialTexts(const BillItem& item);

  // Opens the dialog over the window of `context`.
  static QCoro::Task<std::optional<BillItemEditResult>> show(QWidget* context, BillItem item, bool isGstBill);

  const std::optional<BillItemEditResult>& result() const { return result_; }

 private:
  bool save();

  bool isGstBill_;
  QLineEdit* quantity_;
  QLineEdit* price_;
  QLineEdit* discount_;
  QLineEdit* hsn_;
  QLineEdit* tax_;
  std::optional<BillItemEditResult> result_;
};

}  // namespace zk
