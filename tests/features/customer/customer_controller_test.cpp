/*
 * Drives a CustomerController with a fake repository and a clock that stands still unless a test
 * moves it. Lists go in through updateCustomers, and the tests then read the statistics, the
 * visible list and the error from controller.state(). For the asynchronous calls, the fake's
 * failure makes a call throw, its gate holds one open, and its calls list shows what reached it. A
 * failed action is expected both to throw to the caller and to leave its error in the state.
 */
#include <gtest/gtest.h>

#include "features/customer/domain/providers/customer_provider.h"
#include "features/customer/fake_customer_repository.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The dates lie in the month of the fixture clock, so a paid amount counts for this month unless a
// test moves updatedAt.
Customer person(const QString& id, const QString& name, double due = 0, double overdue = 0, double paid = 0) {
  Customer c;
  c.customerId = id;
  c.businessId = "b1";
  c.name = name;
  // Pads the id to five digits, so "1" gives "9876500001". The shared prefix lets one phone search
  // match the whole list.
  c.phone = "98765" + id.rightJustified(5, '0');
  c.dueAmount = due;
  c.overdueAmount = overdue;
  c.paidAmountMonth = paid;
  c.createdAt = DateTime::utc(2025, 3, 1, 6, 0);
  c.updatedAt = DateTime::utc(2025, 3, 2, 6, 0);
  return c;
}

QStringList ids(const std::vector<Customer>& list) {
  QStringList out;
  for (const auto& c : list) out << c.customerId;
  return out;
}

class CustomerControllerTest : public ::testing::Test {
 protected:
  // Waits for the task and turns an AppException into its code and message. Success gives "none";
  // an exception of another type passes through and fails the test.
  std::pair<QString, QString> failureOf(QCoro::Task<void> task) {
    try {
      blockingWait(std::move(task));
    } catch (const AppException& e) {
      return {e.codeOr(), e.message()};
    }
    return {"none", ""};
  }

  // 06:30 UTC is 12:00 on 10 March in India. The clock, zone and repository are declared before
  // the controller, so they exist when it is built and outlive it.
  VirtualClock clock{QDateTime(QDate(2025, 3, 10), QTime(6, 30), Qt::UTC)};
  test::ScopedTimeZone zone{"Asia/Kolkata"};
  std::shared_ptr<test::FakeCustomerRepository> repository = std::make_shared<test::FakeCustomerRepository>();
  CustomerController controller{repository, &clock};
};

TEST_F(CustomerControllerTest, StatisticsCountOnlyPositiveAmountsOfActiveCustomers) {
  Customer inactive = person("4", "Idle", 900);
  inactive.isActive = false;
  Customer deleted = person("5", "Gone", 900);
  deleted.isDeleted = true;
  // A customer with a negative amount still counts as a customer, but C's -20 does not lower the
  // receivable 100 and its -5 does not lower the overdue 50. Paid amounts are 20 + 30 = 50 from
  // two customers.
  controller.updateCustomers({person("1", "A", 100, 50, 20), person("2", "B", 0, 0, 0), person("3", "C", -20, -5, 30),
                              inactive, deleted});
  const CustomerStats& s = controller.state().stats;
  EXPECT_EQ(s.totalCustomers, 3);
  EXPECT_EQ(s.totalReceivable, 100);
  EXPECT_EQ(s.receivableCount, 1);
  EXPECT_EQ(s.totalOverdue, 50);
  EXPECT_EQ(s.overdueCount, 1);
  EXPECT_EQ(s.paidThisMonth, 50);
  EXPECT_EQ(s.paidThisMonthCount, 2);
  EXPECT_FALSE(controller.state().isLoading);
  EXPECT_EQ(ids(controller.state().allCustomers), (QStringList{"1", "2", "3"}));
}

TEST_F(CustomerControllerTest, PaidThisMonthOfAnEarlierMonthCountsAsZero) {
  Customer lastMonth = person("1", "A", 0, 0, 700);
  lastMonth.updatedAt = DateTime::utc(2025, 2, 28, 18, 0);  // 23:30 on 28 February in India
  Customer thisMonth = person("2", "B", 0, 0, 300);
  thisMonth.updatedAt = DateTime::utc(2025, 2, 28, 19, 0);  // 00:30 on 1 March in India
  controller.updateCustomers({lastMonth, thisMonth});
  EXPECT_EQ(controller.state().stats.paidThisMonth, 300);
  // The amount is reset in the held list too, not just left out of the sum: 700 becomes 0.
  EXPECT_EQ(controller.state().allCustomers[0].paidAmountMonth, 0);
}

