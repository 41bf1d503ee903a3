// The one in-memory marketplace cart of the signed-in retailer: the lines of
// one wholesaler, bound to the retailer business and user that filled it.
// It is never stored; the checkout empties it after a placed order.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_cart.h"
#include "shared/models/marketplace_product.h"

namespace zk {

enum class CartAddResult {
  added,
  quantityIncreased,
  differentWholesalerConflict,
  productUnavailable,
  lineLimitExceeded,
  quantityLimitExceeded,
  error
};

class MarketplaceCartController : public Observable<MarketplaceCart> {
 public:
  static constexpr std::int64_t maxQuantityPerLine = 50;
  static constexpr std::size_t maxLines = 50;

  MarketplaceCartController() : Observable<MarketplaceCart>(MarketplaceCart::empty()) {}

  // Without the retailer's profile nothing can be bound to it: the answer is
  // `error` and the cart stays as it is.
  CartAddResult addProductToCart(const std::optional<BusinessProfile>& retailer, const MarketplaceProduct& product,
                                 std::int64_t quantity, const MarketplaceBusiness& wholesaler);
  // Drops whatever the cart holds (after the user agreed) and adds the product.
  CartAddResult startNewCartWithProduct(const std::optional<BusinessProfile>& retailer,
                                        const MarketplaceProduct& product, std::int64_t quantity,
                                        const MarketplaceBusiness& wholesaler);
  // False exactly when lines were dropped.
  bool ensureCartScope(const std::optional<QString>& ownerBusinessId, const std::optional<QString>& ownerUserId);
  void increaseQuantity(const QString& productId);
  void decreaseQuantity(const QString& productId);
  void removeItem(const QString& productId);
  // Empty, keeping the owners (after a placed order).
  void clearCart();
  // Replaces the cart by an empty cart without owners. Never fails.
  void resetCart() { setState(MarketplaceCart::empty()); }
  // An empty cart bound to the trimmed ids (after the active business changed).
  void clearCartForScopeChange(const std::optional<QString>& businessId, const std::optional<QString>& userId);
  // Replaces the whole cart at once (a reorder refills it); nothing is merged.
  void replaceCart(MarketplaceCart cart) { setState(std::move(cart)); }
  bool validateSingleWholesalerCart() const;
  // Takes each line's price from its product as read now; true when a price
  // changed. Lines whose product is not given stay as they are.
  bool repriceItems(const std::vector<MarketplaceProduct>& products);
  // Whether the product may go into a cart in that quantity.
  static bool canAddProduct(const MarketplaceProduct& product, std::int64_t quantity);

 private:
  CartAddResult addOrIncrease(MarketplaceCart cart, const BusinessProfile& retailer, const MarketplaceProduct& product,
                              std::int64_t quantity, const MarketplaceBusiness& wholesaler);
  void publish(MarketplaceCart cart);
};

inline const Provider<std::shared_ptr<MarketplaceCartController>> marketplaceCartProvider{
    QStringLiteral("marketplaceCart"), [](Ref&) { return std::make_shared<MarketplaceCartController>(); }};

}  // namespace zk
