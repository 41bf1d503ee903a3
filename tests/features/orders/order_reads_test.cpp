// Order lists with their search and offline pages, the stream of one order,
// drafts, and the products the order form offers.
#include <gtest/gtest.h>

#include "features/orders/orders_test_world.h"
#include "platform/errors.h"

namespace zk {
namespace {

using test::runTask;

// Stores orders straight through the admin access, so that dates, numbers and states can be chosen
// freely, which placement would not allow.
class OrderReadsTest : public test::TradeWorld {
 protected:
  // Stored orders of the retailer (and their wholesaler copies), one a minute.
  void storeOrders(int count) {
    // The index decides what sets each order apart: 3 has Basmati Rice, 4 is rejected, 5 is
    // dispatched, 6 is paid by upi, and even ones belong to Zed Wholesale. The expected lists in
    // the tests follow from this.
    for (int i = 1; i <= count; ++i) {
      // Padded to two digits, so the ids run o01, o02 and so on.
      Order o = directOrder(QString("o%1").arg(i, 2, 10, QChar('0')), {{"p1", 1}});
      o.orderNumber = QString("ORD-2026-%1").arg(i, 6, 10, QChar('0'));
      o.retailerBusinessName = "Ravi Stores";
      o.wholesalerBusinessName = i % 2 ? "Wasim Traders" : "Zed Wholesale";
      o.items[0].productName = i == 3 ? "Basmati Rice" : "Sugar";
      o.status = i == 4 ? "rejected" : i == 5 ? "dispatched" : "pending";
      o.paymentMode = i == 6 ? "upi" : "credit";
      // 60,000,000 microseconds are one minute, so o07 is created at 00:07 and is the newest.
      // Lists come newest first, so higher ids lead.
      o.createdAt = o.updatedAt = DateTime::utc(2026, 2, 1).addMicroseconds(std::int64_t(i) * 60'000'000);
      const ValueMap map = o.recalculated().toFirestoreJson();
      adminSet("businesses/r1/orders/" + o.orderId, map);
      // The same map goes to both sides, as a placed order would have it.
      adminSet("businesses/w1/incoming_orders/" + o.orderId, map);
    }
  }
  OrderPage page(std::shared_ptr<OrdersRepository> r, OrdersPageRequest request) {
    return runTask(r->getOrdersPage(std::move(request)));
  }
  static QStringList ids(const OrderPage& p) {
    QStringList out;
    for (const Order& o : p.orders) out << o.orderId;
    return out;
  }
};

TEST_F(OrderReadsTest, PagesFiltersAndSearchOfOneSide) {
  storeOrders(7);
  OrdersPageRequest r;
  r.role = "retailer";
  r.pageSize = 3;
  // Seven orders in pages of three: the first page ends at o05 and more remain.
  const OrderPage first = page(retailerRepo(), r);
  EXPECT_EQ(ids(first), QStringList({"o07", "o06", "o05"}));
  EXPECT_TRUE(first.hasMore);
  // The cursor of the first page makes the next one start right after o05.
  r.lastDocument = first.lastDocument;
  EXPECT_EQ(ids(page(retailerRepo(), r)), QStringList({"o04", "o03", "o02"}));

  OrdersPageRequest groups;
  groups.role = "wholesaler";
  // "returned" is a group and not a stored status: it finds the rejected o04.
  groups.status = "returned";
  EXPECT_EQ(ids(page(wholesalerRepo(), groups)), QStringList{"o04"});
  // "processing" takes in the pending orders and the dispatched o05, all seven but the rejected
  // one.
  groups.status = "processing";
  EXPECT_EQ(page(wholesalerRepo(), groups).orders.size(), 6u);
  // The pending o06 counts as "confirmed". The payment filter is trimmed and matches the order's
  // payment mode.
  groups.status = "confirmed";
  groups.paymentStatus = " upi ";
  EXPECT_EQ(ids(page(wholesalerRepo(), groups)), QStringList{"o06"});

  struct Search {
    const char* text;
    QStringList found;
  };
  const Search searches[] = {
      {"ord-2026-00000", {"o07", "o06", "o05", "o04", "o03", "o02", "o01"}},
      {"7", {"o07"}},                  // no number starts with 7; the recent orders' match finds it inside
      {"Zed", {"o06", "o04", "o02"}},  // the counterparty's name, as typed
      {"zed", {"o06", "o04", "o02"}},  // found by the recent orders' match
      {"basmati", {"o03"}},            // in a product name
      {"   ", {"o07", "o06", "o05", "o04", "o03", "o02", "o01"}},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.text);
    OrdersPageRequest q;
    q.role = "retailer";
    q.searchQuery = s.text;
    const OrderPage found = page(retailerRepo(), q);
    EXPECT_EQ(ids(found), s.found);
    // Blank text is no search, so the normal list comes back with its cursor. A real search
    // answers in one go and offers no further page.
    if (QString(s.text).trimmed().isEmpty()) EXPECT_TRUE(found.lastDocument.has_value());
    else EXPECT_FALSE(found.hasMore);
  }
  OrdersPageRequest dated;
  dated.role = "retailer";
  dated.searchQuery = "Sugar";
  // o05 was created at exactly 00:05 and is in the result, so the lower bound is inclusive. The
  // older Sugar orders fall out by date alone.
  dated.createdFrom = DateTime::utc(2026, 2, 1, 0, 5);
  EXPECT_EQ(ids(page(retailerRepo(), dated)), QStringList({"o07", "o06", "o05"}));
}

TEST_F(OrderReadsTest, OfflineTheListComesFromTheCacheOfWhatWasSeen) {
  storeOrders(5);
  OrdersPageRequest r;
  r.role = "retailer";
  // This read fills the local cache. Without it the offline list would have nothing to show.
  page(retailerRepo(), r);  // seen once online
  retailerApp->setOnline(false);
  r.pageSize = 2;
  const OrderPage first = page(retailerRepo(), r);
  EXPECT_EQ(ids(first), QStringList({"o05", "o04"}));
  // An offline page has no store document to continue from. It gives a local cursor instead, which
  // the next request has to pass back.
  EXPECT_FALSE(first.lastDocument.has_value());
  ASSERT_TRUE(first.localCursor.has_value());
  r.localCursor = first.localCursor;
  EXPECT_EQ(ids(page(retailerRepo(), r)), QStringList({"o03", "o02"}));
  OrdersPageRequest search;
  search.role = "retailer";
  // The cached orders are matched without regard to case and by product name, as online.
  search.searchQuery = "basmati";
  EXPECT_EQ(ids(page(retailerRepo(), search)), QStringList{"o03"});
}

TEST_F(OrderReadsTest, TheStreamFollowsTheOrderAndFallsBackToTheOlderCopy) {
  const Order order = place(cartOf({{"p1", 1}}), plainPrepared(250));
  std::vector<std::optional<Order>> seen;
  // Builds handlers that append each value to the shared list, so the streams below can all be
  // followed by its size. Clearing the list starts the count afresh for the next stream.
  auto sink = [&seen] {
    OrderStreamHandlers h;
    h.onData = [&seen](const std::optional<Order>& o) { seen.push_back(o); };
    return h;
  };
  auto stream = retailerRepo()->watchOrder(order.orderId, "w1", sink());
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  EXPECT_EQ(seen[0]->status, "pending");
  // The wholesaler's program makes this change, and the retailer's stream still shows it because
  // accepting updates both copies.
  runTask(wholesalerRepo()->acceptOrder(order.orderId, "r1", "w1"));
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }, 5000));
  EXPECT_EQ(seen[1]->status, "accepted");
  // Stopped here so that later changes to this order add nothing to the list the next streams are
  // counted in.
  stream.cancel();

  // An order only in the older single place, opened by the wholesaler path.
  Order legacy = directOrder("old-1", {{"p1", 1}});
  // Stored only in the wholesaler's orders, with no copy among the retailer's orders or the
  // incoming ones, so the stream has to fall back to find it.
  adminSet("businesses/w1/orders/old-1", legacy.recalculated().toFirestoreJson());
  seen.clear();
  auto fallback = retailerRepo()->watchOrder("old-1", "w1", sink());
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  ASSERT_TRUE(seen[0].has_value());
  EXPECT_EQ(seen[0]->orderId, "old-1");

  // A missing order is none, and shows once it is created.
  seen.clear();
  auto missing = retailerRepo()->watchOrderById("r1", true, "later", sink());
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
  // A missing order is reported as an empty value and not as an error, and the stream stays open.
  EXPECT_FALSE(seen[0].has_value());
  Order later = directOrder("later", {{"p1", 1}});
  adminSet("businesses/r1/orders/later", later.recalculated().toFirestoreJson());
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }, 5000));
  EXPECT_TRUE(seen[1].has_value());

  // An order of two other businesses is refused even where it is readable.
  Order foreign = directOrder("foreign", {{"p1", 1}});
  // The document lies under r1, where the retailer may read it, so the refusal can only come from
  // the check of the business ids inside the order.
  foreign.retailerBusinessId = "r7";
  foreign.wholesalerBusinessId = "w7";
  adminSet("businesses/r1/orders/foreign", foreign.recalculated().toFirestoreJson());
  EXPECT_EQ(codeOf([&] { runTask(retailerRepo()->getOrder("foreign", "w7")); }), "permission-denied");

  // Offline: one value from the cache, then the end.
  retailerApp->setOnline(false);
  seen.clear();
  bool done = false;
  OrderStreamHandlers offline = sink();
  offline.onDone = [&done] { done = true; };
  auto once = retailerRepo()->watchOrder(order.orderId, "w1", offline);
  // Waits for the end and not for a value, so the size check that follows proves there was exactly
  // one.
  ASSERT_TRUE(test::waitUntil([&] { return done; }));
  ASSERT_EQ(seen.size(), 1u);
  // The cache holds the latest state seen online, not the "pending" of the placement.
  EXPECT_EQ(seen[0]->status, "accepted");
}

