#include "features/marketplace/presentation/marketplace_buyer_pages.h"

#include "core/providers/service_providers.h"
#include "features/marketplace/presentation/marketplace_cart_provider.h"

#include "features/marketplace/presentation/screens/marketplace_cart_screen.h"
#include "features/marketplace/presentation/screens/marketplace_screen.h"
#include "features/marketplace/presentation/screens/wholesaler_shop_screen.h"

namespace zk {

namespace {

struct StoredCartScope {
  std::optional<QString> businessId;
  std::optional<QString> userId;
};

// The ids as stored now, not as they were when the cart last changed.
StoredCartScope storedCartScope(ProviderContainer& container) {
  auto storage = container.read(localStorageServiceProvider);
  return StoredCartScope{storage->activeBusinessId(), storage->currentUserId()};
}

}  // namespace

void registerMarketplaceBuyerPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("marketplace"),
               [&container](const routing::RouteState&) -> QWidget* { return new MarketplaceScreen(container); });
  registry.add(QStringLiteral("wholesalerShop"), [&container](const routing::RouteState& s) -> QWidget* {
    return new WholesalerShopScreen(container, s.pathParameter(QStringLiteral("businessId")).value_or(QString()));
  });
  registry.add(QStringLiteral("marketplaceCart"),
               [&container](const routing::RouteState&) -> QWidget* { return new MarketplaceCartScreen(container); });
}

}  // namespace zk
