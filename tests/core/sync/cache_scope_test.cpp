/*
 * Checks the rules that decide which cached record a reader may see and whether a remote copy may
 * replace it. Scope segments are trimmed and joined into keys, and a blank one raises an error
 * that names it. Rows pass the scope check by business and owner, and those that pass are then
 * ranked so that one copy of a document is left. The conflict rule stands apart from scope and
 * weighs versions first, then times. The tests work on plain values and in-memory vectors, so they
 * share no state and can run in any order.
 */
#include "core/sync/cache_conflict_rule.h"
#include "core/sync/cache_scope.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(CacheKeysTest, BuildsTrimmedKeys) {
  EXPECT_EQ(CacheKeys::dashboardStats(" b1 "), "dashboard_stats_b1");
  EXPECT_EQ(CacheKeys::dashboardSummary("b1"), "dashboard_summary_b1");
  EXPECT_EQ(CacheKeys::invoiceTemplateDefault("b1"), "invoice_template_default_b1");
  EXPECT_EQ(CacheKeys::notificationSettings("u1"), "notification_settings_user_u1");
  EXPECT_EQ(CacheKeys::notificationQueue("u1"), "notification_action_queue_u1");
  EXPECT_EQ(CacheKeys::notificationCache("u1"), "notification_cache_u1");
  EXPECT_EQ(CacheKeys::notificationUnreadCount("u1"), "notification_unread_count_u1");
  // Both segments are trimmed before they are joined, so " u1 " and "u1" share one checkpoint.
  EXPECT_EQ(CacheKeys::customerSyncCheckpoint(" u1 ", "b1"),
            "customer_sync_checkpoint_user_u1_business_b1");
  EXPECT_EQ(CacheScope::userBusiness(" u1", "b1 ").keyPrefix(), "user_u1_business_b1");
}

TEST(CacheKeysTest, BlankSegmentsAreRefusedWithTheirName) {
  struct Case {
    std::function<void()> build;
    const char* name;
    // The error hands back the segment as it was passed, before trimming: three blanks come back
    // as three blanks.
    QString value;
  };
  const std::vector<Case> cases = {
      {[] { CacheKeys::dashboardStats(""); }, "businessId", ""},
      {[] { CacheKeys::dashboardStats("   "); }, "businessId", "   "},
      {[] { CacheKeys::notificationCache(" "); }, "userId", " "},
      // The user segment is checked before the business segment.
      {[] { CacheKeys::customerSyncCheckpoint("", ""); }, "userId", ""},
      {[] { CacheScope::userBusiness("u1", "\t"); }, "businessId", "\t"},
  };
  for (const Case& c : cases) {
    // ADD_FAILURE records the miss without throwing, so the remaining cases still run. An
    // exception of another type is not caught here and ends the whole test.
    try {
      c.build();
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const CacheScopeArgumentError& e) {
      EXPECT_EQ(e.name(), c.name);
      EXPECT_EQ(e.invalidValue(), c.value);
      EXPECT_EQ(e.message(), "Cache scope segment is required");
    }
  }
}

TEST(CacheScopeRuleTest, Table) {
  struct Case {
    QString activeBusiness, activeUser, rowBusiness;
    std::optional<QString> owner;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"b1", "u1", "b1", QString("u1"), true},
      {"b1", "u1", " b1 ", QString(" u1 "), true},
      {"b1", "u1", "b1", QString("u2"), false},
      {"b1", "u1", "b2", QString("u1"), false},
      {"b1", "u1", "B1", std::nullopt, false},       // business ids are case-sensitive
      {"b1", "u1", "b1", std::nullopt, true},        // shared row
      {"b1", "u1", "b1", QString("   "), true},      // blank owner: shared
      {"b1", "", "b1", QString("  "), true},         // no user sees shared rows
      {"b1", "  ", "b1", QString("u1"), false},      // ... but no user-owned ones
      {"  ", "u1", "  ", std::nullopt, false},       // blank businesses never match
      {"", "u1", "b1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isCacheRecordUsableForScope(c.activeBusiness, c.activeUser, c.rowBusiness, c.owner),
              c.usable)
        << c.activeBusiness.toStdString() << "/" << c.activeUser.toStdString() << " row "
        << c.rowBusiness.toStdString() << "/" << c.owner.value_or("<none>").toStdString();
  }
}

struct Row {
  int rowId;
  QString businessId;
  QString docId;
  std::optional<QString> owner;
};

