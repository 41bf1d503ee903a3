// Which business the settings open, and the retries of refused access.
#include "features/settings/domain/providers/settings_provider.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/errors.h"
#include "support/forwarding_store.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Forwards to the embedded store; refuses the query of the businesses by
// owner while told to, and counts those queries.
class OwnerQueryRefusingStore : public test::ForwardingStore {
 public:
  using ForwardingStore::ForwardingStore;
  bool refuseOwnerQuery = false;
  int ownerQueries = 0;

  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan plan, backend::Source source) override {
    // Only queries on the businesses collection are counted and refused. Others, and reads of
    // single documents, go on to the embedded store.
    if (plan.collectionPath == QStringLiteral("businesses")) {
      // Counted before the refusal, so failed tries are included.
      ++ownerQueries;
      if (refuseOwnerQuery) return refused();
    }
    return inner()->runQuery(plan, source);
  }

 protected:
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read>, std::vector<backend::WriteOp>) override {
    co_return false;  // the settings reads never write
  }

 private:
  static QCoro::Task<backend::QuerySnapshot> refused() {
    throw BackendException(QStringLiteral("permission-denied"), QStringLiteral("Missing or insufficient permissions."));
    // Never reached, but co_return makes this function a coroutine. The exception is therefore
    // kept in the task and comes out when it is awaited, as a refusal by a real backend would, and
    // not at the call of runQuery().
    co_return backend::QuerySnapshot{};
  }
};

// Test data is written straight to `embedded`, while the code under test reads through `store`.
// Setting up a business therefore never touches the query count.
class SettingsProvidersTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = file("backend");
    options.uncheckedAdminAccess = true;
    options.pollIntervalMs = 20;
    embedded = std::make_shared<backend::EmbeddedDocumentStore>(options);
    store = std::make_shared<OwnerQueryRefusingStore>(embedded);
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
    database = std::make_shared<LocalDatabaseService>(file("database"));
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(documentStoreProvider, std::shared_ptr<backend::DocumentStore>(store)),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
    });
  }
  void TearDown() override {
    // Releases the providers first, while the stores they use are still held by the fixture and
    // the base class has not yet cleaned up.
    container.reset();
    TempDirTest::TearDown();
  }

  // The business id becomes the scope's business. It need not exist: the retry tests pass
  // "missing" to force the search by owner.
  void signIn(const QString& businessId) {
    container->read(accountSessionProvider)
        ->restoreReady(QStringLiteral("u1"), QStringLiteral("s1"), businessId, QStringLiteral("kirana"),
                       QStringLiteral("retailer"));
  }
  void write(const QString& path, ValueMap data) { blockingWait(embedded->doc(path).set(std::move(data))); }
  void business(const QString& id, const QString& owner, const QString& name = QStringLiteral("Shop")) {
    BusinessProfile profile;
    profile.businessId = id;
    profile.ownerUid = owner;
    profile.businessName = name;
    profile.ownerName = QStringLiteral("Owner");
    profile.category = QStringLiteral("grocery");
    profile.businessType = QStringLiteral("retailer");
    write(QStringLiteral("businesses/") + id, profile.toJson());
  }
  // Waits for the provider's first settled result. An error is thrown from here, so tests can
  // catch it around the call.
  SettingsBusinessContext context() {
    return blockingWait(firstSettled(container->read(settingsBusinessContextProvider)));
  }
  // Rethrows the error to find its type and returns its code, or an empty string when there is
  // none.
  static QString codeOf(const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const AppException& e) {
      return e.code().value_or(QString());
    } catch (const BackendException& e) {
      return e.code();
    } catch (...) {
      return {};
    }
  }

  std::shared_ptr<backend::EmbeddedDocumentStore> embedded;
  std::shared_ptr<OwnerQueryRefusingStore> store;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  std::unique_ptr<ProviderContainer> container;
};

// The user u1 owns b1 and b2, while bx belongs to u9. The three steps move the server's choice
// from b2 to a blank and then to bx.
TEST_F(SettingsProvidersTest, TheAccessibleBusinessIsOneTheUserOwns) {
  business("b1", "u1", "Scope Shop");
  business("bx", "u9");
  business("b2", "u1", "Own Shop");
  // The device starts out with b1, so reading b2 back later proves that opening the settings
  // replaced it.
  blockingWait(storage->writeString(QStringLiteral("activeBusinessId"), QStringLiteral("b1")));
  signIn("b1");

  // The server's active business comes first ...
  write("users/u1", ValueMap{{"activeBusinessId", "b2"}});
  EXPECT_EQ(context(), (SettingsBusinessContext{"b2", "u1"}));
  EXPECT_EQ(storage->activeBusinessId(), "b2");
  EXPECT_EQ(storage->activeBusinessName(), "Own Shop");

  // ... a blank one gives way to the scope's business ...
  write("users/u1", ValueMap{{"activeBusinessId", "  "}});
  // The provider keeps its result. Without this, the next read would return b2 again whatever the
  // user document says.
  container->invalidate(settingsBusinessContextProvider);
  EXPECT_EQ(context().businessId, "b1");

  // ... and another owner's business to the first one the user owns.
  write("users/u1", ValueMap{{"activeBusinessId", "bx"}});
  container->invalidate(settingsBusinessContextProvider);
  const QString found = context().businessId;
  // Both belong to u1, and the test does not rely on which one the query returns first.
  EXPECT_TRUE(found == "b1" || found == "b2") << found.toStdString();
  EXPECT_EQ(storage->activeBusinessId(), found);
}

