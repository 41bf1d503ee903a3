/*
 * Checks cached orders, bill and order drafts, the clearing of downloaded data and the building of
 * a manager from a session. Cached orders are copies of downloaded documents: a version number
 * decides which copy stays, and deletions are kept as tombstone rows. Drafts live in collections
 * of their own, are replaced on each save and survive a clear. Managers for different businesses
 * and users work on the same database, which is how the tests show what each of them may see.
 */
#include <gtest/gtest.h>

#include "core/sync/local_cache_manager_fixture.h"
#include "shared/local_models/cached_bill.h"
#include "shared/local_models/cached_order.h"
#include "shared/local_models/local_record_rows.h"
#include "shared/models/app_exception.h"

namespace zk::test {
namespace {

using localdb::Filter;

class LocalCacheOrdersTest : public LocalCacheTest {
 protected:
  static QStringList ids(const std::vector<Order>& orders) {
    QStringList out;
    for (const Order& o : orders) out << o.orderId;
    return out;
  }
  // Reads the rows without the manager's user scope or its filter for deleted orders. Tests index
  // the result in the order the rows were first written.
  std::vector<CachedOrder> rows() {
    std::vector<CachedOrder> out;
    for (const auto& r : db().find(CachedOrder::collection)) out.push_back(CachedOrder::fromRow(r));
    return out;
  }
};

// The first call offers o000 to o100 and loses o100. The second adds 49 numbered orders and two
// with equal times, so 151 rows are stored and the read has to cut them.
TEST_F(LocalCacheOrdersTest, WritesTakeTheFirst100AndListTheLatest100) {
  auto m = manager();
  std::vector<Order> many;
  for (int i = 0; i < 101; ++i) many.push_back(order(QStringLiteral("o%1").arg(i, 3, 10, QChar('0')), i));
  run(m.cacheOrders(many));
  EXPECT_EQ(db().count(CachedOrder::collection), 100);
  std::vector<Order> more;
  for (int i = 101; i < 150; ++i) more.push_back(order(QStringLiteral("o%1").arg(i, 3, 10, QChar('0')), i));
  more.push_back(order("same-a", 200));
  more.push_back(order("same-b", 200));
  run(m.cacheOrders(more));
  const auto recent = run(m.getCachedOrders());
  ASSERT_EQ(recent.size(), 100u);
  EXPECT_EQ(recent[0].orderId, "same-a");
  EXPECT_EQ(recent[1].orderId, "same-b");
  EXPECT_EQ(recent[2].orderId, "o149");
  // After the two "same" orders come o149 to o101, which are 49, and then o099 to o051, another
  // 49: 100 in all.
  EXPECT_EQ(recent.back().orderId, "o051");  // o100 was past the first call's 100
}

TEST_F(LocalCacheOrdersTest, ConflictRuleAndTheOrdersBusinessColumns) {
  auto m = manager();
  run(m.cacheOrders({order("o1", 1, 5)}));
  // Its updatedAt is later but its version is 4 against the stored 5, so the version decides and
  // the notes stay unset.
  Order older = order("o1", 9, 4);
  older.notes = "older";
  run(m.cacheOrders({older}));
  EXPECT_FALSE(run(m.getCachedOrder("o1"))->notes);
  // With equal versions the incoming copy replaces the stored one, as long as it is not an older
  // one by time in this example: minute 2 against 1.
  Order equal = order("o1", 2, 5);
  equal.notes = "equal";
  run(m.cacheOrders({equal}));
  EXPECT_EQ(run(m.getCachedOrder("o1"))->notes, "equal");

  // The same order cached on the retailer's side holds the retailer's id.
  run(manager("r1", "u9").cacheOrders({order("o1", 1, 5)}));
  const auto rs = rows();
  // One order gives two rows here, one for each business that cached it. A lookup by orderId alone
  // could therefore hit the other side's row.
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0].businessId, "b1");
  EXPECT_EQ(rs[1].businessId, "r1");
  EXPECT_EQ(rs[1].wholesalerBusinessId, "b1");
}

