/*
 * Drives the bill editor as a user would, through its named widgets and dialogs, and checks both
 * the text on screen and the bill held by its controller. The fixture supplies fake billing and
 * inventory repositories, settings that start out loading, and three products priced 120, 45.5 and
 * 10. Each screen opens over the fixture's container and shares its state, so tests can push new
 * settings or count rebuilds of the invoice list while the editor is open. Static helpers for
 * dates and initials are tested without a screen, and a disabled test saves pictures.
 */
#include "features/billing/presentation/screens/create_bill_screen.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "features/billing/presentation/bill_editor_fakes.h"
#include "features/billing/presentation/fake_bill_list_repository.h"
#include "features/billing/presentation/widgets/add_bill_item_dialog.h"
#include "features/billing/presentation/widgets/custom_date_picker_bottom_sheet.h"
#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"
#include "features/billing/presentation/widgets/select_customer_popup.h"
#include "features/billing/presentation/widgets/select_product_popup.h"
#include "platform/backend/auth/task_runner.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::editorProduct;

class CreateBillScreenTest : public ::testing::Test {
 protected:
  CreateBillScreenTest() : zone("Asia/Kolkata") {
    billing = std::make_shared<test::DraftBillingRepository>();
    inventory = std::make_shared<test::BarcodeInventoryRepository>();
    inventory->products = {editorProduct("a", 120), editorProduct("b", 45.5), editorProduct("c", 10)};
    settings = std::make_shared<AsyncState<InvoiceSettings>>(AsyncValue<InvoiceSettings>::loading());
    products = std::make_shared<AsyncState<std::vector<Product>>>(AsyncValue<std::vector<Product>>::data(inventory->products));
    // Local copies let the factory below capture shared ownership of the fakes instead of the
    // fixture's this pointer.
    auto billingRepo = billing;
    auto inventoryRepo = inventory;
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(billFormProvider,
                 [billingRepo, inventoryRepo](Ref&) {
                   BillFormController::Dependencies d;
                   d.billing = billingRepo;
                   d.inventory = inventoryRepo;
                   d.businessId = "b1";
                   d.userId = "u1";
                   return std::make_shared<BillFormController>(std::move(d));
                 }),
        override(billingInvoiceSettingsProvider, settings),
        override(inventoryRealtimeProvider, products),
        override(billingControllerProvider,
                 [builds = &listBuilds](Ref&) {
                   ++*builds;
                   return std::make_shared<BillingController>(std::make_shared<test::FakeBillListRepository>());
                 }),
    });
  }

  // The screen works on the fixture's container, so it has to be destroyed before the fixture; a
  // local in the test body is. A draft may still be loading when this returns, and a test that
  // opens one waits for it.
  std::unique_ptr<CreateBillScreen> open(std::optional<QString> draftId = std::nullopt, QSize size = {1280, 800}) {
    auto screen = std::make_unique<CreateBillScreen>(*container, std::move(draftId));
    screen->resize(size);
    screen->show();
    QApplication::processEvents();
    return screen;
  }

  // Lists the snack bars that exist under the window at this moment, earlier ones included, so
  // callers check that a message is contained and not that it is the only one.
  static QStringList snackMessages(QWidget* window) {
    QStringList out;
    for (SnackBar* bar : window->findChildren<SnackBar*>()) out << bar->message();
    return out;
  }

  test::ScopedTimeZone zone;
  std::shared_ptr<test::DraftBillingRepository> billing;
  std::shared_ptr<test::BarcodeInventoryRepository> inventory;
  std::shared_ptr<AsyncState<InvoiceSettings>> settings;
  std::shared_ptr<AsyncState<std::vector<Product>>> products;
  // Declared before container, because the list factory holds its address and may use it for as
  // long as the container lives.
  int listBuilds = 0;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(CreateBillScreenTest, ThreeLinesSavedAsADraftThenBackAsksToSave) {
  auto screen = open();
  EXPECT_FALSE(screen->guard()->hasUnsavedChanges());
  screen->addOrVerifyProducts(inventory->products);
  ASSERT_EQ(screen->controller()->state().bill.items.size(), 3u);
  EXPECT_TRUE(screen->guard()->hasUnsavedChanges());
  EXPECT_NE(screen->findChild<QWidget*>("itemRow_b"), nullptr);

  // The invoice list, while open, is built afresh after the save.
  container->listen(billingControllerProvider, screen.get(), [](const BillingState&) {});
  // Listening is what builds the list, once. The second build counted below can then only come
  // from the save, which has to refresh a list that is in use.
  ASSERT_EQ(listBuilds, 1);
  screen->findChild<AppButton*>("saveDraftButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return snackMessages(screen.get()).contains("Draft saved locally."); }));
  EXPECT_EQ(listBuilds, 2);
  ASSERT_EQ(billing->drafts.size(), 1u);
  const Bill stored = billing->drafts.begin()->second;
  EXPECT_EQ(stored.items.size(), 3u);
  // 120 + 45.5 + 10, one unit of each product.
  EXPECT_DOUBLE_EQ(stored.grandTotal, 175.5);
  EXPECT_EQ(BillingUiMetadata::fromNotes(stored.notes).invoiceNumber, "INV-100124");

  // Saving the draft doesn't silence the guard: going back still asks. The task waits for the
  // dialog's answer, so it is kept aside while events bring the dialog up, and run to its end only
  // after the overlay has been finished.
  auto back = screen->guard()->handleBackRequest();
  QApplication::processEvents();
  ModalOverlay* overlay = ModalOverlay::topOverlay(screen.get());
  ASSERT_NE(overlay, nullptr);
  QStringList texts;
  for (QLabel* label : overlay->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("Save draft?"));
  overlay->finish(-1);  // dismissed: the editor stays
  test::runTask(std::move(back));
  EXPECT_TRUE(screen->isVisible());
}

TEST_F(CreateBillScreenTest, PreviewNeedsANameAndALine) {
  auto screen = open();
  screen->findChild<AppButton*>("previewInvoiceButton")->click();
  // The name is checked before the lines. Both are missing here, yet the customer message has to
  // appear; once a customer is set, the same click complains about the lines.
  EXPECT_TRUE(snackMessages(screen.get()).contains("Customer name is required"));
  Customer customer;
  customer.customerId = "c1";
  customer.name = "green valley stores";
  customer.phone = "9876543210";
  customer.gstin = "";
  screen->applyCustomer(customer);
  EXPECT_EQ(screen->findChild<QLabel*>("customerAvatar")->text(), "GV");
  EXPECT_EQ(screen->controller()->state().bill.customerId, "c1");
  screen->findChild<AppButton*>("previewInvoiceButton")->click();
  EXPECT_TRUE(snackMessages(screen.get()).contains("Please add at least one item before creating invoice."));
  // A refused preview must not leave a draft behind.
  EXPECT_TRUE(billing->drafts.empty());

  // Editing the phone by hand detaches the picked customer.
  screen->findChild<QLineEdit*>("customerPhoneText")->setText("9876543211");
  EXPECT_FALSE(screen->controller()->state().bill.customerId);
}

TEST_F(CreateBillScreenTest, PaymentChargesAndSettings) {
  auto screen = open();
  screen->addOrVerifyProducts({inventory->products[0]});  // 120
  screen->addCharge("Transport", 30);
  EXPECT_DOUBLE_EQ(screen->controller()->state().bill.grandTotal, 150);
  auto* paid = screen->findChild<QLineEdit*>("paidAmountField");
  // 200 is more than the total of 150, made up of 120 for the line and 30 for the charge. The
  // balance label then shows 0 and not -50, while the error box explains the problem.
  paid->setText("200");
  EXPECT_EQ(screen->findChild<QLabel*>("billErrorBox")->text(), "Paid amount cannot be greater than bill total.");
  EXPECT_EQ(screen->findChild<QLabel*>("summary_balanceDue")->text(), CurrencyUtils::format(0));
  screen->findChild<AppButton*>("fullPaidButton")->click();
  EXPECT_EQ(paid->text(), "150");
  EXPECT_EQ(screen->controller()->state().bill.paymentStatus, "paid");
  // Credit means nothing is paid now, so the 150 just filled in goes back to 0 and the field is
  // locked.
  screen->selectPaymentMode("credit");
  EXPECT_EQ(paid->text(), "0");
  EXPECT_FALSE(paid->isEnabled());
  EXPECT_EQ(screen->controller()->state().bill.paymentStatus, "unpaid");

  // Settings with 15 due days move an untouched due date.
  InvoiceSettings fifteen;
  fifteen.defaultDueDays = 15;
  settings->setState(AsyncValue<InvoiceSettings>::data(fifteen));
  EXPECT_EQ(screen->dueDate().date(), QDate::currentDate().addDays(15));
  // A date set by hand is no longer the default, so the change to 20 due days below must leave it
  // at three days from today.
  screen->setDueDate(QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)));
  InvoiceSettings twenty = fifteen;
  twenty.defaultDueDays = 20;
  settings->setState(AsyncValue<InvoiceSettings>::data(twenty));
  EXPECT_EQ(screen->dueDate().date(), QDate::currentDate().addDays(3));

  // Clearing also undoes the credit mode chosen above, and the invoice number is still the one a
  // new editor starts with.
  screen->clearForm();
  EXPECT_TRUE(screen->controller()->state().bill.items.empty());
  EXPECT_TRUE(screen->extraCharges().empty());
  EXPECT_EQ(screen->controller()->state().bill.paymentMode, "cash");
  EXPECT_EQ(screen->invoiceNumber(), "INV-100124");
  EXPECT_EQ(CreateBillScreen::chargeEntryError("Transport", "0"), "Charge amount must be greater than zero.");
  // A name made only of spaces counts as empty.
  EXPECT_EQ(CreateBillScreen::chargeEntryError(" ", "5"), "Charge name is required");
}

