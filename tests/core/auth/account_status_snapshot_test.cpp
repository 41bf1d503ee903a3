/*
 * Checks how a loosely typed user document becomes an account snapshot: which field values count
 * as deleted, blocked or scheduled for deletion, and which are accepted as a deletion date. The
 * tests build snapshots straight from maps through fromData and read their flags, so no service is
 * set up.
 */
#include "core/auth/account_status_service.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(AccountStatusSnapshotTest, ReadsTheUserDocument) {
  struct Case {
    const char* name;
    ValueMap data;
    bool deleted;
    bool blocked;
    bool scheduled;
  };
  // The flags are worked out separately, so one document can be both deleted and blocked. Only a
  // real boolean false in isActive blocks the account, the text "false" does not, while the padded
  // status " deleted " still counts.
  const Case cases[] = {
      {"empty", {}, false, false, false},
      {"inactive alone", {{"isActive", false}}, false, true, false},
      {"isActive as text", {{"isActive", "false"}}, false, false, false},
      {"status with spaces", {{"accountStatus", " deleted "}}, true, false, false},
      {"deleted wins over blocked", {{"isDeleted", true}, {"accountStatus", "blocked"}}, true, true, false},
      {"blocked", {{"accountStatus", "blocked"}}, false, true, false},
      {"scheduled", {{"accountStatus", "deletion_scheduled"}}, false, false, true},
  };
  for (const Case& c : cases) {
    const auto s = AccountStatusSnapshot::fromData(c.data);
    EXPECT_EQ(s.isDeletedAccount(), c.deleted) << c.name;
    EXPECT_EQ(s.isBlocked(), c.blocked) << c.name;
    EXPECT_EQ(s.isScheduledForDeletion(), c.scheduled) << c.name;
  }
  EXPECT_EQ(AccountStatusSnapshot::fromData({}).accountStatus, "active");
  // The status alone switches isActive off here, as the document has no isActive field.
  EXPECT_FALSE(AccountStatusSnapshot::fromData({{"accountStatus", "deleted"}}).isActive);
}

TEST(AccountStatusSnapshotTest, TheScheduledDateAcceptsDatesOnly) {
  const QDateTime moment = QDateTime::fromString("2024-06-01T00:00:00.000Z", Qt::ISODateWithMs);
  EXPECT_EQ(AccountStatusSnapshot::fromData({{"deletionScheduledAt", "2024-06-01T00:00:00.000Z"}}).deletionScheduledAt,
            moment);
  EXPECT_EQ(AccountStatusSnapshot::fromData({{"deletionScheduledAt", Timestamp::fromDateTime(moment)}})
                .deletionScheduledAt,
            moment);
  // A bare number or unreadable text leaves the date empty instead of raising an error.
  EXPECT_FALSE(AccountStatusSnapshot::fromData({{"deletionScheduledAt", 1717200000}}).deletionScheduledAt);
  EXPECT_FALSE(AccountStatusSnapshot::fromData({{"deletionScheduledAt", "soon"}}).deletionScheduledAt);
}

}  // namespace
}  // namespace zk