TEST_F(OrderReadsTest, DraftsStayOnTheDeviceOfTheirBusiness) {
  auto r = retailerRepo();
  Order first = directOrder("d1", {{"p1", 2}});
  // Given a number on purpose: saving as a draft must drop it, since numbers are handed out when
  // an order is placed.
  first.orderNumber = "ORD-2026-000009";
  const Order saved = runTask(r->saveDraftOrder(first));
  EXPECT_FALSE(saved.orderNumber.has_value());
  runTask(r->saveDraftOrder(directOrder("d2", {{"p2", 1}})));
  // Saving d1 again replaces the first version: two drafts remain and d1 holds 5 items, not 2 or
  // 7.
  runTask(r->saveDraftOrder(directOrder("d1", {{"p1", 5}})));
  const auto drafts = runTask(r->getDraftOrders());
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0].orderId, "d1");
  EXPECT_EQ(drafts[0].totalItems, 5);
  EXPECT_TRUE(runTask(r->getOrder("d1", "w1")).has_value());  // a draft answers first
  // Deleting an unknown draft does nothing and raises no error.
  runTask(r->deleteDraftOrder("none"));
  runTask(r->deleteDraftOrder("d1"));
  EXPECT_EQ(runTask(r->getDraftOrders()).size(), 1u);
}

