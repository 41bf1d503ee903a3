// One page of a bill list and the orders a list can be sorted in.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "core/sync/local_page_cursor.h"
#include "platform/backend/document_store.h"
#include "shared/models/bill.h"

namespace zk {

enum class InvoiceSortMode { newest, oldest, amountHigh, amountLow };

// "newest", "oldest", "amountHigh", "amountLow": the name the local page
// reader sorts by.
QString invoiceSortModeName(InvoiceSortMode mode);

struct BillPage {
  std::vector<Bill> bills;
  // The last backend document of an online page: the next page starts after
  // it. Empty on an offline page.
  std::optional<backend::DocumentSnapshot> lastDocument;
  // The position after the last row of an offline page; empty online.
  std::optional<LocalPageCursor> localCursor;
  bool hasMore = false;
};

}  // namespace zk
