/*
 * Registers the wholesaler's pages under their route names, each built through one shared guard.
 * The builders keep a plain pointer to the container, which must therefore outlive the registry.
 */
#include "features/marketplace/presentation/marketplace_seller_pages.h"

#include <functional>

#include "core/routing/guarded_page.h"
#include "features/marketplace/presentation/screens/create_edit_coupon_screen.h"
#include "features/marketplace/presentation/screens/manage_marketplace_visibility_screen.h"
#include "features/marketplace/presentation/screens/marketplace_coupons_screen.h"

namespace zk {

namespace {

// Takes a function and not a finished widget, so the page's constructor runs inside guardedPage.
QWidget* guardedSellerPage(const std::function<QWidget*()>& build) {
  return guardedPage(QStringLiteral("Marketplace page"), build);
}

}  // namespace

void registerMarketplaceSellerPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("manageMarketplace"), [c](const routing::RouteState&) -> QWidget* {
    return guardedSellerPage([c] { return new ManageMarketplaceVisibilityScreen(*c); });
  });
  registry.add(QStringLiteral("marketplaceCoupons"), [c](const routing::RouteState&) -> QWidget* {
    return guardedSellerPage([c] { return new MarketplaceCouponsScreen(*c); });
  });
  registry.add(QStringLiteral("createMarketplaceCoupon"), [c](const routing::RouteState&) -> QWidget* {
    // No id means a new coupon; the edit page below passes one to the same screen.
    return guardedSellerPage([c] { return new CreateEditCouponScreen(*c, std::nullopt); });
  });
  registry.add(QStringLiteral("editMarketplaceCoupon"), [c](const routing::RouteState& s) -> QWidget* {
    // Copied out of the route state and captured by value. A missing parameter becomes an empty
    // id, which still differs from the nullopt of the create page.
    const QString id = s.pathParameter(QStringLiteral("couponId")).value_or(QString());
    return guardedSellerPage([c, id] { return new CreateEditCouponScreen(*c, id); });
  });
}

}  // namespace zk
