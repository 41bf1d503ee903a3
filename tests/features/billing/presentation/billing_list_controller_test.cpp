/*
 * Exercises the invoice list: loading, paging, filtering, sorting, searching, deleting drafts and
 * following the cache. The controller tests fill a fake repository, build a controller over it
 * with make(), drive it and read the resulting state; the period, tie and label tests call the
 * rule functions directly. A fixed Kolkata time zone and a virtual clock make day, week and month
 * edges repeatable. Cached bills and drafts are normally set before make(), because it waits for
 * the first load to end.
 */
#include "features/billing/domain/providers/billing_provider.h"

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"

#include "features/billing/presentation/fake_bill_list_repository.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::FakeBillListRepository;

// Only the status "paid" settles the bill, with 0 due and the whole total paid. Any other status,
// "partial" included, leaves the whole total due, so a test of a settled partial has to set
// dueAmount itself. Neither dueDate nor invoiceDate is filled in.
Bill listBill(const QString& id, const DateTime& created, double total = 100, const QString& status = "unpaid") {
  Bill b;
  b.billId = id;
  b.businessId = "b1";
  b.createdBy = "u1";
  b.status = "finalized";
  b.invoiceNumber = "INV-" + id;
  b.customerName = "Customer " + id;
  b.createdAt = created.toUtc();
  b.updatedAt = created.toUtc();
  b.grandTotal = total;
  b.paymentStatus = status;
  b.dueAmount = status == "paid" ? 0 : total;
  b.paidAmount = status == "paid" ? total : 0;
  return b;
}

class BillingListControllerTest : public ::testing::Test {
 protected:
  // Wednesday 15 April 2026, 10:00 in Kolkata.
  BillingListControllerTest() : zone("Asia/Kolkata"), clock(DateTime::local(2026, 4, 15, 10).toQDateTime()) {}

