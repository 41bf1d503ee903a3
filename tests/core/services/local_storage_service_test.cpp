/*
 * Checks the local key-value store: what it writes, how it reads values of unexpected types, and
 * which keys each cleanup removes. The fixture opens a new store in a temporary folder for each
 * test, so no state on disk carries over. Tests write through the service when its rules for text
 * matter, and straight into box() when they need a value the service would not have written. The
 * currency is also held outside the store, in CurrencyUtils, and is checked alongside it.
 */
#include "core/services/local_storage_service.h"

#include <gtest/gtest.h>

#include "core/utils/currency_utils.h"
#include "platform/async/task_probe.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

class LocalStorageServiceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because path() is used on the next line.
    TempDirTest::SetUp();
    storage = std::make_shared<LocalStorageService>(path());
    // Waits for the store to open, since the tests use box() directly.
    blockingWait(storage->initialize());
  }
  std::shared_ptr<LocalStorageService> storage;
};

TEST_F(LocalStorageServiceTest, LivesInTheZorvikavroFolderOfTheDocuments) {
  EXPECT_TRUE(storage->isInitialized());
  EXPECT_EQ(storage->storeFolder(), path() + "/zorvikavro");
  EXPECT_EQ(storage->box()->name(), "local_state");
}

TEST_F(LocalStorageServiceTest, BlankOrNullStringsDeleteAndOtherTextIsKeptAsGiven) {
  blockingWait(storage->writeString("k", QString(" x ")));
  // Blankness decides whether a text is deleted, but the text itself is not trimmed.
  EXPECT_EQ(storage->readString("k"), " x ");
  blockingWait(storage->writeString("k", QString("   ")));
  EXPECT_EQ(storage->readString("k"), std::nullopt);
  blockingWait(storage->writeString("k", QString("y")));
  blockingWait(storage->writeString("k", std::nullopt));
  // Looks in the box itself: the key is gone, not stored with a null value.
  EXPECT_FALSE(storage->box()->contains("k"));
}

TEST_F(LocalStorageServiceTest, TypedReadsNeverAssumeTheStoredType) {
  // Put directly into the box, because writeString() takes text and could not store a real bool or
  // number.
  storage->box()->put("flag", Value(true));
  storage->box()->put("upper", Value("TRUE"));
  storage->box()->put("yes", Value("yes"));
  storage->box()->put("count", Value(3));
  EXPECT_EQ(storage->readString("flag"), "true");
  EXPECT_EQ(storage->readString("count"), "3");
  EXPECT_TRUE(storage->readBool("flag"));
  EXPECT_TRUE(storage->readBool("upper"));
  // Only a bool or the word "true" in any case counts as true here; "yes" and the number 3 read as
  // false instead of raising an error.
  EXPECT_FALSE(storage->readBool("yes"));
  EXPECT_FALSE(storage->readBool("count"));
  EXPECT_FALSE(storage->readBool("missing"));

  storage->box()->put("video_tutorial_bookmarks", Value::list({Value("a"), Value("b"), Value("a"), Value(3)}));
  // The second "a" is dropped, the order of first appearance is kept and the number 3 becomes
  // text. No key is passed, so the bookmarks key is the default.
  EXPECT_EQ(storage->readStringList(), (QStringList{"a", "b", "3"}));
  storage->box()->put("video_tutorial_bookmarks", Value("not a list"));
  EXPECT_TRUE(storage->readStringList().isEmpty());
}

TEST_F(LocalStorageServiceTest, ReadsBeforeInitialisationAnswerAsMissing) {
  blockingWait(storage->writeString("k", QString("v")));
  // A second service over the same folder that has not been initialised, so "k" is on disk but not
  // yet visible to it.
  LocalStorageService fresh(path());
  EXPECT_EQ(fresh.readString("k"), std::nullopt);
  EXPECT_FALSE(fresh.readBool("k"));
  blockingWait(fresh.writeString("other", QString("w")));  // a write opens the store itself
  // The write of another key opened the store, and with it the value saved earlier by the first
  // service.
  EXPECT_EQ(fresh.readString("k"), "v");
}