// A Qt message handler is a plain function pointer and cannot capture anything, so the messages
// are collected in a variable outside the test.
QStringList capturedWarnings;
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) capturedWarnings.append(message);
}

TEST_F(SettingsProvidersTest, AFoundBusinessWhoseLocalContextCannotBeStoredStillOpensAndIsLogged) {
  business("b1", "u1");
  // A key-value store whose folder cannot be made: every write fails.
  QFile blocker(file("blocked"));
  // An ordinary file takes the path where the storage wants its folder, so the folder cannot be
  // created.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto failingStorage = std::make_shared<LocalStorageService>(file("blocked"));
  // Confirms that writes do fail here; without that, the test would pass without testing anything.
  EXPECT_ANY_THROW(blockingWait(failingStorage->writeString(QStringLiteral("probe"), QStringLiteral("x"))));

  // Calls the resolving function directly instead of through the container, whose storage works.
  SettingsBusinessAccess access;
  access.store = store;
  access.localStorage = failingStorage;
  access.uid = QStringLiteral("u1");
  access.scopeBusinessId = QStringLiteral("b1");
  capturedWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
  SettingsBusinessContext found;
  EXPECT_NO_THROW(found = blockingWait(resolveSettingsBusinessContext(access)));
  // The handler applies to the whole process. It is put back before the ASSERT below, which could
  // leave the test early.
  qInstallMessageHandler(previous);
  EXPECT_EQ(found, (SettingsBusinessContext{"b1", "u1"}));
  ASSERT_EQ(capturedWarnings.size(), 1);
  EXPECT_TRUE(capturedWarnings.front().contains("local context could not be stored"))
      << capturedWarnings.front().toStdString();
}

TEST_F(SettingsProvidersTest, AUserWithoutABusinessIsSentToSetup) {
  business("bx", "u9");
  // The business bx exists but has another owner, so naming it as the scope is not enough, and u1
  // owns nothing to fall back on.
  signIn("bx");
  try {
    context();
    // Reached only when context() returns a business instead of throwing.
    FAIL() << "expected missing-business-context";
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), "missing-business-context");
    EXPECT_EQ(e.message(), "Business setup is required before opening settings.");
  }
}

TEST_F(SettingsProvidersTest, RefusedAccessIsRetriedAfter350And900Milliseconds) {
  // Time moves only through advance(), so the delays are checked to the millisecond without real
  // waiting.
  VirtualClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0), QTimeZone::utc()));
  ScopedClockOverride useClock(clock);
  store->refuseOwnerQuery = true;
  signIn("missing");
  std::optional<AsyncValue<InvoiceSettings>> last;
  QObject owner;
  container->listen(invoiceSettingsProvider, &owner, [&](const AsyncValue<InvoiceSettings>& v) { last = v; },
                    Fire::Immediately);
  // The first try has to run before the clock moves, because the 350 ms are counted from its
  // refusal.
  ASSERT_TRUE(test::waitUntil([&] { return store->ownerQueries == 1; }));
  clock.advance(std::chrono::milliseconds(349));
  QCoreApplication::processEvents();
  // At 349 ms there must be no retry yet; one more millisecond brings the second query. The next
  // 900 ms are split the same way into 899 and 1, so the third query comes 1250 ms after the
  // first.
  EXPECT_EQ(store->ownerQueries, 1);
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(test::waitUntil([&] { return store->ownerQueries == 2; }));
  clock.advance(std::chrono::milliseconds(899));
  QCoreApplication::processEvents();
  EXPECT_EQ(store->ownerQueries, 2);
  // While a retry is still to come, the listener must not be shown an error.
  EXPECT_FALSE(last && last->hasError());
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(test::waitUntil([&] { return last && last->hasError(); }));
  // After the third refusal the provider gives up, so the count stays at 3.
  EXPECT_EQ(store->ownerQueries, 3);
  // The store's own code is "permission-denied"; the settings report it under a code of their own.
  EXPECT_EQ(codeOf(last->error()), "business-access-denied");
}

TEST_F(SettingsProvidersTest, AccessGrantedOnARetryOpensTheSettings) {
  VirtualClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0), QTimeZone::utc()));
  ScopedClockOverride useClock(clock);
  business("b1", "u1");
  store->refuseOwnerQuery = true;
  signIn("missing");
  auto preview = container->read(nextInvoiceNumberPreviewProvider(InvoiceSettings{}));
  ASSERT_TRUE(test::waitUntil([&] { return store->ownerQueries == 1; }));
  // Lifted after the first refusal but before the clock moves, so the retry at 350 ms is the first
  // query that succeeds. It finds b1 by its owner, although the scope names "missing".
  store->refuseOwnerQuery = false;
  clock.advance(std::chrono::milliseconds(350));
  ASSERT_TRUE(test::waitUntil([&] { return preview->state().hasValue(); }));
  // The year is that of the virtual clock, not of the day the test runs, and the number is the
  // first because no invoice has been stored.
  EXPECT_EQ(preview->state().value(), "ZK-2025-000001");
}

}  // namespace
}  // namespace zk
