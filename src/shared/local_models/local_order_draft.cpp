/*
 * Builds a draft row from an order and restores the order from it. The columns beside the payload
 * are copied from the same adjusted order that is encoded, so the two agree when the row is made.
 */
#include "shared/local_models/local_order_draft.h"

#include "shared/local_models/local_model_codec.h"

namespace zk {

LocalOrderDraft LocalOrderDraft::fromOrder(const Order& order, std::optional<std::int64_t> rowId) {
  Order draft = order;
  draft.status = QStringLiteral("pending");
  draft.isDeleted = false;
  draft.orderNumber.reset();
  LocalOrderDraft row;
  row.rowId = rowId;
  row.businessId = draft.retailerBusinessId;
  row.orderId = draft.orderId;
  row.wholesalerBusinessId = draft.wholesalerBusinessId;
  row.payload = encodeLocalJson(draft.toJson());
  row.createdAt = draft.createdAt;
  row.updatedAt = draft.updatedAt;
  return row;
}

// Only the payload is read, so a change made to the row's other columns alone does not reach the
// order.
Order LocalOrderDraft::toOrder() const { return Order::fromJson(decodeLocalJson(payload)).recalculated(); }

}  // namespace zk
