// A bill kept on the device as a draft. Nothing uploads drafts: a bill
// reaches the backend only when billing finalises it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

struct LocalBillDraft {
  std::optional<std::int64_t> rowId;  // none until first written
  QString businessId;
  QString billId;
  std::optional<QString> customerName;
  QString payload;
  DateTime createdAt;
  DateTime updatedAt;

  // The bill as a draft (status "draft", not deleted, no invoice number),
  // otherwise unchanged; with a row id, writing the row replaces that row.
  static LocalBillDraft fromBill(const Bill& bill, std::optional<std::int64_t> rowId = std::nullopt);
  // The bill read back from the payload and recalculated. Throws when the
  // payload is not a JSON object or not a readable bill.
  Bill toBill() const;
};

}  // namespace zk
