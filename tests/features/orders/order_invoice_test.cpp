// The order invoice: its page read back with pdftotext, and the
// kept file that is reused until the order changes after it was written.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "features/orders/data/services/order_invoice_pdf_service.h"
#include "platform/backend/auth/task_runner.h"
#include "support/fake_link_launcher.h"
#include "support/pdf_tools.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// Builds one sample order and checks the invoice made from it, first as text read back from the
// rendered PDF, then as a file kept in a temporary folder. Its sums agree: four at 250 make 1000,
// and 40 in other charges make 1040. The id and number hold a slash and a space that a file name
// cannot keep as they are. In the file tests a counter around the real renderer tells whether a
// kept file was used again or written anew.
Order invoiceOrder() {
  Order o;
  o.orderId = "ord/1 x";
  o.orderNumber = "ORD-2026/0007";
  o.retailerBusinessName = "Ravi Stores";
  o.retailerCity = "Pune";
  o.retailerPhone = "9876500001";
  o.wholesalerBusinessName = "Wasim Traders";
  o.wholesalerCity = "Mumbai";
  o.wholesalerPhone = "9876500002";
  o.category = "kirana";
  o.status = "delivered";
  o.paymentMode = "upi";
  o.paymentStatus = "paid";
  o.selectedDeliveryType = "self_pickup";
  OrderItem rice;
  rice.productId = "p1";
  rice.productName = "Rice 5kg";
  rice.unit = "pcs";
  rice.quantity = 4;
  rice.sellingPrice = 250;
  rice.subtotal = 1000;
  o.items = {rice};
  o.totalItems = 4;
  o.subtotal = 1000;
  o.otherCharge = 40;
  o.grandTotal = 1040;
  o.totalAmount = 1040;
  o.notes = "  ring the bell  ";
  o.createdAt = DateTime::utc(2026, 3, 5, 6, 0);
  o.updatedAt = DateTime::utc(2026, 3, 5, 6, 0);
  o.deliveredAt = DateTime::utc(2026, 3, 7, 6, 0);
  return o;
}