// A line edited through its dialog applies the paid amount in the field to the new total, as "+" does.
TEST_F(CreateBillScreenTest, ALineEditAppliesThePaidAmountToTheNewTotal) {
  auto screen = open();
  screen->addOrVerifyProducts({inventory->products[0]});  // 120
  auto* paid = screen->findChild<QLineEdit*>("paidAmountField");
  paid->setText("200");  // more than the bill for now

  // Opens the line's dialog, changes the quantity and confirms. The overlay is awaited both ways,
  // since it has to be there before its fields are looked up and gone before the bill is read. A
  // failed ASSERT in here leaves only the lambda, not the test.
  const auto editQuantity = [&](const QString& quantity) {
    QTest::mouseClick(screen->findChild<QWidget*>("itemEdit_a"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(screen.get()) != nullptr; }));
    ModalOverlay* overlay = ModalOverlay::topOverlay(screen.get());
    overlay->findChild<QLineEdit*>("lineQuantity")->setText(quantity);
    overlay->findChild<AppButton*>("dialogConfirm")->click();
    ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(screen.get()) == nullptr; }));
  };
  editQuantity("2");  // 240: the 200 in the field now holds
  // Two units at 120. The 200 that was too much for a bill of 120 now fits, leaving 40 due and the
  // status partial, without the paid field being touched again.
  ASSERT_DOUBLE_EQ(screen->controller()->state().bill.grandTotal, 240);
  EXPECT_DOUBLE_EQ(screen->controller()->state().bill.paidAmount, 200);
  EXPECT_DOUBLE_EQ(screen->controller()->state().bill.dueAmount, 40);
  EXPECT_EQ(screen->controller()->state().bill.paymentStatus, "partial");

  // The check works in both directions: when the total shrinks below the 200 in the field, the
  // error comes back.
  editQuantity("1");  // 120: below what was paid
  EXPECT_EQ(screen->findChild<QLabel*>("billErrorBox")->text(), "Paid amount cannot be greater than bill total.");
}

