// A signed-in shop writes a bill in the program's own window: three items
// picked from the product list, a discount, a charge and a part payment; the
// draft is saved, opened again from its id with everything restored, and
// "Preview Invoice" moves on to the bill's preview.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/presentation/screens/create_bill_screen.h"
#include "features/billing/presentation/widgets/select_product_popup.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "providers/local_cache_provider.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Drives the whole program window over a sample shop whose three products sit in the local cache.
// SetUp builds the shop, then the environment over the shop's container, then the window over the
// environment, and each holds on to the one before. The test then acts as a user would, finding
// widgets by object name, and reads the results from the editor's controller, the local cache and
// the router. Screens change and lists load through the event loop, so most steps wait for a
// condition before the next widget is touched.
class BillEditorFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    shop = test::openSampleShop(path());
    std::vector<Product> products = {test::sampleProduct("rice", "shop-1", "Basmati Rice", 120, 40),
                                      test::sampleProduct("dal", "shop-1", "Toor Dal", 95.5, 30),
                                      test::sampleProduct("salt", "shop-1", "Rock Salt", 20, 60)};
    // The products go into the cache before the window exists, and the picker is later expected to
    // list exactly these three.
    test::runTask(shop->read(localCacheProvider).cacheProducts(products));
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  // Torn down against the order of building: the window holds a plain pointer to the environment,
  // which was built on the shop's container.
  void TearDown() override {
    window.reset();
    environment.reset();
    shop.reset();
  }

  routing::Router* router() const { return window->router(); }
  // Empty while the window has no router yet, so a wait on a path simply goes on during the start.
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  // Hidden editors are passed over, because the bill is opened twice and an earlier screen may
  // still be a child of the window.
  CreateBillScreen* editor() const {
    for (CreateBillScreen* s : window->findChildren<CreateBillScreen*>())
      if (s->isVisible()) return s;
    return nullptr;
  }
  // With no name given, a visible W of whatever name will do. The result is null when none is
  // shown, so the test waits for a widget before using it where it appears late.
  template <typename W>
  W* visible(const QString& name = {}) const {
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }

  // Declared in building order, so that the members' own destruction also runs from the window
  // back to the shop.
  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(BillEditorFlowTest, ABillIsWrittenSavedReopenedAndPreviewed) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  router()->go("/billing/create");
  ASSERT_TRUE(test::waitUntil([&] { return editor() != nullptr; }));
  CreateBillScreen* screen = editor();

  // Three products through the picker.
  visible<AppButton>("emptyAddItemButton")->click();
  // The popup can be up before its list is filled; the cards are looked for once all three
  // products are listed.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* popup = visible<SelectProductPopup>();
    return popup && popup->listed().size() == 3;
  }));
  for (const char* id : {"rice", "dal", "salt"}) {
    QWidget* card = visible<QWidget>(QStringLiteral("productCard_") + id);
    ASSERT_NE(card, nullptr) << id;
    QTest::mouseClick(card, Qt::LeftButton);
    // Lets the work queued by one click run before the next card is looked up.
    QApplication::processEvents();
  }
  visible<AppButton>("pickerConfirm")->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen->controller()->state().bill.items.size() == 3; }));

  // A discount through the line dialog.
  ASSERT_TRUE(test::waitUntil([&] { return visible<QWidget>("itemEdit_rice") != nullptr; }));
  QTest::mouseClick(visible<QWidget>("itemEdit_rice"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return visible<QLineEdit>("lineDiscount") != nullptr; }));
  // Two of the rice at 120 make 240. The discount is an amount in rupees: 15 percent of 240 would
  // have been 36, and the wait below would fail.
  visible<QLineEdit>("lineQuantity")->setText("2");
  visible<QLineEdit>("lineDiscount")->setText("15");
  visible<AppButton>("dialogConfirm")->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen->controller()->state().bill.totalDiscount == 15; }));

  Customer customer;
  customer.customerId = "cust-1";
  customer.name = "Ravi Kumar";
  customer.phone = "9876543210";
  screen->applyCustomer(customer);
  screen->addCharge("Transport", 30);
  visible<QLineEdit>("paidAmountField")->setText("100");
  // A copy, so the figures to compare with stay fixed whatever the controller does later.
  const Bill before = screen->controller()->state().bill;
  // Rice 240 less 15 is 225; with dal 95.5, salt 20 and transport 30 the total is 370.5. The 100
  // paid is below that, hence "partial".
  EXPECT_DOUBLE_EQ(before.grandTotal, 240 - 15 + 95.5 + 20 + 30);
  EXPECT_EQ(before.paymentStatus, "partial");

  visible<AppButton>("saveDraftButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen->controller()->state().savedDraft.has_value(); }));
  const QString billId = before.billId;
  // Read back from the cache and not from the screen, to show that the draft was really stored.
  const std::optional<Bill> draft = test::runTask(shop->read(localCacheProvider).getBillDraft(billId));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->items.size(), 3u);

  // Opened again from its id: every field comes back.
  router()->go("/billing/create?draftId=" + billId);
  // The path is the one already open with a query added, so the old editor could pass for the new
  // one. The wait asks for a different screen with the same bill id, and for its charges, which
  // may arrive after the id.
  ASSERT_TRUE(test::waitUntil([&] {
    CreateBillScreen* again = editor();
    return again && again != screen && again->controller()->state().bill.billId == billId &&
           !again->extraCharges().empty();
  }));
  CreateBillScreen* again = editor();
  const Bill restored = again->controller()->state().bill;
  EXPECT_EQ(restored.items.size(), 3u);
  EXPECT_DOUBLE_EQ(restored.totalDiscount, 15);
  EXPECT_DOUBLE_EQ(restored.grandTotal, before.grandTotal);
  EXPECT_DOUBLE_EQ(restored.paidAmount, 100);
  EXPECT_EQ(restored.customerName, "Ravi Kumar");
  EXPECT_EQ(restored.customerId, "cust-1");
  EXPECT_EQ(again->extraCharges().size(), 1u);
  // The field was typed as "100" and comes back formatted with two decimals.
  EXPECT_EQ(visible<QLineEdit>("paidAmountField")->text(), "100.00");
  EXPECT_EQ(again->invoiceNumber(), "INV-100124");

  visible<AppButton>("previewInvoiceButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return location().startsWith("/billing/preview/" + billId); }))
      << location().toStdString();
}

}  // namespace
}  // namespace zk
