/*
 * Tests the fast bill at two levels: the controller called directly, and the screen driven by
 * clicks and key presses. Both use a fake inventory and a billing repository that can be held or
 * made to fail. In screen tests the container is given the same controller the test holds, so the
 * effect of a click is read from controller->state() or from the recorded bill ids. Coroutines are
 * finished with test::runTask, and screen effects that arrive through the event loop are awaited
 * with test::waitUntil. Theme and copy language are process-wide, so a test that changes them has
 * to restore them.
 */
#include "features/fast_bill/presentation/providers/fast_bill_provider.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"

#include "features/billing/presentation/fake_bill_list_repository.h"
#include "features/fast_bill/presentation/screens/fast_bill_screen.h"
#include "core/localization/app_ui_copy.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "features/billing/presentation/widgets/select_product_popup.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "platform/async/completer.h"
#include "platform/async/virtual_clock.h"
#include "support/painted_contrast.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Only the barcode lookup can be steered, through the two public fields; the other methods do
// nothing or hand back their input.
class FakeBarcodeInventory : public InventoryRepository {
 public:
  // Returned for whatever barcode is asked; empty plays the unknown barcode.
  std::optional<Product> byBarcode;
  bool fail = false;
  Subscription watchProducts(Listener<std::vector<Product>>, ErrorListener) override { return {}; }
  QCoro::Task<std::optional<Product>> findByBarcode(QString) override {
    // This is a coroutine, so the exception is stored in the task and comes out where the task is
    // awaited, not at the call.
    if (fail) throw AppException(QStringLiteral("lookup down"), QStringLiteral("x"));
    co_return byBarcode;
  }
  QCoro::Task<std::optional<Product>> getProduct(QString) override { co_return std::nullopt; }
  QCoro::Task<Product> createProduct(Product p) override { co_return p; }
  QCoro::Task<Product> updateProduct(Product p) override { co_return p; }
  QCoro::Task<void> hardDeleteProduct(QString) override { co_return; }
  QCoro::Task<bool> canHardDeleteProduct(QString) override { co_return true; }
  QCoro::Task<void> adjustStock(QString, QString, std::int64_t, std::optional<QString>, std::optional<QString>) override {
    co_return;
  }
  Subscription watchStockMovements(QString, Listener<std::vector<StockMovement>>, ErrorListener) override { return {}; }
  Subscription watchProduct(QString, Listener<std::optional<Product>>, ErrorListener) override { return {}; }
};

// Holds every finalisation until the test lets it go.
class GatedBillingRepository : public test::FakeBillListRepository {
 public:
  // Empty lets calls run through. After emplace() each call waits until the test completes the
  // gate, which keeps a save in flight for as long as a test needs.
  std::optional<Completer<void>> gate;
  QStringList finalizedIds;
  QCoro::Task<Bill> finalizeBill(Bill bill) override {
    // Recorded before the gate and before a failure, so the list counts attempts, not successful
    // saves.
    finalizedIds << bill.billId;
    if (gate) co_await *gate;
    if (failNext) {
      // Cleared before the throw, so exactly one call fails and a retry goes through. The flag is
      // read after the gate, so it can still be set while a call is held.
      failNext = false;
      throw AppException(QStringLiteral("Internet is required."), QStringLiteral("network-offline"));
    }
    bill.status = QStringLiteral("finalized");
    co_return bill;
  }
  bool failNext = false;
};

// The default stock of 100 lies above the limit of 50 per line, so tests of the limits don't run
// into a stock shortage, and it is well above the alert level of 2.
Product counterProduct(const QString& id, double price, double taxRate = 0, bool taxApplicable = true,
                       std::int64_t stock = 100) {
  Product p;
  p.productId = id;
  p.name = "Item " + id;
  p.unit = "pcs";
  p.sellingPrice = price;
  p.taxRate = taxRate;
  p.taxApplicable = taxApplicable;
  p.currentStock = stock;
  p.minimumStockAlert = 2;
  return p;
}

