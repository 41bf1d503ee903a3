/*
 * Hands the retailer's cart to the page registry as a set of callbacks and registers the pages
 * beside it. Each callback looks up the cart when it is called, behind one guard that turns an
 * exception into a harmless answer such as 0 or false. Callbacks and page builders refer to the
 * container without owning it, so it must outlive them.
 */
#include "features/marketplace/presentation/marketplace_buyer_pages.h"

#include <QDebug>

#include "core/providers/marketplace_cart_provider.h"
#include "core/providers/service_providers.h"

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

// A cart that cannot be read (signed out, no storage yet) counts as empty.
template <typename F, typename T>
T cartOr(F&& read, T fallback) {
  // Only std::exception is caught; anything else passes through. The result type comes from the
  // fallback, so callers with nothing to report return true.
  try {
    return read();
  } catch (const std::exception& e) {
    qDebug().noquote() << "Cart read failed:" << e.what();
    return fallback;
  }
}

void registerMarketplaceBuyerPages(PageRegistry& registry, ProviderContainer& container) {
  ShellCartSource cart;
  ProviderContainer* c = &container;
  cart.itemCount = [c] {
    return cartOr(
        [c] {
          const MarketplaceCart state = c->read(marketplaceCartProvider)->state();
          const StoredCartScope scope = storedCartScope(*c);
          // A cart of another scope counts as 0. With 7 items filled under business A while B is
          // active, this gives 0 and belongsElsewhere gives true.
          return state.matchesScope(scope.businessId, scope.userId) ? static_cast<int>(state.totalItems) : 0;
        },
        0);
  };
  cart.belongsElsewhere = [c] {
    return cartOr(
        [c] {
          const MarketplaceCart state = c->read(marketplaceCartProvider)->state();
          const StoredCartScope scope = storedCartScope(*c);
          // An empty cart never belongs elsewhere, so a change of scope alone does not report a
          // conflict.
          return state.isNotEmpty() && !state.matchesScope(scope.businessId, scope.userId);
        },
        false);
  };
  cart.clearForScopeChange = [c] {
    cartOr(
        [c] {
          const StoredCartScope scope = storedCartScope(*c);
          c->read(marketplaceCartProvider)->clearCartForScopeChange(scope.businessId, scope.userId);
          return true;
        },
        false);
  };
  cart.watch = [c](QObject* owner, std::function<void()> changed) {
    // Capturing by reference is fine here because cartOr runs the function at once; the listener
    // outlives this call and therefore holds its own copy of the callback.
    cartOr(
        [&] {
          c->listen(marketplaceCartProvider, owner, [changed](const MarketplaceCart&) { changed(); });
          return true;
        },
        false);
  };
  // The callbacks must all be set by now, since the local cart source is moved away.
  registry.setCart(std::move(cart));
  registry.add(QStringLiteral("marketplace"),
               [&container](const routing::RouteState&) -> QWidget* { return new MarketplaceScreen(container); });
  registry.add(QStringLiteral("wholesalerShop"), [&container](const routing::RouteState& s) -> QWidget* {
    // A route without the id opens the shop with an empty id instead of failing.
    return new WholesalerShopScreen(container, s.pathParameter(QStringLiteral("businessId")).value_or(QString()));
  });
  registry.add(QStringLiteral("marketplaceCart"),
               [&container](const routing::RouteState&) -> QWidget* { return new MarketplaceCartScreen(container); });
}

}  // namespace zk
