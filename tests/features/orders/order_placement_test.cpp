// Placing marketplace orders from the retailer's copy of the program, with
// the access rules on, read back by the wholesaler's copy.
#include <gtest/gtest.h>

#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/orders/orders_test_world.h"
#include "platform/errors.h"
#include "support/forwarding_store.h"

namespace zk {
namespace {

using test::runTask;

// The list is a function-local static because the message handler installed further down is a
// lambda without captures, the only kind that converts to the plain function pointer Qt takes. It
// lives as long as the process, so a test has to clear it before it starts collecting.
QStringList& placementLog() {
  static QStringList lines;
  return lines;
}

// A store that answers through another one and can refuse a commit as if a
// concurrent change had met it, so the transaction body runs again.
class ContendedStore : public test::ForwardingStore {
 public:
  using ForwardingStore::ForwardingStore;

  // Counts the commits still to be refused. Each refusal takes one off, and at 0 every commit goes
  // through to the wrapped store.
  int refuseNext = 0;
  std::function<void()> meanwhile;  // runs when a commit is refused
  // Gets one entry for each commit asked for, refused or not, so a test can compare the writes of
  // the first run with those of the second.
  std::vector<std::vector<backend::WriteOp>> attempts;

 protected:
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read> reads,
                                      std::vector<backend::WriteOp> writes) override {
    // Recorded before the refusal is decided, so refused attempts count too, and copied because
    // the writes are moved away further down.
    attempts.push_back(writes);
    if (refuseNext > 0) {
      --refuseNext;
      if (meanwhile) meanwhile();
      // Answering false without calling the wrapped store means nothing of this attempt is stored.
      // The caller takes it as a lost race and runs its transaction body again.
      co_return false;
    }
    QCoro::Task<bool> commit = ForwardingStore::commitTransaction(std::move(reads), std::move(writes));
    const bool committed = co_await commit;
    co_return committed;
  }
};

class OrderPlacementTest : public test::TradeWorld {
 protected:
  // Only the retailer's copy of the program gets the contended store. The wholesaler's copy and
  // the admin access are not slowed by refusals, which is what lets a callback change data in the
  // middle of a placement.
  std::vector<Override> overridesFor(const QString& name) override {
    auto out = TradeWorld::overridesFor(name);
    if (name == "retailer")
      out.push_back(override(documentStoreProvider, [this](Ref& ref) -> std::shared_ptr<backend::DocumentStore> {
        // This body runs when the provider is first read, so the member stays null until then. The
        // real store is still the one behind it, with its access rules in force.
        contended = std::make_shared<ContendedStore>(ref.watch(firebaseServiceProvider)->documentStore());
        return contended;
      }));
    return out;
  }

  // Stores a flat coupon of 50 for w1 together with the settings that make coupons usable. The
  // usage limit of 0 does not stop a coupon already used 3 times, so 0 acts as no limit, while
  // each retailer may use it once unless the extra values say otherwise.
  void putCoupon(const QString& code, ValueMap extra = {}) {
    ValueMap c{{"couponId", code},
               {"businessId", "w1"},
               {"code", code},
               {"title", "Festive"},
               {"discountType", "flat"},
               {"discountValue", 50.0},
               {"isActive", true},
               {"usageLimit", 0},
               {"usedCount", 3},
               {"perRetailerLimit", 1},
               {"createdAt", Timestamp::fromMillis(1000)},
               {"updatedAt", Timestamp::fromMillis(1000)}};
    // The extra values go in last so that they replace the defaults: {"perRetailerLimit", 2}
    // overrides the 1 above.
    for (const auto& [k, v] : extra) c.insert(k, v);
    adminSet("businesses/w1/marketplace_coupons/" + code, c);
    // The settings document is written whole on each call. Without couponsEnabled the calculation
    // answers that coupons are not enabled for this wholesaler, and the coupon itself would never
    // be tested.
    ValueMap settings = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved")).toJson();
    settings.insert("marketplaceVisible", true);
    settings.insert("couponsEnabled", true);
    adminSet("businesses/w1/marketplace_settings/main", settings);
  }