TEST_F(CreateBillScreenTest, ADraftWhoseChargesLiveOnlyInItsNotesIsRestored) {
  Bill draft = BillFormState::initial("b1", "u1", "d7", DateTime::utc(2026, 3, 5)).bill;
  draft.customerName = "Meena";
  draft.items.push_back(BillItem{"a", "Product a", std::nullopt, std::nullopt, "pcs", 2, 120});
  BillingUiMetadata metadata;
  metadata.charges = {{"Loading", 40}};
  metadata.invoiceNumber = "INV-7";
  metadata.invoiceDate = DateTime::local(2026, 3, 5, 10);
  metadata.dueDate = DateTime::local(2026, 3, 20, 10);
  metadata.visibleNotes = "Deliver by noon";
  draft.notes = metadata.toNotes();
  // The stored round-off is the charge of 40 plus a true round-off of 0.50. On opening, the editor
  // has to take the charge from the notes and subtract it from the round-off; counting it twice
  // would give 240 + 40 + 40.5 = 320.5 in place of 280.5.
  draft.roundOff = 40.5;  // stored with the charge folded in
  draft.paidAmount = 100;
  billing->drafts["d7"] = draft.recalculated();

  auto screen = open(QStringLiteral("d7"));
  // Waits for the charges as well as the id, because a bill with the right id doesn't yet prove
  // that the data in the notes has been restored.
  ASSERT_TRUE(test::waitUntil([&] { return screen->controller()->state().bill.billId == "d7" && !screen->extraCharges().empty(); }));
  EXPECT_EQ(screen->findChild<QLineEdit*>("roundOffText")->text(), "0.50");
  // Only the visible part of the notes may reach the field; the charge, number and dates stored
  // alongside it are shown in their own places.
  EXPECT_EQ(screen->findChild<QPlainTextEdit*>("notesField")->toPlainText(), "Deliver by noon");
  EXPECT_EQ(screen->findChild<QLineEdit*>("paidAmountField")->text(), "100.00");
  EXPECT_EQ(screen->invoiceNumber(), "INV-7");
  EXPECT_EQ(screen->invoiceDate().date(), QDate(2026, 3, 5));
  EXPECT_EQ(screen->dueDate().date(), QDate(2026, 3, 20));
  const Bill& bill = screen->controller()->state().bill;
  EXPECT_DOUBLE_EQ(bill.grandTotal, 280.5);  // 240 + 40 charge + 0.50
  EXPECT_EQ(screen->findChild<QLabel*>("invoiceDateLabel")->text(), "05 Mar 2026");
}

