/*
 * Checks how a language choice is loaded, applied, saved and rolled back, on a store kept in
 * memory whose failures and delays the test sets. The fixture stacks the service on the store and
 * the controller on the service, so a test can prepare the store's map and look at the result
 * through either upper layer. Tests of overlapping calls start a task, look at the state while a
 * promise holds the store, then finish the promise and run the task to its end. The last two go
 * through the provider container and through the in-memory store on its own.
 */
#include "core/localization/language_controller.h"

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <map>

#include "core/localization/language_local_service.h"
#include "core/localization/language_providers.h"
#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

using test::runTask;

// A store whose opening and writing can fail or be held until the test lets go.
class FakeLanguageStore : public LanguageStore {
 public:
  std::map<QString, QString> values;
  bool failInitialize = false;
  bool failRead = false;
  bool failWrite = false;
  // An empty gate lets the call run through. A set one holds the coroutine until the test finishes
  // the promise behind it, so the promise has to be finished before the held task is run to its
  // end.
  std::optional<QFuture<void>> initializeGate;
  std::optional<QFuture<void>> writeGate;
  // Both counters go up before the gate and the failure check, so held and failed calls are
  // counted too.
  int initializeCalls = 0;
  int writeCalls = 0;

  QCoro::Task<void> initialize() override {
    ++initializeCalls;
    // The wait comes first, so failInitialize is read when the gate opens and not when the call is
    // made.
    if (initializeGate) co_await *initializeGate;
    if (failInitialize) throw std::runtime_error("box could not be opened");
  }

  std::optional<QString> readString(const QString& key) const override {
    // This is no coroutine: the exception leaves at the call itself and not when a task is
    // awaited.
    if (failRead) throw std::runtime_error("box is closed");
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }

  QCoro::Task<void> writeString(const QString& key, const QString& value) override {
    ++writeCalls;
    if (writeGate) co_await *writeGate;
    if (failWrite) throw std::runtime_error("disk full");
    // Reached only after the gate and the failure check, so a held or failed write leaves the old
    // value in the map. The tests depend on this to tell the controller's state from what is
    // stored.
    values[key] = value;
  }
};

class LanguageTest : public ::testing::Test {
 protected:
  // The order of these three members matters: each is built from the one above it.
  std::shared_ptr<FakeLanguageStore> store = std::make_shared<FakeLanguageStore>();
  std::shared_ptr<LanguageLocalService> service = std::make_shared<LanguageLocalService>(store);
  LanguageController controller{service};

  // Goes straight to the map, past the write counter, the gate and the failure flags. It has to
  // use the same key as the service, or the load tests would see an empty store.
  void stored(const QString& value) { store->values[QStringLiteral("app_language_code")] = value; }
  std::optional<QString> storedValue() const {
    const auto it = store->values.find(QStringLiteral("app_language_code"));
    if (it == store->values.end()) return std::nullopt;
    return it->second;
  }
};

// The stored code is trimmed and its case ignored, so " HI " gives Hindi, while an unknown code
// such as "fr" gives system. QString() is stored as an empty value; only std::nullopt leaves the
// key out.
TEST_F(LanguageTest, LoadMapsTheStoredCodeAndFallsBackToSystem) {
  const struct {
    std::optional<QString> value;
    AppLanguage::Value expected;
  } cases[] = {
      {QStringLiteral(" HI "), AppLanguage::hindi},
      {QStringLiteral("en"), AppLanguage::english},
      {QStringLiteral("system"), AppLanguage::system},
      {QStringLiteral("fr"), AppLanguage::system},
      {QString(), AppLanguage::system},
      {std::nullopt, AppLanguage::system},
  };
  for (const auto& c : cases) {
    // Without this the last case, which stores nothing, would read the value left by the case
    // before it.
    store->values.clear();
    if (c.value) stored(*c.value);
    EXPECT_EQ(runTask(service->loadLanguage()), c.expected)
        << c.value.value_or(QStringLiteral("<none>")).toStdString();
  }
}