class FastBillControllerTest : public ::testing::Test {
 protected:
  // Each controller starts with its own empty bill but shares the fixture's fakes and clock.
  // Screen tests turn the result into a shared_ptr, as the provider override needs shared
  // ownership.
  std::unique_ptr<FastBillController> make(FastBillDefaults defaults = {}) {
    return std::make_unique<FastBillController>(inventory, billing, "b1", "u1", defaults, &clock);
  }
  // What the screen reads: this controller and the default invoice settings, then `more`.
  static std::vector<Override> screenOverrides(const std::shared_ptr<FastBillController>& controller,
                                               std::vector<Override> more = {}) {
    // The settings are already loaded as data, so the screen doesn't start in a loading state.
    auto settings = std::make_shared<AsyncState<InvoiceSettings>>();
    settings->setState(AsyncValue<InvoiceSettings>::data(InvoiceSettings{}));
    std::vector<Override> overrides{override(fastBillControllerProvider, controller),
                                    override(billingInvoiceSettingsProvider, settings)};
    for (Override& o : more) overrides.push_back(std::move(o));
    return overrides;
  }
  // Declared first, so the zone is set before the clock and the fakes exist and is restored after
  // they are gone.
  test::ScopedTimeZone zone{"Asia/Kolkata"};
  VirtualClock clock;
  std::shared_ptr<FakeBarcodeInventory> inventory = std::make_shared<FakeBarcodeInventory>();
  std::shared_ptr<GatedBillingRepository> billing = std::make_shared<GatedBillingRepository>();
};

TEST_F(FastBillControllerTest, LineAndQuantityLimits) {
  auto c = make();
  c->addProduct(counterProduct("p", 10));
  // The same product id again raises the quantity of the existing line instead of adding a second
  // one.
  c->addProduct(counterProduct("p", 10));
  ASSERT_EQ(c->state().items.size(), 1u);
  EXPECT_EQ(c->state().items[0].quantity, 2);
  // 2 from the two adds + 48 = 50, the highest quantity allowed. The next increase is refused with
  // a message and leaves the line as it was.
  for (int i = 0; i < 48; ++i) c->increaseQty("p");
  EXPECT_EQ(c->state().items[0].quantity, 50);
  c->increaseQty("p");
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Maximum quantity per product in one bill is 50.");
  EXPECT_EQ(c->state().items[0].quantity, 50);
  // Ids 1 to 49 join "p", which makes exactly 50 lines; the product after them is one too many.
  for (int i = 1; i < 50; ++i) c->addProduct(counterProduct(QString::number(i), 1));
  EXPECT_EQ(c->state().items.size(), 50u);
  c->addProduct(counterProduct("51st", 1));
  EXPECT_EQ(c->state().items.size(), 50u);
  EXPECT_EQ(c->state().errorMessage.value_or(""), "A bill can contain up to 50 different products.");
  c->decreaseQty("1");  // at 1: nothing
  // Index 1 is product "1", since "p" was added first and holds index 0.
  EXPECT_EQ(c->state().items[1].quantity, 1);
  // Counts units, not lines: 50 of "p" and one each of the 49 others, 99 in all.
  EXPECT_EQ(c->state().totalItemCount, 50 + 49);
}

