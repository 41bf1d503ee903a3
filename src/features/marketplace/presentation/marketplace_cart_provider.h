// The one in-memory marketplace cart of the signed-in retailer. For now it
// only holds the cart and can be emptied; browsing and checkout fill it.
#pragma once

#include <memory>

#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/marketplace_cart.h"

namespace zk {

class MarketplaceCartController : public Observable<MarketplaceCart> {
 public:
  MarketplaceCartController() : Observable<MarketplaceCart>(MarketplaceCart::empty()) {}

  // Replaces the cart by an empty cart without owners. Never fails.
  void resetCart() { setState(MarketplaceCart::empty()); }
  // Replaces the whole cart at once (a reorder refills it); nothing is merged.
  void replaceCart(MarketplaceCart cart) { setState(std::move(cart)); }
};

inline const Provider<std::shared_ptr<MarketplaceCartController>> marketplaceCartProvider{
    QStringLiteral("marketplaceCart"), [](Ref&) { return std::make_shared<MarketplaceCartController>(); }};

}  // namespace zk