TEST_F(LanguageTest, LoadNeverFailsWhenTheStoreDoes) {
  // A real choice is stored, so a result of system can only come from the fallback and not from a
  // missing value.
  stored(QStringLiteral("hi"));
  store->failInitialize = true;
  EXPECT_EQ(runTask(service->loadLanguage()), AppLanguage::system);
  store->failInitialize = false;
  store->failRead = true;
  EXPECT_EQ(runTask(service->loadLanguage()), AppLanguage::system);

  // failRead is still set, so the controller meets the failure as well. The service has already
  // turned it into system, which is why no error shows in the state.
  runTask(controller.loadLanguage());
  EXPECT_EQ(controller.state().language, AppLanguage::system);
  EXPECT_FALSE(controller.state().isLoading);
  EXPECT_FALSE(controller.state().error.has_value());
}

TEST_F(LanguageTest, SaveWritesTheCodeAndWrapsAFailure) {
  runTask(service->saveLanguage(AppLanguage::hindi));
  EXPECT_EQ(storedValue(), QStringLiteral("hi"));
  runTask(service->saveLanguage(AppLanguage::system));
  EXPECT_EQ(storedValue(), QStringLiteral("system"));

  store->failWrite = true;
  try {
    runTask(service->saveLanguage(AppLanguage::english));
    FAIL() << "the write failure was swallowed";
  } catch (const AppException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Could not save language settings on this device."));
    EXPECT_EQ(e.code(), QStringLiteral("language-local-save-failed"));
    // The original error travels along as the details.
    const auto* cause = std::any_cast<std::exception_ptr>(&e.details());
    // any_cast on a pointer gives null when the details hold another type; stopping here keeps the
    // next line from dereferencing it.
    ASSERT_NE(cause, nullptr);
    EXPECT_THROW(std::rethrow_exception(*cause), std::runtime_error);
  }
}

TEST_F(LanguageTest, ControllerStartsAtSystemAndRestoresTheSavedChoice) {
  EXPECT_EQ(controller.state().language, AppLanguage::system);
  EXPECT_FALSE(controller.state().isLoading);
  EXPECT_FALSE(controller.state().isSaving);

  stored(QStringLiteral("hi"));
  QPromise<void> gate;
  gate.start();
  store->initializeGate = gate.future();
  int changes = 0;
  QObject::connect(&controller, &LanguageController::changed, [&] { ++changes; });

  auto first = controller.loadLanguage();
  // The task runs up to its first wait within the call, so the loading state shows before anything
  // drives the task.
  EXPECT_TRUE(controller.state().isLoading);
  EXPECT_EQ(controller.state().language, AppLanguage::system);
  // A second load while the first runs is dropped.
  runTask(controller.loadLanguage());
  // The second call came to its end while the gate was still shut, so it cannot have been waiting
  // for the store.
  EXPECT_EQ(store->initializeCalls, 1);

  gate.finish();
  runTask(std::move(first));
  EXPECT_EQ(controller.state().language, AppLanguage::hindi);
  EXPECT_FALSE(controller.state().isLoading);
  // One signal for the start and one for the result; the dropped load must add none.
  EXPECT_EQ(changes, 2);
}

TEST_F(LanguageTest, SetLanguageTakesEffectBeforeTheWriteAndDropsASecondChoice) {
  QPromise<void> gate;
  gate.start();
  store->writeGate = gate.future();

  auto first = controller.setLanguage(AppLanguage::hindi);
  EXPECT_EQ(controller.state().language, AppLanguage::hindi);
  EXPECT_TRUE(controller.state().isSaving);
  // The gate still holds the write, so the new language is visible in the state before it is
  // stored.
  EXPECT_FALSE(storedValue().has_value());

  runTask(controller.setLanguage(AppLanguage::english));
  EXPECT_EQ(controller.state().language, AppLanguage::hindi);
  // The second choice is not queued either: once the gate opens, "hi" is stored and no later write
  // replaces it.
  EXPECT_EQ(store->writeCalls, 1);

  gate.finish();
  runTask(std::move(first));
  EXPECT_EQ(controller.state().language, AppLanguage::hindi);
  EXPECT_FALSE(controller.state().isSaving);
  EXPECT_EQ(storedValue(), QStringLiteral("hi"));
}