  std::unique_ptr<BillingController> make() {
    auto controller = std::make_unique<BillingController>(repo, &clock);
    test::waitUntil([&] { return !controller->state().isLoading; }, 500);
    QCoreApplication::processEvents();
    return controller;
  }
  DateTime now() const { return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true); }
  // Kolkata has no daylight saving, so whole days of 86,400 seconds keep the local hour:
  // daysAgo(3) is 12 April, 10:00. The arithmetic is 64-bit because a day in microseconds doesn't
  // fit in 32 bits.
  DateTime daysAgo(int days) const { return now().addMicroseconds(-std::int64_t(days) * 86'400'000'000LL); }

  // Declared before clock because members are built in this order: the clock starts from a local
  // time, which means Kolkata time only once the zone is in force.
  test::ScopedTimeZone zone;
  VirtualClock clock;
  std::shared_ptr<FakeBillListRepository> repo = std::make_shared<FakeBillListRepository>();
};

TEST_F(BillingListControllerTest, PagesTwentySixBillsAndCountsDraftsOnlyOnTheFirstUnfilteredPage) {
  std::vector<Bill> bills;
  for (int i = 0; i < 26; ++i) bills.push_back(listBill(QStringLiteral("b%1").arg(i, 2, 10, QChar('0')), daysAgo(i)));
  repo->setCached(bills);
  repo->drafts = {listBill("d1", now())};
  auto c = make();
  EXPECT_TRUE(repo->calls.contains("page 500"));

  ASSERT_EQ(c->state().bills.size(), 25u);
  EXPECT_TRUE(c->state().hasMore);
  EXPECT_EQ(c->state().visibleBills().size(), 26u);  // the draft above the rows
  EXPECT_EQ(c->state().visibleBills().front().billId, "d1");
  EXPECT_EQ(c->state().visibleTotalCount(), 27);

  test::runTask(c->nextPage());
  EXPECT_EQ(c->state().pageIndex, 1);
  ASSERT_EQ(c->state().bills.size(), 1u);
  EXPECT_EQ(c->state().bills[0].billId, "b25");
  EXPECT_FALSE(c->state().hasMore);
  EXPECT_EQ(c->state().visibleTotalCount(), 26);
  EXPECT_EQ(c->state().visibleBills().size(), 1u);

  test::runTask(c->nextPage());  // no more pages
  EXPECT_EQ(c->state().pageIndex, 1);

  // Deleting the only row of the last page keeps the page index.
  c->removeBillFromView("b25");
  EXPECT_EQ(c->state().pageIndex, 1);
  EXPECT_TRUE(c->state().bills.empty());
  EXPECT_FALSE(c->state().hasMore);

  test::runTask(c->previousPage());
  test::runTask(c->previousPage());  // already on the first page
  EXPECT_EQ(c->state().pageIndex, 0);
  // The total is 25 because b25 was removed and because the draft d1 isn't counted, although this
  // is page 0 again: changing the sort hides drafts just as a later page does.
  c->updateSort(InvoiceSortMode::oldest);
  EXPECT_EQ(c->state().visibleTotalCount(), 25);
  EXPECT_EQ(c->state().visibleBills().front().billId, "b24");
}

TEST_F(BillingListControllerTest, OverdueIncludesDueTodayAndSkipsSettledPartials) {
  Bill dueToday = listBill("today", daysAgo(3));
  dueToday.dueDate = DateTime::local(2026, 4, 15, 23, 30).toUtc();
  Bill dueTomorrow = listBill("tomorrow", daysAgo(3));
  // Ten past midnight in Kolkata is 18:40 UTC on the 15th, so comparing UTC days would count this
  // bill as due today.
  dueTomorrow.dueDate = DateTime::local(2026, 4, 16, 0, 10).toUtc();
  Bill noDueDate = listBill("sixdays", DateTime::local(2026, 4, 9, 23, 0));  // +518400 s: 15 Apr 23:00
  Bill fiveDays = listBill("fivedays", DateTime::local(2026, 4, 10, 1, 0));  // 16 Apr
  Bill metaDue = listBill("meta", daysAgo(1));
  // The date in the notes has to win over the six-day fallback: creation on 14 April plus six days
  // gives 20 April, which isn't overdue, while 1 April is.
  metaDue.notes = "Thanks\n\n===METADATA===\n{\"charges\":[],\"dueDate\":\"2026-04-01T00:00:00.000Z\"}";
  Bill settledPartial = listBill("partial0", daysAgo(30), 100, "partial");
  // With nothing left to pay, the bill belongs in neither the overdue nor the unpaid list, and its
  // "partial" status keeps it out of the paid list too.
  settledPartial.dueAmount = 0;
  Bill paid = listBill("paid", daysAgo(30), 100, "paid");
  repo->setCached({dueToday, dueTomorrow, noDueDate, fiveDays, metaDue, settledPartial, paid});
  auto c = make();

  const auto ids = [&] {
    QStringList out;
    for (const Bill& b : c->state().bills) out << b.billId;
    out.sort();
    return out;
  };
  c->updateFilter(InvoiceListFilter::overdue);
  EXPECT_EQ(ids(), QStringList({"meta", "sixdays", "today"}));
  c->updateFilter(InvoiceListFilter::unpaid);
  EXPECT_EQ(ids(), QStringList({"fivedays", "meta", "sixdays", "today", "tomorrow"}));
  c->updateFilter(InvoiceListFilter::paid);
  EXPECT_EQ(ids(), QStringList({"paid"}));

  // The day after, the bill due tomorrow is overdue too.
  clock.advance(std::chrono::hours(24));
  EXPECT_TRUE(invoice_list::isOverdue(dueTomorrow, now()));
}

TEST_F(BillingListControllerTest, WeekStartsOnMondayMidnight) {
  struct Case {
    DateTime now;
    DateTime date;
    bool inWeek;
  };
  // The edges are local. 00:05 on Monday 13 April is 18:35 UTC on Sunday, so a week worked out in
  // UTC would begin on 6 April and let the bill of Sunday 23:59 in.
  const std::vector<Case> cases = {
      {DateTime::local(2026, 4, 13, 0, 5), DateTime::local(2026, 4, 13, 0, 0), true},   // Monday itself
      {DateTime::local(2026, 4, 13, 0, 5), DateTime::local(2026, 4, 12, 23, 59), false},
      {DateTime::local(2026, 4, 19, 22, 0), DateTime::local(2026, 4, 13, 0, 0), true},  // Sunday: six days back
      {DateTime::local(2026, 4, 19, 22, 0), DateTime::local(2026, 4, 20, 0, 0), false},
  };
  for (const Case& c : cases) {
    Bill b = listBill("w", c.date);
    EXPECT_EQ(invoice_list::matchesPeriod(b, InvoicePeriodFilter::thisWeek(), c.now.toUtc()), c.inWeek)
        << c.date.toString().toStdString();
  }
  Bill march = listBill("m", DateTime::local(2026, 3, 31, 23, 0));
  march.invoiceDate = DateTime::local(2026, 4, 1, 9, 0).toUtc();  // the invoice date decides
  EXPECT_TRUE(invoice_list::matchesPeriod(march, InvoicePeriodFilter::ofMonth(4, 2026), now()));
  EXPECT_FALSE(invoice_list::matchesPeriod(march, InvoicePeriodFilter{InvoicePeriodMode::month, 4, {}}, now()));

  // The whole list agrees with the one-bill rule at the local month and year edges.
  std::vector<Bill> edges;
  // Midnight on 1 April in Kolkata is 18:30 UTC on 31 March, so these pairs expose one path taking
  // its months from UTC while the other uses local ones.
  for (const DateTime& at : {DateTime::local(2026, 3, 31, 23, 59), DateTime::local(2026, 4, 1, 0, 0),
                             DateTime::local(2026, 4, 30, 23, 59), DateTime::local(2026, 5, 1, 0, 0),
                             DateTime::local(2025, 12, 31, 23, 59), DateTime::local(2027, 1, 1, 0, 0)}) {
    edges.push_back(listBill(at.toString(), at));
  }
  for (const InvoicePeriodFilter& period : {InvoicePeriodFilter::ofMonth(4, 2026), InvoicePeriodFilter::ofYear(2026),
                                            InvoicePeriodFilter{InvoicePeriodMode::year, {}, {}}}) {
    QStringList one, all;
    for (const Bill& b : edges)
      if (invoice_list::matchesPeriod(b, period, now())) one << b.billId;
    for (const Bill& b : invoice_list::filterAndSort(edges, InvoiceListFilter::all, period, {}, InvoiceSortMode::oldest, now()))
      all << b.billId;
    EXPECT_EQ(all, one) << period.label().toStdString();
  }
}

TEST_F(BillingListControllerTest, TiesAreOrderedByBillIdInEverySort) {
  const DateTime same = daysAgo(1);
  // Equal dates and amounts leave each mode with only the id to go by. The input order c, a, b
  // proves a real reordering, and the descending modes must not reverse the ids.
  std::vector<Bill> bills = {listBill("c", same, 50), listBill("a", same, 50), listBill("b", same, 50)};
  for (InvoiceSortMode mode :
       {InvoiceSortMode::newest, InvoiceSortMode::oldest, InvoiceSortMode::amountHigh, InvoiceSortMode::amountLow}) {
    const auto rows = invoice_list::filterAndSort(bills, InvoiceListFilter::all, {}, {}, mode, now());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].billId + rows[1].billId + rows[2].billId, "abc");
  }
}

