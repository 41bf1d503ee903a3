// One page of a wholesaler's own products for choosing what the marketplace
// shows.
#pragma once

#include <optional>
#include <vector>

#include "platform/backend/document_store.h"
#include "shared/models/product.h"

namespace zk {

struct MarketplaceProductManagementPage {
  std::vector<Product> products;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = false;
  bool isFromCache = false;
};

}  // namespace zk