TEST_F(OrderReadsTest, TheOrderFormOffersTheWholesalersVisibleProducts) {
  std::vector<Product> more;
  // These 20 join Rice 5kg and Sugar 1kg, which makes 22 visible products: a full page of 20 and a
  // rest of 2.
  for (int i = 0; i < 20; ++i) {
    Product p = test::sampleProduct(QString("b%1").arg(i), "w1", QString("Rice %1").arg(i), 10, 5);
    p.barcode = QString("8901%1").arg(i, 3, 10, QChar('0'));
    p.updatedAt = DateTime::utc(2025, 2, 1).addMicroseconds(std::int64_t(i) * 1000);
    more.push_back(p);
  }
  // Its name would match the "Rice" search, so only its deleted flag keeps it out of the results.
  Product gone = test::sampleProduct("g1", "w1", "Rice gone", 10, 5);
  gone.isDeleted = true;
  more.push_back(gone);
  test::approveWholesaler(*admin, wholesaler, more);
  auto r = retailerRepo();
  const auto first = runTask(r->getWholesalerProductsPage("w1", std::nullopt, std::nullopt));
  EXPECT_EQ(first.products.size(), 20u);
  EXPECT_TRUE(first.hasMore);
  const auto rest = runTask(r->getWholesalerProductsPage("w1", first.lastDocument, std::nullopt));
  EXPECT_EQ(rest.products.size(), 2u);  // Rice 5kg and Sugar; never the hidden or the deleted
  EXPECT_FALSE(rest.hasMore);
  const auto none = runTask(r->getWholesalerProductsPage("w1", rest.lastDocument, std::nullopt));
  EXPECT_TRUE(none.products.empty());
  // A page past the end is empty but still hands back a cursor, so asking again stays possible.
  EXPECT_TRUE(none.lastDocument.has_value());
  // Barcodes are 8901 and a three-digit index, so the prefix 890101 fits 8901010 to 8901019, ten
  // products.
  EXPECT_EQ(runTask(r->getWholesalerProductsPage("w1", std::nullopt, QString("890101"))).products.size(), 10u);
  // 21 visible names start with "Rice", the 20 above and Rice 5kg, but one page holds only 20.
  EXPECT_EQ(runTask(r->getWholesalerProductsPage("w1", std::nullopt, QString("Rice"))).products.size(), 20u);
  // The name search goes by the exact case, so "rice" finds nothing here, unlike the search of
  // orders.
  EXPECT_EQ(runTask(r->getWholesalerProductsPage("w1", std::nullopt, QString("rice"))).products.size(), 0u);
  EXPECT_EQ(codeOf([&] { runTask(r->getWholesalerProductsPage("w9", std::nullopt, std::nullopt)); }),
            "wholesaler-not-found");
  // Each of the three shapes walks a declared index, never the whole catalogue.
  const QStringList missing = retailerApp->firebase->embeddedDocumentStore()->missingIndexes();
  EXPECT_TRUE(missing.filter("products").isEmpty()) << missing.join(" | ").toStdString();
}