TEST_F(FastBillControllerTest, TaxRatesFollowTheProductAlsoAfterToggling) {
  auto c = make({5, "gst"});
  c->addProduct(counterProduct("own", 100, 18));
  c->addProduct(counterProduct("zero", 100, 0));
  c->addProduct(counterProduct("exempt", 100, 12, false));
  ManualItemInput manual;
  manual.name = "Service";
  manual.unit = "hr";
  manual.rate = 100;
  manual.taxPercent = 12;
  c->addManualItem(manual);
  // Reads the state anew on each call, so it can be used before and after a toggle.
  const auto rates = [&] {
    std::vector<double> out;
    for (const BillItem& i : c->state().items) out.push_back(i.taxPercent);
    return out;
  };
  // A product's own rate wins (18), a rate of 0 falls back to the default (5), a product exempt
  // from tax stays at 0 in spite of its 12, and a manual item keeps the rate typed in (12).
  EXPECT_EQ(rates(), (std::vector<double>{18, 5, 0, 12}));
  c->toggleBillType();
  EXPECT_EQ(rates(), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(c->state().totalTax, 0);
  c->toggleBillType();
  // Turning tax off sets the rate of each line to 0. On the way back the product lines get their
  // rates from the product again, while the manual item takes the default 5 and its typed 12 is
  // gone.
  EXPECT_EQ(rates(), (std::vector<double>{18, 5, 0, 5}));
  // Each line is worth 100, so its tax equals its rate: 18 + 5 + 0 + 5 = 28.
  EXPECT_EQ(c->state().totalTax, 18 + 5 + 5);
}

TEST_F(FastBillControllerTest, ManualItemChecks) {
  struct Case {
    ManualItemInput input;
    QString message;
  };
  const auto item = [](QString name, std::int64_t qty, QString unit, double rate, double discount) {
    ManualItemInput in;
    in.name = name;
    in.quantity = qty;
    in.unit = unit;
    in.rate = rate;
    in.discount = discount;
    return in;
  };
  // Each input breaks one rule and is valid otherwise, so the message shows which check refused
  // it. The last two numeric cases are just over the edge: three decimals in 10.005, and a
  // discount of 20.01 on a line of 2 × 10 = 20.
  const std::vector<Case> cases = {
      {item("", 1, "pcs", 10, 0), "Item name is required"},
      {item("Tea", 0, "pcs", 10, 0), "Quantity must be greater than zero."},
      {item("Tea", 51, "pcs", 10, 0), "Maximum quantity per product in one bill is 50."},
      {item("Tea", 1, "", 10, 0), "Unit is required"},
      {item("Tea", 1, "pcs", 10.005, 0), "Rate can have up to 2 decimal places."},
      {item("Tea", 2, "pcs", 10, 20.01), "Discount cannot exceed line total."},
  };
  auto c = make();
  // One controller takes all the cases, so each refusal must also replace the message of the one
  // before.
  for (const Case& k : cases) {
    c->addManualItem(k.input);
    EXPECT_EQ(c->state().errorMessage.value_or(""), k.message);
  }
  EXPECT_TRUE(c->state().items.empty());
  // A discount equal to the line total is still allowed: 2 × 10 - 20 = 0, and a bill with a total
  // of zero can be saved.
  c->addManualItem(item("Tea", 2, "pcs", 10, 20));
  ASSERT_EQ(c->state().items.size(), 1u);
  // A manual item has no product behind it, so its id is made up with this prefix.
  EXPECT_TRUE(c->state().items[0].productId.startsWith("manual_"));
  EXPECT_EQ(c->state().grandTotal, 0);
  EXPECT_TRUE(c->state().canSave);
}

TEST_F(FastBillControllerTest, ValidationCodesAndStock) {
  auto c = make();
  EXPECT_EQ(c->validateForSave().code, "empty_bill");
  c->addProduct(counterProduct("p", 10, 0, true, 2));
  // Quantity 2 of a stock of 2: selling the last piece is valid and only raises the warning.
  c->addProduct(counterProduct("p", 10, 0, true, 2));
  EXPECT_TRUE(c->state().hasLowStockWarning);  // 2 <= alert 2
  EXPECT_TRUE(c->validateForSave().isValid);
  // 3 of a stock of 2. The increase itself is accepted; it is the check before saving that refuses
  // it.
  c->increaseQty("p");
  EXPECT_EQ(c->validateForSave().code, "insufficient_stock");
  c->decreaseQty("p");
  c->selectCustomer("c1", "Asha", "98765", std::nullopt, std::nullopt);
  c->selectPaymentMode("credit");
  EXPECT_TRUE(c->validateForSave().isValid);
  c->selectPaymentMode("cash");
  // Switching to cash drops the customer. Going back to credit doesn't bring the customer back, so
  // the next validation asks for one.
  EXPECT_FALSE(c->state().selectedCustomerId);
  c->selectPaymentMode("credit");
  EXPECT_EQ(c->validateForSave().code, "customer_required_for_due");
  c->selectPaymentMode("cheque");  // not supported: ignored
  EXPECT_EQ(c->state().selectedPaymentMode, "credit");
}

TEST_F(FastBillControllerTest, BarcodeLookup) {
  auto c = make();
  // The fake has no product set, so the lookup succeeds with an empty result; that is reported as
  // a message, not as an exception.
  EXPECT_FALSE(test::runTask(c->addProductByBarcode("123")));
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Product not found for this barcode.");
  inventory->fail = true;
  // A failing lookup is caught in the controller: the caller gets false, and the exception's text
  // ends up behind the prefix in the message.
  EXPECT_FALSE(test::runTask(c->addProductByBarcode("123")));
  EXPECT_EQ(c->state().errorMessage.value_or(""), "Error scanning barcode: lookup down");
  inventory->fail = false;
  inventory->byBarcode = counterProduct("scan", 25);
  EXPECT_TRUE(test::runTask(c->addProductByBarcode("123")));
  EXPECT_EQ(c->state().lastScannedBarcode.value_or(""), "123");
  // Loading must end after a scan, or the state would stay busy.
  EXPECT_FALSE(c->state().isLoading);
  EXPECT_EQ(c->state().items.size(), 1u);
}

TEST_F(FastBillControllerTest, FinalisesOnceWithOneBillIdAndKeepsTheBillOnFailure) {
  auto c = make();
  c->addProduct(counterProduct("p", 10));
  billing->gate.emplace();
  // The call runs up to the gate before it returns, so the bill is already in flight and the state
  // is loading although nobody has awaited the task.
  auto first = c->finalizeFastBill();
  EXPECT_TRUE(c->state().isLoading);
  // A second save during the first one throws. The single recorded id further down shows that it
  // never reached the repository.
  EXPECT_THROW(test::runTask(c->finalizeFastBill()), AppException);
  billing->gate->complete();
  const Bill saved = test::runTask(std::move(first));
  EXPECT_EQ(billing->finalizedIds.size(), 1);
  EXPECT_EQ(saved.billMode, "fast_bill");
  EXPECT_EQ(saved.invoiceTemplateId.value_or(""), "thermal_58mm");
  EXPECT_EQ(saved.paymentStatus, "paid");
  // Only a successful save empties the bill; compare the failure below.
  EXPECT_TRUE(c->state().items.empty());
  // Without a gate the following calls run straight through.
  billing->gate.reset();

  // A failed save keeps the bill, and trying again sends the same bill id.
  c->addProduct(counterProduct("q", 10));
  billing->failNext = true;
  EXPECT_THROW(test::runTask(c->finalizeFastBill()), AppException);
  EXPECT_EQ(c->state().items.size(), 1u);
  EXPECT_FALSE(c->state().isLoading);
  test::runTask(c->finalizeFastBill());
  // Three attempts: the first bill, the failed save of the second bill, and its retry. Entries 1
  // and 2 share an id, so a retry is recognisable as the same bill, while entry 0 differs because
  // a new bill gets a new id.
  ASSERT_EQ(billing->finalizedIds.size(), 3);
  EXPECT_EQ(billing->finalizedIds[1], billing->finalizedIds[2]);
  EXPECT_NE(billing->finalizedIds[0], billing->finalizedIds[1]);
}

TEST_F(FastBillControllerTest, NewDefaultsKeepTheBillInProgress) {
  auto c = make({0, "non_gst"});
  c->addProduct(counterProduct("p", 10, 18));
  // New defaults wait while a bill is in progress: its type and lines stay, and clearBill() below
  // starts the next bill with them.
  c->updateDefaults({5, "gst"});
  EXPECT_EQ(c->state().billType, "non_gst");
  EXPECT_EQ(c->state().items.size(), 1u);
  c->clearBill();
  EXPECT_EQ(c->state().billType, "gst");
}

TEST_F(FastBillControllerTest, CtrlSOnTheScreenFinalisesOnce) {
  auto controller = std::shared_ptr<FastBillController>(make());
  // Declared before the screen is made and alive until after it is deleted, as the screen is built
  // on it.
  ProviderContainer container(
      screenOverrides(controller, {override(billingRepositoryProvider, std::shared_ptr<BillingRepository>(billing))}));
  auto* screen = new FastBillScreen(container);
  screen->resize(1280, 800);
  screen->show();
  QCoreApplication::processEvents();
  screen->activateWindow();
  screen->setFocus();
  QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);  // empty bill: nothing
  QCoreApplication::processEvents();
  EXPECT_TRUE(billing->finalizedIds.isEmpty());
  for (int i = 0; i < 5; ++i) controller->addProduct(counterProduct(QString::number(i), 10));
  // Set only now: the press on the empty bill before must record nothing even with no gate in the
  // way.
  billing->gate.emplace();
  QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
  // Pressed again while the gate still holds any save back, so the second press meets an
  // unfinished one and must not start another.
  QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  billing->gate->complete();
  // The bill empties only after a successful save, which makes this the sign that the held call
  // has finished.
  ASSERT_TRUE(test::waitUntil([&] { return controller->state().items.empty(); }));
  EXPECT_EQ(billing->finalizedIds.size(), 1);
  // The bill is empty again, so there is nothing to save.
  EXPECT_FALSE(screen->findChild<QWidget*>("fastBillSavePrint")->isEnabled());
  // The screen has no parent, so it is deleted by hand, before the container and the controller
  // leave scope.
  delete screen;
}

