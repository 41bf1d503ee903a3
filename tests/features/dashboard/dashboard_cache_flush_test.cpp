// The dashboard writes its figures' cache at every showing, on the UI
// thread: that write does not wait for the disk (the next showing makes the
// figures again), while the settings beside it still do.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/services/local_storage_service.h"
#include "features/dashboard/data/dashboard_cache_envelope.h"
#include "platform/backend/auth/task_runner.h"
#include "support/sync_counter.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

class DashboardCacheFlushTest : public TempDirTest {};

TEST_F(DashboardCacheFlushTest, TheFiguresCacheIsWrittenWithoutAFlushAndSettingsWithOne) {
  SyncCounter counter;
  auto storage = std::make_shared<LocalStorageService>(file("docs"));
  runTask(storage->initialize());
  runTask(storage->writeString(LocalStorageKeys::currentUserId, QStringLiteral("u1")));

  counter.reset();
  runTask(writeDashboardStatsCache("b1", storage, QStringLiteral("u1"), ValueMap{{"totalOrders", 3}}));
  EXPECT_EQ(counter.syncs(), 0);
  const std::optional<DashboardCacheEnvelope> cached =
      runTask(readDashboardStatsCache("b1", storage, QStringLiteral("u1")));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->payload.value("totalOrders").toInt(), 3);

  // A value from before envelopes is written back as one, as a cache too.
  runTask(storage->writeString(LocalStorageKeys::dashboardSummary("b1"), QStringLiteral("{\"totalBills\":4}")));
  counter.reset();
  EXPECT_TRUE(runTask(readDashboardSummaryCache("b1", storage, QStringLiteral("u1"))));
  EXPECT_EQ(counter.syncs(), 0);

  // What is not a cache is flushed, also right after the cache's write.
  counter.reset();
  runTask(storage->writeString(LocalStorageKeys::activeBusinessId, QStringLiteral("b1")));
  EXPECT_GT(counter.syncs(), 0);
  counter.reset();
  runTask(storage->writeBool(QStringLiteral("onboarding_done"), true));
  EXPECT_GT(counter.syncs(), 0);
}

}  // namespace
}  // namespace zk::test
