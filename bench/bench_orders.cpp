// Orders between businesses on the embedded backend with the access rules on,
// signed in as the retailer: placing a 50-line marketplace order with a
// coupon (the whole transaction: its reads, checks, calculation and writes),
// and the first 20-row page of the retailer's orders over 10,000 orders.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "core/platform/application_access_rules.h"
#include "core/services/marketplace_product_listing.h"
#include "features/orders/data/services/orders_firestore_service.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/models/marketplace_settings.h"

namespace zk {
namespace {

// Measures order placement and order paging through OrdersFirestoreService, as a retailer whose
// reads and writes pass the access rules. TradeStore sets the scene: an unchecked admin store
// writes both businesses, the wholesaler's settings, coupon and products, then a second store on
// the same folder is opened for the retailer with the rules on. The benchmarks seed through the
// first and time only calls through the second. Ids and prices are repeated in the seeded
// products, the cart and the prepared totals, so they have to change together.
constexpr int kLines = 50;
constexpr int kOrders = 10'000;

BusinessProfile business(const QString& id, const QString& owner, const QString& type, const QString& name) {
  BusinessProfile p;
  p.businessId = id;
  p.ownerUid = owner;
  p.businessName = name;
  p.ownerName = name + QStringLiteral(" Owner");
  p.phone = QStringLiteral("9876543210");
  p.category = QStringLiteral("grocery");
  p.businessType = type;
  p.address = QStringLiteral("1 Market Road");
  p.city = QStringLiteral("Pune");
  p.state = QStringLiteral("Maharashtra");
  p.pincode = QStringLiteral("411001");
  p.createdAt = DateTime::utc(2025, 1, 1);
  p.updatedAt = DateTime::utc(2025, 1, 1);
  return p;
}

// Used twice, as the stored marketplace document and as the argument to placeMarketplaceOrder.
// Building both from one profile keeps them in agreement.
MarketplaceBusiness cardOf(const BusinessProfile& w) {
  MarketplaceBusiness card;
  card.businessId = w.businessId;
  card.businessName = w.businessName;
  card.ownerName = w.ownerName;
  card.category = w.category;
  card.businessType = w.businessType;
  card.city = w.city;
  card.state = w.state;
  card.phone = w.phone;
  card.ownerUid = w.ownerUid;
  card.marketplaceVisible = true;
  card.approvalStatus = QStringLiteral("approved");
  card.isActive = true;
  card.createdAt = DateTime::utc(2025, 1, 1);
  card.updatedAt = DateTime::utc(2025, 1, 1);
  return card;
}

// Products, cart lines and seeded order items all take their ids from here, so they refer to the
// same documents. Two digits keep ids of equal length up to p99.
QString productIdOf(int i) { return QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')); }

// Member order matters: the folder comes first, so it is destroyed last, after both stores. The
// two profiles have their values before the constructor body runs, which writes them to the
// backend.
struct TradeStore {
  QTemporaryDir dir;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::shared_ptr<backend::EmbeddedDocumentStore> retailerStore;
  BusinessProfile retailer = business("r1", "ur", "retailer", "Ravi Stores");
  BusinessProfile wholesaler = business("w1", "uw", "wholesaler", "Wasim Traders");

  TradeStore() {
    backend::EmbeddedDocumentStore::Options adminOptions;
    adminOptions.dataFolder = dir.path();
    adminOptions.uncheckedAdminAccess = true;
    admin = std::make_shared<backend::EmbeddedDocumentStore>(std::move(adminOptions));
    blockingWait(admin->doc("businesses/r1").set(retailer.toJson()));
    blockingWait(admin->doc("businesses/w1").set(wholesaler.toJson()));
    blockingWait(admin->doc("marketplace_businesses/w1").set(cardOf(wholesaler).toJson()));
    // The defaults serve as the base; visibility and coupons are set on top because the order
    // placed later carries a coupon.
    ValueMap settings = MarketplaceSettings::defaultSettings("w1", "uw", QStringLiteral("approved")).toJson();
    settings.insert("marketplaceVisible", true);
    settings.insert("couponsEnabled", true);
    blockingWait(admin->doc("businesses/w1/marketplace_settings/main").set(settings));
    // No overall or per-retailer limit, so every placement may use it.
    blockingWait(admin->doc("businesses/w1/marketplace_coupons/FEST50")
                     .set({{"couponId", "FEST50"},
                           {"businessId", "w1"},
                           {"code", "FEST50"},
                           {"title", "Festive"},
                           {"discountType", "flat"},
                           {"discountValue", 50.0},
                           {"isActive", true},
                           {"usageLimit", 0},
                           {"usedCount", 0},
                           {"perRetailerLimit", 0},
                           {"createdAt", Timestamp::fromMillis(1000)},
                           {"updatedAt", Timestamp::fromMillis(1000)}}));
    // Holds up to two writes a product, the product itself and its public copy, so at most 100 for
    // 50 lines.
    backend::WriteBatch products = admin->batch();
    for (int i = 0; i < kLines; ++i) {
      Product p;
      p.productId = productIdOf(i);
      p.businessId = "w1";
      p.name = QStringLiteral("Product %1").arg(i);
      p.category = QStringLiteral("grocery");
      p.unit = QStringLiteral("pcs");
      // An order asks for at most 3 of a product, so this stock covers over 333,000 placements,
      // however many rounds the benchmark chooses to run.
      p.currentStock = 1'000'000;
      p.purchasePrice = 50;
      // The subtotal in BM_PlaceFiftyLineOrderWithCoupon repeats this 100 + i; a change here must
      // be made there as well.
      p.sellingPrice = 100 + i;
      p.marketplaceVisible = true;
      p.createdAt = DateTime::utc(2025, 1, 1);
      p.updatedAt = DateTime::utc(2025, 1, 2);
      products.set(admin->doc("businesses/w1/products/" + p.productId), p.toJson());
      // Buyers read the wholesaler's public copy of a shown product, never the product itself.
      if (const std::optional<MarketplaceProduct> shown = marketplace_listing::publicCopyOf(p))
        products.set(admin->doc(marketplace_listing::collectionPath("w1") + QLatin1Char('/') + p.productId),
                     shown->toJson());
    }
    blockingWait(products.commit());

    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = dir.path();
    options.rules = applicationAccessRules();
    retailerStore = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
    // The rules judge each request as this user, the ownerUid of r1. Without a matching id the
    // store would not be acting as the retailer.
    retailerStore->setCurrentUserProvider([] { return QStringLiteral("ur"); });
  }

  // The context repeats the retailer profile's business id, owner, category and type. Each call
  // gives a new service, but they share the one checked store.
  std::shared_ptr<OrdersFirestoreService> retailerOrders() const {
    return std::make_shared<OrdersFirestoreService>(
        retailerStore, OrdersFirestoreService::Context{"r1", "ur", "grocery", "retailer"});
  }
};

// The lines carry no price, only product, unit and quantity. Quantities cycle through 1, 2 and 3,
// which makes 99 units over the 50 lines.
MarketplaceCart fiftyLineCart() {
  MarketplaceCart cart = MarketplaceCart::empty("ur", "r1");
  cart.wholesalerBusinessId = "w1";
  cart.wholesalerBusinessName = "Wasim Traders";
  for (int i = 0; i < kLines; ++i) {
    MarketplaceCartItem item;
    item.productId = productIdOf(i);
    item.wholesalerBusinessId = "w1";
    item.productName = QStringLiteral("Product %1").arg(i);
    item.unit = "pcs";
    item.quantity = 1 + i % 3;
    cart.items.push_back(item);
  }
  return cart;
}

void BM_PlaceFiftyLineOrderWithCoupon(benchmark::State& state) {
  TradeStore trade;
  auto service = trade.retailerOrders();
  const MarketplaceCart cart = fiftyLineCart();
  MarketplaceCheckoutPreparedOrder prepared;
  prepared.deliveryType = "self_pickup";
  prepared.couponCode = "FEST50";
  // Same prices as the seeded products and same quantities as the cart: 100 x 1 + 101 x 2 + 102 x
  // 3 and so on, 12334 in all. Less the coupon's flat 50 that leaves a grand total of 12284.
  for (int i = 0; i < kLines; ++i) prepared.subtotal += (100 + i) * (1 + i % 3);
  prepared.discountAmount = 50;
  prepared.grandTotal = prepared.subtotal - 50;
  const MarketplaceBusiness card = cardOf(trade.wholesaler);
  // Each round places a further order in the same store, so the data grows as the benchmark runs.
  for (auto _ : state) {
    try {
      const Order order = blockingWait(
          service->placeMarketplaceOrder(cart, std::nullopt, "pickup", "", "upi", prepared, trade.retailer, card));
      if (!order.couponApplied) state.SkipWithError("coupon not applied");
      benchmark::DoNotOptimize(order);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      // SkipWithError only marks the run as failed; a range-for loop over state has to be left by
      // hand.
      break;
    }
  }
}
BENCHMARK(BM_PlaceFiftyLineOrderWithCoupon)->Unit(benchmark::kMillisecond);

void BM_FirstPageOf10000Orders(benchmark::State& state) {
  TradeStore trade;
  // Seeding goes through the admin store and is finished before the timed loop starts.
  for (int start = 0; start < kOrders; start += backend::kMaxWritesPerBatch) {
    backend::WriteBatch batch = trade.admin->batch();
    for (int i = start; i < std::min(kOrders, start + backend::kMaxWritesPerBatch); ++i) {
      Order o;
      o.orderId = QStringLiteral("order-%1").arg(i, 5, 10, QLatin1Char('0'));
      o.orderNumber = QStringLiteral("ORD-2025-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
      o.retailerBusinessId = "r1";
      o.retailerBusinessName = "Ravi Stores";
      o.wholesalerBusinessId = "w1";
      o.wholesalerBusinessName = "Wasim Traders";
      o.category = "grocery";
      o.createdBy = "ur";
      o.status = i % 4 == 0 ? "delivered" : "pending";
      // Ten minutes apart, so no two orders share a creation time, and 10,000 of them span about
      // 69 days. The offset passes the 32-bit range after a few orders, hence the 64-bit
      // arithmetic.
      o.createdAt = DateTime::utc(2025, 1, 1).addMicroseconds(static_cast<std::int64_t>(i) * 600'000'000LL);
      o.updatedAt = o.createdAt;
      for (int l = 0; l < 5; ++l) {
        OrderItem item;
        item.productId = productIdOf(l);
        item.productName = QStringLiteral("Product %1").arg(l);
        item.unit = "pcs";
        item.quantity = 1 + l;
        item.sellingPrice = 100;
        o.items.push_back(item);
      }
      // Recalculated before it is stored, so that the saved totals fit the five items.
      batch.set(trade.admin->doc("businesses/r1/orders/" + o.orderId), o.recalculated().toFirestoreJson());
    }
    blockingWait(batch.commit());
  }
  auto service = trade.retailerOrders();
  OrdersPageRequest request;
  request.role = "retailer";
  request.pageSize = 20;
  for (auto _ : state) {
    try {
      const OrderPage page = blockingWait(service->getOrdersPage(request));
      // The request sets no status, and r1 has 10,000 orders, so a full page is expected; fewer
      // rows would mean the timing covers less work than its name says.
      if (page.orders.size() != 20) state.SkipWithError("short page");
      benchmark::DoNotOptimize(page);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(BM_FirstPageOf10000Orders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

// The QCoreApplication is created first and outlives the benchmarks, whose stores and waits are
// Qt-based. Arguments that Initialize does not recognise end the program with 1 before anything is
// seeded.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