TEST_F(CustomerControllerTest, TabsSearchAndSort) {
  std::vector<Customer> list;
  // Odd numbers owe 10 times their number, and multiples of five are 300 overdue. Creation times
  // rise by an hour per step while update times fall by a minute, so Shop 29 is the newest but
  // Shop 0 was changed last.
  for (int i = 0; i < 30; ++i) {
    Customer c = person(QString::number(i), QStringLiteral("Shop %1").arg(i), i % 2 ? 10.0 * i : 0, i % 5 ? 0 : 300);
    c.createdAt = DateTime::utc(2025, 1, 1).addMicroseconds(i * 3'600'000'000LL);
    c.updatedAt = DateTime::utc(2025, 3, 1).addMicroseconds((30 - i) * 60'000'000LL);
    list.push_back(c);
  }
  // Owes nothing and is the oldest by both dates. It makes the "paid" tab 15 even shops + 1 = 16
  // and stays outside the "recent" twelve.
  Customer corner = person("99", "Corner Store");
  corner.email = "owner@corner.in";
  corner.address = "Station Road";
  corner.createdAt = DateTime::utc(2024, 12, 1);
  corner.updatedAt = DateTime::utc(2025, 2, 1);
  list.push_back(corner);
  controller.updateCustomers(list);

  struct Case {
    QString tab, search, sort;
    int count;
    QString first;
  };
  // In the "recent" tab the twelve are Shop 18 to Shop 29, so "Shop 1" finds just 18 and 19,
  // although Shop 1 and Shop 10 to 17 match the text as well.
  const Case cases[] = {
      {"receivable", "", "dues_desc", 15, "29"},
      {"overdue", "", "name", 6, "0"},          // Shop 0, Shop 10, Shop 15, ...
      {"paid", "", "updated", 16, "0"},         // due exactly 0, overdue ignored
      {"recent", "", "name", 12, "29"},         // the 12 created last, newest first, whatever the sort
      {"recent", "Shop 1", "name", 2, "19"},    // the search looks only at those 12
      {"all", "98765", "name", 31, "99"},       // the phone
      {"all", "STORE", "updated", 1, "99"},     // case ignored
      {"all", "corner.in", "updated", 1, "99"}, // the e-mail
      {"all", "station", "updated", 1, "99"},   // the address
      {"all", "", "something", 31, "0"},        // updatedAt, latest first
  };
  for (const Case& c : cases) {
    // The controller keeps tab, sort and search between cases, so all three are set each time and
    // no case depends on the one before.
    controller.setSelectedTab(c.tab);
    controller.setSortBy(c.sort);
    controller.setSearchQuery(c.search);
    const auto& shown = controller.state().filteredCustomers;
    EXPECT_EQ(static_cast<int>(shown.size()), c.count) << c.tab.toStdString() << " " << c.search.toStdString();
    if (!shown.empty()) { EXPECT_EQ(shown.front().customerId, c.first) << c.tab.toStdString(); }
  }
}

TEST_F(CustomerControllerTest, ASearchTooLongKeepsTheViewAndSetsTheError) {
  controller.updateCustomers({person("1", "Asha"), person("2", "Ravi")});
  controller.setSearchQuery("asha");
  // One character over the limit. The refused text must not replace "asha", or the visible list
  // would no longer match the stored query.
  controller.setSearchQuery(QString(101, 'x'));
  EXPECT_EQ(controller.state().searchQuery, "asha");
  ASSERT_TRUE(controller.state().error.has_value());
  EXPECT_EQ(controller.state().error->message, "Search query cannot exceed 100 characters.");
  EXPECT_EQ(ids(controller.state().filteredCustomers), QStringList{"1"});
  // An accepted query, even an empty one, clears the error of the refused one.
  controller.setSearchQuery("");
  EXPECT_FALSE(controller.state().error.has_value());
}

TEST_F(CustomerControllerTest, LoadingAgainKeepsAHeldListAndAFailureEndsTheSpinner) {
  controller.setLoading();
  EXPECT_TRUE(controller.state().isLoading);
  controller.setError(std::make_exception_ptr(AppException("broken", "x")));
  EXPECT_FALSE(controller.state().isLoading);
  controller.updateCustomers({person("1", "A")});
  // With a list already held, loading again does not raise the flag, so the customers stay on
  // screen.
  controller.setLoading();
  EXPECT_FALSE(controller.state().isLoading);
  EXPECT_TRUE(controller.state().error.has_value());  // a new list does not clear it
}

TEST_F(CustomerControllerTest, RecordingChecksBeforeTheRepositoryAndIgnoresASecondTap) {
  // Outstanding dues are 400 + 100 = 500, so a credit of 600 is refused below and one of 500 is
  // the largest allowed.
  const Customer c = person("1", "A", 400, 100);
  const DateTime when = DateTime::utc(2025, 3, 9);
  auto [code, message] = failureOf(controller.recordLedgerTransaction(c, when, "", "UPI", "", 600, "credit"));
  EXPECT_EQ(code, "invalid-amount");
  EXPECT_EQ(message, "Amount cannot exceed outstanding dues of ₹500.00.");
  EXPECT_EQ(failureOf(controller.recordLedgerTransaction(c, when, "", "UPI", "", 0, "debit")).first, "invalid-amount");
  // The type is compared with its case: "Credit" is refused although the amount of 5 would pass.
  EXPECT_EQ(failureOf(controller.recordLedgerTransaction(c, when, "", "UPI", "", 5, "Credit")).first,
            "invalid-transaction-type");
  EXPECT_EQ(failureOf(controller.recordLedgerTransaction(c, when, "", "UPI", QString(101, 'r'), 5, "debit")).second,
            "Reference cannot exceed 100 characters.");
  EXPECT_TRUE(repository->calls.isEmpty());
  EXPECT_FALSE(controller.state().isSavingTransaction);
  EXPECT_TRUE(controller.state().error.has_value());

  // The gate keeps the repository call pending, which leaves the first task in the saving state
  // while the second one starts.
  repository->gate.emplace();
  auto first = probe(controller.recordLedgerTransaction(c, when, "n", "UPI", "r", 500, "credit"));
  EXPECT_TRUE(controller.state().isSavingTransaction);
  EXPECT_FALSE(controller.state().error.has_value());
  auto second = probe(controller.recordLedgerTransaction(c, when, "", "UPI", "", 10, "debit"));
  // The second call ends at once without waiting for the gate, and the calls list below shows that
  // it never reached the repository.
  EXPECT_TRUE(second.isDone());
  repository->gate->complete();
  ASSERT_TRUE(first.isDone());
  EXPECT_EQ(repository->calls, QStringList{"record:1:credit:500:UPI:n:r"});
  EXPECT_FALSE(controller.state().isSavingTransaction);
}

TEST_F(CustomerControllerTest, ARefusedDeletionKeepsTheListAndADoneOneRemovesTheCustomer) {
  controller.updateCustomers({person("1", "A", 10), person("2", "B", 20)});
  repository->failure = AppException("Customer removal check requires an internet connection.", "network-offline");
  EXPECT_EQ(failureOf(controller.hardDeleteCustomer("1")).first, "network-offline");
  EXPECT_EQ(controller.state().allCustomers.size(), 2u);
  EXPECT_EQ(controller.state().error->message, "Customer removal check requires an internet connection.");

  repository->failure.reset();
  EXPECT_TRUE(blockingWait(controller.canHardDeleteCustomer("1")));
  EXPECT_FALSE(controller.state().error.has_value());
  // Removal updates the full list, the filtered list and the statistics without a new
  // updateCustomers: the receivable falls from 30 to 20.
  blockingWait(controller.hardDeleteCustomer("1"));
  EXPECT_EQ(ids(controller.state().allCustomers), QStringList{"2"});
  EXPECT_EQ(ids(controller.state().filteredCustomers), QStringList{"2"});
  EXPECT_EQ(controller.state().stats.totalReceivable, 20);
}

TEST_F(CustomerControllerTest, ARefreshKeepsItsFailureAndRethrowsIt) {
  // The co_return makes the lambda a coroutine, so the exception is thrown when the task is
  // awaited. Without it the lambda would throw as soon as it was called.
  auto failing = []() -> QCoro::Task<void> {
    throw AppException("Sync failed", "sync-failed");
    co_return;
  };
  EXPECT_EQ(failureOf(controller.refreshFromRemote(failing)).first, "sync-failed");
  EXPECT_EQ(controller.state().error->code, "sync-failed");
  blockingWait(controller.refreshFromRemote([]() -> QCoro::Task<void> { co_return; }));
  EXPECT_FALSE(controller.state().error.has_value());
}

}  // namespace
}  // namespace zk