// The shortcuts belong to the window while the counter shows: a click on a line's "+" (which
// rebuilds the rows) or in another part of the window must not take them away.
TEST_F(FastBillControllerTest, ShortcutsWorkWhateverWasClickedLast) {
  auto controller = std::shared_ptr<FastBillController>(make());
  ProviderContainer container(
      screenOverrides(controller, {override(billingRepositoryProvider, std::shared_ptr<BillingRepository>(billing))}));
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  // Stands for another part of the window, outside the screen, that can take the keyboard focus.
  auto* elsewhere = new QLineEdit(&window);
  elsewhere->setObjectName("sidebarSearch");
  row->addWidget(elsewhere);
  auto* screen = new FastBillScreen(container, &window);
  row->addWidget(screen, 1);
  window.resize(1280, 800);
  window.show();
  QApplication::setActiveWindow(&window);
  // Qt matches window shortcuts against the active window, so keys sent before activation could be
  // lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));
  controller->addProduct(counterProduct("a", 10));
  controller->addProduct(counterProduct("b", 20));
  ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QWidget*>("fastBillLine_b") != nullptr; }));

  // Sends the key to whatever has the focus, as a real keyboard would, and to the window when
  // nothing has it. The focus is looked up at each press because rebuilding the rows may have
  // removed the focused widget.
  const auto pressCtrlS = [&] {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
  };
  auto* plus = screen->findChild<QWidget*>("fastBillLine_a")->findChild<QToolButton*>("fastBillPlus");
  ASSERT_NE(plus, nullptr);
  QTest::mouseClick(plus, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return controller->state().items.front().quantity == 2; }));
  // Deferred deletes are asked for by type, since pumping events by hand doesn't reliably run
  // them. The clicked button may go with its row, so plus must not be used after this line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old rows go
  pressCtrlS();
  ASSERT_TRUE(test::waitUntil([&] { return billing->finalizedIds.size() == 1; }));
  // The next product may only be added once the saved bill is cleared, or it would be cleared
  // along with it.
  ASSERT_TRUE(test::waitUntil([&] { return controller->state().items.empty(); }));

  controller->addProduct(counterProduct("c", 5));
  QTest::mouseClick(elsewhere, Qt::LeftButton);
  // Makes sure that the click really moved the focus out of the screen; otherwise the next press
  // would prove nothing new.
  ASSERT_EQ(QApplication::focusWidget(), elsewhere);
  pressCtrlS();
  ASSERT_TRUE(test::waitUntil([&] { return billing->finalizedIds.size() == 2; }));
}

