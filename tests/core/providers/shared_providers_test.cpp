// The providers every feature shares follow the account scope: a business switch hands out the
// next business's cache, settings and profile, never the previous one's.
#include <gtest/gtest.h>

#include <QTest>

#include "core/providers/business_providers.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "features/settings/domain/providers/settings_provider.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "providers/local_cache_provider.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Gives each test one container over an embedded store, local storage and a database in a
// temporary folder. Tests write documents or move the session, then look at what the providers
// hand out.
class SharedProvidersTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = file("backend");
    options.uncheckedAdminAccess = true;
    // A short interval keeps the waits short: the 100 ms pause used further down spans about five
    // polls.
    options.pollIntervalMs = 20;
    store = std::make_shared<backend::EmbeddedDocumentStore>(options);
    storage = std::make_shared<LocalStorageService>(file("documents"));
    database = std::make_shared<LocalDatabaseService>(file("database"));
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(documentStoreProvider, std::shared_ptr<backend::DocumentStore>(store)),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
    });
  }
  void TearDown() override {
    // The providers and their listeners go while the store and the folder are still there; the
    // base cleans up afterwards.
    container.reset();
    TempDirTest::TearDown();
  }

  // The controller belongs to the container, so the reference must not be kept beyond TearDown.
  AccountSessionController& session() { return *container->read(accountSessionProvider); }
  // Signs the account into `businessId`, as a restart or a business switch does.
  void switchTo(const QString& businessId, const QString& uid = QStringLiteral("u1")) {
    // restoreReady does nothing on a session that is already ready. Without this sign-out the
    // second switch in a test would leave the first business in place.
    session().markSignedOut();
    session().restoreReady(uid, QStringLiteral("s1"), businessId, QStringLiteral("kirana"),
                           QStringLiteral("retailer"));
  }
  // Returns only when the store has taken the document, so a following read or switch finds it.
  void write(const QString& path, ValueMap data) { blockingWait(store->doc(path).set(std::move(data))); }

  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(SharedProvidersTest, LocalCacheFollowsTheScopeAndRefusesWithoutABusiness) {
  // Before anything happened to the session, the stored business and user stand in.
  blockingWait(storage->writeString(QStringLiteral("activeBusinessId"), QStringLiteral("stored")));
  blockingWait(storage->writeString(QStringLiteral("currentUserId"), QStringLiteral("u0")));
  // The session is untouched here, still signed out at generation 0, which is the one state in
  // which the stored ids are used.
  EXPECT_EQ(container->read(localCacheProvider).businessId(), "stored");
  EXPECT_EQ(container->read(localCacheProvider).ownerUserId(), "u0");

  switchTo(QStringLiteral("b1"));
  // The stored id is still "stored", so this shows that a ready scope wins over it.
  EXPECT_EQ(container->read(localCacheProvider).businessId(), "b1");
  // User and business change together, and the same container must give out both new values
  // without being rebuilt.
  switchTo(QStringLiteral("b2"), QStringLiteral("u2"));
  EXPECT_EQ(container->read(localCacheProvider).businessId(), "b2");
  EXPECT_EQ(container->read(localCacheProvider).ownerUserId(), "u2");

  // Signed out: the stored business no longer counts.
  session().markSignedOut();
  // The phase is signedOut just as at the start, yet the result differs: once the session has been
  // used, the stored ids must not bring back a business that was left.
  try {
    container->read(localCacheProvider);
    FAIL() << "expected missing-business-context";
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), "missing-business-context");
    EXPECT_EQ(e.message(), "Business setup is required before using local cache.");
  }
}

TEST_F(SharedProvidersTest, InventorySettingsAreLiveWithDefaultsAndFollowTheBusiness) {
  std::vector<AsyncValue<InventorySettings>> seen;
  QObject owner;
  // Fire::Immediately delivers the current state during the call, so seen has an entry before
  // back() is used. The owner is declared after the vector and destroyed before it, which ends the
  // listener while its target still exists.
  container->listen(inventorySettingsProvider, &owner,
                    [&](const AsyncValue<InventorySettings>& v) { seen.push_back(v); }, Fire::Immediately);
  ASSERT_TRUE(seen.back().hasError());
  try {
    // Asking an error state for its value throws the stored exception, which gives access to the
    // code.
    seen.back().value();
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), "account-session-not-ready");
  }

  // The settings open the business the user owns.
  for (const char* id : {"b1", "b2"}) {
    BusinessProfile owned;
    owned.businessId = QString::fromUtf8(id);
    // Has to equal the default user of switchTo, since the settings are found through ownership.
    owned.ownerUid = QStringLiteral("u1");
    owned.businessName = QStringLiteral("Shop");
    write(QStringLiteral("businesses/") + owned.businessId, owned.toJson());
  }
  switchTo(QStringLiteral("b1"));
  ASSERT_TRUE(test::waitUntil([&] { return seen.back().hasValue(); }));
  // The business exists but has no settings document, so the result is a default-constructed
  // object; the next lines fix what those defaults are.
  EXPECT_EQ(seen.back().value(), InventorySettings{});
  EXPECT_EQ(seen.back().value().defaultCategory, "hardware");
  EXPECT_EQ(seen.back().value().defaultUnit, "piece");
  EXPECT_EQ(seen.back().value().defaultMinimumStockAlert, 0);

  ValueMap stored;
  stored.insert(QStringLiteral("defaultCategory"), Value(QStringLiteral("grocery")));
  stored.insert(QStringLiteral("defaultUnit"), Value(QStringLiteral("kg")));
  stored.insert(QStringLiteral("defaultMinimumStockAlert"), Value(std::int64_t(5)));
  write(QStringLiteral("businesses/b1/settings/inventory"), stored);
  // A value is already there from the defaults, so waiting for hasValue alone would end at once.
  // The unit shows that the new document has arrived, and hasValue is tested first because value()
  // throws in other states.
  ASSERT_TRUE(test::waitUntil([&] { return seen.back().hasValue() && seen.back().value().defaultUnit == "kg"; }));
  EXPECT_EQ(seen.back().value().defaultMinimumStockAlert, 5);

  // The next business has no settings yet: its defaults, not b1's values.
  switchTo(QStringLiteral("b2"));
  ASSERT_TRUE(test::waitUntil([&] { return seen.back().hasValue(); }));
  EXPECT_EQ(seen.back().value(), InventorySettings{});
  // And a later change of b1 reaches nobody.
  stored.insert(QStringLiteral("defaultUnit"), Value(QStringLiteral("box")));
  write(QStringLiteral("businesses/b1/settings/inventory"), stored);
  // The absence of an update cannot be waited for, so the loop runs through several polls before
  // the check. A listener left on b1 would have delivered "box" by then.
  QTest::qWait(100);
  EXPECT_EQ(container->read(inventorySettingsProvider)->state().value(), InventorySettings{});
}

