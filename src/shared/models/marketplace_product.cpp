#include "shared/models/marketplace_product.h"

namespace zk {

MarketplaceProduct MarketplaceProduct::fromJson(const ValueMap& map) {
  MarketplaceProduct p;
  // Read in key order: the id, then the seller, then the name.
  p.productId = fields::requiredText(map, "productId");
  const Value seller = fields::currentOrFormer(map, "businessId", "wholesalerBusinessId");
  if (!seller.isString()) fields::throwWrongKind("businessId", "text", seller.isNull() ? nullptr : &seller);
  p.businessId = seller.toString();
  const Value name = fields::currentOrFormer(map, "productName", "name");
  if (!name.isNull() && !name.isString()) fields::throwWrongKind("productName", "text", &name);
  p.productName = name.toString();
  record::readRecord(p, map);
  return p;
}

}  // namespace zk
