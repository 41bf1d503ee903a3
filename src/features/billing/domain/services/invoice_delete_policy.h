// Whether a finalised invoice may still be deleted: until 30 minutes after
// its createdAt, both ends compared as instants, the end included.
#pragma once

#include <optional>

#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

class InvoiceDeletePolicy {
 public:
  static constexpr std::int64_t kWindowSeconds = 1800;

  // True when the bill is "finalized", not deleted, and now (the clock's
  // present when none) is not after createdAt + 1800 s.
  static bool canDelete(const Bill& bill, std::optional<DateTime> now = std::nullopt);
};

}  // namespace zk