TEST_F(FastBillControllerTest, ProductPickerAddsInChoosingOrderAndLinesKeepTheCardLook) {
  auto controller = std::shared_ptr<FastBillController>(make());
  auto products = std::make_shared<AsyncState<std::vector<Product>>>();
  products->setState(AsyncValue<std::vector<Product>>::data({counterProduct("a", 10), counterProduct("b", 20)}));
  ProviderContainer container(screenOverrides(controller, {override(inventoryRealtimeProvider, products)}));
  auto screen = std::make_unique<FastBillScreen>(container);
  screen->resize(1280, 800);
  screen->show();
  QCoreApplication::processEvents();
  auto* first = screen->findChild<AppButton*>("fastBillAddFirstItem");
  ASSERT_NE(first, nullptr);
  first->click();
  ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<SelectProductPopup*>() != nullptr; }));
  auto* popup = screen->findChild<SelectProductPopup*>();
  ASSERT_EQ(popup->listed().size(), 2u);
  // Chosen against the list order, "b" at index 1 before "a" at index 0. The bill must follow the
  // choosing, so "b" becomes its first line.
  popup->toggleProduct(popup->listed()[1]);
  popup->toggleProduct(popup->listed()[0]);
  popup->confirmButton()->click();
  ASSERT_TRUE(test::waitUntil([&] { return controller->state().items.size() == 2; }));
  EXPECT_EQ(controller->state().items[0].productId, "b");
  EXPECT_EQ(controller->state().items[1].productId, "a");

  // A renamed line card still draws its border.
  ASSERT_TRUE(test::waitUntil([&] { return screen->findChild<QWidget*>("fastBillLine_a") != nullptr; }));
  QWidget* line = screen->findChild<QWidget*>("fastBillLine_a");
  const QImage look = line->grab().toImage();
  // Samples the middle of the top pixel row, away from the corners, where rounding could blend the
  // border with what lies behind it.
  EXPECT_EQ(look.pixelColor(look.width() / 2, 0).name(), appThemeTokens().border.name());

  // The compact line writes its price as one text of the copy language.
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  screen->resize(600, 800);
  QString priceLine;
  const bool found = test::waitUntil([&] {
    for (auto* label : screen->findChildren<QLabel*>())
      if (label->isVisible() && label->text().startsWith(QStringLiteral("कीमत "))) priceLine = label->text();
    return !priceLine.isEmpty();
  });
  // English comes back before the assertions, because a failed ASSERT leaves the function at once
  // and would pass Hindi on to later tests.
  AppUiCopy::setActiveLocale(QLocale(QLocale::English));
  ASSERT_TRUE(found);
  EXPECT_TRUE(priceLine.contains(QStringLiteral(" प्रति "))) << priceLine.toStdString();
  // A leftover "per" would mean that the text was put together from pieces of two languages.
  EXPECT_FALSE(priceLine.contains(QStringLiteral("per"))) << priceLine.toStdString();
}

