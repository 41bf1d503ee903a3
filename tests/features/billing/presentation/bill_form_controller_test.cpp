/*
 * Tests the controller that holds the bill being edited, from the empty draft through lines,
 * payment, charges and notes to saving and loading. Each test calls the controller and then reads
 * its state, where both the bill and the last error are found. Fake repositories stand in for
 * storage and product lookup, and a counter supplies the bill ids, so results are predictable.
 * Most edits take effect at once, while barcode lookup, save and load are tasks that must be run
 * to their end.
 */
#include "features/billing/presentation/providers/bill_form_provider.h"

#include <gtest/gtest.h>

#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/presentation/bill_editor_fakes.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

using test::editorProduct;
using test::runTask;

// The id counter and the clock are members declared before the controller, because it is handed a
// callback to the one and a pointer to the other. Members are destroyed in reverse order, so both
// outlast the fixture's hold on the controller.
class BillFormControllerTest : public ::testing::Test {
 protected:
  BillFormControllerTest() {
    billing = std::make_shared<test::DraftBillingRepository>();
    inventory = std::make_shared<test::BarcodeInventoryRepository>();
    BillFormController::Dependencies d;
    d.billing = billing;
    d.inventory = inventory;
    d.businessId = "b1";
    d.userId = "u1";
    // The counter is raised before use, so the draft made at construction is "bill-1", and a later
    // draft gets a different id.
    d.newUuid = [this] { return QStringLiteral("bill-%1").arg(++uuids); };
    d.clock = &clock;
    controller = std::make_shared<BillFormController>(std::move(d));
  }
  const BillFormState& state() const { return controller->state(); }
  QString errorCode() const { return state().error ? state().error->code.value_or("") : QStringLiteral("<none>"); }
  QString errorMessage() const { return state().error ? state().error->message : QString(); }
  // The products get ids p0, p1 and so on, so each one takes a line of its own. A failed ASSERT
  // leaves this helper but not the test that called it.
  void fillLines(int count) {
    std::vector<Product> products;
    for (int i = 0; i < count; ++i) products.push_back(editorProduct(QStringLiteral("p%1").arg(i)));
    controller->addProducts(products);
    ASSERT_EQ(state().bill.items.size(), static_cast<size_t>(count));
  }

  VirtualClock clock;
  int uuids = 0;
  std::shared_ptr<test::DraftBillingRepository> billing;
  std::shared_ptr<test::BarcodeInventoryRepository> inventory;
  std::shared_ptr<BillFormController> controller;
};

TEST_F(BillFormControllerTest, StartsWithAnEmptyDraftThatIsNotUnfinished) {
  const Bill& b = state().bill;
  EXPECT_EQ(b.billId, "bill-1");
  EXPECT_EQ(b.businessId, "b1");
  EXPECT_EQ(b.createdBy, "u1");
  EXPECT_EQ(b.billType, "non_gst");
  EXPECT_EQ(b.paymentStatus, "unpaid");
  EXPECT_EQ(b.paymentMode, "cash");
  EXPECT_EQ(b.status, "draft");
  EXPECT_EQ(b.billMode, "standard");
  EXPECT_EQ(b.version, 1);
  // All three are optional values; a new draft has neither dates nor notes.
  EXPECT_FALSE(b.invoiceDate || b.dueDate || b.notes);
  EXPECT_EQ(b.createdAt, b.updatedAt);
  EXPECT_EQ(state().invoiceSettings.defaultDueDays, 6);
  EXPECT_FALSE(state().hasUnfinishedBill());

  // A customer name of blanks does not count as work in progress, but a round-off does, even on a
  // bill without lines, as the next call shows.
  controller->updateCustomerDetails("   ", "", "", std::nullopt);
  EXPECT_FALSE(state().hasUnfinishedBill());
  controller->updatePaymentDetails({}, "0", "cash", "-0.40");
  EXPECT_TRUE(state().hasUnfinishedBill());
  EXPECT_DOUBLE_EQ(state().bill.roundOff, -0.4);
}

