/*
 * Pins the exact text of UPI payment links, invoice file names and the keys of saved thermal PDF
 * signatures. The link tests go from the bare builder, through the two QR services that differ on
 * a malformed UPI ID, to the choice of link for a whole bill. Expected values are written out in
 * full, because payment apps, file systems and stored records depend on the precise characters.
 */
#include <gtest/gtest.h>

#include "features/billing/data/services/invoice_file_name.h"
#include "features/billing/data/services/thermal_pdf_save_record_storage.h"
#include "features/billing/data/services/upi_qr_service.h"
#include "platform/backend/auth/task_runner.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// Values are trimmed and then form-encoded: a space becomes +, & becomes %26 and @ becomes %40, so
// a shop name cannot break up the query. Amounts carry two decimals, so 99.5 is written 99.50.
// Non-Latin names are encoded as UTF-8 bytes.
TEST(UpiPaymentLinkTest, ExactLinkText) {
  EXPECT_EQ(buildUpiPaymentLink(" Sharma & Sons ", "ZK-2025-000012", " sharma@okaxis ", 1180),
            "upi://pay?pa=sharma%40okaxis&pn=Sharma+%26+Sons&am=1180.00&cu=INR&tn=Invoice+ZK-2025-000012");
  EXPECT_EQ(buildUpiPaymentLink("", "A/1 2", "x@y", 99.5),
            "upi://pay?pa=x%40y&pn=ZorviKavro&am=99.50&cu=INR&tn=Invoice+A%2F1+2");
  EXPECT_EQ(buildUpiPaymentLink("दुकान", "1", "x@y", 0),
            "upi://pay?pa=x%40y&pn=%E0%A4%A6%E0%A5%81%E0%A4%95%E0%A4%BE%E0%A4%A8&am=0.00&cu=INR&tn=Invoice+1");
  EXPECT_FALSE(buildUpiPaymentLink("Shop", "1", "   ", 10));
  EXPECT_FALSE(PdfQrService().buildUpiPaymentString("Shop", "1", " ", 10));
  // An ID without @ still gives a link here, while UpiQrService throws for the same input.
  EXPECT_EQ(PdfQrService().buildUpiPaymentString("Shop", "1", "noat", 10),
            "upi://pay?pa=noat&pn=Shop&am=10.00&cu=INR&tn=Invoice+1");
  try {
    UpiQrService().buildPaymentData("Shop", "1", "noat", 10);
    // Reached only if nothing was thrown; without it the test would pass silently in that case.
    // EXPECT_THROW would not give access to the code and message checked below.
    ADD_FAILURE();
  } catch (const AppException& e) {
    EXPECT_EQ(e.codeOr(), "invalid-upi-id");
    EXPECT_EQ(e.message(), "Business UPI ID is invalid. Please update business profile.");
  }
  EXPECT_FALSE(UpiQrService().buildPaymentData("Shop", "1", "", 10));
}

TEST(UpiPaymentLinkTest, BillLinkAsksForTheDueAmountInRupeesOnly) {
  BusinessProfile profile;
  profile.businessName = "Shop";
  profile.upiId = "shop@upi";
  Bill bill;
  bill.billId = "bill-1";
  bill.invoiceNumber = "ZK-2026-000001";
  bill.grandTotal = 1000;
  bill.paidAmount = 400;
  bill.dueAmount = 600;
  // A stored link that differs from every built one, so each result shows whether the link was
  // rebuilt or reused.
  bill.qrPaymentData = "upi://pay?stale";
  // The amount is the 600 still due, not the total of 1000, and the rebuilt link beats the stored
  // one. The profile's default currency counts as rupees.
  EXPECT_EQ(paymentLinkForBill(bill, profile),
            "upi://pay?pa=shop%40upi&pn=Shop&am=600.00&cu=INR&tn=Invoice+ZK-2026-000001");
  EXPECT_EQ(paymentLinkForBill(bill, profile, QString("ZK-X")),
            "upi://pay?pa=shop%40upi&pn=Shop&am=600.00&cu=INR&tn=Invoice+ZK-X");

  Bill draft = bill;
  draft.invoiceNumber.reset();
  EXPECT_EQ(paymentLinkForBill(draft, profile),
            "upi://pay?pa=shop%40upi&pn=Shop&am=600.00&cu=INR&tn=Invoice+DRAFT");

  Bill paid = bill;
  // Nothing due means no link at all, even though the copied bill still holds a stored one. The
  // dollar profile below behaves the same way.
  paid.dueAmount = 0;
  EXPECT_FALSE(paymentLinkForBill(paid, profile));

  BusinessProfile dollars = profile;
  dollars.currencyCode = "USD";
  EXPECT_FALSE(paymentLinkForBill(bill, dollars));

  BusinessProfile noUpi = profile;
  noUpi.upiId = " ";
  // The stored link is used only when the profile has no UPI ID to build from.
  EXPECT_EQ(paymentLinkForBill(bill, noUpi), "upi://pay?stale");
  // This also leaves the malformed ID case below without a stored link. There paymentLinkForBill
  // quietly gives none, while paymentDataForBill throws.
  bill.qrPaymentData.reset();
  EXPECT_FALSE(paymentLinkForBill(bill, noUpi));

  BusinessProfile badUpi = profile;
  badUpi.upiId = "shop";
  EXPECT_FALSE(paymentLinkForBill(bill, badUpi));
  EXPECT_THROW(UpiQrService().paymentDataForBill(bill, badUpi), AppException);
}