// The payment list opens with all three choices whole, and the highlighted one reads, in both
// themes and languages.
TEST_F(FastBillControllerTest, PaymentListShowsEveryChoiceWholeAndItsHighlightReads) {
  auto controller = std::shared_ptr<FastBillController>(make());
  ProviderContainer container(screenOverrides(controller));
  ThemeController::instance().attach(qApp);
  // Runs on every way out, including a failed ASSERT inside the loops, so theme and language don't
  // leak into later tests.
  const auto restore = qScopeGuard([] {
    ThemeController::instance().setMode(AppThemeMode::light);
    AppUiCopy::setActiveLocale(QLocale(QLocale::English));
  });
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    for (const QLocale::Language language : {QLocale::English, QLocale::Hindi}) {
      SCOPED_TRACE(testing::Message() << (mode == AppThemeMode::dark ? "dark " : "light ")
                                      << (language == QLocale::Hindi ? "Hindi" : "English"));
      ThemeController::instance().setMode(mode);
      AppUiCopy::setActiveLocale(QLocale(language));
      // A new screen for each of the four combinations, built after theme and language are set, so
      // no size or text is carried over from the last one.
      FastBillScreen screen(container);
      screen.resize(1280, 800);
      screen.show();
      QCoreApplication::processEvents();
      auto* choice = screen.findChild<QComboBox*>("fastBillPaymentMode");
      ASSERT_NE(choice, nullptr);
      choice->showPopup();
      QAbstractItemView* list = choice->view();
      ASSERT_TRUE(test::waitUntil([&] { return list->isVisible(); }));
      // The view can be visible before the popup has its final layout; a short run of the event
      // loop comes before the measuring.
      test::runEventsFor(50);
      // visualRect() uses viewport coordinates, so a row inside this rectangle is shown whole
      // without scrolling.
      const QRect shown = list->viewport()->rect();
      for (int row = 0; row < choice->count(); ++row) {
        const QRect rect = list->visualRect(choice->model()->index(row, 0));
        EXPECT_TRUE(shown.contains(rect)) << choice->itemText(row).toStdString() << " at " << rect.y() << "+"
                                          << rect.height() << " in " << shown.height();
        // A row can lie fully inside the list and still be too low for its text, so its height is
        // compared with the font's as well.
        EXPECT_GE(rect.height(), list->fontMetrics().height()) << choice->itemText(row).toStdString();
      }
      const QRect current = list->visualRect(choice->model()->index(choice->currentIndex(), 0));
      // Measured on what the viewport paints for the current row, so a highlight and a text colour
      // that don't go together are found whichever style sets them.
      EXPECT_GE(test::paintedInk(list->viewport(), current).contrast(), 4.5);
      // Closed before the screen is destroyed at the end of this pass.
      choice->hidePopup();
    }
  }
}

