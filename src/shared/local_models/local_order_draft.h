// An order kept on the buying side as a draft. Nothing uploads drafts: an
// order reaches the backend only when it is placed.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/date_time.h"
#include "shared/models/order.h"

namespace zk {

struct LocalOrderDraft {
  std::optional<std::int64_t> rowId;  // none until first written
  QString businessId;                 // the retailer that drafts it
  QString orderId;
  QString wholesalerBusinessId;
  QString payload;
  DateTime createdAt;
  DateTime updatedAt;

  // The order as a draft (status "pending", not deleted, no order number),
  // otherwise unchanged; with a row id, writing the row replaces that row.
  static LocalOrderDraft fromOrder(const Order& order, std::optional<std::int64_t> rowId = std::nullopt);
  // The order read back from the payload and recalculated. Throws when the
  // payload is not a JSON object or not a readable order.
  Order toOrder() const;
};

}  // namespace zk
