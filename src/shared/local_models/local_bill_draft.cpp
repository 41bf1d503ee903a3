/*
 * Turns a bill into a draft row with a JSON payload and back again.
 */
#include "shared/local_models/local_bill_draft.h"

#include "shared/local_models/local_model_codec.h"

namespace zk {

LocalBillDraft LocalBillDraft::fromBill(const Bill& bill, std::optional<std::int64_t> rowId) {
  // The changes are made on a copy, so the caller's bill keeps its status and invoice number while
  // columns and payload both describe the draft.
  Bill draft = bill;
  draft.status = QStringLiteral("draft");
  draft.isDeleted = false;
  draft.invoiceNumber.reset();
  LocalBillDraft row;
  row.rowId = rowId;
  row.businessId = draft.businessId;
  row.billId = draft.billId;
  row.customerName = draft.customerName;
  row.payload = encodeLocalJson(draft.toJson());
  row.createdAt = draft.createdAt;
  row.updatedAt = draft.updatedAt;
  return row;
}

Bill LocalBillDraft::toBill() const { return Bill::fromJson(decodeLocalJson(payload)).recalculated(); }

}  // namespace zk