// Builds the stored form of a business owned by u1, with only the id, name and type left to the
// test.
ValueMap profileNamed(const QString& id, const QString& name, const QString& type) {
  BusinessProfile profile;
  profile.businessId = id;
  profile.businessName = name;
  profile.businessType = type;
  profile.ownerUid = QStringLiteral("u1");
  return profile.toJson();
}

TEST_F(SharedProvidersTest, BusinessProfileFamilyIsLiveAndNoneWhileMissing) {
  std::optional<AsyncValue<std::optional<BusinessProfile>>> last;
  QObject owner;
  // This provider is keyed by the business id and not by the session, so the test never signs in.
  container->listen(businessProfileProvider(QStringLiteral("b9")), &owner,
                    [&](const AsyncValue<std::optional<BusinessProfile>>& v) { last = v; }, Fire::Immediately);
  // Three layers are told apart: no callback yet, a state that is still loading or failed, and a
  // value that may hold no profile.
  ASSERT_TRUE(test::waitUntil([&] { return last && last->hasValue(); }));
  EXPECT_FALSE(last->value().has_value());

  write(QStringLiteral("businesses/b9"), profileNamed("b9", "Asha Traders", "wholesaler"));
  // The missing document already counted as a value, so the wait has to look for the profile
  // inside it.
  ASSERT_TRUE(test::waitUntil([&] { return last->hasValue() && last->value().has_value(); }));
  EXPECT_EQ(last->value()->businessName, "Asha Traders");
  // Two keys are two providers; one key is one.
  EXPECT_EQ(&businessProfileProvider(QStringLiteral("b9")), &businessProfileProvider(QStringLiteral("b9")));
  // Addresses are compared because identity matters: a provider made anew on each call would not
  // share its state between two users of the same key.
  EXPECT_NE(&businessProfileProvider(QStringLiteral("b9")), &businessProfileProvider(QStringLiteral("b8")));
}

TEST_F(SharedProvidersTest, NavigationProfileIsTheScopesBusinessAndTheMarketplaceSharesIt) {
  // Both names refer to one object, so a listener on the first also keeps the second up to date.
  EXPECT_EQ(&navigationBusinessProfileProvider, &marketplaceCurrentBusinessProfileProvider);
  write(QStringLiteral("businesses/b1"), profileNamed("b1", "Asha Stores", "retailer"));
  write(QStringLiteral("businesses/b2"), profileNamed("b2", "Ravi Wholesale", "wholesaler"));

  // Without a ready scope: none at once.
  auto before = container->read(navigationBusinessProfileProvider);
  // Checked without running the event loop: with no scope there is nothing to load, so the
  // provider must not start out as loading.
  ASSERT_TRUE(before->state().hasValue());
  EXPECT_FALSE(before->state().value().has_value());

  QObject owner;
  // The callback is empty; listening keeps the provider in use across the switches, so it has to
  // follow them instead of being created fresh for each read.
  container->listen(navigationBusinessProfileProvider, &owner, [](const auto&) {});
  switchTo(QStringLiteral("b1"));
  // firstSettled passes over the loading state that follows a switch. The provider is read after
  // switchTo, so the answer belongs to the new business.
  auto first = blockingWait(firstSettled(container->read(navigationBusinessProfileProvider)));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->businessName, "Asha Stores");

  switchTo(QStringLiteral("b2"));
  // Read through the other name, yet it must show the switch to b2.
  auto second = blockingWait(firstSettled(container->read(marketplaceCurrentBusinessProfileProvider)));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->businessType, "wholesaler");

  // A missing document is none, not an error.
  switchTo(QStringLiteral("b3"));
  // No document was written for b3. A failed load would throw out of blockingWait, so reaching the
  // check already rules out an error.
  EXPECT_FALSE(blockingWait(firstSettled(container->read(navigationBusinessProfileProvider))).has_value());
}

}  // namespace
}  // namespace zk