TEST_F(BillingListControllerTest, PeriodLabelsAndOptions) {
  EXPECT_EQ(InvoicePeriodFilter::allTime().label(), "All");
  EXPECT_EQ(InvoicePeriodFilter::thisWeek().label(), "This Week");
  EXPECT_EQ(InvoicePeriodFilter::ofMonth(3, 2026).label(), "Mar 2026");
  EXPECT_EQ((InvoicePeriodFilter{InvoicePeriodMode::month, 14, {}}).label(), "Dec 2026");
  EXPECT_EQ(InvoicePeriodFilter::ofYear(2027).label(), "2027");
  const auto months = InvoicePeriodFilter::monthOptions(DateTime::local(2027, 2, 10).toUtc());
  // Two months of 2027 and twelve of 2026, newest first. Nothing before January 2026 is offered,
  // which is why a date in 2025 gives an empty list below.
  ASSERT_EQ(months.size(), 14u);
  EXPECT_EQ(months.front(), InvoicePeriodFilter::ofMonth(2, 2027));
  EXPECT_EQ(months.back(), InvoicePeriodFilter::ofMonth(1, 2026));
  EXPECT_EQ(InvoicePeriodFilter::yearOptions(DateTime::local(2027, 2, 10).toUtc()).size(), 2u);
  EXPECT_TRUE(InvoicePeriodFilter::monthOptions(DateTime::local(2025, 12, 31).toUtc()).empty());
}