// The editor's invoice and due dates follow the settings' pattern, with Hindi month names in Hindi.
TEST(CreateBillScreenRulesTest, InvoiceDatesInTheChosenLanguage) {
  // The active locale is shared by the whole process. Restoring it in a destructor puts English
  // back however the test ends, so later tests don't see Hindi month names.
  struct English {
    ~English() { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
  } restore;
  const QDateTime at(QDate(2026, 12, 17), QTime(10, 0), Qt::LocalTime);
  EXPECT_EQ(CreateBillScreen::formatInvoiceDate(at, "dd MMM yyyy"), "17 Dec 2026");
  EXPECT_EQ(CreateBillScreen::formatInvoiceDate(at, "dd/MM/yyyy"), "17/12/2026");
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  EXPECT_EQ(CreateBillScreen::formatInvoiceDate(at, "dd MMM yyyy"), QString::fromUtf8("17 दिस॰ 2026"));
  // A purely numeric pattern gives the same text in both languages, with Latin digits.
  EXPECT_EQ(CreateBillScreen::formatInvoiceDate(at, "dd/MM/yyyy"), "17/12/2026");
}

TEST(CreateBillScreenRulesTest, Initials) {
  // Two or more words give the first letters of the first two, so "stores" adds nothing. A single
  // word gives its first two letters, or one if that is all there is, and a blank name gives a
  // question mark.
  EXPECT_EQ(CreateBillScreen::customerInitials("green valley stores"), "GV");
  EXPECT_EQ(CreateBillScreen::customerInitials("depot"), "DE");
  EXPECT_EQ(CreateBillScreen::customerInitials("x"), "X");
  EXPECT_EQ(CreateBillScreen::customerInitials("   "), "?");
}

// ---- screens for a person to look at (run by hand) --------------------------------------------------

TEST_F(CreateBillScreenTest, DISABLED_EditorScreensForReview) {
  // The DISABLED_ prefix makes the test framework skip this test unless disabled tests are asked
  // for. It asserts nothing and only writes images, and the width in the names of the first few
  // keeps the two window sizes apart.
  const QString folder = test::screenshotFolder();
  for (const QSize size : {QSize(1280, 800), QSize(640, 900)}) {
    auto screen = open(std::nullopt, size);
    screen->grab().save(QStringLiteral("%1/bill_editor_empty_%2.png").arg(folder).arg(size.width()));
    Customer customer;
    customer.customerId = "c1";
    customer.name = "Sunrise Stores";
    customer.phone = "9876543210";
    screen->applyCustomer(customer);
    screen->addOrVerifyProducts(inventory->products);
    screen->controller()->updateItem("a", 2, 120, 10, 0, QStringLiteral("1006"));
    screen->addCharge("Transport", 30);
    screen->findChild<QLineEdit*>("paidAmountField")->setText("100");
    QApplication::processEvents();
    screen->grab().save(QStringLiteral("%1/bill_editor_%2.png").arg(folder).arg(size.width()));
    screen->findChild<QWidget*>("paidAmountCard")->grab().save(
        QStringLiteral("%1/bill_editor_paid_%2.png").arg(folder).arg(size.width()));
  }
  auto screen = open();
  // Lets pending events paint the popup, saves the picture, then dismisses the top overlay so that
  // the next popup isn't drawn over it. Each popup must therefore be open before its shot is
  // taken.
  const auto shot = [&](const QString& name) {
    QApplication::processEvents();
    screen->grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
    if (ModalOverlay* top = ModalOverlay::topOverlay(screen.get())) top->finish(-1);
    QApplication::processEvents();
  };
  Customer c1;
  c1.customerId = "c1";
  c1.name = "Sunrise Stores";
  c1.phone = "9876500001";
  c1.customerType = "Wholesaler";
  c1.email = "orders@sunrise.in";
  // The second customer is a copy with another type and no email, so the picture shows a row with
  // an email and one without.
  Customer c2 = c1;
  c2.customerId = "c2";
  c2.name = "Meena Traders";
  c2.customerType = "Regular";
  c2.email.reset();
  auto* customers = new SelectCustomerPopup(QStringLiteral("c2"));
  auto* customerOverlay = new ModalOverlay(screen.get(), ModalOverlay::Placement::bottom, true);
  customerOverlay->setSurface(customers);
  customerOverlay->open();
  customers->setCustomers({c1, c2});
  shot("picker_customers");
  auto* productsPopup = new SelectProductPopup({});
  auto* productOverlay = new ModalOverlay(screen.get(), ModalOverlay::Placement::bottom, true);
  productOverlay->setSurface(productsPopup);
  productOverlay->open();
  productsPopup->setProducts(inventory->products);
  // Picks one of the three products, so selected and unselected rows can be compared.
  productsPopup->toggleProduct(inventory->products[1]);
  shot("picker_products");
  BillItem line{"a", "Product a", std::nullopt, QString("1006"), "pcs", 2, 120};
  auto lineDialog = AddBillItemDialog::show(screen.get(), line, false);
  shot("line_dialog");
  // February 2028 falls in a leap year, so the calendar has to show 29 days.
  auto calendar = CustomDatePickerBottomSheet::show(screen.get(), QDateTime(QDate(2028, 2, 10), QTime(9, 0)), "Select Date");
  shot("calendar");
  screen->findChild<AppButton*>("addChargeButton")->click();
  shot("charge_dialog");
  QTest::mouseClick(screen->findChild<QWidget*>("invoiceNumberPart"), Qt::LeftButton);
  shot("number_dialog");
  Bill bill;
  bill.billId = "bill-1";
  bill.invoiceNumber = "ZK-0042";
  bill.grandTotal = 1250;
  // 600 of 1250 is still due, so the sheet is drawn for a bill that has been partly paid.
  bill.dueAmount = 600;
  auto* payment = new RecordInvoicePaymentSheet(bill, nullptr);
  auto* paymentOverlay = new ModalOverlay(screen.get(), ModalOverlay::Placement::bottom, true);
  paymentOverlay->setSurface(payment);
  paymentOverlay->open();
  shot("payment_sheet");
}

}  // namespace
}  // namespace zk
