/*
 * Runs the sync queue's retry pass against a real local database. Tests write rows straight into
 * the queue collection, run passes through a service given a map from item type to executor, then
 * read the rows back for their status, retry count and error. Passes are asynchronous:
 * blockingWait runs one to its end, while probe lets a test look at one halfway.
 */
#include <gtest/gtest.h>

#include "core/sync/sync_queue_service.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "platform/localdb/database.h"
#include "shared/local_models/local_database_service.h"
#include "shared/local_models/local_record_rows.h"
#include "support/test_support.h"

namespace zk {
namespace {

class SyncQueueServiceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    database = std::make_unique<LocalDatabaseService>(path());
  }

  // Bypasses the service, so a test can start from states such as a spent retry count or a blank
  // payload. The status keeps the item's default, which the tests expect to be pending. Each call
  // moves createdAt on by a second: 00:00:01, then 00:00:02.
  void add(const QString& id, const QString& type, std::int64_t retryCount = 0, std::int64_t maxRetries = 3,
           QString owner = "u1", QString business = "b1", QString payload = "{\"id\":\"n1\"}",
           std::optional<QString> lastError = std::nullopt) {
    SyncQueueItem item;
    item.id = id;
    item.ownerUserId = owner;
    item.businessId = business;
    item.type = type;
    item.payload = payload;
    item.retryCount = retryCount;
    item.maxRetries = maxRetries;
    item.createdAt = DateTime::utc(2024, 1, 1, 0, 0, ++created_);
    item.updatedAt = item.createdAt;
    item.lastError = lastError;
    database->openDatabase()->put(localrecords::syncQueueCollection, localrecords::toRow(item));
  }

  // Reads the database anew on each call, so checks see what a pass stored. The id must belong to
  // a row already added.
  SyncQueueItem item(const QString& id) {
    const auto row = database->openDatabase()->findFirst(
        localrecords::syncQueueCollection, localdb::Query{{localdb::Filter::eq(QStringLiteral("itemId"), id)}});
    EXPECT_TRUE(row.has_value());
    return localrecords::syncQueueItemFromRow(*row);
  }

  VirtualClock clock;
  std::unique_ptr<LocalDatabaseService> database;
  int created_ = 0;
};

TEST_F(SyncQueueServiceTest, APassSortsEveryRowByItsChecks) {
  add("limit", "notificationClear", 3, 3);
  add("limit-with-error", "notificationMarkRead", 3, 3, "u1", "b1", "{}", QString("earlier failure"));
  // Nine tries of three are over the limit too, yet the stored error names the type: the type
  // check wins over the retry limit.
  add("unsupported", "billFinalize", 9, 3);
  add("corrupt", "notificationMarkRead", 0, 3, "u1", "b1", "   ");
  add("other-user", "notificationMarkRead", 0, 3, "u2");
  add("other-business", "notificationMarkRead", 0, 3, "u1", "b2");
  // An empty business is no mismatch for a pass over b1. The row gets as far as the executor
  // lookup, which fails on the empty map below.
  add("no-executor", "notificationClear", 0, 3, "u1", "");
  SyncQueueService queue(*database, {}, clock);

  blockingWait(queue.retryPendingItems(QString("b1"), QString(" u1 "), true));

  EXPECT_EQ(item("limit").status, "failed");
  EXPECT_EQ(item("limit").retryCount, 4);
  EXPECT_EQ(item("limit").lastError, "Retry limit reached.");
  EXPECT_EQ(item("limit-with-error").lastError, "earlier failure");
  EXPECT_EQ(item("unsupported").status, "failed");
  EXPECT_EQ(item("unsupported").lastError, "unsupported-queue-type:billFinalize");
  EXPECT_EQ(item("corrupt").lastError, "corrupt-queue-payload");
  EXPECT_EQ(item("other-user").status, "pending");
  EXPECT_EQ(item("other-user").lastError, "owner-scope-mismatch");
  EXPECT_EQ(item("other-business").status, "pending");
  EXPECT_EQ(item("other-business").lastError, "business-scope-mismatch");
  EXPECT_EQ(item("no-executor").status, "failed");
  EXPECT_EQ(item("no-executor").lastError, "missing-executor:notificationClear");
  EXPECT_EQ(item("no-executor").retryCount, 0);
  // Held back by a scope mismatch, they still count as pending.
  EXPECT_EQ(blockingWait(queue.getPendingItems()).size(), 2u);
}

TEST_F(SyncQueueServiceTest, AFailingExecutorRetriesUntilItsLimit) {
  add("n1", "notificationMarkRead", 0, 3);
  int calls = 0;
  SyncQueueService queue(*database,
                         {{"notificationMarkRead",
                           [&calls](SyncQueueItem) -> QCoro::Task<> {
                             ++calls;
                             // With its white space collapsed this is 205 characters, of which 160
                             // are stored.
                             throw std::runtime_error(std::string(200, 'x') + "\n\n  tail");
                             // Never reached, but it makes the lambda a coroutine. Without it the
                             // exception would leave the call itself, not the awaited task.
                             co_return;
                           }}},
                         clock);
  blockingWait(queue.retryPendingItems(QString("b1"), QString("u1"), true));
  EXPECT_EQ(item("n1").status, "pending");
  EXPECT_EQ(item("n1").retryCount, 1);
  EXPECT_EQ(item("n1").lastError->size(), 160);
  // Two more failures bring the count to the maximum of 3, and only then does the row turn failed.
  blockingWait(queue.retryPendingItems(QString("b1"), QString("u1"), true));
  blockingWait(queue.retryPendingItems(QString("b1"), QString("u1"), true));
  EXPECT_EQ(item("n1").status, "failed");
  EXPECT_EQ(item("n1").retryCount, 3);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(blockingWait(queue.getPendingItems()).empty());
}

TEST_F(SyncQueueServiceTest, OfflineBlankUserAndOverlappingPassesDoNothing) {
  add("n1", "notificationMarkRead", 0, 3);
  Completer<void> held;
  SyncQueueService queue(*database,
                         {{"notificationMarkRead", [held](SyncQueueItem) -> QCoro::Task<> { co_await held; }}}, clock);
  blockingWait(queue.retryPendingItems(QString("b1"), QString("u1"), false));
  blockingWait(queue.retryPendingItems(QString("b1"), QString("  "), true));
  EXPECT_EQ(item("n1").status, "pending");

  // This pass stops at the executor's co_await, which keeps the running flag set. The second pass
  // must then finish at once instead of waiting behind it.
  auto first = probe(queue.retryPendingItems(QString("b1"), QString("u1"), true));
  EXPECT_TRUE(queue.isRetryRunning());
  auto second = probe(queue.retryPendingItems(QString("b1"), QString("u1"), true));
  EXPECT_TRUE(second.isDone());
  // The executor captured a copy of the completer, so completing this one has to release that copy
  // and let the first pass end before the next line.
  held.complete();
  ASSERT_TRUE(first.isDone());
  EXPECT_EQ(item("n1").status, "completed");
  EXPECT_FALSE(item("n1").lastError.has_value());
  EXPECT_FALSE(queue.isRetryRunning());
}

TEST(SyncQueueSafeErrorTest, CollapsesWhiteSpaceAndCuts) {
  EXPECT_EQ(SyncQueueService::safeError("  a \n\t b   c "), "a b c");
  EXPECT_EQ(SyncQueueService::safeError(QString(200, 'y')).size(), 160);
}

}  // namespace
}  // namespace zk
