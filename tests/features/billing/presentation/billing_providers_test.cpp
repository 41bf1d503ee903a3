/*
 * Runs the billing providers against file-backed services in a temporary directory, to show that
 * they refuse to work before an account session is ready and give consistent answers afterwards.
 * The fixture overrides the service providers in a container and stores a business document for
 * user u1. The second test restores a session for the same user and business, finalizes a bill
 * through the action controller and reads it back through the details and watch providers.
 */
#include <gtest/gtest.h>

#include "core/platform/firebase_service.h"
#include "features/billing/billing_fixture.h"
#include "features/billing/domain/providers/billing_action_controller.h"
#include "shared/local_models/local_database_service.h"

namespace zk {
namespace {

using test::runTask;

class BillingProvidersTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    firebase->documentStore()->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    storage = std::make_shared<LocalStorageService>(file("documents"));
    database = std::make_shared<LocalDatabaseService>(file("local"));
    // The overrides are in place before the first read, so providers built later take these
    // services. Crash reporting is a null pointer, and the code exercised here has to work without
    // it.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
        override(appDownloadServiceProvider, std::make_shared<AppDownloadService>(file("downloads"))),
        override(crashlyticsServiceProvider, std::shared_ptr<AppCrashlyticsService>()),
    });
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.ownerUid = "u1";
    profile.businessName = "Sharma Stores";
    runTask(firebase->documentStore()->doc("businesses/b1").set(profile.toJson()));
  }
  // Drops the providers while the fixture still holds the services they were given.
  void TearDown() override { container.reset(); }

  // Waits for loading to end, then returns a reference into the state object, not a copy. The
  // state must therefore outlive the use of the result; a temporary passed in lasts until the end
  // of the full expression.
  template <typename T>
  static const T& valueOf(const std::shared_ptr<AsyncState<T>>& state) {
    EXPECT_TRUE(test::waitUntil([&] { return !state->state().isLoading(); }));
    return state->state().value();
  }

  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(BillingProvidersTest, EverythingWaitsForTheAccountScope) {
  for (const auto& read : std::vector<std::function<void()>>{
           [&] { container->read(billingRepositoryProvider); }, [&] { container->read(billingActionProvider); },
           [&] { container->read(billDetailsProvider("bill-1")); }}) {
    try {
      read();
      // Reached only when the read didn't throw, so a provider that answers too early fails the
      // test.
      ADD_FAILURE();
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), "account-session-not-ready");
    }
  }
}

TEST_F(BillingProvidersTest, ReadsOfTheReadyScope) {
  container->read(accountSessionProvider)->restoreReady("u1", "s1", "b1", "grocery", "retailer");
  auto repository = container->read(billingRepositoryProvider);
  auto controller = container->read(billingActionProvider);
  ASSERT_TRUE(repository && controller);

  Bill draft;
  draft.billId = "bill-1";
  draft.customerName = "Ravi";
  draft.createdBy = "u1";
  BillItem item;
  item.productId = "m1";
  item.productName = "Tea";
  item.unit = "pcs";
  item.sellingPrice = 20;
  // This test never adds a product m1, so the line is marked as untracked to keep stock out of the
  // sale.
  item.stockTracked = false;
  draft.items = {item};
  runTask(controller->finalizeBill(draft.recalculated()));
  ASSERT_TRUE(controller->state().finalizedBill) << controller->state().error->message.toStdString();
  EXPECT_TRUE(controller->state().finalizedBill->invoiceNumber->endsWith("-000001"));

  auto details = container->read(billDetailsProvider("bill-1"));
  EXPECT_EQ(valueOf(details)->grandTotal, 20);
  EXPECT_FALSE(valueOf(container->read(billDetailsProvider("none"))));
  auto live = container->read(billWatchProvider("bill-1"));
  ASSERT_TRUE(test::waitUntil([&] { return live->state().hasValue(); }));
  EXPECT_EQ(live->state().value()->billId, "bill-1");

  EXPECT_EQ(valueOf(container->read(billingInvoiceSettingsProvider)).defaultInvoiceTemplateId, "clean_retail_invoice");
  // The business document written in SetUp doesn't feed this provider, which reads what is saved
  // in local storage. The first, empty answer is kept, so the provider must be invalidated after
  // the save before it shows the name.
  EXPECT_FALSE(valueOf(container->read(billingBusinessProfileProvider)));
  runTask(storage->saveBusinessContext("b1", "grocery", "INR", "Sharma Stores", "retailer"));
  container->invalidate(billingBusinessProfileProvider);
  EXPECT_EQ(valueOf(container->read(billingBusinessProfileProvider))->businessName, "Sharma Stores");
}

}  // namespace
}  // namespace zk