// A deletion follows the version rule as well: version 2 is ignored against a stored 3, while
// version 3 takes effect.
TEST_F(LocalCacheOrdersTest, TombstonesNeverHideANewerCopy) {
  auto m = manager();
  run(m.cacheOrders({order("o1", 1, 3)}));
  run(m.markOrderDeleted("o1", at(5), at(5), 2));
  EXPECT_TRUE(run(m.getCachedOrder("o1")));
  EXPECT_EQ(rows()[0].sourceVersion, 3);
  run(m.markOrderDeleted("o1", at(5), at(6), 3));
  EXPECT_FALSE(run(m.getCachedOrder("o1")));
  // Deleting a known order marks its row but keeps the stored document.
  EXPECT_NE(rows()[0].payload, "{}");

  // An order that was never cached gets a tombstone with an empty document. Both business columns
  // are filled with the manager's b1, and createdAt takes the first of the two times, at(7).
  run(m.markOrderDeleted("never", at(7), at(8), 1));
  const auto tomb = CachedOrder::fromRow(*db().findFirst(CachedOrder::collection, {{Filter::eq("orderId", "never")}}));
  EXPECT_EQ(tomb.payload, "{}");
  EXPECT_EQ(tomb.retailerBusinessId, "b1");
  EXPECT_EQ(tomb.wholesalerBusinessId, "b1");
  EXPECT_EQ(tomb.createdAt, at(7).toLocal());
  EXPECT_FALSE(run(m.getCachedOrder("never")));
}

// A row of another user, u2, stays out of u1's reads. When a row without a user and u1's own row
// hold the same order, the user's copy is returned, and the list shows the order once.
TEST_F(LocalCacheOrdersTest, ScopeKeepsOtherUsersOrdersOut) {
  run(manager("b1", "u2").cacheOrders({order("o1", 1)}));
  run(manager("b1", "").cacheOrders({order("o2", 1)}));
  Order mine = order("o2", 1, 2);
  mine.notes = "mine";
  auto m = manager();
  run(m.cacheOrders({mine}));
  EXPECT_FALSE(run(m.getCachedOrder("o1")));
  EXPECT_EQ(run(m.getCachedOrder("o2"))->notes, "mine");
  EXPECT_EQ(ids(run(m.getCachedOrders())), (QStringList{"o2"}));
}

// The cache holds 47 orders: 45 plain ones, "accepted" with b1 as wholesaler, and "placed" with b1
// as retailer.
TEST_F(LocalCacheOrdersTest, PageFiltersAndPaging) {
  auto m = manager();
  std::vector<Order> orders;
  for (int i = 0; i < 45; ++i) orders.push_back(order(QStringLiteral("w%1").arg(i, 2, 10, QChar('0')), i));
  Order placed = order("placed", 50, 1, "b1", "w9");  // the business is the retailer here
  Order accepted = order("accepted", 51);
  accepted.status = "accepted";
  accepted.orderNumber = "ORD-0042";
  OrderItem line;
  line.productId = "p";
  line.productName = "Basmati Rice";
  line.unit = "kg";
  accepted.items = {line};
  orders.push_back(placed);
  orders.push_back(accepted);
  run(m.cacheOrders(orders));

  // Puts the arguments that vary first and leaves the others unset, so each check names only its
  // own filter.
  auto page = [&](std::optional<LocalPageCursor> cursor, int size, std::optional<QString> view,
                  std::optional<QString> search = std::nullopt, std::optional<QString> status = std::nullopt,
                  std::optional<DateTime> from = std::nullopt) {
    return run(m.getCachedOrdersPage(cursor, from, size, std::nullopt, view, search, status));
  };
  // The wholesaler view has 46 orders, 45 plus "accepted", which makes pages of 20, 20 and 6. The
  // size passed below is 0, which falls back to 20.
  const std::vector<std::pair<int, bool>> shape{{20, true}, {20, true}, {6, false}};
  std::optional<LocalPageCursor> cursor;
  for (const auto& [size, more] : shape) {
    const auto p = page(cursor, 0, QString("wholesaler"));
    EXPECT_EQ(static_cast<int>(p.items.size()), size);
    EXPECT_EQ(p.hasMore, more);
    // Each page starts where the last one ended; a cursor that stood still would return 20 items
    // again instead of the final 6.
    cursor = p.nextCursor;
  }
  EXPECT_EQ(ids(page(std::nullopt, 20, QString("retailer")).items), (QStringList{"placed"}));
  // Search text is trimmed, ignores case and matches part of the order number: "ord-00" is found
  // in "ORD-0042". The next check shows that it also looks at product names.
  EXPECT_EQ(ids(page(std::nullopt, 20, std::nullopt, QString("  ord-00 ")).items), (QStringList{"accepted"}));
  EXPECT_EQ(ids(page(std::nullopt, 20, std::nullopt, QString("RICE")).items), (QStringList{"accepted"}));
  EXPECT_EQ(ids(page(std::nullopt, 20, std::nullopt, std::nullopt, QString("accepted")).items),
            (QStringList{"accepted"}));
  // Unlike the search, the status must match in case.
  EXPECT_TRUE(page(std::nullopt, 20, std::nullopt, std::nullopt, QString("Accepted")).items.empty());
  // An empty status filters nothing, yet 46 of the 47 orders come back: with no view given,
  // "placed" is left out as in the wholesaler view.
  EXPECT_EQ(page(std::nullopt, 50, std::nullopt, std::nullopt, QString("")).items.size(), 46u);
  // The lower bound is inclusive: w44 lies exactly on it and is returned with "accepted".
  EXPECT_EQ(page(std::nullopt, 50, std::nullopt, std::nullopt, std::nullopt, at(44)).items.size(), 2u);
}