TEST_F(LocalStorageServiceTest, PrefixDeletionAndItsEmptyList) {
  for (const char* key : {"dashboard_summary_b1", "dashboard_stats_b1", "keep"}) storage->box()->put(key, Value("x"));
  // An empty list of prefixes must match nothing. Treated as "no filter", it would wipe all three
  // keys.
  blockingWait(storage->deleteKeysWithPrefixes({}));
  EXPECT_EQ(storage->box()->size(), 3);
  blockingWait(storage->deleteKeysWithPrefixes({"dashboard_summary_", "dashboard_stats_"}));
  EXPECT_EQ(storage->box()->keys(), QStringList{"keep"});
}

TEST_F(LocalStorageServiceTest, BusinessContextNormalisesTheCurrencyAndDropsABlankName) {
  blockingWait(storage->saveBusinessContext("b1", "grocery", " usd", "  ", "retailer"));
  EXPECT_EQ(storage->readString("businessCurrencyCode"), "USD");
  // Saving also switches the currency used for formatting, so the stored code and the active one
  // agree.
  EXPECT_EQ(CurrencyUtils::activeCurrencyCode(), "USD");
  EXPECT_FALSE(storage->box()->contains("activeBusinessName"));
  blockingWait(storage->saveBusinessContext("b1", "grocery", "EUR", " Shop ", "retailer"));
  // EUR is not taken over: the code reads back as INR, not as the USD saved before.
  EXPECT_EQ(storage->businessCurrencyCode(), "INR");
  EXPECT_EQ(storage->activeBusinessName(), "Shop");
  blockingWait(storage->clearBusinessContext());
  EXPECT_EQ(storage->activeBusinessId(), std::nullopt);
  // The active currency lives outside the storage object, so clearing has to reset it as well;
  // otherwise USD could leak into later tests.
  EXPECT_EQ(CurrencyUtils::activeCurrencyCode(), "INR");
}

TEST_F(LocalStorageServiceTest, ClearAuthDataRemovesTheSessionButKeepsDeviceSettings) {
  blockingWait(storage->saveAuthSession("u1", "s1", "d1", "windows"));
  EXPECT_TRUE(storage->hasActiveSession());
  blockingWait(storage->saveBusinessContext("b1", "grocery", "INR", "Shop", "retailer"));
  // Three device settings and two promotion keys. The promotion keys go with the session and the
  // settings stay.
  for (const char* key : {"app_language_code", "appearanceSettings", "lastUsbPrinterId",
                          "cross_platform_promo_dashboard_open_count", "cross_platform_promo_dont_show_again_p1"})
    storage->box()->put(key, Value("x"));

  blockingWait(storage->clearAuthData());
  EXPECT_FALSE(storage->hasActiveSession());
  // Comparing the full key list also proves that the session and business keys are gone.
  EXPECT_EQ(storage->box()->keys(), (QStringList{"app_language_code", "appearanceSettings", "lastUsbPrinterId"}));
}

TEST_F(LocalStorageServiceTest, ActiveSessionNeedsAllFourKeys) {
  blockingWait(storage->saveAuthSession("u1", "s1", "d1", "windows"));
  // A null write deletes the key, leaving three of the four values a session needs.
  blockingWait(storage->writeString("currentDeviceType", std::nullopt));
  EXPECT_FALSE(storage->hasActiveSession());
}

TEST(LocalStorageKeysTest, ScopedKeysRefuseAnEmptyId) {
  EXPECT_EQ(LocalStorageKeys::dashboardSummary("b1"), "dashboard_summary_b1");
  EXPECT_EQ(LocalStorageKeys::customerSyncCheckpoint("u1", "b1"), "customer_sync_checkpoint_user_u1_business_b1");
  // A single space counts as empty. Accepting it would give a key that belongs to no real id.
  EXPECT_THROW(LocalStorageKeys::notificationCache(" "), AppException);
}

}  // namespace
}  // namespace zk