TEST_F(BillingListControllerTest, SearchUsesTheCacheFirstAndFiltersEveryServerPage) {
  Bill phone = listBill("p1", daysAgo(1));
  phone.customerPhone = "+91-98765-43210";
  repo->setCached({phone});
  auto c = make();

  // Separators must not matter: the stored phone and the typed query share the digits 9876543210.
  test::runTask(c->search("98765 43210"));
  ASSERT_EQ(c->state().bills.size(), 1u);
  EXPECT_FALSE(repo->calls.join(",").contains("search"));

  // Nothing cached: backend pages, each through the local rules.
  BillPage first;
  first.bills = {listBill("s1", daysAgo(2), 10, "paid"), listBill("s2", daysAgo(2), 10, "unpaid")};
  first.hasMore = true;
  BillPage second;
  second.bills = {listBill("s3", daysAgo(3), 10, "paid"), listBill("s4", daysAgo(3), 10, "unpaid")};
  // Server rows pass through the local query again, so they need a name that matches "zed" in
  // either case; the names given by listBill would be filtered out.
  for (Bill* b : {&first.bills[0], &first.bills[1], &second.bills[0], &second.bills[1]}) b->customerName = "Zed";
  repo->searchPages = {first, second};
  c->updateFilter(InvoiceListFilter::unpaid);
  test::runTask(c->search("zed"));
  EXPECT_TRUE(c->isServerSearch());
  ASSERT_EQ(c->state().bills.size(), 1u);
  EXPECT_EQ(c->state().bills[0].billId, "s2");
  // The first page reported hasMore, so this step fetches the second. Filtering leaves one row of
  // each page, and a short page isn't topped up from the next one.
  test::runTask(c->nextPage());
  ASSERT_EQ(c->state().bills.size(), 1u);
  EXPECT_EQ(c->state().bills[0].billId, "s4");

  // Back to the cache: the query stays, no new backend search.
  const int searches = static_cast<int>(repo->calls.filter("search").size());
  test::runTask(c->loadInitial());
  EXPECT_FALSE(c->isServerSearch());
  EXPECT_TRUE(c->state().bills.empty());
  EXPECT_EQ(repo->calls.filter("search").size(), searches);
}

TEST_F(BillingListControllerTest, ALateSearchPageOfAnOlderQueryIsDropped) {
  auto c = make();
  BillPage stale;
  stale.bills = {listBill("old", daysAgo(1))};
  // The bill matches the old query, so the local rules for "ab" would let it through; it must be
  // dropped because the query has changed.
  stale.bills[0].customerName = "ab";
  repo->searchPages = {stale};
  repo->holdPages = true;
  // The search has already asked for its page when this call returns, as the heldPages check
  // shows. Its task is run to the end only after that page completes, since until then it can't
  // finish.
  auto first = c->search("ab");
  ASSERT_EQ(repo->heldPages.size(), 1u);
  repo->holdPages = false;
  test::runTask(c->search(""));
  repo->heldPages[0].complete();
  test::runTask(std::move(first));
  EXPECT_TRUE(c->state().bills.empty());
  EXPECT_FALSE(c->isServerSearch());
  EXPECT_FALSE(c->state().isLoadingMore);
}

TEST_F(BillingListControllerTest, DraftDeletion) {
  repo->drafts = {listBill("d1", now()), listBill("d2", now())};
  auto c = make();
  repo->failDraftDelete = true;
  // A failed deletion keeps both drafts and sets an error. Repeating the call successfully removes
  // only d1 and clears that error.
  test::runTask(c->deleteDraft("d1"));
  EXPECT_EQ(c->state().drafts.size(), 2u);
  ASSERT_TRUE(c->state().error);
  EXPECT_EQ(c->state().error->message, "Could not delete draft.");
  repo->failDraftDelete = false;
  test::runTask(c->deleteDraft("d1"));
  ASSERT_EQ(c->state().drafts.size(), 1u);
  EXPECT_EQ(c->state().drafts[0].billId, "d2");
  EXPECT_FALSE(c->state().error);
  EXPECT_EQ(c->state().visibleTotalCount(), 1);
}

TEST_F(BillingListControllerTest, TheLiveListRedrawsTheView) {
  auto c = make();
  EXPECT_TRUE(c->state().bills.empty());
  // No reload is asked for and no events are processed, so the change must have reached the
  // controller's state by the time setCached returns.
  repo->setCached({listBill("x", daysAgo(1), 500, "paid"), listBill("y", daysAgo(2), 300)});
  ASSERT_EQ(c->state().bills.size(), 2u);
  EXPECT_EQ(c->state().summary.paidCount, 1);
  EXPECT_EQ(c->state().summary.unpaidCount, 1);
}

}  // namespace
}  // namespace zk
