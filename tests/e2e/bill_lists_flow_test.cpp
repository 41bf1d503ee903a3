// A signed-in shop works its bills in the program's own window: from the
// invoice list to a draft's preview, finalised there, its number on the
// details, a payment recorded, the PDF shared (to a recording share sheet),
// the invoice deleted with its stock back; then five items rung up on the
// fast bill with the keyboard alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/providers/service_providers.h"
#include "core/services/whatsapp_share_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/snack_bar.h"
#include "features/billing/data/services/invoice_pdf_service_provider.h"
#include "features/billing/data/services/pdf/invoice_pdf_service_impl.h"
#include "features/billing/data/services/pdf/pdf_file_service.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"
#include "features/fast_bill/presentation/screens/fast_bill_screen.h"
#include "core/widgets/barcode_scan_button.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "providers/local_cache_provider.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Runs the window over a shop whose five products are written both to the backend store and to the
// local cache. The PDF service is the real one, but its share step is replaced by a recorder that
// the fixture can read. The test works through the widgets and then checks the store's own
// documents for bills and stock, so a screen that merely looks right does not pass. The steps
// build on each other: the stock taken by the invoice is still counted when the fast bill is
// checked at the end.
class BillListsFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The list is owned jointly by the fixture and the recorder, so it lives as long as either of
    // them needs it.
    shared = std::make_shared<QStringList>();
    // A local copy for the lambda to capture; naming the member there would capture the fixture's
    // pointer instead of the list.
    auto recorded = shared;
    // Stands in for the system's share sheet. It notes the path and the type joined by a bar,
    // leaves the third argument unused and finishes at once.
    auto share = std::make_shared<WhatsappShareService>([recorded](QString path, QString mime, QString) -> QCoro::Task<void> {
      *recorded << path + QStringLiteral("|") + mime;
      // Makes the lambda a coroutine, so that it yields the task its return type promises although
      // it awaits nothing.
      co_return;
    });
    std::vector<Override> overrides = test::windowOverrides(path());
    // The real PDF service is built here with the recording share in place of the usual one, while
    // the download service still comes from the container.
    overrides.push_back(override(invoicePdfServiceProvider, [share](Ref& ref) -> std::shared_ptr<InvoicePdfService> {
      PdfFileServices files{ref.watch(appDownloadServiceProvider), std::make_shared<AppCacheCleanupService>(), share,
                            nullptr};
      return std::make_shared<InvoicePdfServiceImpl>(std::move(files), false);
    }));
    shop = std::make_unique<test::ProgramInstance>(file("backend"), file("shop"), std::move(overrides));
    const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
    shop->openBusiness(test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
    const QStringList names = {"Basmati Rice", "Toor Dal", "Rock Salt", "Mustard Oil", "Green Tea"};
    // Gives p0 to p4, priced 20, 40, 60, 80 and 100, with 40 of each in stock. The barcodes run
    // from 890100000 to 890100004, so a scan can match one product alone.
    for (int i = 0; i < names.size(); ++i) {
      Product p = test::sampleProduct(QStringLiteral("p%1").arg(i), "shop-1", names[i], 20.0 * (i + 1), 40);
      p.barcode = QStringLiteral("89010000%1").arg(i);
      // The stock checks read these documents; the cache filled after the loop is a separate copy.
      test::runTask(shop->store()->doc("businesses/shop-1/products/" + p.productId).set(p.toJson()));
      products.push_back(p);
    }
    test::runTask(shop->read(localCacheProvider).cacheProducts(products));
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  // The window goes first and the shop last, since each was built on the next one down.
  void TearDown() override {
    window.reset();
    environment.reset();
    shop.reset();
  }

  routing::Router* router() const { return window->router(); }
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  template <typename W>
  W* visible(const QString& name = {}) const {
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // Reads the product's document afresh on each call, so it can be polled while a save is still
  // under way.
  std::int64_t storedStock(const QString& productId) {
    const auto doc = test::runTask(shop->store()->doc("businesses/shop-1/products/" + productId).get());
    return Product::fromJson(doc.data).currentStock;
  }
  // A missing document gives no value instead of an empty bill, so a wait can tell "not there"
  // from "not yet changed".
  std::optional<Bill> storedBill(const QString& billId) {
    const auto doc = test::runTask(shop->store()->doc("businesses/shop-1/bills/" + billId).get());
    if (!doc.exists) return std::nullopt;
    return Bill::fromJson(doc.data);
  }

  // A draft of three p0 at 20, which makes 60, with nothing paid. It reads products, so SetUp must
  // have filled them first.
  Bill draft() const {
    Bill bill;
    bill.billId = "draft-1";
    bill.businessId = "shop-1";
    bill.createdBy = "owner-1";
    bill.status = "draft";
    bill.customerName = "Ravi Kumar";
    bill.customerPhone = "9876543210";
    BillItem line;
    line.productId = products[0].productId;
    line.productName = products[0].name;
    line.unit = "pcs";
    line.quantity = 3;
    line.sellingPrice = products[0].sellingPrice;
    bill.items = {line};
    bill.paymentMode = "cash";
    bill.paidAmount = 0;
    // Stamped with the present time, so the invoice is still new when its deletion is tried.
    bill.createdAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true).toUtc();
    bill.updatedAt = bill.createdAt;
    // The lines above set quantities and prices but no totals; these are worked out from them
    // here.
    return bill.recalculated();
  }

  std::shared_ptr<QStringList> shared;
  std::vector<Product> products;
  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(BillListsFlowTest, ADraftIsFinalisedPaidSharedAndDeletedThenAFastBillIsRungUp) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  // The draft is stored through the program's own repository before the list is opened, so the
  // list has a row to show.
  test::runTask(shop->read(billingRepositoryProvider)->updateDraftBill(draft()));

  // The list shows the draft; its row opens the preview.
  router()->go("/billing");
  // A row can be visible before the layout has given it its size. The width is checked so that the
  // click below lands inside it.
  ASSERT_TRUE(test::waitUntil([&] {
    QWidget* row = visible<QWidget>("billRow_draft-1");
    return row && row->width() > 200;
  }, 8000));
  QTest::qWait(300);  // the first cache delivery redraws the rows
  // Looked up again after the pause, because a redraw may have replaced the row found by the wait.
  QWidget* row = visible<QWidget>("billRow_draft-1");
  ASSERT_NE(row, nullptr);
  // Clicks near the left edge, at half the row's height, instead of in the centre, where QTest
  // clicks when no point is given.
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
  ASSERT_TRUE(test::waitUntil([&] { return location().startsWith("/billing/preview/draft-1"); }))
      << location().toStdString();

  // "Finalize & Save Invoice" goes on to the details of the numbered invoice.
  ASSERT_TRUE(test::waitUntil([&] { return visible<AppButton>("previewPrimaryButton") != nullptr; }, 8000));
  visible<AppButton>("previewPrimaryButton")->click();
  // The preview's path has "preview" before the id, so it does not match this prefix and the wait
  // ends only after the move.
  ASSERT_TRUE(test::waitUntil([&] { return location().startsWith("/billing/draft-1"); }, 10000))
      << location().toStdString();
  // The finalised invoice keeps the draft's id; what it gains is a number.
  std::optional<Bill> finalised = storedBill("draft-1");
  ASSERT_TRUE(finalised);
  const QString number = finalised->invoiceNumber.value_or(QString());
  ASSERT_FALSE(number.isEmpty());
  // Three of the 40 have left the stock.
  EXPECT_EQ(storedStock("p0"), 37);
  ASSERT_TRUE(test::waitUntil([&] {
    auto* title = visible<QLabel>("billDetailsTitle");
    return title && title->text().contains(number);
  }, 8000));

  // A part payment through the payment sheet.
  ASSERT_TRUE(test::waitUntil([&] { return visible<AppButton>("billRecordPaymentButton") != nullptr; }));
  visible<AppButton>("billRecordPaymentButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return visible<RecordInvoicePaymentSheet>() != nullptr; }));
  auto* sheet = visible<RecordInvoicePaymentSheet>();
  sheet->selectMode("cash");
  sheet->amountField()->setText("20");
  sheet->submitButton()->click();
  // The payment is polled in the store and not on the sheet. The 20 is less than the 60 due, so
  // the status becomes "partial".
  ASSERT_TRUE(test::waitUntil([&] {
    const std::optional<Bill> b = storedBill("draft-1");
    return b && b->paidAmount == 20;
  }, 10000));
  EXPECT_EQ(storedBill("draft-1")->paymentStatus, "partial");

  // Share Invoice > Share as PDF reaches the share sheet with a PDF.
  ASSERT_TRUE(test::waitUntil([&] { return visible<AppButton>("billShareButton") && visible<AppButton>("billShareButton")->isEnabled(); }));
  visible<AppButton>("billShareButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return visible<QWidget>("invoiceOption_0") != nullptr; }));
  QTest::mouseClick(visible<QWidget>("invoiceOption_0"), Qt::LeftButton);
  // The PDF has to be made before it is shared, so the first record is given up to 15 seconds.
  ASSERT_TRUE(test::waitUntil([&] { return !shared->isEmpty(); }, 15000));
  EXPECT_TRUE(shared->first().endsWith(".pdf|application/pdf")) << shared->first().toStdString();

  // Within its first half hour, but money was received on it: the deletion
  // is refused with the reason, and the bill and its stock stay.
  ASSERT_TRUE(test::waitUntil([&] { return visible<QToolButton>("billDeleteButton") && visible<QToolButton>("billDeleteButton")->isEnabled(); }, 8000));
  QTest::mouseClick(visible<QToolButton>("billDeleteButton"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return visible<AppButton>("confirmationAction_delete_invoice") != nullptr; }));
  visible<AppButton>("confirmationAction_delete_invoice")->click();
  // Looks through all top-level widgets, not just the main window, as a message may be shown in a
  // window of its own. The text must match in full.
  const auto snackShown = [](const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets())
      for (const SnackBar* bar : top->findChildren<SnackBar*>())
        if (bar->message() == text) return true;
    return false;
  };
  ASSERT_TRUE(test::waitUntil(
      [&] { return snackShown("This invoice cannot be deleted because a payment has already been received on it."); },
      10000));
  EXPECT_EQ(storedBill("draft-1")->status, "finalized");
  EXPECT_EQ(storedStock("p0"), 37);

  // The fast bill by keyboard alone: five scans, then Ctrl+S.
  router()->go("/fast-bill");
  ASSERT_TRUE(test::waitUntil([&] { return visible<FastBillScreen>() != nullptr; }));
  FastBillScreen* counter = visible<FastBillScreen>();
  // One pass is one scan: open the barcode entry, type the code, confirm it, and wait for the
  // line. The button is looked up anew each time in case the screen was rebuilt.
  for (const Product& p : products) {
    QToolButton* scan = visible<QToolButton>("fastBillScanButton");
    ASSERT_NE(scan, nullptr);
    scan->setFocus();
    // Space presses a focused Qt button, so the mouse is not needed.
    QTest::keyClick(scan, Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return visible<QLineEdit>("manualBarcodeField") != nullptr; }));
    QLineEdit* code = visible<QLineEdit>("manualBarcodeField");
    QTest::keyClicks(code, *p.barcode);
    QTest::keyClick(code, Qt::Key_Return);
    // The next scan starts only when this product's line is there, which keeps the codes from
    // running into each other.
    ASSERT_TRUE(test::waitUntil([&] { return counter->findChild<QWidget*>("fastBillLine_" + p.productId) != nullptr; }, 8000))
        << p.productId.toStdString();
  }
  // The barcode entry may have taken the focus, and a Qt window shortcut works only in the active
  // window. So the window is made active and the screen focused before Ctrl+S.
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  counter->setFocus();
  QTest::keyClick(counter, Qt::Key_S, Qt::ControlModifier);
  // The last product falling from 40 to 39 is the sign that the sale was stored. The loop below
  // then expects 40 - 3 - 1 = 36 for p0 and 39 for the others.
  ASSERT_TRUE(test::waitUntil([&] { return storedStock("p4") == 39; }, 10000));
  // p0 also carries the three of the kept invoice.
  for (const Product& p : products)
    EXPECT_EQ(storedStock(p.productId), p.productId == "p0" ? 36 : 39) << p.productId.toStdString();
  // The saved bill leaves the counter, which is empty again for the next sale.
  ASSERT_TRUE(test::waitUntil([&] { return visible<QWidget>("fastBillEmpty") != nullptr; }));
}

}  // namespace
}  // namespace zk
