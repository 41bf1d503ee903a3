/*
 * Checks the dialogs used while editing a bill: choosing customers, products and dates, changing
 * one line, and recording a payment. Static rule functions are called directly with small
 * fixtures, then the widgets are driven through their fields and buttons. The searches run on a
 * virtual clock, so a test steps their delay by hand. A picker takes its list through a setter and
 * hands the choice back through a signal, so a test connects before it presses confirm. Payments
 * pass through an action controller to a fake repository, whose recorded payments are what the
 * tests compare.
 */
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/services/network_image_cache.h"
#include "core/widgets/app_button.h"
#include "features/billing/presentation/bill_editor_fakes.h"
#include "features/billing/presentation/widgets/add_bill_item_dialog.h"
#include "features/billing/presentation/widgets/custom_date_picker_bottom_sheet.h"
#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"
#include "features/billing/presentation/widgets/select_customer_popup.h"
#include "features/billing/presentation/widgets/select_product_popup.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::editorProduct;

// The defaults describe a plain retailer with no email and nothing due, so a test names just the
// values its rule looks at.
Customer pickerCustomer(const QString& id, const QString& name, const QString& phone, const QString& type = "Retailer",
                        std::optional<QString> email = std::nullopt, double due = 0) {
  Customer c;
  c.customerId = id;
  c.name = name;
  c.phone = phone;
  c.customerType = type;
  c.email = email;
  c.dueAmount = due;
  return c;
}

// Reduces a result to its names in order, so one comparison checks both which customers matched
// and how they were sorted.
QStringList names(const std::vector<Customer>& list) {
  QStringList out;
  for (const Customer& c : list) out << c.name;
  return out;
}

QStringList productNames(const std::vector<Product>& list) {
  QStringList out;
  for (const Product& p : list) out << p.name;
  return out;
}

TEST(CustomerPickerRulesTest, SearchFilterAndSort) {
  const std::vector<Customer> all = {
      pickerCustomer("1", "Sunrise Stores", "9876500001", "Wholesale buyer", "ORDERS@SUNRISE.IN", 50),
      pickerCustomer("2", "sunflower depot", "9123498000", "Regular", std::nullopt, 900),
      pickerCustomer("3", "Meena Traders", "9000011111", "VIP"),
      pickerCustomer("4", "Arjun", "9898989898", ""),
  };
  using R = CustomerPickerRules;
  // Sorting has to ignore case: "sunf" comes before "sunr". A plain character comparison would put
  // the capital S of "Sunrise Stores" first and reverse the two.
  EXPECT_EQ(names(R::filterAndSort(all, "sun", R::allTypes, R::sortAtoZ)),
            QStringList({"sunflower depot", "Sunrise Stores"}));
  // The digits may stand anywhere in the phone number: 9898989898 and 9876500001 begin with 98,
  // while 9123498000 holds it in the middle. Meena's 9000011111 has no 98 and drops out.
  EXPECT_EQ(names(R::filterAndSort(all, "98", R::allTypes, R::sortAtoZ)),
            QStringList({"Arjun", "sunflower depot", "Sunrise Stores"}));
  EXPECT_EQ(names(R::filterAndSort(all, "orders@sunrise", R::allTypes, R::sortAtoZ)), QStringList({"Sunrise Stores"}));
  // The filter compares normalized types, so the stored "Wholesale buyer" is found under
  // "Wholesaler". The next check shows that Arjun's empty type is not counted as a retailer.
  EXPECT_EQ(names(R::filterAndSort(all, "", "Wholesaler", R::sortAtoZ)), QStringList({"Sunrise Stores"}));
  EXPECT_TRUE(R::filterAndSort(all, "", "Retailer", R::sortAtoZ).empty());
  EXPECT_EQ(R::headingText("Retailer", 0), "Retailer (0)");
  EXPECT_EQ(R::headingText(R::allTypes, 4), "All Customers (4)");
  // Just the first name is compared, because the two customers without a due amount tie at 0 and
  // their order is not part of the rule. Here 900 beats 50.
  EXPECT_EQ(names(R::filterAndSort(all, "", R::allTypes, R::sortDue)).front(), "sunflower depot");
  EXPECT_EQ(names(R::filterAndSort(all, "", R::allTypes, R::sortZtoA)).front(), "Sunrise Stores");

  EXPECT_EQ(R::normalizedCustomerType("Wholesale buyer"), "Wholesaler");
  EXPECT_EQ(R::normalizedCustomerType(" VIP "), "VIP");
  EXPECT_EQ(R::normalizedCustomerType("regular"), "Regular Customer");

  // The identifier is trimmed and matched against the phone number. A name does not count as an
  // identifier, even when it differs from the stored one in case alone.
  EXPECT_EQ(R::findByIdentifier(all, " 9000011111 ")->customerId, "3");
  EXPECT_FALSE(R::findByIdentifier(all, "meena traders"));
  // Initials come from the first two words at most, in capitals; one word gives one letter, and
  // blank text gives an empty string rather than a failure.
  EXPECT_EQ(R::avatarInitials("green valley stores"), "GV");
  EXPECT_EQ(R::avatarInitials("depot"), "D");
  EXPECT_EQ(R::avatarInitials("   "), "");
  EXPECT_EQ(R::avatarColorIndex("Meena Traders"), R::avatarColorIndex("Meena Traders"));
}

