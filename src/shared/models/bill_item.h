// One line of a bill.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"

namespace zk {

struct BillItem {
  QString productId;  // "manual_" and a UUID for a line typed in by hand
  QString productName;
  std::optional<QString> barcode;
  std::optional<QString> hsnCode;
  QString unit;
  std::int64_t quantity = 1;
  double sellingPrice = 0.0;  // one unit
  double discount = 0.0;      // absolute, on the whole line
  double taxPercent = 0.0;
  double taxAmount = 0.0;
  double lineTotal = 0.0;
  std::optional<std::int64_t> productVersion;
  bool isManualItem = false;
  bool stockTracked = true;
  QString itemSource = QStringLiteral("inventory");

  // Throws ModelReadError for a missing productId, productName or unit, or a
  // value of the wrong kind.
  static BillItem fromJson(const ValueMap& map);
  // All fifteen keys, nulls included.
  ValueMap toJson() const;

  // Quantity times the current selling price, rounded to paise.
  double lineSubtotal() const;
  // The line with its price, discount, rate, tax and total worked out for a
  // GST bill (its own rate) or a non-GST bill (rate 0).
  BillItem recalculated(bool isGstBill) const;
  // The same, worked out on this line itself.
  void recalculate(bool isGstBill);

  QString toString() const;
  friend bool operator==(const BillItem&, const BillItem&) = default;
};

}  // namespace zk
