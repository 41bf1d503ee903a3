/*
 * Builds cart lines and empty carts and decides whose cart may be shown. Lines are changed by
 * copying, and each path that sets a quantity recomputes the subtotal with lineSubtotal, so the
 * two stay in step.
 */
#include "shared/models/marketplace_cart.h"

#include <cmath>

namespace zk {

double MarketplaceCartItem::lineSubtotal(std::int64_t quantity, double sellingPrice) {
  // For example, 3 at 1.125 gives 337.5 after scaling, which rounds to 338 and yields 3.38.
  return std::round(static_cast<double>(quantity) * sellingPrice * 100) / 100;
}

MarketplaceCartItem MarketplaceCartItem::fromProduct(const MarketplaceProduct& product,
                                                     std::int64_t quantity) {
  MarketplaceCartItem item;
  item.productId = product.productId;
  item.wholesalerBusinessId = product.businessId;
  item.productName = product.productName;
  item.barcode = product.barcode;
  item.sku = product.sku;
  item.unit = product.unit;
  item.quantity = quantity;
  item.sellingPrice = product.sellingPrice;
  item.subtotal = lineSubtotal(quantity, product.sellingPrice);
  item.imageUrl = product.imageUrl;
  return item;
}

MarketplaceCartItem MarketplaceCartItem::withQuantity(std::int64_t newQuantity) const {
  MarketplaceCartItem item = *this;
  item.quantity = newQuantity;
  item.subtotal = lineSubtotal(newQuantity, sellingPrice);
  return item;
}

MarketplaceCart MarketplaceCart::empty(const QString& ownerUserId, const QString& ownerBusinessId,
                                       const std::optional<DateTime>& now) {
  MarketplaceCart cart;
  cart.ownerUserId = ownerUserId;
  cart.ownerBusinessId = ownerBusinessId;
  // A time passed in is converted to UTC too, not just the clock's.
  cart.updatedAt = (now ? *now : DateTime(QDateTime::currentDateTimeUtc())).toUtc();
  return cart;
}

bool MarketplaceCart::matchesScope(const std::optional<QString>& activeBusinessId,
                                   const std::optional<QString>& userId) const {
  const QString business = activeBusinessId.value_or(QString()).trimmed();
  const QString user = userId.value_or(QString()).trimmed();
  // With both ids given, the owners alone decide, even for a cart without lines. A null or blank
  // id leaves the decision to whether the cart is empty.
  if (!business.isEmpty() && !user.isEmpty())
    return ownerUserId == user && ownerBusinessId == business;
  return items.empty();
}

}  // namespace zk