TEST(OrderInvoicePageTest, AnUntaxedOrderIsAnOrderInvoiceWithoutGuessedTaxFacts) {
  Order o = invoiceOrder();
  // simplified() turns each run of spaces and line breaks into one space, so a phrase still
  // matches when the page breaks it up.
  const QString text = test::pdfText(OrderInvoicePdfService::renderPdf(o)).simplified();
  // The delivery type is printed with its first letter raised and its underscore kept, hence
  // Self_pickup.
  for (const char* expected : {"ORDER INVOICE", "ORD-2026/0007", "05 Mar 2026", "07 Mar 2026", "Self_pickup",
                               "Wasim Traders", "Ravi Stores", "Rice 5kg", "Rs. 1000.00", "Other Charges",
                               "Rs. 40.00", "Rs. 1040.00", "One Thousand Forty Rupees Only", "ring the bell"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  // The order has cities but no states, and no tax or discount. Those words must be absent
  // altogether, not printed with an empty or zero value.
  for (const char* absent : {"TAX INVOICE", "Place of Supply", "State", "GST", "CGST", "IGST", "5208", "Discount"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;

  // A tax amount brings a single GST line with no split, and a discount is printed with a minus
  // sign. Without a delivery time, and with blank notes, the headings have to go too.
  o.gstAmount = 180;
  o.discountAmount = 20;
  o.deliveredAt.reset();
  o.notes = "   ";
  const QString taxed = test::pdfText(OrderInvoicePdfService::renderPdf(o)).simplified();
  EXPECT_TRUE(taxed.contains("GST Rs. 180.00")) << taxed.toStdString();
  EXPECT_TRUE(taxed.contains("- Rs. 20.00"));
  EXPECT_FALSE(taxed.contains("CGST"));
  EXPECT_FALSE(taxed.contains("Delivered Date"));
  EXPECT_FALSE(taxed.contains("Order Notes"));
}

class OrderInvoiceFilesTest : public test::TempDirTest {
 protected:
  std::shared_ptr<test::FakeLinkLauncher> links = std::make_shared<test::FakeLinkLauncher>();
  int renders = 0;
  // Empty means there is no share sheet at all, false that the sheet did not take the file, and
  // true that it did. service() reads whether it is set, so set it before building the service.
  std::optional<bool> shareAnswer;
  // Each share adds two entries, the path and then the text, so index 1 is the text of the first
  // share.
  QStringList shared;

  OrderInvoicePdfService service() {
    OrderInvoicePdfService::Sharer share;
    if (shareAnswer)
      share = [this](const QString& path, const QString&, const QString& text) {
        shared << path << text;
        return *shareAnswer;
      };
    // The callbacks hold this fixture, so the render count runs on across several services in one
    // test.
    return OrderInvoicePdfService(std::make_shared<AppDownloadService>(file("downloads"), file("documents")), links,
                                  [this](const Order& o) {
                                    ++renders;
                                    return OrderInvoicePdfService::renderPdf(o);
                                  },
                                  share);
  }
};

TEST_F(OrderInvoiceFilesTest, TheFileIsNamedByNumberAndIdAndRenderedAgainOnlyAfterAChange) {
  OrderInvoicePdfService invoices = service();
  Order o = invoiceOrder();
  // The slash and the space become underscores while the hyphens stay: ORD-2026/0007 gives
  // ORD-2026_0007, and ord/1 x gives ord_1_x.
  EXPECT_EQ(OrderInvoicePdfService::fileNameFor(o), "ZorviKavro_Order_ORD-2026_0007_ord_1_x.pdf");
  Order unnumbered = o;
  unnumbered.orderNumber.reset();
  // Without a number the id stands in, unchanged on the invoice. The file name then holds the id
  // once, not twice.
  EXPECT_EQ(OrderInvoicePdfService::invoiceNumber(unnumbered), "ord/1 x");
  EXPECT_EQ(OrderInvoicePdfService::fileNameFor(unnumbered), "ZorviKavro_Order_ord_1_x.pdf");

  EXPECT_FALSE(runTask(invoices.isInvoiceDownloaded(o)));
  const QString path = runTask(invoices.downloadInvoice(o));
  EXPECT_TRUE(path.endsWith("Order Invoices/ZorviKavro_Order_ORD-2026_0007_ord_1_x.pdf")) << path.toStdString();
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(runTask(invoices.isInvoiceDownloaded(o)));
  runTask(invoices.openInvoice(o));
  // The download rendered the page, and opening it used the kept file.
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(links->files, QStringList{path});

  // The same number in another series keeps its own file.
  Order other = o;
  other.orderId = "ord-2";
  EXPECT_NE(runTask(invoices.downloadInvoice(other)), path);
  EXPECT_EQ(renders, 2);

  // A change after the file was written renders it again.
  o.updatedAt = DateTime(QDateTime::currentDateTimeUtc().addSecs(3600));
  EXPECT_FALSE(runTask(invoices.isInvoiceDownloaded(o)));
  // The new page replaces the old file under the same path, so no outdated invoice stays beside
  // it.
  EXPECT_EQ(runTask(invoices.downloadInvoice(o)), path);
  EXPECT_EQ(renders, 3);
}

TEST_F(OrderInvoiceFilesTest, SharingWithoutAShareSheetOpensTheFile) {
  Order o = invoiceOrder();
  {
    OrderInvoicePdfService invoices = service();
    runTask(invoices.shareInvoice(o));
    ASSERT_EQ(links->files.size(), 1);
  }
  shareAnswer = false;
  {
    // A new service is needed for each answer, because the sharer is put in when the service is
    // built.
    OrderInvoicePdfService invoices = service();
    runTask(invoices.shareInvoice(o));
    // The sheet was offered the file but did not take it, so the file is opened as if there were
    // no sheet.
    EXPECT_EQ(links->files.size(), 2);
    EXPECT_EQ(shared.value(1), "Invoice ORD-2026/0007");
  }
  shareAnswer = true;
  {
    OrderInvoicePdfService invoices = service();
    runTask(invoices.shareInvoice(o));
    EXPECT_EQ(links->files.size(), 2);  // the sheet took it
  }
  // Three services shared the invoice and only the first rendered it. The reuse rests on the file
  // on disk and not on anything a service remembers.
  EXPECT_EQ(renders, 1);
}

// Writes the invoice as a picture for a person to look at.
TEST_F(OrderInvoiceFilesTest, DISABLED_InvoicePicture) {
  Order o = invoiceOrder();
  const QString stem = QDir(test::screenshotFolder()).filePath(QStringLiteral("orders_invoice"));
  QFile out(stem + QStringLiteral(".pdf"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(OrderInvoicePdfService::renderPdf(o));
  // Closed before the tool starts, since bytes still in the buffer would be missing from the file
  // it reads.
  out.close();
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                 out.fileName(), stem});
}

}  // namespace
}  // namespace zk