TEST_F(LocalCacheOrdersTest, WatchReReadsAfterEveryCommit) {
  auto m = manager();
  std::vector<QStringList> seen;
  auto sub = m.watchCachedRecentOrders([&](const std::vector<Order>& v) { seen.push_back(ids(v)); });
  run(m.cacheOrders({order("o1", 1)}));
  run(m.markOrderDeleted("o1", at(2), at(2), 1));
  // One call on subscribing, with nothing cached, then one for the write and one for the deletion.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (QStringList{"o1"}));
  EXPECT_TRUE(seen[2].isEmpty());
}

// Saving the same id again replaces the draft, so three saves leave two rows.
TEST_F(LocalCacheOrdersTest, BillDraftsAreKeptPerBusinessAndReplacedInPlace) {
  auto m = manager("b1");
  Bill first = bill("d1", 1, 100);
  run(m.saveBillDraft(first));
  Bill second = bill("d1", 5, 300);
  second.invoiceNumber = "INV-9";
  second.status = "finalized";
  run(m.saveBillDraft(second));
  run(m.saveBillDraft(bill("d2", 3)));
  EXPECT_EQ(db().count(localrecords::billDraftCollection), 2);
  const auto draft = run(m.getBillDraft("d1"));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->grandTotal, 300.0);
  // The second save came in as "finalized" with an invoice number; a draft is stored with status
  // "draft" and no number whatever the bill says.
  EXPECT_EQ(draft->status, "draft");
  EXPECT_FALSE(draft->invoiceNumber);
  const auto drafts = run(m.getBillDrafts());
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0].billId, "d1");  // updated last

  // Another business sees none of them; deleting leaves the other draft.
  EXPECT_TRUE(run(manager("b2").getBillDrafts()).empty());
  run(m.deleteBillDraft("d1"));
  EXPECT_FALSE(run(m.getBillDraft("d1")));
  EXPECT_EQ(run(m.getBillDrafts()).size(), 1u);
}

// A bill that names another business is still saved where the user works,
// so the save can be read back.
TEST_F(LocalCacheOrdersTest, DraftsOfADocumentNamingAnotherBusinessAreFoundAgain) {
  auto m = manager("b1");
  // The row is filed under the manager's b1, not under "elsewhere". Otherwise the read below, made
  // for b1, would not find it.
  run(m.saveBillDraft(bill("d1", 1, 100, 1, "elsewhere")));
  run(m.saveBillDraft(bill("d1", 2, 200, 1, "elsewhere")));
  EXPECT_EQ(db().count(localrecords::billDraftCollection), 1);
  EXPECT_EQ(run(m.getBillDraft("d1"))->grandTotal, 200.0);

  // Here b1 is neither the retailer nor the wholesaler, and the draft still has to be found,
  // replaced and listed.
  Order o = order("od1", 1, 1, "someone-else", "w1");
  run(m.saveOrderDraft(o));
  o.updatedAt = at(3);
  run(m.saveOrderDraft(o));
  EXPECT_EQ(db().count(localrecords::orderDraftCollection), 1);
  ASSERT_TRUE(run(m.getOrderDraft("od1")));
  EXPECT_EQ(run(m.getOrderDrafts()).size(), 1u);
}