// The name uses the display number: the invoice number if it is not blank, otherwise DRAFT- or
// INV- by status plus the first eight characters of the bill id.
TEST(InvoiceFileNameTest, SafeNamesFromTheDisplayNumber) {
  Bill bill;
  bill.billId = "abcdef123456";
  bill.invoiceNumber = " ZK/2025 001 ";
  // Outer spaces are trimmed before the slash and the inner space are replaced, so no underscore
  // appears at either end.
  EXPECT_EQ(createSafeInvoiceFilename(bill), "ZorviKavro_Invoice_ZK_2025_001.pdf");
  bill.invoiceNumber = "ZK-2026.7_x";
  EXPECT_EQ(createSafeInvoiceFilename(bill), "ZorviKavro_Invoice_ZK-2026.7_x.pdf");
  bill.invoiceNumber = "  ";
  bill.status = "draft";
  EXPECT_EQ(createSafeInvoiceFilename(bill), "ZorviKavro_Invoice_DRAFT-abcdef12.pdf");
  bill.status = "finalized";
  bill.invoiceNumber.reset();
  EXPECT_EQ(invoiceDisplayNumber(bill), "INV-abcdef12");
  bill.invoiceNumber = "बिल-1";
  // Each of the three characters before the hyphen becomes its own underscore. With the separator
  // after "Invoice" that makes four in a row, so runs are not collapsed.
  EXPECT_EQ(createSafeInvoiceFilename(bill), "ZorviKavro_Invoice____-1.pdf");
}

class ThermalSaveRecordTest : public test::TempDirTest {};

TEST_F(ThermalSaveRecordTest, SignaturesPerBusinessAndBill) {
  auto storage = std::make_shared<LocalStorageService>(path());
  LocalThermalPdfSaveRecordStorage records(storage);
  EXPECT_FALSE(runTask(records.loadSignature("bill-1", "biz-1")));
  runTask(records.saveSignature("bill-1", "biz-1", "sig-a"));
  runTask(records.saveSignature("bill-1", "biz-2", "sig-b"));
  EXPECT_EQ(runTask(records.loadSignature("bill-1", "biz-1")), "sig-a");
  // The key puts the business before the bill, the reverse of the argument order. Changing this
  // format would orphan signatures that are already saved.
  EXPECT_EQ(storage->readString("thermalPdfSignature.biz-1.bill-1"), "sig-a");
  runTask(records.clear("bill-1", "biz-1"));
  EXPECT_FALSE(runTask(records.loadSignature("bill-1", "biz-1")));
  EXPECT_EQ(runTask(records.loadSignature("bill-1", "biz-2")), "sig-b");
  // Saving a blank signature removes the record, so a later load finds nothing instead of spaces.
  runTask(records.saveSignature("bill-1", "biz-2", "  "));
  EXPECT_FALSE(runTask(records.loadSignature("bill-1", "biz-2")));
}

}  // namespace
}  // namespace zk