TEST_F(BillFormControllerTest, LineAndQuantityLimits) {
  fillLines(50);
  controller->addProduct(editorProduct("extra"));
  EXPECT_EQ(errorMessage(), "A bill can contain up to 50 different products.");
  EXPECT_EQ(errorCode(), "validation-failed");
  EXPECT_EQ(state().bill.items.size(), 50u);

  controller->updateItem("p0", 50, 10, 0, 0, std::nullopt);
  EXPECT_FALSE(state().error);
  // The product already has a line, so the line limit does not apply. The quantity would go from
  // 50 to 51, which is refused with its own code, and the line keeps 50.
  controller->addProduct(editorProduct("p0", 99));  // already on the bill at 50
  EXPECT_EQ(errorMessage(), "Maximum quantity per product in one bill is 50.");
  EXPECT_EQ(errorCode(), "invalid-bill-quantity");
  EXPECT_EQ(state().bill.items[0].quantity, 50);

  controller->updateItem("p1", 0, 10, 0, 0, std::nullopt);
  EXPECT_EQ(errorMessage(), "Quantity must be greater than zero.");
  EXPECT_EQ(errorCode(), "validation-failed");
}

TEST_F(BillFormControllerTest, AddingAProductTwiceRaisesItsQuantityAtTheOldPrice) {
  controller->addProduct(editorProduct("a", 10));
  // The second copy costs 25, but the line keeps the price it was first added at, which gives 2 x
  // 10 = 20 as the total.
  controller->addProduct(editorProduct("a", 25));
  ASSERT_EQ(state().bill.items.size(), 1u);
  EXPECT_EQ(state().bill.items[0].quantity, 2);
  EXPECT_DOUBLE_EQ(state().bill.items[0].sellingPrice, 10);
  EXPECT_DOUBLE_EQ(state().bill.grandTotal, 20);
  EXPECT_EQ(state().bill.items[0].taxPercent, 0);  // a new bill is never GST
}