TEST(CustomerPickerTest, SelectionAndSearchDebounce) {
  VirtualClock clock;
  // The popup is told the customer's phone number before it has any customers. Confirm therefore
  // stays disabled until setCustomers delivers a list in which that number can be found.
  SelectCustomerPopup popup(QStringLiteral("9000011111"), &clock);
  std::optional<Customer> chosen;
  QObject::connect(&popup, &SelectCustomerPopup::customerChosen, [&](const Customer& c) { chosen = c; });
  EXPECT_FALSE(popup.confirmButton()->isEnabled());
  popup.setCustomers({pickerCustomer("3", "Meena Traders", "9000011111"), pickerCustomer("1", "Sunrise", "98")});
  ASSERT_TRUE(popup.selected());
  EXPECT_EQ(popup.selected()->customerId, "3");

  // The spaces and capitals are part of the check: after trimming and ignoring case, "SUN" leaves
  // Sunrise and hides Meena, who is the one selected.
  popup.searchField()->setText("  SUN ");
  EXPECT_EQ(popup.listed().size(), 2u);  // not yet: 300 ms after the last key
  clock.advance(std::chrono::milliseconds(299));
  EXPECT_EQ(popup.listed().size(), 2u);
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_EQ(popup.listed().size(), 1u);
  EXPECT_EQ(popup.heading()->text(), "All Customers (1)");
  // The selection stays while the search hides it.
  popup.confirmButton()->click();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->customerId, "3");
}

TEST(CustomerPickerTest, ThePictureCoversTheInitialsOnlyOnceLoaded) {
  QTemporaryDir dir;
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  const QString stored = dir.filePath("asha.png");
  ASSERT_TRUE(picture.save(stored));
  Customer withPicture = pickerCustomer("1", "Asha Stores", "9000000001");
  withPicture.imageUrl = QUrl::fromLocalFile(stored).toString();
  Customer broken = pickerCustomer("2", "Babu Stores", "9000000002");
  broken.imageUrl = QUrl::fromLocalFile(dir.filePath("missing.png")).toString();
  SelectCustomerPopup popup(std::nullopt);
  auto images = std::make_shared<NetworkImageCache>(NetworkImageCache::Limits{}, dir.filePath("cache"));
  // Maps a picture's URL straight to a path on disk. Both customers get a path, but no file was
  // written for the second one, so its load has to fail.
  images->setStorageFiles([](const QUrl& url) -> std::optional<QString> { return url.toLocalFile(); });
  popup.setImageCache(images);
  popup.setCustomers({withPicture, broken});
  popup.resize(900, 700);
  popup.setVisible(true);
  // Finds the card again on each call instead of keeping a pointer, so the checks still hold if
  // the popup replaces its cards.
  auto imageOf = [&](const QString& id) {
    QWidget* card = popup.findChild<QWidget*>("customerCard_" + id);
    return card ? card->findChild<QWidget*>("customerAvatarImage") : nullptr;
  };
  ASSERT_NE(imageOf("1"), nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return imageOf("1")->isVisibleTo(&popup); }));
  // The second picture must stay hidden, and a check made too early would pass for the wrong
  // reason. The extra wait gives a wrongly shown image time to appear.
  QTest::qWait(50);
  EXPECT_FALSE(imageOf("2")->isVisibleTo(&popup));
  EXPECT_EQ(popup.findChild<QWidget*>("customerCard_2")->findChild<QLabel*>("customerAvatar")->text(), "BS");
}

