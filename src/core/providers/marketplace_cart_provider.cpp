/*
 * Keeps a retailer's cart, whose lines are meant to come from a single wholesaler. Changes to the
 * lines are made on a copy, which publish totals and puts in force. Both ways of adding a product
 * first settle the owner through ensureCartScope, then check the quantity and the product, and
 * leave the change itself to addOrIncrease. A refusal there drops the copy, so the current cart
 * stays as it was.
 */
#include "core/providers/marketplace_cart_provider.h"

#include <algorithm>

#include "platform/async/clock.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

DateTime cartNow() { return DateTime(defaultClock().now()).toUtc(); }

bool quantityInLimits(std::int64_t quantity) {
  return quantity >= 1 && quantity <= MarketplaceCartController::maxQuantityPerLine;
}

}  // namespace

// Looks at the requested quantity only, not at what the cart already holds: with a stock of 5 and
// 3 in the cart, adding 4 passes here and is refused in addOrIncrease. The separate test for stock
// above zero matters when quantity is zero or less.
bool MarketplaceCartController::canAddProduct(const MarketplaceProduct& product, std::int64_t quantity) {
  return product.marketplaceVisible && product.isActive && !product.isDeleted && product.currentStock > 0 &&
         product.currentStock >= quantity;
}

// Totals are recomputed from the lines, so whatever totals the given cart carries are overwritten.
// totalItems counts units, not lines: lines of 2 and 3 give 5.
void MarketplaceCartController::publish(MarketplaceCart cart) {
  std::int64_t units = 0;
  double subtotal = 0;
  for (const MarketplaceCartItem& item : cart.items) {
    units += item.quantity;
    subtotal += item.subtotal;
  }
  cart.totalItems = units;
  cart.subtotal = roundMoney(subtotal);
  cart.updatedAt = cartNow();
  setState(std::move(cart));
}

// Lines whose product is not among those given keep their price. When no price differs nothing is
// published, so updatedAt stays too.
bool MarketplaceCartController::repriceItems(const std::vector<MarketplaceProduct>& products) {
  MarketplaceCart cart = state();
  bool changed = false;
  for (MarketplaceCartItem& item : cart.items) {
    for (const MarketplaceProduct& p : products) {
      if (p.productId != item.productId) continue;
      const double price = roundMoney(p.sellingPrice);
      // Both sides are rounded, so a difference that rounding removes does not count as a new
      // price.
      if (price != roundMoney(item.sellingPrice)) {
        item.sellingPrice = price;
        // publish adds up the line subtotals, not price times quantity, so the line is rebuilt
        // after its price changes.
        item = item.withQuantity(item.quantity);
        changed = true;
      }
    }
  }
  if (changed) publish(std::move(cart));
  return changed;
}

// Returns false only when lines were thrown away. A filled cart of another owner is emptied and
// gives false; an empty one just changes hands and gives true. If either id is missing or blank, a
// filled cart is emptied and left without an owner.
bool MarketplaceCartController::ensureCartScope(const std::optional<QString>& ownerBusinessId,
                                                const std::optional<QString>& ownerUserId) {
  const QString business = ownerBusinessId.value_or(QString()).trimmed();
  const QString user = ownerUserId.value_or(QString()).trimmed();
  const MarketplaceCart& cart = state();
  if (!business.isEmpty() && !user.isEmpty()) {
    if (cart.ownerUserId == user && cart.ownerBusinessId == business) return true;
    // Read before setState, which replaces the cart being looked at.
    const bool hadLines = cart.isNotEmpty();
    setState(MarketplaceCart::empty(user, business, cartNow()));
    return !hadLines;
  }
  if (cart.isEmpty()) return true;
  setState(MarketplaceCart::empty(QString(), QString(), cartNow()));
  return false;
}

CartAddResult MarketplaceCartController::addProductToCart(const std::optional<BusinessProfile>& retailer,
                                                          const MarketplaceProduct& product, std::int64_t quantity,
                                                          const MarketplaceBusiness& wholesaler) {
  // Until the retailer is known an add would empty the cart for nobody.
  if (!retailer) return CartAddResult::error;
  // The result is not needed: a cart of another owner is emptied and the add goes on. As this
  // comes before the checks below, even a refused add can have changed the owner.
  ensureCartScope(retailer->businessId, retailer->ownerUid);
  if (!quantityInLimits(quantity)) return CartAddResult::quantityLimitExceeded;
  if (!canAddProduct(product, quantity)) return CartAddResult::productUnavailable;
  const MarketplaceCart& cart = state();
  // A cart without lines accepts any wholesaler. On a conflict the lines stay, and
  // startNewCartWithProduct is the call that replaces them.
  if (cart.isNotEmpty() && cart.wholesalerBusinessId != wholesaler.businessId)
    return CartAddResult::differentWholesalerConflict;
  return addOrIncrease(cart, *retailer, product, quantity, wholesaler);
}

