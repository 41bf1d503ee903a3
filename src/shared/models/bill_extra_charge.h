// A named extra charge of a bill (delivery, packing, ...). Its tax flag and
// rate are kept for display only: the bill arithmetic adds a valid charge at
// its bare amount.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/value/value.h"

namespace zk {

struct BillExtraCharge {
  QString id;  // empty when none
  QString label;
  double amount = 0.0;
  std::optional<QString> type;
  bool taxable = false;
  double taxPercent = 0.0;
  std::optional<std::int64_t> sortOrder;

  // Never fails: what cannot be read becomes empty, zero or null.
  static BillExtraCharge fromJson(const ValueMap& map);
  // "id" (only when not empty), "label", "amount", "type" (only when not
  // blank), "taxable", "taxPercent", "sortOrder" (only when set).
  ValueMap toJson() const;

  // A label that is not blank and an amount above zero.
  bool isValid() const;

  // The bill's "extraCharges" key: a list of maps gives its valid charges in
  // order (other elements and unreadable or invalid charges are dropped);
  // anything else gives none.
  static std::vector<BillExtraCharge> listFromJson(const Value& value);
  // The valid charges as maps, or null when none is valid.
  static Value listToJson(const std::vector<BillExtraCharge>& charges);

  QString toString() const;
  friend bool operator==(const BillExtraCharge&, const BillExtraCharge&) = default;
};

// Lenient readers of the charge fields.
namespace bill_json {
// Null for null; otherwise the text form trimmed, null when empty.
std::optional<QString> blankToNull(const Value& value);
// A number as itself; anything else read from its text form (null as the
// empty text), 0 when that is not a number.
double doubleFromJson(const Value& value);
// Null for null; a number cut toward zero; anything else read from its text
// form as a whole number, or null.
std::optional<std::int64_t> nullableIntFromJson(const Value& value);
}  // namespace bill_json

}  // namespace zk