// Runs the selection and keeps only the row ids, in the order returned, so the expected vectors
// check both which copy won and where it stands.
std::vector<int> preferred(const std::vector<Row>& rows, const QString& business,
                           const QString& user) {
  std::vector<int> ids;
  for (const Row& r : preferScopedRecords<Row>(
           rows, business, user, [](const Row& r) { return r.businessId; },
           [](const Row& r) { return r.docId; }, [](const Row& r) { return r.owner; }))
    ids.push_back(r.rowId);
  return ids;
}

TEST(PreferScopedRecordsTest, OwnRowBeatsSharedAndFirstWinsAmongEquals) {
  const std::vector<Row> rows = {
      {1, "b1", "d1", QString("")},    // shared
      {2, "b1", "d2", QString("u1")},
      {3, "b1", "d1", QString("u1")},  // own row of d1 beats the shared one
      {4, "b1", "d2", QString("u1")},  // same rank as row 2: the first walked wins
      {5, "b1", "d3", QString("u2")},  // another user's row
      {6, "b2", "d4", std::nullopt},   // another business
      {7, "b1", "d5", std::nullopt},
  };
  EXPECT_EQ(preferred(rows, "b1", "u1"), (std::vector<int>{3, 2, 7}));
  // Without a user only shared rows count: row 1 now stands for d1, and d2 drops out because both
  // its rows have an owner.
  EXPECT_EQ(preferred(rows, "b1", ""), (std::vector<int>{1, 7}));
  auto one = preferredScopedRecord<Row>(
      {rows[0], rows[2]}, "b1", "u1", [](const Row& r) { return r.businessId; },
      [](const Row& r) { return r.docId; }, [](const Row& r) { return r.owner; });
  ASSERT_TRUE(one);
  EXPECT_EQ(one->rowId, 3);
  EXPECT_FALSE(preferredScopedRecord<Row>(
      {rows[4]}, "b1", "u1", [](const Row& r) { return r.businessId; },
      [](const Row& r) { return r.docId; }, [](const Row& r) { return r.owner; }));
}

TEST(PreferScopedRecordsTest, UserIdWithBlanksRanksOwnRowsBelowShared) {
  // The rank compares the user id as held: with blanks around it the user's
  // own row ranks 2, so a shared row of the same document is preferred.
  const std::vector<Row> rows = {{1, "b1", "d1", QString("u1")}, {2, "b1", "d1", std::nullopt}};
  EXPECT_EQ(preferred(rows, "b1", " u1 "), (std::vector<int>{2}));
  // Rank 0 is the user's own row, 1 a shared one and 2 an owner that does not match, and the
  // lowest wins. The owner is trimmed before the comparison but the user id is not, so of the two
  // padded pairs only this one gives 0.
  EXPECT_EQ(cacheScopeRank("u1", QString(" u1 ")), 0);
  EXPECT_EQ(cacheScopeRank(" u1 ", QString("u1")), 2);
  EXPECT_EQ(cacheScopeRank("u1", std::nullopt), 1);
}

// Where both versions are given they alone decide, and the remote copy applies when its version is
// equal or higher. With one missing, the remote time must not be earlier than the local one, and
// without a local time the remote copy applies.
TEST(ConflictRuleTest, Table) {
  const DateTime t0 = DateTime::utc(2024, 5, 1, 10);
  // One microsecond is enough to count as earlier: with no local version to go by, a remote copy
  // at 09:59:59.999999 is refused against a local one at 10:00.
  const DateTime later = t0.addMicroseconds(1);
  const DateTime earlier = t0.addMicroseconds(-1);
  struct Case {
    std::optional<DateTime> localTime;
    std::optional<std::int64_t> localVersion;
    DateTime remoteTime;
    std::optional<std::int64_t> remoteVersion;
    bool apply;
  };
  const std::vector<Case> cases = {
      {t0, 5, later, 4, false},     // lower version refused even when later
      {t0, 5, earlier, 5, true},    // equal version applies even when earlier
      {t0, 5, earlier, 6, true},
      {t0, std::nullopt, t0, 4, true},  // no local version: times decide, equal applies
      {t0, std::nullopt, earlier, 4, false},
      {t0, 3, earlier, std::nullopt, false},
      {std::nullopt, 9, earlier, std::nullopt, true},  // no local time: apply
      {std::nullopt, std::nullopt, earlier, 1, true},
      // The same instant held in another zone is not earlier.
      {t0, std::nullopt, t0.toLocal(), std::nullopt, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(shouldApplyRemoteCacheUpdate(c.localTime, c.localVersion, c.remoteTime, c.remoteVersion),
              c.apply)
        << "case " << i;
  }
}

}  // namespace
}  // namespace zk
