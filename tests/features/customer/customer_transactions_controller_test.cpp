/*
 * Checks how the customer history controller joins a live newest page with older pages loaded on
 * request, and how the providers connect controllers to their sources. Most tests hand live pages
 * straight to the controller and queue the answers to loadMore and refresh in the fake repository.
 * Its gate keeps an answer pending so that the state in between can be examined. Entry ids carry
 * their age in minutes, so the expected order, overlap and cursor can be read off them. The last
 * test goes through a provider container and checks that the live query ends with its listener.
 */
#include <gtest/gtest.h>

#include "features/customer/domain/providers/customer_provider.h"
#include "features/customer/domain/providers/customer_transactions_provider.h"
#include "features/customer/fake_customer_repository.h"
#include "platform/async/task_probe.h"
#include "support/test_support.h"

namespace zk {
namespace {

const DateTime kNewest = DateTime::utc(2025, 3, 10, 6, 0);

// The age gives both id and time: entry(49) is e0049 at 05:11 UTC. Two calls with the same age
// therefore make two copies of one entry, which the overlap tests rely on.
LedgerTransaction entry(int minutesBack, const QString& title = "Sale") {
  LedgerTransaction t;
  t.transactionId = QStringLiteral("e%1").arg(minutesBack, 4, 10, QLatin1Char('0'));
  t.customerId = "c1";
  t.title = title;
  t.type = "sale";
  t.amount = 10;
  t.createdAt = kNewest.addMicroseconds(-std::int64_t(minutesBack) * 60'000'000);
  return t;
}

// Carries no data or revision: the tests compare a cursor by its id, and the fake repository
// records only that id.
backend::DocumentSnapshot documentOf(const LedgerTransaction& t) {
  backend::DocumentSnapshot d;
  d.id = t.transactionId;
  d.path = "businesses/b1/customers/c1/ledger_transactions/" + t.transactionId;
  d.exists = true;
  return d;
}

// Entries from..to-1 minutes back, as one page.
LedgerTransactionPage page(int from, int to, bool hasMore) {
  LedgerTransactionPage p;
  for (int i = from; i < to; ++i) p.transactions.push_back(entry(i));
  // The oldest entry of the page becomes the cursor, so page(0, 50, true) points at e0049 and the
  // next older page starts at 50. An empty range leaves the page without a cursor.
  if (!p.transactions.empty()) p.lastDocument = documentOf(p.transactions.back());
  p.hasMore = hasMore;
  return p;
}

// The repository is declared first because the controller's initializer uses it. Each test gets a
// new pair, so the queue and the recorded calls start empty.
class CustomerTransactionsControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<test::FakeCustomerRepository> repository = std::make_shared<test::FakeCustomerRepository>();
  CustomerTransactionsController controller{repository, "c1"};
};

TEST_F(CustomerTransactionsControllerTest, TheLivePageMovesThePagingPositionOnlyWhileOnePageIsHeld) {
  controller.updateLatestPage(page(0, 50, true));
  EXPECT_FALSE(controller.state().isLoading);
  EXPECT_EQ(controller.state().nextCursor->id, "e0049");

  // 50 held: the live page's position is taken.
  controller.updateLatestPage(page(0, 50, false));
  EXPECT_FALSE(controller.state().hasMore);
  // Sets hasMore back to true, without which the loadMore below would return without asking for a
  // page.
  controller.updateLatestPage(page(0, 50, true));

  repository->pages = {page(50, 51, false)};
  blockingWait(controller.loadMore());
  EXPECT_EQ(controller.state().transactions.size(), 51u);
  EXPECT_FALSE(controller.state().hasMore);
  EXPECT_EQ(controller.state().nextCursor->id, "e0050");

  // 51 held: a new entry on the live page keeps the position of the older pages.
  LedgerTransactionPage live = page(0, 50, true);
  LedgerTransaction fresh = entry(0, "Newer");
  // A new id makes this an addition and not a newer copy of e0000, so 51 held entries become 52.
  // One microsecond is enough to make it the newest.
  fresh.transactionId = "tx_new";
  fresh.createdAt = kNewest.addMicroseconds(1);
  live.transactions.insert(live.transactions.begin(), fresh);
  controller.updateLatestPage(live);
  EXPECT_EQ(controller.state().transactions.size(), 52u);
  EXPECT_EQ(controller.state().transactions.front().transactionId, "tx_new");
  // The live page says there is more after e0049, but the older page already reached the end at
  // e0050. Taking the live position here would make the controller fetch that part again.
  EXPECT_FALSE(controller.state().hasMore);
  EXPECT_EQ(controller.state().nextCursor->id, "e0050");
}

TEST_F(CustomerTransactionsControllerTest, TheLiveCopyWinsOverAHeldOneButNotOverAnOlderPage) {
  controller.updateLatestPage(page(0, 50, true));
  LedgerTransactionPage live = page(0, 50, true);
  live.transactions[3].title = "Edited live";
  controller.updateLatestPage(live);
  EXPECT_EQ(controller.state().transactions[3].title, "Edited live");

  // Eleven entries, e0049 to e0059, of which e0049 is held already: 50 + 11 - 1 = 60.
  LedgerTransactionPage older = page(49, 60, false);  // overlaps one held entry
  older.transactions[0].title = "Stale copy";
  repository->pages = {older};
  blockingWait(controller.loadMore());
  EXPECT_EQ(controller.state().transactions.size(), 60u);
  // Index 49 is the overlapping entry, and it keeps the held title.
  EXPECT_EQ(controller.state().transactions[49].title, "Sale");
}

TEST_F(CustomerTransactionsControllerTest, LoadMoreRunsOnlyWithMoreHistoryAndACursor) {
  blockingWait(controller.loadMore());  // still loading
  controller.updateLatestPage(page(0, 10, false));
  blockingWait(controller.loadMore());  // no more history
  LedgerTransactionPage noCursor = page(0, 50, true);
  // hasMore stays true here, so the missing cursor alone has to stop the call.
  noCursor.lastDocument.reset();
  controller.updateLatestPage(noCursor);
  blockingWait(controller.loadMore());  // no cursor
  EXPECT_TRUE(repository->calls.isEmpty());

  controller.updateLatestPage(page(0, 50, true));
  repository->gate.emplace();
  // The probe starts the call and lets the test go on while the gate holds the answer.
  auto first = probe(controller.loadMore());
  EXPECT_TRUE(controller.state().isLoadingMore);
  // Has to return without reaching the repository: there it would wait at the gate, which is
  // completed only on the next line, and the test would hang.
  blockingWait(controller.loadMore());  // one older page at a time
  repository->gate->complete();
  ASSERT_TRUE(first.isDone());
  EXPECT_EQ(repository->calls, QStringList{"page:c1:e0049"});
}

TEST_F(CustomerTransactionsControllerTest, FailuresKeepTheListAndThePosition) {
  controller.updateLatestPage(page(0, 50, true));
  // The fake keeps this failure until it is cleared, so it meets both the refresh and the loadMore
  // below. Neither may let it escape, or blockingWait would end the test.
  repository->failure = AppException("Older ledger history requires an internet connection.", "network-offline");
  blockingWait(controller.refresh());
  EXPECT_EQ(controller.state().transactions.size(), 50u);
  EXPECT_EQ(controller.state().error->message, "Older ledger history requires an internet connection.");
  EXPECT_FALSE(controller.state().isRefreshing);

  blockingWait(controller.loadMore());
  EXPECT_TRUE(controller.state().hasMore);
  // With cursor and hasMore unchanged, a later loadMore can ask for the same page again.
  EXPECT_EQ(controller.state().nextCursor->id, "e0049");
  EXPECT_FALSE(controller.state().isLoadingMore);

  controller.setError(std::make_exception_ptr(AppException("stream broke", "x")));
  EXPECT_EQ(controller.state().transactions.size(), 50u);
  controller.setLoading();
  EXPECT_FALSE(controller.state().isLoading);  // entries are held
}

TEST_F(CustomerTransactionsControllerTest, ARefreshHoldsTheNewestPageAloneAndALivePageDuringItReplacesTheList) {
  controller.updateLatestPage(page(0, 50, true));
  repository->pages = {page(50, 100, true)};
  blockingWait(controller.loadMore());
  ASSERT_EQ(controller.state().transactions.size(), 100u);

  // The refresh answers with the newest 50 only, so the 50 older entries are dropped and the
  // cursor goes back from e0099 to e0049.
  repository->pages = {page(0, 50, true)};
  blockingWait(controller.refresh());
  EXPECT_EQ(controller.state().transactions.size(), 50u);
  EXPECT_EQ(controller.state().nextCursor->id, "e0049");

  repository->gate.emplace();
  auto refreshing = probe(controller.refresh());
  EXPECT_TRUE(controller.state().isRefreshing);
  // Five entries and not 50 show that the live page replaced the list instead of being merged into
  // it. It also ends the refreshing state while the refresh's own answer is still held.
  controller.updateLatestPage(page(0, 5, false));
  EXPECT_EQ(controller.state().transactions.size(), 5u);
  EXPECT_FALSE(controller.state().isRefreshing);
  EXPECT_FALSE(controller.state().hasMore);
  repository->gate->complete();
  EXPECT_TRUE(refreshing.isDone());
}

// ---- the providers over a container -------------------------------------------------------------

TEST(CustomerProvidersTest, TheControllersFollowTheirLiveSources) {
  auto repository = std::make_shared<test::FakeCustomerRepository>();
  Customer c;
  c.customerId = "c1";
  c.name = "Asha";
  repository->customers = {c};
  ProviderContainer container({override(customerRepositoryProvider,
                                        std::shared_ptr<CustomerRepository>(repository))});
  auto controller = container.read(customerControllerProvider);
  Subscription held = container.listen(customerControllerProvider, [](const CustomerState&) {});
  EXPECT_TRUE(controller->state().isLoading);
  // The first list arrives on the next turn of the event loop, after the controller subscribed.
  ASSERT_TRUE(test::waitUntil([&] { return !controller->state().allCustomers.empty(); }));

  // The fake delivers its list once per watch, so changing the vector reaches the controller only
  // after the reload.
  repository->customers.push_back(c);
  repository->customers.back().customerId = "c2";
  blockingWait(reloadCustomerList(container));
  EXPECT_EQ(controller->state().allCustomers.size(), 2u);

  auto history = container.read(customerTransactionsControllerProvider("c1"));
  Subscription holdsHistory = container.listen(customerTransactionsControllerProvider("c1"),
                                               [](const CustomerTransactionsState&) {});
  // The fake sets this callback when the live query is opened, so it proves the subscription and
  // guards the call below.
  ASSERT_TRUE(repository->livePage);
  repository->livePage(page(0, 3, false));
  EXPECT_EQ(history->state().transactions.size(), 3u);
  holdsHistory.cancel();
  // The query is closed on a turn of the event loop after the cancel, so the events are run before
  // checking.
  QCoreApplication::processEvents();
  EXPECT_FALSE(repository->livePage);  // the live query ends with its last listener
}

}  // namespace
}  // namespace zk
