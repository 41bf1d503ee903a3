// What a retailer feels at checkout: the order totals computed again after
// every change of the cart or the coupon, filling a cart of 50 lines, and the
// shop's list merged and filtered again after every live page (target under
// 1 ms for 250 products).
#include <benchmark/benchmark.h>

#include "core/providers/marketplace_cart_provider.h"
#include "features/marketplace/domain/services/marketplace_calculation_service.h"
#include "features/marketplace/presentation/providers/wholesaler_shop_provider.h"

using namespace zk;

namespace {

// Times three pieces of marketplace work that run purely on objects built in memory: one order
// calculation, filling a new cart, and merging then filtering a product list. Inputs are prepared
// ahead of the timed loops, and results go through DoNotOptimize so the compiler can't drop the
// work. The three share no state, so each can be changed alone.
void BM_CalculateOrderTotal(benchmark::State& state) {
  MarketplaceSettings s = MarketplaceSettings::defaultSettings("w1", "uw", QStringLiteral("approved"));
  s.couponsEnabled = true;
  s.deliveryChargeEnabled = true;
  s.fixedDeliveryCharge = 40;
  s.packingChargeEnabled = true;
  s.packingChargeType = QStringLiteral("percentage");
  s.packingChargeValue = 2;
  MarketplaceCoupon coupon;
  coupon.code = QStringLiteral("FEST10");
  coupon.discountType = QStringLiteral("percentage");
  coupon.discountValue = 10;
  // Ten percent of the 985 subtotal is 98.5, just under this cap; a larger subtotal would bring
  // the cap into play.
  coupon.maxDiscountAmount = 100;
  coupon.isActive = true;
  MarketplaceCalculationService::Input in;
  in.subtotal = 985;
  in.totalQuantity = 12;
  in.deliveryType = QStringLiteral("delivery");
  in.settings = s;
  in.coupon = coupon;
  // A fixed moment, so the calculation does not depend on the day the benchmark runs.
  in.now = DateTime::utc(2026, 3, 1);
  const MarketplaceCalculationService calc;
  for (auto _ : state) {
    MarketplaceOrderCalculationResult r = calc.calculateOrderTotal(in);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CalculateOrderTotal);

void BM_FillCartOf50Lines(benchmark::State& state) {
  BusinessProfile retailer;
  retailer.businessId = QStringLiteral("r1");
  retailer.ownerUid = QStringLiteral("ur");
  MarketplaceBusiness wholesaler;
  wholesaler.businessId = QStringLiteral("w1");
  std::vector<MarketplaceProduct> products(50);
  for (int i = 0; i < 50; ++i) {
    products[i].productId = QStringLiteral("p%1").arg(i);
    products[i].businessId = QStringLiteral("w1");
    products[i].sellingPrice = 10.5 + i;
    products[i].currentStock = 100;
    products[i].marketplaceVisible = true;
  }
  const std::optional<BusinessProfile> who = retailer;
  for (auto _ : state) {
    // A new controller each round, so that the 50 products are added as new lines and not on top
    // of the last round's. Its construction and destruction are therefore part of the time.
    MarketplaceCartController cart;
    for (const MarketplaceProduct& p : products) cart.addProductToCart(who, p, 2, wholesaler);
    benchmark::DoNotOptimize(cart.state().subtotal);
  }
}
BENCHMARK(BM_FillCartOf50Lines);

}  // namespace

void BM_ShopFilteredMergeOf250(benchmark::State& state) {
  std::vector<MarketplaceProduct> firstPage;
  std::vector<MarketplaceProduct> later;
  for (int i = 0; i < 250; ++i) {
    MarketplaceProduct p;
    // Padded to three digits (p007), so the ids sort as text in the same order as by number.
    p.productId = QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
    p.productName = QStringLiteral("Product %1").arg(i);
    // Brand follows multiples of three and category even numbers, so "Rice Mill" and grocery meet
    // on multiples of six: 0 to 246, or 42 of the 250 products.
    p.brand = i % 3 == 0 ? std::optional<QString>(QStringLiteral("Rice Mill")) : std::nullopt;
    p.category = i % 2 == 0 ? QStringLiteral("grocery") : QStringLiteral("home");
    p.updatedAt = DateTime::utc(2026, 1, 1).toQDateTime().addSecs(i);
    (i < 20 ? firstPage : later).push_back(p);
  }
  for (auto _ : state) {
    // The first 20 products and the other 230 share no id, so the merge has no duplicates to fold
    // together.
    auto shown = WholesalerShopController::filterProducts(WholesalerShopController::mergeProducts(firstPage, later),
                                                          QStringLiteral("grocery"), QStringLiteral("rice"));
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_ShopFilteredMergeOf250);

BENCHMARK_MAIN();