TEST(ProductPickerRulesTest, CategoriesSearchAndLabels) {
  Product rice = editorProduct("r", 60);
  rice.name = "Rice";
  rice.category = "Groceries";
  rice.sku = "RC-Basmati";
  Product lower = editorProduct("l", 5);
  lower.name = "Lentils";
  lower.category = "groceries";
  lower.barcode = "8901234";
  Product bare = editorProduct("b", 20);
  bare.name = "Bulb";
  bare.category = "";
  bare.currentStock = 90;
  const std::vector<Product> all = {rice, lower, bare};
  using R = ProductPickerRules;
  // The list joins fixed categories with those found on products: no product here is in "Personal
  // Care", yet it is offered. The bulb's empty category adds no entry.
  const QStringList categories = R::categoryList(all);
  EXPECT_EQ(categories.front(), "All Products");
  EXPECT_TRUE(categories.contains("groceries"));
  EXPECT_TRUE(categories.contains("Personal Care"));
  EXPECT_FALSE(categories.contains(""));
  // Categories match with case, unlike the text search: "Groceries" finds Rice but not Lentils,
  // which is filed under "groceries".
  EXPECT_EQ(productNames(R::filterAndSort(all, "", "Groceries", R::sortAtoZ)), QStringList({"Rice"}));
  EXPECT_EQ(productNames(R::filterAndSort(all, "basmati", R::allProducts, R::sortAtoZ)), QStringList({"Rice"}));
  // The search also reads the barcode and accepts a part of it: "0123" lies inside 8901234. The
  // check before it does the same for the SKU, ignoring case.
  EXPECT_EQ(productNames(R::filterAndSort(all, "0123", R::allProducts, R::sortAtoZ)), QStringList({"Lentils"}));
  EXPECT_EQ(productNames(R::filterAndSort(all, "", R::allProducts, R::sortPriceHigh)),
            QStringList({"Rice", "Bulb", "Lentils"}));
  EXPECT_EQ(productNames(R::filterAndSort(all, "", R::allProducts, R::sortStock)).front(), "Bulb");
  EXPECT_EQ(R::categoryStyle("").icon, R::categoryStyle("anything").icon);
  EXPECT_EQ(R::addButtonLabel(0), "Add Selected");
  EXPECT_EQ(R::addButtonLabel(1), "Add 1 Product");
  EXPECT_EQ(R::addButtonLabel(3), "Add 3 Products");
}