CartAddResult MarketplaceCartController::startNewCartWithProduct(const std::optional<BusinessProfile>& retailer,
                                                                 const MarketplaceProduct& product,
                                                                 std::int64_t quantity,
                                                                 const MarketplaceBusiness& wholesaler) {
  if (!retailer) return CartAddResult::error;
  ensureCartScope(retailer->businessId, retailer->ownerUid);
  if (!quantityInLimits(quantity)) return CartAddResult::quantityLimitExceeded;
  if (!canAddProduct(product, quantity)) return CartAddResult::productUnavailable;
  // The empty cart is only a local value until addOrIncrease publishes it, so a refusal there
  // leaves the previous lines in place.
  return addOrIncrease(MarketplaceCart::empty(retailer->ownerUid, retailer->businessId, cartNow()), *retailer, product,
                       quantity, wholesaler);
}

CartAddResult MarketplaceCartController::addOrIncrease(MarketplaceCart cart, const BusinessProfile& retailer,
                                                       const MarketplaceProduct& product, std::int64_t quantity,
                                                       const MarketplaceBusiness& wholesaler) {
  if (!quantityInLimits(quantity)) return CartAddResult::quantityLimitExceeded;
  try {
    auto line = std::find_if(cart.items.begin(), cart.items.end(),
                             [&](const MarketplaceCartItem& i) { return i.productId == product.productId; });
    CartAddResult result;
    if (line == cart.items.end()) {
      // The limit applies to new products only; a full cart can still raise the quantity of a line
      // it has.
      if (cart.items.size() >= maxLines) return CartAddResult::lineLimitExceeded;
      if (product.currentStock < quantity) return CartAddResult::productUnavailable;
      cart.items.push_back(MarketplaceCartItem::fromProduct(product, quantity));
      result = CartAddResult::added;
    } else {
      // Limit and stock are tested against the new total: 3 in the line and 4 more need a stock of
      // at least 7.
      const std::int64_t next = line->quantity + quantity;
      if (next > maxQuantityPerLine) return CartAddResult::quantityLimitExceeded;
      if (product.currentStock < next) return CartAddResult::productUnavailable;
      *line = line->withQuantity(next);  // keeps the line's first price
      result = CartAddResult::quantityIncreased;
    }
    cart.ownerUserId = retailer.ownerUid;
    cart.ownerBusinessId = retailer.businessId;
    cart.wholesalerBusinessId = wholesaler.businessId;
    cart.wholesalerBusinessName = wholesaler.businessName;
    cart.retailerBusinessId = retailer.businessId;
    cart.retailerBusinessName = retailer.businessName;
    publish(std::move(cart));
    return result;
  } catch (...) {
    return CartAddResult::error;
  }
}

// A line at the limit, or an unknown product, leaves the quantities alone, yet the cart is still
// published with a new updatedAt.
void MarketplaceCartController::increaseQuantity(const QString& productId) {
  MarketplaceCart cart = state();
  for (MarketplaceCartItem& item : cart.items)
    if (item.productId == productId && item.quantity < maxQuantityPerLine) item = item.withQuantity(item.quantity + 1);
  publish(std::move(cart));
}

// Stops at one unit; taking the line out is left to removeItem.
void MarketplaceCartController::decreaseQuantity(const QString& productId) {
  MarketplaceCart cart = state();
  for (MarketplaceCartItem& item : cart.items)
    if (item.productId == productId && item.quantity > 1) item = item.withQuantity(item.quantity - 1);
  publish(std::move(cart));
}

void MarketplaceCartController::removeItem(const QString& productId) {
  MarketplaceCart cart = state();
  std::erase_if(cart.items, [&](const MarketplaceCartItem& i) { return i.productId == productId; });
  // With the last line gone the wholesaler and the owner are dropped too. The next add sets the
  // owner again through ensureCartScope.
  if (cart.items.empty()) cart = MarketplaceCart::empty(QString(), QString(), cartNow());
  publish(std::move(cart));
}

void MarketplaceCartController::clearCart() {
  const MarketplaceCart& cart = state();
  // Keeps the owner, unlike removing the last line.
  setState(MarketplaceCart::empty(cart.ownerUserId, cart.ownerBusinessId, cartNow()));
}

// Empties the cart without comparing owners, even when the ids are those it already has.
void MarketplaceCartController::clearCartForScopeChange(const std::optional<QString>& businessId,
                                                        const std::optional<QString>& userId) {
  setState(MarketplaceCart::empty(userId.value_or(QString()).trimmed(), businessId.value_or(QString()).trimmed(),
                                  cartNow()));
}

// True for an empty cart, as there is no line to disagree.
bool MarketplaceCartController::validateSingleWholesalerCart() const {
  const MarketplaceCart& cart = state();
  return std::all_of(cart.items.begin(), cart.items.end(), [&](const MarketplaceCartItem& i) {
    return i.wholesalerBusinessId == cart.wholesalerBusinessId;
  });
}

}  // namespace zk
