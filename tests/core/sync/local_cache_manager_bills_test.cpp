/*
 * Drives the cached bills end to end against the fixture's database: bills go in through
 * cacheBills or markBillDeleted and come back by id, as a list, in pages or through a watch.
 * Writes are weighed against the row already cached for that bill in the user's scope, and reads
 * leave out tombstones and other users' rows. Some tests put rows into the database directly or
 * read them raw, to reach states and fields the manager does not show. Managers made in one test
 * share the database, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/sync/local_cache_manager_fixture.h"
#include "shared/local_models/cached_bill.h"

namespace zk::test {
namespace {

using localdb::Filter;

class LocalCacheBillsTest : public LocalCacheTest {
 protected:
  // Reads the table without any filter, so tombstones and the rows of other users and businesses,
  // which the manager hides, can be checked too.
  std::vector<CachedBill> rows() {
    std::vector<CachedBill> out;
    for (const auto& r : db().find(CachedBill::collection)) out.push_back(CachedBill::fromRow(r));
    return out;
  }
  static QStringList ids(const std::vector<Bill>& bills) {
    QStringList out;
    for (const Bill& b : bills) out << b.billId;
    return out;
  }
};

// 45 bills with distinct times and amounts, read in pages of 20 in every sort
// mode: the pages join up to the whole ordered list.
TEST_F(LocalCacheBillsTest, PagesOfTwentyInEverySortMode) {
  auto m = manager();
  std::vector<Bill> bills;
  for (int i = 0; i < 45; ++i) {
    // 7 and 45 share no factor, so the 45 amounts are all different: i = 1 gives 107, i = 7 gives
    // 104. The expected order then has no ties, which std::sort could leave either way round.
    Bill b = bill(QStringLiteral("bill-%1").arg(i, 2, 10, QChar('0')), i, 100.0 + ((i * 7) % 45));
    // Newest goes by the update time, so bill-00 leads it; a sort by creation time would start
    // with bill-44 and fail.
    b.updatedAt = at(100 - i);  // updated in the reverse order of creation
    bills.push_back(b);
  }
  run(m.cacheBills(bills));

  struct Case {
    QString mode;
    std::function<bool(const Bill&, const Bill&)> before;
  };
  const std::vector<Case> cases{
      {"newest", [](const Bill& a, const Bill& b) { return a.updatedAt.isAfter(b.updatedAt); }},
      {"oldest", [](const Bill& a, const Bill& b) { return a.createdAt.isBefore(b.createdAt); }},
      {"amountHigh", [](const Bill& a, const Bill& b) { return a.grandTotal > b.grandTotal; }},
      {"amountLow", [](const Bill& a, const Bill& b) { return a.grandTotal < b.grandTotal; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.toStdString());
    std::vector<Bill> expected = bills;
    std::sort(expected.begin(), expected.end(), c.before);

    std::vector<Bill> seen;
    std::optional<LocalPageCursor> cursor;
    // 20 + 20 + 5 makes 45. The last page reports nothing more but still carries a cursor, which
    // is used below to read past the end.
    const std::vector<std::pair<int, bool>> shape{{20, true}, {20, true}, {5, false}};
    for (const auto& [size, more] : shape) {
      const LocalPage<Bill> page = run(m.getCachedBillsPage(cursor, 20, false, std::nullopt, c.mode));
      ASSERT_EQ(static_cast<int>(page.items.size()), size);
      EXPECT_EQ(page.hasMore, more);
      ASSERT_TRUE(page.nextCursor);
      cursor = page.nextCursor;
      seen.insert(seen.end(), page.items.begin(), page.items.end());
    }
    EXPECT_EQ(ids(seen), ids(expected));
    // Kind 1 keys on the last bill's id alone; kind 2 is the position cursor of the other modes,
    // whose key also names the mode.
    EXPECT_EQ(cursor->kind, c.mode == "newest" ? 1 : 2);
    if (c.mode == "newest") EXPECT_EQ(cursor->key, expected.back().billId);
    // Past the end: an empty page.
    const LocalPage<Bill> after = run(m.getCachedBillsPage(cursor, 20, false, std::nullopt, c.mode));
    EXPECT_TRUE(after.items.empty());
    EXPECT_FALSE(after.hasMore);
  }
}

TEST_F(LocalCacheBillsTest, ACursorOfAnotherModeGivesAnEmptyPage) {
  auto m = manager();
  std::vector<Bill> bills;
  for (int i = 0; i < 30; ++i) bills.push_back(bill(QStringLiteral("bill-%1").arg(i), i, 100.0 + i));
  run(m.cacheBills(bills));
  const auto newest = run(m.getCachedBillsPage(std::nullopt, 10, false, std::nullopt, "newest"));
  const auto oldest = run(m.getCachedBillsPage(std::nullopt, 10, false, std::nullopt, "oldest"));
  ASSERT_TRUE(newest.nextCursor && oldest.nextCursor);

  struct Case {
    LocalPageCursor cursor;
    QString mode;
  };
  // The first cursor has the kind that amountHigh uses but was made for oldest, so matching the
  // kind alone is not enough; the other two differ in kind.
  for (const Case& c : std::vector<Case>{{*oldest.nextCursor, "amountHigh"},
                                         {*newest.nextCursor, "oldest"},
                                         {*oldest.nextCursor, "newest"}}) {
    const auto page = run(m.getCachedBillsPage(c.cursor, 10, false, std::nullopt, c.mode));
    EXPECT_TRUE(page.items.empty()) << c.mode.toStdString();
    EXPECT_FALSE(page.hasMore);
    EXPECT_FALSE(page.nextCursor);
  }
}

TEST_F(LocalCacheBillsTest, PositionCursorOfABillThatLeftTheListGivesAnEmptyPage) {
  auto m = manager();
  std::vector<Bill> bills;
  for (int i = 0; i < 10; ++i) bills.push_back(bill(QStringLiteral("bill-%1").arg(i), i));
  run(m.cacheBills(bills));
  const auto first = run(m.getCachedBillsPage(std::nullopt, 4, false, std::nullopt, "oldest"));
  // The first page ends with bill-3, so the cursor points at the very bill deleted here. Its place
  // can no longer be found, and the read gives nothing rather than starting over from the top.
  run(m.markBillDeleted("bill-3", at(50), at(50), 2));
  const auto next = run(m.getCachedBillsPage(first.nextCursor, 4, false, std::nullopt, "oldest"));
  EXPECT_TRUE(next.items.empty());
  EXPECT_FALSE(next.hasMore);
}

TEST_F(LocalCacheBillsTest, EqualTimesInNewestOrderGoByBillId) {
  auto m = manager();
  run(m.cacheBills({bill("c", 5), bill("a", 5), bill("b", 5)}));
  // A page size of 2 puts the cut inside the group of equal times: the second page must go on
  // after b by id, since a cursor that went by time alone would skip c or repeat a and b.
  const auto first = run(m.getCachedBillsPage(std::nullopt, 2, false, std::nullopt, "newest"));
  const auto second = run(m.getCachedBillsPage(first.nextCursor, 2, false, std::nullopt, "newest"));
  EXPECT_EQ(ids(first.items), (QStringList{"a", "b"}));
  EXPECT_EQ(ids(second.items), (QStringList{"c"}));
  EXPECT_FALSE(second.hasMore);
}

TEST_F(LocalCacheBillsTest, SearchIsTrimmedAndIgnoresCase) {
  auto m = manager();
  Bill byNumber = bill("n", 1);
  byNumber.invoiceNumber = "inv-0042";
  Bill byName = bill("c", 2);
  byName.customerName = "Sharma Inv Traders";
  Bill byPhone = bill("p", 3);
  byPhone.customerPhone = "98765";
  run(m.cacheBills({byNumber, byName, byPhone, bill("none", 4)}));
  EXPECT_EQ(ids(run(m.getCachedBillsPage(std::nullopt, 20, false, std::nullopt, "newest", "  INV ")).items),
            (QStringList{"c", "n"}));
  EXPECT_EQ(ids(run(m.getCachedBillsPage(std::nullopt, 20, false, std::nullopt, "newest", "876")).items),
            (QStringList{"p"}));
  // A search of blanks filters nothing, and a page size of 0 does not mean an empty page: all four
  // bills come back.
  EXPECT_EQ(run(m.getCachedBillsPage(std::nullopt, 0, false, std::nullopt, "newest", "   ")).items.size(), 4u);
}

TEST_F(LocalCacheBillsTest, PaymentStatusFilterIsExact) {
  auto m = manager();
  Bill paid = bill("paid", 1);
  paid.paidAmount = paid.grandTotal;
  Bill partial = bill("partial", 2);
  partial.paidAmount = 10;
  run(m.cacheBills({paid.recalculated(), partial.recalculated(), bill("unpaid", 3)}));
  EXPECT_EQ(ids(run(m.getCachedBillsPage(std::nullopt, 20, false, QString("partial"), "newest")).items),
            (QStringList{"partial"}));
  EXPECT_TRUE(run(m.getCachedBillsPage(std::nullopt, 20, false, QString("Partial"), "newest")).items.empty());
  EXPECT_EQ(run(m.getCachedBillsPage(std::nullopt, 20, false, QString(""), "newest")).items.size(), 3u);
}

// Today and the due date are both taken on the device's calendar: in India a
// bill due at 01:30 tomorrow (still today in UTC) is not overdue yet.
TEST_F(LocalCacheBillsTest, OverdueCountsDaysInLocalTime) {
  ScopedTimeZone india("Asia/Kolkata");
  clock_.advanceTo(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));  // 17:30 on 1 May in India
  auto m = manager();
  auto due = [&](const QString& id, const DateTime& dueDate, double paid) {
    Bill b = bill(id, 1);
    b.dueDate = dueDate;
    b.paidAmount = paid;
    return b.recalculated();
  };
  // Its date is long past, but with nothing owed it is not overdue.
  Bill noDue = bill("zero-due", 1, 0.0);
  noDue.dueDate = DateTime::utc(2024, 4, 20);
  Bill paidPast = due("paid-past", DateTime::utc(2024, 4, 20), 100);
  // 08:30 on 1 May in India, the same day as the clock: the bill is listed as overdue without
  // waiting for the day to end.
  Bill partialToday = due("partial-today", DateTime::utc(2024, 5, 1, 3, 0), 40);
  Bill unpaidPast = due("unpaid-past", DateTime::utc(2024, 4, 20), 0);
  Bill tomorrowInIndia = due("tomorrow-local", DateTime::utc(2024, 5, 1, 20, 0), 0);
  Bill noDate = bill("no-date", 1);
  ASSERT_EQ(noDue.dueAmount, 0.0);
  ASSERT_EQ(paidPast.paymentStatus, "paid");
  ASSERT_EQ(partialToday.paymentStatus, "partial");
  run(m.cacheBills({noDue, paidPast, partialToday, unpaidPast, tomorrowInIndia, noDate}));

  // The overdue flag outranks the other two arguments: unpaid and partial bills come back although
  // paid was asked for, and the cursor key below shows that the order used is oldest, not
  // amountHigh.
  const auto page = run(m.getCachedBillsPage(std::nullopt, 20, true, QString("paid"), "amountHigh"));
  QStringList got = ids(page.items);
  got.sort();
  EXPECT_EQ(got, (QStringList{"partial-today", "unpaid-past"}));
  EXPECT_EQ(page.nextCursor->key, QStringLiteral("oldest") + QChar(u'\0') + page.items.back().billId);
}

TEST_F(LocalCacheBillsTest, WritesTakeTheFirst500AndKeep1000LiveRows) {
  auto m = manager();
  run(m.cacheBills({}));
  EXPECT_FALSE(service_->isInitialized());

  std::vector<Bill> many;
  for (int i = 0; i < 600; ++i) many.push_back(bill(QStringLiteral("a-%1").arg(i), i));
  run(m.cacheBills(many));
  EXPECT_EQ(db().count(CachedBill::collection), 500);
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("billId", "a-500")}), 0);

  // Moves the clock so that each batch gets its own cachedAt, the time by which rows are dropped.
  clock_.advance(std::chrono::seconds(1));
  std::vector<Bill> more;
  for (int i = 0; i < 500; ++i) more.push_back(bill(QStringLiteral("b-%1").arg(i), i));
  run(m.cacheBills(more));
  run(m.markBillDeleted("gone", at(1), at(1), 1));  // tombstones do not count
  EXPECT_EQ(db().count(CachedBill::collection), 1001);

  clock_.advance(std::chrono::seconds(1));
  run(m.cacheBills({bill("c-0", 1)}));
  // The new bill makes 1001 live rows, so exactly one goes. The 500 a- rows share the oldest
  // cachedAt, and the tie falls to a-0.
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("isDeleted", false)}), 1000);
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("billId", "a-0")}), 0);  // oldest cachedAt, lowest id
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("billId", "a-1")}), 1);
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("billId", "gone")}), 1);
  EXPECT_EQ(run(m.getCachedBills()).size(), 500u);
}

TEST_F(LocalCacheBillsTest, ConflictRuleDecidesEveryWrite) {
  auto m = manager();
  run(m.cacheBills({bill("x", 10, 100, 5)}));
  run(m.cacheBills({bill("x", 50, 200, 4)}));  // lower version, later time
  EXPECT_EQ(run(m.getCachedBill("x"))->grandTotal, 100.0);
  run(m.cacheBills({bill("x", 5, 300, 5)}));  // equal version, earlier time
  EXPECT_EQ(run(m.getCachedBill("x"))->grandTotal, 300.0);
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(LocalCacheBillsTest, OneCallHoldingABillTwiceKeepsThePreferredCopy) {
  auto m = manager();
  // For x the second copy wins and for y the first, by version 3 over 2 although the other is
  // later, so neither the place in the list nor the time decides.
  run(m.cacheBills({bill("x", 1, 100, 1), bill("x", 2, 200, 2), bill("y", 1, 50, 3), bill("y", 2, 60, 2)}));
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(run(m.getCachedBill("x"))->grandTotal, 200.0);
  EXPECT_EQ(run(m.getCachedBill("y"))->grandTotal, 50.0);
}

TEST_F(LocalCacheBillsTest, ScopeRuleKeepsUsersApartAndPrefersTheUsersOwnRow) {
  run(manager("b1", "").cacheBills({bill("x", 1, 100)}));   // shared row
  run(manager("b1", "u2").cacheBills({bill("y", 1, 100)}));  // another user's row
  auto mine = manager("b1", "u1");
  EXPECT_EQ(run(mine.getCachedBill("x"))->grandTotal, 100.0);
  EXPECT_FALSE(run(mine.getCachedBill("y")));
  EXPECT_FALSE(run(manager("B1", "u1").getCachedBill("x")));

  // A row of the user's own beside the shared one (as another device's sync
  // may leave it) is the one the user reads.
  db().put(CachedBill::collection, CachedBill::fromBill(bill("x", 2, 250, 2), "u1").toRow());
  EXPECT_EQ(run(mine.getCachedBill("x"))->grandTotal, 250.0);
  EXPECT_EQ(run(manager("b1", "").getCachedBill("x"))->grandTotal, 100.0);
  EXPECT_EQ(run(mine.getCachedBills()).size(), 1u);

  // A write goes to the preferred row: the user's own.
  run(mine.cacheBills({bill("x", 3, 300, 3)}));
  EXPECT_EQ(run(mine.getCachedBill("x"))->grandTotal, 300.0);
  EXPECT_EQ(run(manager("b1", "").getCachedBill("x"))->grandTotal, 100.0);
  // The shared x, u2's y and the user's own x: the write replaced a row and added none.
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(LocalCacheBillsTest, TombstonesLandOnlyWithAtLeastTheCachedVersion) {
  auto m = manager();
  run(m.cacheBills({bill("x", 1, 100, 3)}));
  // The deletion is later in time, but its version 2 is below the cached 3, so it is dropped.
  run(m.markBillDeleted("x", at(9), at(9), 2));
  ASSERT_TRUE(run(m.getCachedBill("x")));
  EXPECT_EQ(rows().front().sourceVersion, 3);

  // The two times differ, so storing them in each other's field would be noticed below.
  run(m.markBillDeleted("x", at(9), at(10), 3));
  EXPECT_FALSE(run(m.getCachedBill("x")));
  const CachedBill tomb = rows().front();
  EXPECT_TRUE(tomb.isDeleted);
  EXPECT_EQ(tomb.deletedAt, at(9).toLocal());
  EXPECT_EQ(tomb.sourceUpdatedAt, at(10).toLocal());
  EXPECT_NE(tomb.payload, "{}");  // the payload stays

  run(m.cacheBills({bill("x", 20, 400, 3)}));  // an equal version revives it
  EXPECT_EQ(run(m.getCachedBill("x"))->grandTotal, 400.0);
}

TEST_F(LocalCacheBillsTest, TombstoneOfANeverCachedBillAndRemovalOfEveryOwner) {
  auto m = manager();
  run(m.markBillDeleted("never", at(3), at(4), 7));
  const auto all = rows();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].payload, "{}");
  // With no bill to take a creation time from, the tombstone uses its deletion time, at(3), not
  // the update time at(4).
  EXPECT_EQ(all[0].createdAt, at(3).toLocal());
  EXPECT_EQ(all[0].ownerUserId, "u1");
  EXPECT_FALSE(run(m.getCachedBill("never")));

  run(manager("b1", "u2").cacheBills({bill("z", 1)}));
  run(m.cacheBills({bill("z", 1)}));
  // Unlike reads and writes, removal is not held to the user's scope: u2's row of z goes as well.
  run(m.removeCachedBill("z"));
  EXPECT_EQ(db().count(CachedBill::collection, {Filter::eq("billId", "z")}), 0);
}

TEST_F(LocalCacheBillsTest, ReadsRunTheBillArithmetic) {
  auto m = manager();
  Bill wrong = bill("x", 1, 100);
  wrong.grandTotal = 999;  // disagrees with its line
  run(m.cacheBills({wrong}));
  // Reading by id, as a list and as a page each gives the total worked out from the line, 100, not
  // the 999 set above.
  EXPECT_EQ(run(m.getCachedBill("x"))->grandTotal, 100.0);
  EXPECT_EQ(run(m.getCachedBills()).front().grandTotal, 100.0);
  EXPECT_EQ(run(m.getCachedBillsPage(std::nullopt, 5, false, std::nullopt, "amountHigh")).items.front().grandTotal,
            100.0);
}

TEST_F(LocalCacheBillsTest, WatchDeliversAtOnceAndAfterEveryCommit) {
  auto m = manager();
  std::vector<std::size_t> sizes;
  auto sub = m.watchCachedRecentBills([&](const std::vector<Bill>& bills) { sizes.push_back(bills.size()); });
  // The first delivery comes before the watch call returns, even with nothing cached.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0}));
  run(m.cacheBills({bill("a", 1), bill("b", 2)}));
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 2}));
  // A change in another business is delivered too, with the same two bills as before, so a
  // callback must expect repeats.
  run(manager("other", "u1").cacheBills({bill("c", 1, 100, 1, "other")}));  // any change re-reads
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 2, 2}));
  sub.cancel();
  run(m.removeCachedBill("a"));
  EXPECT_EQ(sizes.size(), 3u);
}

TEST_F(LocalCacheBillsTest, WatchPassesAnUnreadableRowAsAnError) {
  auto m = manager();
  run(m.cacheBills({bill("a", 1)}));
  int errors = 0;
  auto sub = m.watchCachedRecentBills([](const std::vector<Bill>&) {}, [&](std::exception_ptr) { ++errors; });
  EXPECT_EQ(errors, 0);
  // The commit makes the watch read the damaged row; the failure goes to its error callback, once,
  // while a direct read below throws.
  db().writeTransaction([&] {
    auto row = db().find(CachedBill::collection).front();
    row.values.insert("payload", QStringLiteral("not json"));
    db().put(CachedBill::collection, row);
  });
  EXPECT_EQ(errors, 1);
  EXPECT_ANY_THROW(run(m.getCachedBill("a")));
}

}  // namespace
}  // namespace zk::test