TEST(ProductPickerTest, ChoosingKeepsTheOrderAndFollowsDeliveries) {
  VirtualClock clock;
  SelectProductPopup popup({}, &clock);
  std::vector<Product> products = {editorProduct("a"), editorProduct("b"), editorProduct("c")};
  popup.setProducts(products);
  EXPECT_FALSE(popup.confirmButton()->isEnabled());
  // Traced through the four toggles, the selection goes b, then b a, then a, then a b. Choosing a
  // product again puts it at the end instead of restoring its old place.
  popup.toggleProduct(products[1]);
  popup.toggleProduct(products[0]);
  popup.toggleProduct(products[1]);  // off
  popup.toggleProduct(products[1]);  // on again, now last
  EXPECT_EQ(popup.confirmButton()->label(), "Add 2 Products");
  // Product a was chosen at its earlier price. Delivering the list again must refresh the chosen
  // product too, otherwise the bill would receive the outdated price.
  products[0].sellingPrice = 99;
  popup.setProducts(products);
  std::vector<Product> chosen;
  QObject::connect(&popup, &SelectProductPopup::productsChosen, [&](const std::vector<Product>& p) { chosen = p; });
  // The search hides both chosen products, yet confirm still hands over a and b: the result comes
  // from the selection, not from the visible rows.
  popup.searchField()->setText("product c");
  clock.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(popup.listed().size(), 1u);
  popup.confirmButton()->click();
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].productId, "a");
  EXPECT_DOUBLE_EQ(chosen[0].sellingPrice, 99);
  EXPECT_EQ(chosen[1].productId, "b");
}

TEST(CalendarGridTest, February2028AndMonthsThatStartOnSunday) {
  // The grid has 42 cells, six weeks starting on Sunday. A Tuesday start leaves two cells for
  // January, so day d of February sits at index d + 1: the 29th at 30, and 1 March at 31.
  const auto feb = CustomDatePickerBottomSheet::monthGrid(2028, 2);  // 1 Feb 2028 is a Tuesday
  EXPECT_EQ(feb[0], (CalendarCell{QDate(2028, 1, 30), false}));
  EXPECT_EQ(feb[1], (CalendarCell{QDate(2028, 1, 31), false}));
  EXPECT_EQ(feb[2], (CalendarCell{QDate(2028, 2, 1), true}));
  EXPECT_EQ(feb[30], (CalendarCell{QDate(2028, 2, 29), true}));
  EXPECT_EQ(feb[31], (CalendarCell{QDate(2028, 3, 1), false}));
  EXPECT_EQ(feb[41], (CalendarCell{QDate(2028, 3, 11), false}));

  // With a Sunday start there is no leading week from September. October fills cells 0 to 30 and
  // November the remaining eleven, which ends the grid on the 11th.
  const auto oct = CustomDatePickerBottomSheet::monthGrid(2028, 10);  // 1 Oct 2028 is a Sunday
  EXPECT_EQ(oct[0], (CalendarCell{QDate(2028, 10, 1), true}));
  EXPECT_EQ(oct[41], (CalendarCell{QDate(2028, 11, 11), false}));
  // 1 January 2028 is a Saturday, so six days of December come first and the grid has to step back
  // into the previous year.
  const auto jan = CustomDatePickerBottomSheet::monthGrid(2028, 1);
  EXPECT_EQ(jan[0].date, QDate(2027, 12, 26));
}

TEST(CalendarSheetTest, TappingANeighbouringDayMovesTheMonth) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const QDateTime start(QDate(2028, 2, 10), QTime(15, 30), Qt::LocalTime);
  CustomDatePickerBottomSheet sheet(start, "Select Date");
  EXPECT_EQ(sheet.selectedDate(), start);  // "Done" at once returns it unchanged
  // The start time of 15:30 survives just as long as no day is tapped. Tapping a cell sets local
  // midnight of that day, which is why the test fixes the time zone.
  sheet.selectCell(31);                    // 1 March
  EXPECT_EQ(sheet.focusedMonth(), QDate(2028, 3, 1));
  EXPECT_EQ(sheet.selectedDate(), QDateTime(QDate(2028, 3, 1), QTime(0, 0), Qt::LocalTime));
  // Going a month forward and back must leave the selection alone; 1 March is then still marked,
  // in cell 3 because the columns count from Sunday as 0.
  sheet.showNextMonth();
  sheet.showPreviousMonth();
  EXPECT_TRUE(sheet.findChild<QWidget*>("dayCell_3")->property("selected").toBool());  // 1 March 2028 is a Wednesday
}