TEST_F(LanguageTest, AFailedWriteRestoresThePreviousLanguageKeepsTheFailureAndRethrows) {
  // English is saved first so that the rollback has a target other than the initial system; a
  // reset to the default would fail the check below.
  runTask(controller.setLanguage(AppLanguage::english));
  store->failWrite = true;

  EXPECT_THROW(runTask(controller.setLanguage(AppLanguage::hindi)), AppException);
  const LanguageState& state = controller.state();
  EXPECT_EQ(state.language, AppLanguage::english);
  EXPECT_FALSE(state.isSaving);
  ASSERT_TRUE(state.error.has_value());
  EXPECT_EQ(state.error->message, QStringLiteral("Could not save language settings on this device."));
  EXPECT_EQ(state.error->code, QStringLiteral("language-local-save-failed"));
  EXPECT_EQ(storedValue(), QStringLiteral("en"));

  // The next successful save clears the failure.
  store->failWrite = false;
  runTask(controller.setLanguage(AppLanguage::hindi));
  EXPECT_FALSE(controller.state().error.has_value());
  EXPECT_EQ(controller.state().language, AppLanguage::hindi);
}

TEST_F(LanguageTest, ProvidersRestoreTheChoiceAtFirstReadAndFollowChanges) {
  stored(QStringLiteral("hi"));
  // The container builds its own service and controller on the fixture's store, so stored() and
  // storedValue() still apply.
  ProviderContainer container({override(languageStoreProvider, std::shared_ptr<LanguageStore>(store))});
  std::vector<std::optional<QLocale>> locales;
  auto subscription = container.listen(appLocaleProvider, [&](const std::optional<QLocale>& locale) {
    locales.push_back(locale);
  });

  // The fake store answers at once, so the saved choice is in effect already.
  EXPECT_EQ(container.read(currentLanguageProvider), AppLanguage::hindi);
  ASSERT_TRUE(container.read(appLocaleProvider).has_value());
  EXPECT_EQ(container.read(appLocaleProvider)->bcp47Name(), QStringLiteral("hi"));

  // Hides the fixture's controller of the same name, which has a state of its own and shares only
  // the store.
  auto controller = container.read(languageControllerProvider);
  runTask(controller->setLanguage(AppLanguage::system));
  EXPECT_EQ(container.read(currentLanguageProvider), AppLanguage::system);
  // System is passed on as no locale at all, not as a locale named "system".
  EXPECT_FALSE(container.read(appLocaleProvider).has_value());
  // back() on an empty vector is undefined, so the test ends here if the listener heard nothing.
  ASSERT_FALSE(locales.empty());
  EXPECT_FALSE(locales.back().has_value());
  EXPECT_EQ(storedValue(), QStringLiteral("system"));
}

TEST(InMemoryLanguageStoreTest, KeepsValuesAndDeletesOnBlank) {
  InMemoryLanguageStore store;
  runTask(store.initialize());
  EXPECT_FALSE(store.readString(QStringLiteral("k")).has_value());
  runTask(store.writeString(QStringLiteral("k"), QStringLiteral("hi")));
  EXPECT_EQ(store.readString(QStringLiteral("k")), QStringLiteral("hi"));
  // A value of spaces only removes the key: the read then gives std::nullopt and not a string of
  // two spaces.
  runTask(store.writeString(QStringLiteral("k"), QStringLiteral("  ")));
  EXPECT_FALSE(store.readString(QStringLiteral("k")).has_value());
}

}  // namespace
}  // namespace zk