// As with bills, saving resets what only a sent order may have: "accepted" becomes "pending" and
// the number is dropped.
TEST_F(LocalCacheOrdersTest, OrderDraftsStorePendingWithoutNumber) {
  auto m = manager("r1");
  Order o = order("od1", 1, 1, "r1", "w1");
  o.status = "accepted";
  o.orderNumber = "ORD-1";
  run(m.saveOrderDraft(o));
  run(m.saveOrderDraft(order("od2", 4, 1, "r1", "w1")));
  const auto drafts = run(m.getOrderDrafts());
  ASSERT_EQ(drafts.size(), 2u);
  // Drafts are listed by latest update first: od2 has minute 4, od1 minute 1.
  EXPECT_EQ(drafts[0].orderId, "od2");
  EXPECT_EQ(drafts[1].status, "pending");
  EXPECT_FALSE(drafts[1].orderNumber);
  run(m.deleteOrderDraft("od1"));
  EXPECT_EQ(ids(run(m.getOrderDrafts())), (QStringList{"od2"}));
}

// Clearing goes by business, not by user: it removes b1's orders, the bill cached by u2 and the
// tombstone for "t". The bills of b2 and b1's own draft stay, since a draft is local work and not
// a download.
TEST_F(LocalCacheOrdersTest, ClearDownloadedCacheOfOneBusiness) {
  auto m = manager("b1");
  run(m.cacheOrders({order("o1", 1)}));
  run(manager("b1", "u2").cacheBills({bill("x", 1)}));
  run(m.markBillDeleted("t", at(1), at(1), 1));
  run(m.saveBillDraft(bill("d1", 1)));
  run(manager("b2").cacheBills({bill("y", 1, 100, 1, "b2")}));
  run(m.clearDownloadedCache());
  EXPECT_EQ(db().count(CachedOrder::collection), 0);
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("businessId", "b1")}), 0);
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("businessId", "b2")}), 1);
  EXPECT_EQ(db().count(localrecords::billDraftCollection), 1);
}

TEST_F(LocalCacheOrdersTest, ManagerForTheAccountSession) {
  QHash<QString, QString> stored{{"activeBusinessId", "stored-b"}, {"currentUserId", "stored-u"}};
  // A missing key gives nullopt, while a stored empty string is passed on as it is; the last check
  // relies on that difference.
  auto read = [&](const QString& key) -> std::optional<QString> {
    if (!stored.contains(key)) return std::nullopt;
    return stored.value(key);
  };
  // A default session view carries no ids, so both are taken from the stored values.
  const auto initial = buildLocalCacheManager(*service_, {}, read);
  EXPECT_EQ(initial.businessId(), "stored-b");
  EXPECT_EQ(initial.ownerUserId(), "stored-u");

  // Ids in the session win over the stored ones, which are still "stored-b" and "stored-u" here.
  const auto ready = buildLocalCacheManager(*service_, {3, QString("u1"), QString("b1")}, read);
  EXPECT_EQ(ready.businessId(), "b1");
  EXPECT_EQ(ready.ownerUserId(), "u1");

  auto expectMissing = [&](const LocalCacheSessionView& session) {
    try {
      buildLocalCacheManager(*service_, session, read);
      // Reached only if the build did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "built without a business";
    } catch (const AppException& e) {
      EXPECT_EQ(e.code(), "missing-business-context");
      EXPECT_EQ(e.message(), "Business setup is required before using local cache.");
    }
  };
  // The stored business is still there, but this session must not fall back to it, or a signed-out
  // user would go on with the previous account's cache.
  expectMissing({2, std::nullopt, std::nullopt});  // after a sign-out
  // Now the fallback applies again, but an empty stored id counts as no business.
  stored["activeBusinessId"] = "";
  expectMissing({});
}

}  // namespace
}  // namespace zk::test
