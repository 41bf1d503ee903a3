/*
 * Runs the settings actions one at a time and checks the state they publish: busy or not, a
 * success message, an error, an updated profile. An action first asks the getter for the
 * repository, and the fixture counts these requests and can pause them on a timer, which makes the
 * busy state visible from outside. Failures are produced by switching the network off.
 */
#include "features/settings/domain/providers/settings_controller.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include "features/inventory/inventory_fixture.h"
#include "features/settings/data/repositories/settings_repository_impl.h"
#include "platform/backend/storage/embedded_file_storage.h"

namespace zk::test {
namespace {

// The controller over the real repository of business "b1"; the getter can
// be held at a gate to keep an action running.
class SettingsControllerTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    localStorage = std::make_shared<LocalStorageService>(QDir(path()).filePath(QStringLiteral("documents")));
    runTask(localStorage->initialize());
    auto files = std::make_shared<EmbeddedFileStorage>(QDir(path()).filePath(QStringLiteral("files")));
    auto uploads = std::make_shared<BusinessFileUploadService>(files, &clock);
    auto settingsService = std::make_shared<SettingsFirestoreService>(embedded, "b1", "u1", &clock);
    repository = std::make_shared<SettingsRepositoryImpl>(settingsService, uploads, localStorage, network, "b1");
    BusinessProfile p;
    p.businessId = "b1";
    p.ownerUid = "u1";
    p.businessName = "Sharma Traders";
    p.ownerName = "Ravi";
    p.phone = "9876543210";
    p.category = "hardware";
    p.businessType = "retailer";
    p.upiId = "ravi@okaxis";
    profile = p;
    runTask(embedded->doc("businesses/b1").set(p.toJson()));
    // Fires once for each start, so one start releases one held request.
    gate.setSingleShot(true);
    controller = std::make_unique<SettingsController>([this]() -> QCoro::Task<std::shared_ptr<SettingsRepository>> {
      // Counted before the wait, so a request held at the gate is already included.
      ++repositoryReads;
      // Waits for the next timeout signal. One that fired earlier would be missed, so the gate is
      // started only after the action has reached this line.
      if (holdAtGate) co_await qCoro(&gate, &QTimer::timeout);
      // A named copy: GCC 12 moves from a member named in co_return, which
      // would leave the fixture without its repository after one action.
      std::shared_ptr<SettingsRepository> current = repository;
      co_return current;
    });
  }

  std::shared_ptr<LocalStorageService> localStorage;
  std::shared_ptr<SettingsRepositoryImpl> repository;
  BusinessProfile profile;
  QTimer gate;
  bool holdAtGate = false;
  int repositoryReads = 0;
  std::unique_ptr<SettingsController> controller;
};

TEST_F(SettingsControllerTest, ASecondActionWhileBusyIsDropped) {
  holdAtGate = true;
  // A QCoro task starts running when it is called, so the action is already held at the gate when
  // the next line looks at isBusy.
  QCoro::Task<void> first = controller->saveInvoiceSettings(InvoiceSettings{});
  EXPECT_TRUE(controller->state().isBusy);
  runTask(controller->saveInvoiceSettings(InvoiceSettings{}));  // returns at once
  // The dropped action never asked for the repository; otherwise the count would be 2.
  EXPECT_EQ(repositoryReads, 1);
  // A timeout of 0 fires as soon as the event loop runs, which happens inside the runTask() below.
  gate.start(0);
  runTask(std::move(first));
  EXPECT_FALSE(controller->state().isBusy);
  EXPECT_EQ(controller->state().successMessage, "Invoice settings saved.");
  EXPECT_FALSE(controller->state().error);
}

TEST_F(SettingsControllerTest, AFailureLandsInTheState) {
  setOnline(false);
  runTask(controller->savePaymentDetails("", "", "", profile, "shop@okhdfc"));
  EXPECT_FALSE(controller->state().isBusy);
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->message, "Internet is required to save payment settings.");
  EXPECT_EQ(controller->state().error->code, "network-offline");
  // A failed action leaves neither a success message nor a profile behind.
  EXPECT_FALSE(controller->state().successMessage || controller->state().updatedProfile);
}

TEST_F(SettingsControllerTest, TheActionAfterAFailedOneRunsAndClearsTheError) {
  setOnline(false);
  // Each round fails one kind of action and then runs a different one, so the error has to be
  // cleared by whichever action comes next.
  runTask(controller->saveInvoiceSettings(InvoiceSettings{}));
  ASSERT_TRUE(controller->state().error);
  setOnline(true);
  runTask(controller->savePaymentDetails("", "", "", profile, "shop@okhdfc"));
  EXPECT_FALSE(controller->state().error);
  EXPECT_EQ(controller->state().successMessage, "Payment settings saved.");
  setOnline(false);
  // The upload reports its failure twice, through its result and through the state.
  EXPECT_FALSE(runTask(controller->uploadSignatureBytes(profile, QByteArray("png"))));
  ASSERT_TRUE(controller->state().error);
  setOnline(true);
  runTask(controller->saveInventorySettings(InventorySettings{}));
  EXPECT_FALSE(controller->state().error);
  EXPECT_EQ(controller->state().successMessage, "Inventory settings saved.");
}

TEST_F(SettingsControllerTest, AProfileActionPublishesTheStoredProfile) {
  runTask(controller->savePaymentDetails("", "", "", profile, "shop@okhdfc"));
  EXPECT_FALSE(controller->state().error);
  EXPECT_EQ(controller->state().successMessage, "Payment settings saved.");
  ASSERT_TRUE(controller->state().updatedProfile);
  // The stored profile started with another UPI id, so the new one shows that the published
  // profile is the one after the save.
  EXPECT_EQ(controller->state().updatedProfile->upiId, "shop@okhdfc");
}

}  // namespace
}  // namespace zk::test