TEST_F(BillFormControllerTest, PickedSelectionsReportWhatWasSkipped) {
  struct Case {
    const char* name;
    int linesBefore;
    std::vector<Product> picked;
    size_t linesAfter;
    QString message;
    QString code;
  };
  std::vector<Product> five;
  for (int i = 0; i < 5; ++i) five.push_back(editorProduct(QStringLiteral("new%1").arg(i)));
  // What fits is added and the rest is reported. From 48 lines, two of the five find room. A
  // single inactive product among others is counted in the message, while a pick with nothing
  // usable names the first product. A price of 1.005 is left out and reported under the same code
  // as the limits.
  const std::vector<Case> cases = {
      {"five onto 48", 48, five, 50,
       "A bill can contain up to 50 different products, with maximum quantity 50 per product.", "bill-limit-exceeded"},
      {"one of three inactive", 0, {editorProduct("x"), editorProduct("y", 5, false), editorProduct("z")}, 2,
       "1 unavailable product(s) were skipped.", "product-unavailable"},
      {"only inactive", 0, {editorProduct("y", 5, false), editorProduct("w", 5, false)}, 0,
       "Product y cannot be added to a bill.", "product-unavailable"},
      {"a price with three decimals", 0, {editorProduct("x"), editorProduct("q", 1.005)}, 1,
       "A bill can contain up to 50 different products, with maximum quantity 50 per product.", "bill-limit-exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one controller, so the lines and the error of the case before have to be
    // cleared first.
    controller->reset();
    if (c.linesBefore > 0) fillLines(c.linesBefore);
    controller->addProducts(c.picked);
    EXPECT_EQ(state().bill.items.size(), c.linesAfter);
    EXPECT_EQ(errorMessage(), c.message);
    EXPECT_EQ(errorCode(), c.code);
  }
}

TEST_F(BillFormControllerTest, PaymentDetails) {
  controller->addProduct(editorProduct("a", 100));
  struct Case {
    QString paid;
    QString mode;
    QString roundOff;
    bool roundOffEnabled;
    double paidAfter;
    double roundOffAfter;
    QString status;
    QString error;
  };
  // The bill's total is 100 throughout. An overpayment of 150 is stored and flagged, whereas an
  // unknown mode or a negative amount changes nothing: the last two rows still show the 10 paid
  // before them. Their order in the list therefore matters.
  const std::vector<Case> cases = {
      {"40", "cash", "0", true, 40, 0, "partial", ""},
      {"100", "upi", "", true, 100, 0, "paid", ""},
      {"", "cash", "0", true, 0, 0, "unpaid", ""},
      {"abc", "credit", "0", true, 0, 0, "unpaid", ""},  // credit ignores the text
      {"150", "cash", "0", true, 150, 0, "paid", "Paid amount cannot be greater than bill total."},
      {"10", "cash", "0.5", false, 10, 0, "partial", ""},
      {"10", "cheque", "0", true, 10, 0, "partial", "Select a valid payment mode."},
      {"-5", "cash", "0", true, 10, 0, "partial", "Paid amount must be zero or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.paid + " " + c.mode).toStdString());
    InvoiceSettings settings;
    // With round-off switched off in the settings, a typed 0.5 is stored as 0, which the sixth row
    // relies on.
    settings.roundOffEnabled = c.roundOffEnabled;
    controller->updateInvoiceSettings(settings);
    controller->updatePaymentDetails({}, c.paid, c.mode, c.roundOff);
    EXPECT_DOUBLE_EQ(state().bill.paidAmount, c.paidAfter);
    EXPECT_DOUBLE_EQ(state().bill.roundOff, c.roundOffAfter);
    EXPECT_EQ(state().bill.paymentStatus, c.status);
    EXPECT_EQ(errorMessage(), c.error);
    // After each accepted payment the bill returns to 10 paid in cash, so that the next row starts
    // from known values.
    if (c.error.isEmpty()) controller->updatePaymentDetails({}, "10", "cash", "0");
  }
}

// ₹550 received, then the bill shrinks to ₹275: the editor warns at once, and
// the warning goes once the total covers the payment again.
TEST_F(BillFormControllerTest, APaymentLeftAboveAFallenTotalIsFlagged) {
  controller->addProduct(editorProduct("a", 275));
  controller->addProduct(editorProduct("a", 275));
  controller->updatePaymentDetails({}, "550", "cash", "0");
  EXPECT_EQ(errorCode(), "<none>");
  // Lowering the quantity takes the total from 550 to 275. The payment is not cut to match; it
  // stays at 550 and the error tells the user.
  controller->updateItem("a", 1, 275, 0, 0, std::nullopt);
  EXPECT_DOUBLE_EQ(state().bill.grandTotal, 275);
  EXPECT_DOUBLE_EQ(state().bill.paidAmount, 550);
  EXPECT_EQ(errorCode(), "invalid-paid-amount");
  EXPECT_EQ(errorMessage(), "Paid amount cannot be greater than bill total.");
  // One more unit brings the total back to 550. The payment is covered again, so this edit has to
  // clear the error itself.
  controller->addProduct(editorProduct("a", 275));
  EXPECT_EQ(errorCode(), "<none>");
}

TEST_F(BillFormControllerTest, ExtraChargesAndNotesRules) {
  BillExtraCharge zero{"", "Transport", 0, std::nullopt, false, 0, std::nullopt};
  EXPECT_EQ(BillFormController::validateExtraCharges({zero}), "Charge amount must be greater than zero.");
  BillExtraCharge unnamed{"", " ", 20, std::nullopt, false, 0, std::nullopt};
  EXPECT_EQ(BillFormController::validateExtraCharges({unnamed}), "Charge name is required");
  BillExtraCharge ok{"", "Transport", 20, std::nullopt, false, 0, std::nullopt};
  // A charge counts towards the total even without product lines, so the empty bill comes to 20.
  controller->updatePaymentDetails({ok}, "0", "cash", "0");
  EXPECT_DOUBLE_EQ(state().bill.grandTotal, 20);

  BillingUiMetadata metadata;
  // The notes text carries metadata along with what the user wrote. The limit applies to the
  // visible part alone: 250 characters pass together with a long invoice number, and 251 do not.
  metadata.visibleNotes = QString(250, 'n');
  metadata.invoiceNumber = QString(200, '7');
  controller->updateNotes(metadata.toNotes());
  EXPECT_FALSE(state().error);
  metadata.visibleNotes = QString(251, 'n');
  controller->updateNotes(metadata.toNotes());
  EXPECT_EQ(errorMessage(), "Notes cannot exceed 250 characters.");
}

TEST_F(BillFormControllerTest, BarcodeLookup) {
  Product scanned = editorProduct("s");
  scanned.barcode = "8901";
  inventory->products = {scanned};
  // The scanned code is trimmed before the lookup, so blanks around it do not cause a miss.
  runTask(controller->addProductByBarcode("  8901 "));
  ASSERT_EQ(state().bill.items.size(), 1u);
  EXPECT_EQ(state().bill.items[0].barcode, "8901");

  runTask(controller->addProductByBarcode("0000"));
  EXPECT_EQ(errorMessage(), "Product not found for this barcode.");
  EXPECT_EQ(errorCode(), "product-not-found");
  // The searching flag has to drop after a miss as well, or the editor would go on showing a
  // search that has ended.
  EXPECT_FALSE(state().isSearchingProducts);
}

TEST_F(BillFormControllerTest, EditsMadeWhileASaveIsAwaitedSurviveIt) {
  controller->updateCustomerDetails("Ravi", "", "", std::nullopt);
  // Makes the fake repository wait inside the save, which gives the test time to edit the bill
  // meanwhile.
  billing->saveGate.emplace();
  auto firstSave = controller->saveDraft();
  EXPECT_TRUE(state().isSaving);
  EXPECT_FALSE(runTask(controller->saveDraft()).has_value());  // a second save is dropped
  controller->addProduct(editorProduct("late"));
  billing->saveGate->complete();
  const std::optional<Bill> stored = runTask(std::move(firstSave));
  ASSERT_TRUE(stored);
  EXPECT_EQ(billing->saves, 1);
  // The save stored the bill as it was at the start, without the late line. That line must stay in
  // the editor, while both draft copies in the state hold what was really stored.
  EXPECT_TRUE(stored->items.empty());
  EXPECT_EQ(state().bill.items.size(), 1u);
  EXPECT_EQ(state().bill.customerName, "Ravi");
  EXPECT_EQ(state().savedDraft, stored);
  EXPECT_EQ(state().persistedDraft, stored);
  EXPECT_FALSE(state().isSaving);

  // Unchanged during the save, the stored bill is the editor's bill.
  billing->saveGate.reset();
  // The gate is gone, so this save runs straight through. It carries the line added during the
  // first save, and now editor and storage agree.
  const std::optional<Bill> again = runTask(controller->saveDraft());
  ASSERT_TRUE(again);
  EXPECT_EQ(state().bill, *again);
  EXPECT_EQ(again->items.size(), 1u);
}

TEST_F(BillFormControllerTest, LoadAndReset) {
  Bill stored = state().bill;
  stored.billId = "d1";
  stored.customerName = "Meena";
  // The line is added without recalculating the stored bill, so the total of 2 x 15 = 30 has to
  // come out of loading.
  stored.items.push_back(BillItem{"p", "P", std::nullopt, std::nullopt, "pcs", 2, 15});
  billing->drafts["d1"] = stored;
  runTask(controller->loadBill("d1"));
  EXPECT_EQ(state().bill.billId, "d1");
  EXPECT_DOUBLE_EQ(state().bill.grandTotal, 30);
  EXPECT_TRUE(state().persistedDraft);
  EXPECT_FALSE(state().isSaving);

  runTask(controller->loadBill("missing"));
  EXPECT_EQ(errorCode(), "bill-not-found");
  EXPECT_EQ(errorMessage(), "Bill was not found.");
  EXPECT_FALSE(state().isSaving);

  InvoiceSettings settings;
  settings.defaultDueDays = 15;
  controller->updateInvoiceSettings(settings);
  // Reset replaces the bill and forgets the persisted draft, but the invoice settings stay: the 15
  // due days outlive it.
  controller->reset();
  EXPECT_NE(state().bill.billId, "d1");
  EXPECT_TRUE(state().bill.items.empty());
  EXPECT_EQ(state().invoiceSettings.defaultDueDays, 15);
  EXPECT_FALSE(state().persistedDraft);
}

}  // namespace
}  // namespace zk
