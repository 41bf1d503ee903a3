// The reader of the details block at the end of a bill's notes: the visible note before the
// marker, then a JSON object with charges, dates, the typed invoice number and the customer's
// GSTIN. It never fails: anything it cannot read counts as absent.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/value/value.h"
#include "shared/models/bill_extra_charge.h"
#include "shared/models/date_time.h"

namespace zk {

struct InvoicePdfChargeLine {
  QString label;
  double amount = 0;
  std::int64_t sortOrder = 0;

  bool isValid() const { return !label.trimmed().isEmpty() && amount > 0; }

  // A charge object of the block at position `index`: none without a label or a positive amount.
  static std::optional<InvoicePdfChargeLine> fromJson(const ValueMap& json, int index);
  // A stored extra charge at position `index`: none when the line would not be valid.
  static std::optional<InvoicePdfChargeLine> fromBillExtraCharge(const BillExtraCharge& charge, int index);

  friend bool operator==(const InvoicePdfChargeLine&, const InvoicePdfChargeLine&) = default;
};

struct InvoicePdfParsedMetadata {
  QString note;
  std::optional<QString> rawJson;
  ValueMap values;
  std::optional<DateTime> invoiceDate;
  std::optional<DateTime> dueDate;
  std::optional<QString> invoiceNumber;
  std::optional<QString> customerGstin;
  std::vector<InvoicePdfChargeLine> charges;
};

class InvoicePdfMetadataParser {
 public:
  static InvoicePdfParsedMetadata parse(const std::optional<QString>& notes);
};

}  // namespace zk
