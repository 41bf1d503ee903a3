// What the order reads hand back: a page of an order list, a page of a
// wholesaler's products for the order form, the key of one order's live
// entry, and the callbacks of a stream of one order.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/sync/local_page_cursor.h"
#include "platform/backend/document_store.h"
#include "shared/models/order.h"
#include "shared/models/product.h"

namespace zk {

struct OrderPage {
  std::vector<Order> orders;
  // The cursor of the next backend page; absent offline and for searches.
  std::optional<backend::DocumentSnapshot> lastDocument;
  // The cursor of the next cache page; only for pages read from the cache.
  std::optional<LocalPageCursor> localCursor;
  bool hasMore = false;
};

// One request of an order list. `role` "retailer" reads the business's own
// orders, any other value its incoming orders; `status` is a stored status or
// one of the groups "confirmed", "processing" and "returned".
struct OrdersPageRequest {
  std::optional<DateTime> createdFrom;
  int pageSize = 20;
  QString role;
  std::optional<QString> status;
  std::optional<QString> searchQuery;
  std::optional<QString> paymentStatus;
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<LocalPageCursor> localCursor;
};

namespace orders {
// A page of one wholesaler's products as the order form offers them. (The
// marketplace browsing has its own page type of the same name.)
struct MarketplaceProductPage {
  std::vector<Product> products;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = false;
};
}  // namespace orders

// A stream of one order: data (none while the order is missing), errors that
// do not end it, and its end (only streams answered from the device end).
struct OrderStreamHandlers {
  std::function<void(const std::optional<Order>&)> onData;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
};

// The statuses an order list filter stands for: a group's members, or the
// value itself; empty for no filter.
QStringList orderStatusFilterValues(const std::optional<QString>& filter);

}  // namespace zk