TEST(AddBillItemDialogTest, Checks) {
  struct Case {
    BillItemEditTexts texts;
    bool gst;
    QString error;
  };
  // The texts are quantity, price, discount, HSN/SAC and tax, in that order. Each row breaks one
  // rule and keeps the others valid, so the message shows which rule answered. The discount of
  // 20.01 is one paisa above the subtotal of 2 x 10. An empty tax passes as long as GST is off.
  const std::vector<Case> cases = {
      {{"51", "10", "0", "", ""}, false, "Maximum quantity per product in one bill is 50."},
      {{"0", "10", "0", "", ""}, false, "Quantity must be greater than zero."},
      {{"", "10", "0", "", ""}, false, "Quantity is required"},
      {{"2", "", "0", "", ""}, false, "Selling price is required"},
      {{"2", "10.005", "0", "", ""}, false, "Selling price can have up to 2 decimal places."},
      {{"2", "10", "", "", ""}, false, "Discount is required"},
      {{"2", "10", "20.01", "", ""}, false, "Discount cannot exceed item subtotal."},
      {{"2", "10", "0", QString(21, 'h'), ""}, false, "HSN/SAC cannot exceed 20 characters."},
      {{"2", "10", "0", "", ""}, true, "Enter a valid tax percent."},
      {{"2", "10", "0", "", "101"}, true, "Tax percent must be between 0 and 100."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    const auto outcome = AddBillItemDialog::check(c.texts, c.gst);
    ASSERT_TRUE(std::holds_alternative<QString>(outcome));
    EXPECT_EQ(std::get<QString>(outcome), c.error);
  }
  // A discount equal to the subtotal is still allowed. Without GST the typed 18 is dropped and the
  // tax becomes 0, and an HSN/SAC of blanks is stored as no value.
  const auto full = AddBillItemDialog::check({"2", "10", "20", "   ", "18"}, false);
  ASSERT_TRUE(std::holds_alternative<BillItemEditResult>(full));
  EXPECT_EQ(std::get<BillItemEditResult>(full), (BillItemEditResult{2, 10, 20, 0, std::nullopt}));
  const auto gst = AddBillItemDialog::check({"1", "100", "0", " 1006 ", "18"}, true);
  EXPECT_EQ(std::get<BillItemEditResult>(gst), (BillItemEditResult{1, 100, 0, 18, QString("1006")}));
}

TEST(AddBillItemDialogTest, FieldsRefuseWhatCannotBeTyped) {
  BillItem item;
  item.productName = "Rice";
  item.quantity = 2;
  item.sellingPrice = 12.5;
  AddBillItemDialog dialog(item, false);
  auto* quantity = dialog.findChild<QLineEdit*>("lineQuantity");
  auto* price = dialog.findChild<QLineEdit*>("linePrice");
  EXPECT_EQ(price->text(), "12.50");
  EXPECT_FALSE(dialog.findChild<QLineEdit*>("lineTax")->isEnabled());
  QTest::keyClicks(quantity, "5");  // "25"; a third digit cannot go in
  QTest::keyClicks(quantity, "1");
  EXPECT_EQ(quantity->text(), "25");
  QTest::keyClicks(price, "9");
  EXPECT_EQ(price->text(), "12.50");
  // The quantity is now 25 and the price 12.50, so the subtotal is 312.50 and a discount of 400
  // exceeds it. A refused confirm leaves the dialog without a result.
  dialog.findChild<QLineEdit*>("lineDiscount")->setText("400");
  dialog.confirm();
  EXPECT_EQ(dialog.errorText(), "Discount cannot exceed item subtotal.");
  EXPECT_FALSE(dialog.result());
}

// The bill is 1000 in total with 600 still due. The two differ so that a sheet that took the total
// for the due amount would be noticed.
class RecordPaymentSheetTest : public ::testing::Test {
 protected:
  RecordPaymentSheetTest() {
    repository = std::make_shared<test::DraftBillingRepository>();
    actions = std::make_shared<BillingActionController>(repository, AppCrashlyticsService::instance(), nullptr);
    bill.billId = "bill-9";
    bill.invoiceNumber = "ZK-7";
    bill.grandTotal = 1000;
    bill.dueAmount = 600;
  }
  std::shared_ptr<test::DraftBillingRepository> repository;
  std::shared_ptr<BillingActionController> actions;
  Bill bill;
};

TEST_F(RecordPaymentSheetTest, StartsWithTheDueAmountAndChecksTheAmount) {
  RecordInvoicePaymentSheet sheet(bill, actions);
  EXPECT_EQ(sheet.amountField()->text(), "600.00");
  EXPECT_EQ(sheet.paymentMode(), "upi");
  // The due amount itself is the upper limit: 600 passes and returns no error, while 600.01 is
  // refused.
  EXPECT_EQ(RecordInvoicePaymentSheet::amountError("", 600), "Paid amount is required");
  EXPECT_EQ(RecordInvoicePaymentSheet::amountError("0", 600), "Enter an amount greater than zero");
  EXPECT_EQ(RecordInvoicePaymentSheet::amountError("600.01", 600), "Amount cannot be greater than remaining due");
  EXPECT_FALSE(RecordInvoicePaymentSheet::amountError("600", 600));

  // Submitting runs the same check again. A refused amount shows its message inside the sheet and
  // must not reach the repository.
  sheet.amountField()->setText("600.01");
  test::runTask(sheet.submit());
  EXPECT_TRUE(repository->payments.isEmpty());
  EXPECT_TRUE(sheet.findChild<QLabel*>("paymentAmountError")->isVisibleTo(&sheet));

  sheet.amountField()->setText("100");
  sheet.findChild<AppButton*>("paymentFull")->click();
  EXPECT_EQ(sheet.amountField()->text(), "600.00");
}

TEST_F(RecordPaymentSheetTest, RecordsAndClosesButWaitsForAnyRunningAction) {
  RecordInvoicePaymentSheet sheet(bill, actions);
  bool closed = false;
  QObject::connect(&sheet, &RecordInvoicePaymentSheet::closeRequested, [&] { closed = true; });
  sheet.selectMode("cash");
  sheet.notesField()->setPlainText("  counter  ");
  sheet.amountField()->setText("250");
  test::runTask(sheet.submit());
  // The recorded text shows what the repository received: the notes arrive trimmed, and the mode
  // is the selected "cash" instead of the "upi" the sheet starts with.
  EXPECT_EQ(repository->payments, QStringList({"bill-9 counter cash 250"}));
  EXPECT_TRUE(closed);

  // While another action runs, the button is off and a press does nothing.
  Completer<void> gate;
  // Holds PDF generation at the gate and inherits everything else from the fake. The controller
  // therefore stays busy for as long as the test wants.
  struct Gated : test::DraftBillingRepository {
    Completer<void>* gate = nullptr;
    QCoro::Task<QString> generateBillPdf(QString) override {
      co_await *gate;
      co_return QString("/tmp/x.pdf");
    }
  };
  auto gated = std::make_shared<Gated>();
  gated->gate = &gate;
  auto busyActions = std::make_shared<BillingActionController>(gated, AppCrashlyticsService::instance(), nullptr);
  RecordInvoicePaymentSheet busy(bill, busyActions);
  // The task runs as far as the gate and is kept in a variable, because it must be finished later.
  // The sheet shares this controller, so its button turns off at once.
  auto pdf = busyActions->generatePdf("bill-9");
  EXPECT_FALSE(busy.submitButton()->isEnabled());
  EXPECT_EQ(busy.submitButton()->label(), "Record Payment");
  // The sheet still holds its valid starting amount of 600.00, so the running action is the reason
  // that nothing is recorded.
  test::runTask(busy.submit());
  EXPECT_TRUE(gated->payments.isEmpty());
  // The gate has to open before the task is awaited, or the wait would have nothing to end it.
  // Once the PDF is done the button comes back.
  gate.complete();
  test::runTask(std::move(pdf));
  EXPECT_TRUE(busy.submitButton()->isEnabled());
}

}  // namespace
}  // namespace zk