// Run by hand: the screen with its payment list open, in every look and size.
TEST_F(FastBillControllerTest, DISABLED_PaymentListForReview) {
  auto controller = std::shared_ptr<FastBillController>(make());
  ProviderContainer container(screenOverrides(controller));
  controller->addProduct(counterProduct("a", 45.5, 18));
  test::forEachReviewLook([&](const test::ReviewLook& look, const QSize& size) {
    FastBillScreen screen(container);
    screen.resize(size);
    screen.show();
    test::runEventsFor(100);
    auto* choice = screen.findChild<QComboBox*>("fastBillPaymentMode");
    choice->showPopup();
    test::runEventsFor(100);
    const QString stem = test::screenshotFolder() + "/" + test::reviewShotName("fast_bill_payment_list", look, size);
    screen.grab().save(stem + ".png");
    // The popup is a window of its own and is missing from the grab of the screen, so it gets a
    // second file.
    choice->view()->window()->grab().save(stem + "_popup.png");
    choice->hidePopup();
  });
}

// Run by hand: the fast bill wide and compact as PNG files.
TEST_F(FastBillControllerTest, DISABLED_Screenshots) {
  auto controller = std::shared_ptr<FastBillController>(make({5, "gst"}));
  ProviderContainer container(screenOverrides(controller));
  // Prices rise with the index, 45.5, 91, 136.5 and 182, so the lines can be told apart in the
  // pictures.
  for (int i = 0; i < 4; ++i) controller->addProduct(counterProduct(QString::number(i), 45.5 * (i + 1), 18));
  ManualItemInput manual;
  manual.name = "Gift wrap";
  manual.unit = "pcs";
  manual.rate = 20;
  manual.hsnCode = "4823";
  controller->addManualItem(manual);
  // The file name carries only the width, so sizes added here need different widths or they
  // overwrite each other.
  for (const QSize size : {QSize(1280, 800), QSize(700, 900)}) {
    FastBillScreen screen(container);
    screen.resize(size);
    screen.show();
    QTest::qWait(50);
    screen.grab().save(QStringLiteral("%1/fast_bill_%2.png").arg(test::screenshotFolder()).arg(size.width()));
  }
}

}  // namespace
}  // namespace zk