  // Shared with the retailer's provider, so the test can steer the same store the program is
  // using. Null until that provider has been read.
  std::shared_ptr<ContendedStore> contended;
};

TEST_F(OrderPlacementTest, BothCopiesTheCounterAndTheCouponUseAreWrittenTogether) {
  putCoupon("FEST50");
  MarketplaceCheckoutPreparedOrder prepared = plainPrepared(545.5);  // 2 x 250 + 1 x 45.50
  // Lower case and inner and outer blanks must still find FEST50, and the order keeps the tidied
  // code rather than the typed one.
  prepared.couponCode = " fest 50 ";
  prepared.discountAmount = 50;
  // 545.5 less the flat 50 gives 495.5. Placement works the figures out again and refuses an order
  // whose prepared total differs.
  prepared.grandTotal = 495.5;
  // The blank payment mode becomes "credit" and the notes lose their outer blanks, as checked
  // below.
  const Order order = place(cartOf({{"p1", 2}, {"p2", 1}}), prepared, " ", "  call before  ");

  EXPECT_EQ(order.orderNumber, QString("ORD-%1-000001").arg(OrdersFirestoreService::utcYear(DateTime(QDateTime::currentDateTimeUtc()))));
  EXPECT_EQ(order.paymentMode, "credit");
  EXPECT_EQ(order.notes, QString("call before"));
  EXPECT_EQ(order.totalAmount, 495.5);
  EXPECT_EQ(order.couponCode, QString("FEST50"));
  EXPECT_TRUE(order.couponApplied);
  EXPECT_EQ(order.items.at(0).productName, "Rice 5kg");

  const ValueMap mine = adminGet("businesses/r1/orders/" + order.orderId);
  const ValueMap theirs = adminGet("businesses/w1/incoming_orders/" + order.orderId);
  // Both copies must match field for field, and both must match the returned order, so the caller
  // holds exactly what was stored.
  EXPECT_EQ(mine, theirs);
  EXPECT_EQ(mine, order.toFirestoreJson());
  // Pins the number of stored fields. Adding a field to the order's stored form, or dropping one,
  // has to be matched here.
  EXPECT_EQ(mine.size(), 79);
  EXPECT_EQ(adminGet("businesses/r1/counters/order_counter").value("currentNumber").toInt(), 1);
  // The coupon started at 3 uses, so one placement makes 4.
  EXPECT_EQ(adminGet("businesses/w1/marketplace_coupons/FEST50").value("usedCount").toInt(), 4);
  // The usage record's id joins the order id and the retailer's id, so each order has a record of
  // its own.
  const ValueMap usage = adminGet("businesses/w1/marketplace_coupons/FEST50/usage/" + order.orderId + "_r1");
  EXPECT_EQ(usage.value("discountAmount").toDouble(), 50);
  EXPECT_EQ(adminGet("businesses/w1/marketplace_coupons/FEST50/retailer_usage/r1").value("count").toInt(), 1);
  EXPECT_EQ(notices->sent, QStringList{"placed:" + order.orderId});

  // The wholesaler sees it among its incoming orders.
  OrdersPageRequest request;
  request.role = "wholesaler";
  const OrderPage page = runTask(wholesalerRepo()->getOrdersPage(request));
  ASSERT_EQ(page.orders.size(), 1u);
  EXPECT_EQ(page.orders.front().orderId, order.orderId);

  // The per-retailer limit of one is counted inside the transaction.
  EXPECT_EQ(codeOf([&] { place(cartOf({{"p1", 2}, {"p2", 1}}), prepared); }), "coupon-per-retailer-limit");
  // A new coupon under the same code starts a fresh count.
  putCoupon("FEST50", {{"createdAt", Timestamp::fromMillis(5000)}, {"usedCount", 0}});
  // The retailer's count of 1 belonged to the coupon created at 1000. With createdAt at 5000 it no
  // longer applies and the limit of one is free again. The number 000002 also shows that the
  // refused placement before it used up no order number.
  EXPECT_EQ(place(cartOf({{"p1", 2}, {"p2", 1}}), prepared).orderNumber->right(6), "000002");
}

// The per-retailer count grows with each use: a limit of two lets a retailer use the coupon twice
// and refuses the third placement, which writes nothing.
TEST_F(OrderPlacementTest, APerRetailerLimitOfTwoIsCountedUseByUse) {
  putCoupon("TWICE", {{"perRetailerLimit", 2}});
  MarketplaceCheckoutPreparedOrder prepared = plainPrepared(250);
  prepared.couponCode = "TWICE";
  prepared.discountAmount = 50;
  // 1 x 250 less the flat 50 leaves 200.
  prepared.grandTotal = 200;
  const QString usage = "businesses/w1/marketplace_coupons/TWICE/retailer_usage/r1";
  place(cartOf({{"p1", 1}}), prepared);
  EXPECT_EQ(adminGet(usage).value("count").toInt(), 1);
  place(cartOf({{"p1", 1}}), prepared);
  EXPECT_EQ(adminGet(usage).value("count").toInt(), 2);
  EXPECT_EQ(codeOf([&] { place(cartOf({{"p1", 1}}), prepared); }), "coupon-per-retailer-limit");
  // Still 2 after the refusal: the count is only written together with an order.
  EXPECT_EQ(adminGet(usage).value("count").toInt(), 2);
  // The coupon started at 3 uses, and two accepted placements make 5.
  EXPECT_EQ(adminGet("businesses/w1/marketplace_coupons/TWICE").value("usedCount").toInt(), 5);
  EXPECT_EQ(runTask(admin->collection("businesses/r1/orders").get()).size(), 2);
}

// Each case breaks one rule and is otherwise in order where it can be, so the code that comes back
// tells which check answered. The placements are kept as functions because each must run inside
// the helper that catches its error.
TEST_F(OrderPlacementTest, RefusalsComeInTheirOrderAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> place;
    QString code;
  };
  const MarketplaceCheckoutPreparedOrder ok = plainPrepared(250);
  // One p1 costs 250, so a prepared subtotal of 240 stands for a price that moved since checkout.
  auto changed = ok;
  changed.subtotal = 240;
  // Here the subtotal is right and only the grand total is off, 260 against 250. It shares its
  // code with the moved price but has a message of its own, checked after the loop.
  auto charge = ok;
  charge.grandTotal = 260;
  // Holds 51 lines, x0 to x50. None of these products exists, so getting "max-order-lines" rather
  // than "product-not-found" shows that lines are counted before products are looked up.
  std::vector<std::pair<QString, std::int64_t>> fifty;
  for (int i = 0; i < 51; ++i) fifty.push_back({QString("x%1").arg(i), 1});
  const std::vector<Case> cases{
      {"capital payment mode", [&] { place(cartOf({{"p1", 1}}), ok, "Cash"); }, "unsupported-payment-mode"},
      {"long notes", [&] { place(cartOf({{"p1", 1}}), ok, "upi", QString(501, 'n')); }, "invalid-order-notes"},
      {"51 lines", [&] { place(cartOf(fifty), ok); }, "max-order-lines"},
      {"quantity 51", [&] { place(cartOf({{"p1", 51}}), ok); }, "invalid-order-quantity"},
      {"same product twice", [&] { place(cartOf({{"p1", 1}, {"p1", 1}}), plainPrepared(500)); }, "duplicate-order-item"},
      {"more than the stock", [&] { place(cartOf({{"p2", 11}}), plainPrepared(500.5)); }, "product-out-of-stock"},
      {"price moved", [&] { place(cartOf({{"p1", 1}}), changed); }, "checkout-total-changed"},
      {"charge moved", [&] { place(cartOf({{"p1", 1}}), charge); }, "checkout-total-changed"},
      {"missing product", [&] { place(cartOf({{"nope", 1}}), ok); }, "product-not-found"},
      // A hidden product has no public copy: to a buyer it is not there.
      {"hidden product", [&] { place(cartOf({{"p3", 1}}), plainPrepared(90)); }, "product-not-found"},
      {"wrong coupon", [&] {
         auto p = ok;
         p.couponCode = "NONE";
         place(cartOf({{"p1", 1}}), p);
       }, "coupon-not-found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codeOf(c.place), c.code);
  }
  // 11 x 45.5 is 500.5, so the total agrees and only the stock of 10 stands in the way.
  EXPECT_EQ(messageOf([&] { place(cartOf({{"p2", 11}}), plainPrepared(500.5)); }), "Sugar 1kg has only 10 available.");
  EXPECT_EQ(messageOf([&] { place(cartOf({{"p1", 1}}), changed); }),
            "Cart total changed. Review the order before placing it.");
  EXPECT_EQ(messageOf([&] { place(cartOf({{"p1", 1}}), charge); }),
            "Checkout details changed. Please review and try again.");
  EXPECT_TRUE(runTask(admin->collection("businesses/r1/orders").get()).empty());
  EXPECT_TRUE(runTask(admin->collection("businesses/w1/incoming_orders").get()).empty());
  // With no counter document either, a refused placement uses up no order number.
  EXPECT_FALSE(adminExists("businesses/r1/counters/order_counter"));

  // A coupon valid at checkout but expired since.
  putCoupon("OLD", {{"expiresAt", Timestamp::fromMillis(2000)}});
  // The figures are right for a valid coupon, 250 - 50 = 200, so the expiry long past is the only
  // reason left to refuse.
  auto withCoupon = ok;
  withCoupon.couponCode = "OLD";
  withCoupon.discountAmount = 50;
  withCoupon.grandTotal = 200;
  EXPECT_EQ(codeOf([&] { place(cartOf({{"p1", 1}}), withCoupon); }), "coupon-invalid");
  // Stock equal to the quantity passes.
  EXPECT_EQ(place(cartOf({{"p2", 10}}), plainPrepared(455)).totalItems, 10);
}

// A product that stopped being shown keeps a public copy that says why, and
// nothing else of it: the buyer's cart is told which of the three it was.
TEST_F(OrderPlacementTest, AProductNoLongerShownSaysWhy) {
  // The changes go through the wholesaler's own repository and not the admin helper, because the
  // repository is what keeps the public copies in step with the products.
  auto inventory = wholesalerApp->read(inventoryRepositoryProvider);
  runTask(inventory->createProduct(test::sampleProduct("p4", "w1", "Tea 250g", 120, 0, true)));
  Product rice = *runTask(inventory->getProduct("p1"));
  rice.isActive = false;
  runTask(inventory->updateProduct(rice));
  Product sugar = *runTask(inventory->getProduct("p2"));
  sugar.marketplaceVisible = false;
  runTask(inventory->updateProduct(sugar));
  // Even a hard delete leaves a public copy behind, with the name the buyer's message needs.
  runTask(inventory->hardDeleteProduct("p4"));

  // Each subtotal is the price of one unit, so a changed total cannot be the reason for the
  // refusal.
  const struct {
    const char* id;
    double subtotal;
    const char* code;
    const char* message;
  } cases[] = {
      {"p1", 250, "product-inactive", "Rice 5kg is inactive."},
      {"p2", 45.5, "product-hidden", "Sugar 1kg is not visible in marketplace."},
      {"p4", 120, "product-deleted-conflict", "Tea 250g was deleted by the wholesaler."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The code and the message each take a placement of their own. Both are refused, so the second
    // meets the same state as the first.
    EXPECT_EQ(codeOf([&] { place(cartOf({{c.id, 1}}), plainPrepared(c.subtotal)); }), c.code);
    EXPECT_EQ(messageOf([&] { place(cartOf({{c.id, 1}}), plainPrepared(c.subtotal)); }), c.message);
    const ValueMap copy = adminGet(QString("marketplace_businesses/w1/products/") + c.id);
    EXPECT_FALSE(copy.contains("sellingPrice") || copy.contains("currentStock") || copy.contains("purchasePrice"));
  }
  // Shown again, the whole copy comes back and the order goes through.
  rice = *runTask(inventory->getProduct("p1"));
  rice.isActive = true;
  runTask(inventory->updateProduct(rice));
  EXPECT_EQ(place(cartOf({{"p1", 1}}), plainPrepared(250)).totalItems, 1);
}

TEST_F(OrderPlacementTest, ARunAgainAfterContentionKeepsTheOrderIdAndRenumbers) {
  // Reading the provider builds the contended store. Without this the member would still be null
  // when the refusal is set up.
  retailerApp->read(documentStoreProvider);
  ASSERT_TRUE(contended);
  contended->refuseNext = 1;
  // Another device of the retailer placed an order meanwhile.
  const QString year = OrdersFirestoreService::utcYear(DateTime(QDateTime::currentDateTimeUtc()));
  // Runs between the refused first commit and the second run of the body. The first run saw no
  // counter and would have numbered the order 1; the second reads 1 and must take 2.
  contended->meanwhile = [&] {
    adminSet("businesses/r1/counters/order_counter",
             {{"currentNumber", 1}, {"prefix", "ORD"}, {"financialYear", year}, {"updatedAt", Timestamp::fromMillis(1)}});
  };
  const Order order = place(cartOf({{"p1", 1}}), plainPrepared(250));
  ASSERT_EQ(contended->attempts.size(), 2u);
  // The retailer's copy is the first write of each attempt. The same path in both shows that the
  // id is chosen once, outside the part that is repeated, while the number is read again each
  // time.
  EXPECT_EQ(contended->attempts[0][0].path, "businesses/r1/orders/" + order.orderId);
  EXPECT_EQ(contended->attempts[1][0].path, "businesses/r1/orders/" + order.orderId);
  EXPECT_EQ(order.orderNumber, "ORD-" + year + "-000002");
  // The wholesaler's copy must carry the new number too, not the one from the refused run.
  EXPECT_EQ(adminGet("businesses/w1/incoming_orders/" + order.orderId).value("orderNumber").toString(),
            "ORD-" + year + "-000002");
}

TEST_F(OrderPlacementTest, APermissionRefusalNamesWhatTheRetailerMayNoLongerRead) {
  // A reference to the rules the retailer's store is using, so assigning to it changes access at
  // once for the placements that follow.
  auto& rules = retailerApp->firebase->embeddedDocumentStore()->accessRules();
  // The wholesaler's settings are closed to others.
  backend::AccessRules closedSettings;
  // Any signed-in user may read and write everything except the settings document, so the message
  // can only come from that one read.
  closedSettings.allow("**", [](const backend::AccessRequest& r, const backend::RuleParams&) {
    return r.signedIn() && !r.path.endsWith("/marketplace_settings/main");
  });
  rules = closedSettings;
  EXPECT_EQ(messageOf([&] { place(cartOf({{"p1", 1}}), plainPrepared(250)); }),
            "Could not verify this wholesaler checkout settings. Please reopen Marketplace and try again.");

  // Every read is allowed but the wholesaler's copy cannot be written.
  backend::AccessRules closedIncoming;
  closedIncoming.allow("**", [](const backend::AccessRequest& r, const backend::RuleParams&) {
    // Reads pass everywhere, and writes pass everywhere but in the wholesaler's incoming orders,
    // so placement gets as far as its commit before it is refused.
    return r.signedIn() && (r.isRead() || !r.path.contains("/incoming_orders/"));
  });
  rules = closedIncoming;
  placementLog().clear();
  // The handler is global to the process and takes every Qt log line while installed. The previous
  // one is kept and put back right after the placement.
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& line) { placementLog() << line; });
  // 2 x 250 + 3 x 45.5 is 636.5, a figure searched for in the log below.
  EXPECT_EQ(codeOf([&] { place(cartOf({{"p1", 2}, {"p2", 3}}), plainPrepared(636.5)); }),
            "marketplace-order-write-permission-denied");
  qInstallMessageHandler(previous);
  // These rules would let the retailer's own copy be written. It is missing because the
  // transaction stores all of its writes or none.
  EXPECT_TRUE(runTask(admin->collection("businesses/r1/orders").get()).empty());
  // The diagnosis names ids and counts, never the businesses' records, the
  // lines' names and prices or the order's amounts.
  const QString log = placementLog().join('\n');
  EXPECT_TRUE(log.contains("MARKETPLACE_CHECKOUT_WRITE_DENIED"));
  // Two lines with 2 and 3 units make 5 units.
  EXPECT_TRUE(log.contains("cart: lines=2 units=5 products=p1,p2")) << log.toStdString();
  EXPECT_TRUE(log.contains("retailerBusinessId=\"r1\"")) << log.toStdString();
  for (const char* secret : {"Ravi Stores", "Wasim Traders", "Rice 5kg", "Sugar 1kg", "636.5", "Pune", "Mumbai"})
    EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(OrderPlacementTest, AFailingNoticeNeverFailsThePlacement) {
  notices->fail = true;
  const Order order = place(cartOf({{"p1", 1}}), plainPrepared(250));
  // The notice fails and the order still stands, so an error in telling the wholesaler must not
  // reach the caller of the placement.
  EXPECT_TRUE(adminExists("businesses/w1/incoming_orders/" + order.orderId));
  // The placed order is in the retailer's local cache.
  LocalCacheManager cache = retailerApp->read(localCacheProvider);
  EXPECT_TRUE(runTask(cache.getCachedOrder(order.orderId)).has_value());
}

}  // namespace
}  // namespace zk