// Another business never reads the wholesaler's own product documents, where
// the purchase price lives: only the public copies of the shown products.
TEST_F(OrderReadsTest, ABuyerReadsOnlyThePublicCopiesOfTheWholesalersProducts) {
  // Goes straight to the retailer's store and past the repository, so the access rules alone
  // decide the outcome.
  backend::DocumentStore& store = *retailerApp->store();
  // Turns a read or write into its error code, or "allowed" if it passes. Only backend errors are
  // caught; another kind of exception would fail the test.
  const auto refusal = [&](const std::function<void()>& read) {
    try {
      read();
    } catch (const BackendException& e) {
      return e.code();
    }
    return QString("allowed");
  };
  EXPECT_EQ(refusal([&] { runTask(store.doc("businesses/w1/products/p1").get()); }), "permission-denied");
  // Asking only for the shown products does not help: the buyer is refused the wholesaler's own
  // collection altogether.
  EXPECT_EQ(refusal([&] {
              runTask(store.collection("businesses/w1/products")
                          .where("marketplaceVisible", "==", true)
                          .where("isActive", "==", true)
                          .where("isDeleted", "==", false)
                          .get());
            }),
            "permission-denied");

  const auto page = runTask(retailerRepo()->getWholesalerProductsPage("w1", std::nullopt, std::nullopt));
  ASSERT_EQ(page.products.size(), 2u);
  // The public copy has no purchase price, so the product built from it reads 0.
  for (const Product& p : page.products) EXPECT_EQ(p.purchasePrice, 0.0) << p.name.toStdString();
  const ValueMap copy = runTask(store.doc("marketplace_businesses/w1/products/p1").get()).data;
  EXPECT_EQ(copy.value("sellingPrice").toDouble(), 250.0);
  EXPECT_FALSE(copy.contains("purchasePrice"));
  EXPECT_FALSE(runTask(store.doc("marketplace_businesses/w1/products/p3").get()).exists);  // hidden: no copy

  // The wholesaler itself cannot publish a private field, nor can a buyer write a copy.
  ValueMap leaky = copy;
  leaky.insert("purchasePrice", 125.0);
  EXPECT_EQ(refusal([&] { runTask(wholesalerApp->store()->doc("marketplace_businesses/w1/products/p1").set(leaky)); }),
            "permission-denied");
  // The content is the unchanged copy, so the refusal is about who is writing and not about what.
  EXPECT_EQ(refusal([&] { runTask(store.doc("marketplace_businesses/w1/products/p1").set(copy)); }),
            "permission-denied");
}

}  // namespace
}  // namespace zk
