/*
 * Checks the small value types around the sync manager, without a store, a network or timers. A
 * query identity is reduced to a text key, and the registry uses that key to refuse a second
 * listener for the same query. A status is changed by copying it with a set of changes, and a
 * customer checkpoint goes to JSON text and back. Expected texts are mostly written out in full,
 * since a changed separator or order would make a different key.
 */
#include <gtest/gtest.h>

#include "core/sync/customer_sync_checkpoint.h"
#include "core/sync/sync_manager_status.h"

namespace zk {
namespace {

TEST(SyncQueryIdentityTest, KeysNameTheQueryOfEachListener) {
  EXPECT_EQ(SyncQueryIdentity::coreBills("b1", "u1").key(),
            "bills|b1|u1|none|recentChangedDocuments|updatedAt|desc|20|backgroundCache");
  EXPECT_EQ(SyncQueryIdentity::coreProducts("b1", "u1").key(),
            "products|b1|u1|none|allChangedDocuments|updatedAt|desc|500|backgroundCache");
  // The arguments come in another order than the key: the filter is given before the role, but the
  // key has the role first.
  EXPECT_EQ(SyncQueryIdentity::coreOrders("b1", "incomingChangedDocuments", "wholesaler", "u1").key(),
            "orders|b1|u1|wholesaler|incomingChangedDocuments|updatedAt|desc|20|backgroundCache");
  // A query without a limit says "unlimited", so the number of parts stays the same.
  EXPECT_TRUE(SyncQueryIdentity::businessDocument("b1", "u1").key().endsWith("desc|unlimited|backgroundCache"));
  EXPECT_EQ(SyncQueryIdentity::sessionDocument("b1", "u1").key(),
            "session|b1|u1|none|document|none|desc|unlimited|sessionValidation");
  // Spaces and slashes inside ids become underscores; the ends are trimmed.
  EXPECT_EQ(SyncQueryIdentity::coreBills(" shop/1 a ", "u 1").key(),
            "bills|shop_1_a|u_1|none|recentChangedDocuments|updatedAt|desc|20|backgroundCache");
  // The listener name leaves out the business, the user and the filter, so unlike the key it does
  // not tell two scopes apart.
  EXPECT_EQ(SyncQueryIdentity::coreOrders("b1", "f", "business", "u1").listenerName(), "orders.business.backgroundCache");
}

TEST(SyncQueryIdentityTest, RegistryAllowsOneListenerPerKey) {
  SyncListenerRegistry registry;
  EXPECT_TRUE(registry.start(SyncQueryIdentity::coreBills("b1", "u1")));
  // start returns false for a key that is already registered; the first listener keeps its place.
  EXPECT_FALSE(registry.start(SyncQueryIdentity::coreBills("b1", "u1")));
  // Equal keys are equal identities, whatever the fields that made them.
  EXPECT_FALSE(registry.start(SyncQueryIdentity::coreBills("b1 ", "u1")));
  EXPECT_TRUE(registry.start(SyncQueryIdentity::coreBills("b2", "u1")));
  // Clearing frees the keys. Without it a restart for the same scope would be refused.
  registry.clear();
  EXPECT_TRUE(registry.start(SyncQueryIdentity::coreBills("b1", "u1")));
}

TEST(SyncStatusStateTest, CopyKeepsWhatIsNotGivenAndClearErrorWins) {
  const QDateTime synced = QDateTime::fromString("2024-03-01T10:00:00Z", Qt::ISODate);
  // The last argument is the one that ends up in shouldNotifyUser.
  SyncStatusChanges changes = SyncStatusChanges::failure("boom", "x", "persistentTechnical", false, true);
  changes.lastSyncedAt = synced;
  changes.pendingQueueCount = 2;
  const SyncStatusState failed =
      SyncStatusState::initial().copyWith("Sync temporarily paused", SyncStatus::error, changes);
  EXPECT_EQ(failed.errorCode, "x");
  EXPECT_TRUE(failed.shouldNotifyUser);

  SyncStatusChanges clearing = SyncStatusChanges::clearingError();
  // Sets an error text on a change that also clears errors; the clearing must win, so this text
  // may not appear in the result.
  clearing.errorMessage = QString("ignored");
  const SyncStatusState cleared = failed.copyWith("Online and synced", SyncStatus::synced, clearing);
  EXPECT_EQ(cleared.status, SyncStatus::synced);
  // The clearing change names neither the sync time nor the queue count, so both come from the
  // failed state.
  EXPECT_EQ(cleared.lastSyncedAt, synced);
  EXPECT_EQ(cleared.pendingQueueCount, 2);
  EXPECT_FALSE(cleared.errorMessage.has_value());
  EXPECT_FALSE(cleared.errorCode.has_value());
  EXPECT_FALSE(cleared.errorClass.has_value());
  EXPECT_FALSE(cleared.shouldNotifyUser);

  const SyncStatusState initial = SyncStatusState::initial();
  EXPECT_EQ(initial.message, "Sync is idle.");
  EXPECT_FALSE(initial.lastSyncedAt.has_value());
}

TEST(CustomerSyncCheckpointTest, StoredFormIsCompactJsonWithMicrosecondsOnlyWhenPresent) {
  const CustomerSyncCheckpoint millis{DateTime::utc(2024, 5, 1, 4, 45, 30, 250000), "c1"};
  // 250000 microseconds are exactly 250 milliseconds, so three digits are enough; 250123 below
  // needs all six.
  EXPECT_EQ(millis.toJsonString(), R"({"updatedAt":"2024-05-01T04:45:30.250Z","documentId":"c1"})");
  const CustomerSyncCheckpoint micros{DateTime::utc(2024, 5, 1, 4, 45, 30, 250123), "c2"};
  EXPECT_EQ(micros.toJsonString(), R"({"updatedAt":"2024-05-01T04:45:30.250123Z","documentId":"c2"})");
  // The round trip must keep the last three digits, or the restored checkpoint would lie before
  // the one that was stored.
  EXPECT_EQ(CustomerSyncCheckpoint::fromJsonString(micros.toJsonString()), micros);
  // A local time is stored as its UTC instant.
  const CustomerSyncCheckpoint local{DateTime::fromMicrosecondsSinceEpoch(1'714'538'730'250'000, false), "c3"};
  EXPECT_TRUE(local.toJsonString().contains("Z\""));
}

TEST(CustomerSyncCheckpointTest, UnusableTextCountsAsNone) {
  // Covers empty text, broken JSON, a JSON array, wrong value types, an unreadable date and a
  // blank id. They all give no checkpoint rather than an exception.
  for (const char* text : {"", "   ", "not json", "[1,2]", R"({"updatedAt":5,"documentId":"c1"})",
                           R"({"updatedAt":"yesterday","documentId":"c1"})",
                           R"({"updatedAt":"2024-05-01T00:00:00Z","documentId":"  "})",
                           R"({"updatedAt":"2024-05-01T00:00:00Z","documentId":7})"}) {
    EXPECT_FALSE(CustomerSyncCheckpoint::fromJsonString(QString::fromUtf8(text)).has_value()) << text;
  }
  EXPECT_FALSE(CustomerSyncCheckpoint::fromJsonString(std::nullopt).has_value());
  const auto trimmed = CustomerSyncCheckpoint::fromJsonString(R"({"updatedAt":"2024-05-01T00:00:00Z","documentId":" c9 "})");
  ASSERT_TRUE(trimmed.has_value());
  // The id is trimmed on reading, which is also why an id of blanks counts as missing above.
  EXPECT_EQ(trimmed->documentId, "c9");
}

}  // namespace
}  // namespace zk
