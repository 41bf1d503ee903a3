/*
 * Checks how a bill, a business profile and invoice settings are merged into the one context that
 * an invoice PDF is drawn from. Most tests build a context with buildContext, change one input and
 * build again, so each expectation shows which source wins: the bill's own field, metadata
 * embedded in its notes, the profile or the settings. Pictures come through a loader, which is
 * faked for the context tests and real in the test of which links may be read.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/services/network_image_cache.h"

#include "invoice_pdf_fixtures.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::buildContext;

// Blank or missing bill fields fall back step by step, first to the metadata in the notes and then
// to generated or default values.
TEST(InvoicePdfContextBuilder, SettlesTheNumberDatesAndParties) {
  // Fixes the local zone, since a metadata date without an offset is read as local time and would
  // otherwise shift with the machine.
  test::ScopedTimeZone tz("Asia/Kolkata");
  Bill bill = test::invoiceBill();
  bill.billId = QStringLiteral("a1b2c3d4e5f6");
  bill.invoiceNumber = QStringLiteral("  ");
  bill.status = QStringLiteral("draft");
  bill.dueDate.reset();
  bill.customerName = QStringLiteral("   ");
  bill.customerGstin.reset();
  // Only the text before the marker is printed. The JSON after it is data, and here it supplies
  // the GSTIN that the bill itself lacks.
  bill.notes = QStringLiteral("Visible\n\n===METADATA===\n{\"selectedCustomerGstIn\":\"27ABCDE1234F1Z5\"}");
  InvoiceSettings settings;
  // Zero days means that no due date is made up, so the context has none.
  settings.defaultDueDays = 0;
  InvoicePdfRenderContext c = buildContext(bill, test::invoiceBusiness(), settings);
  EXPECT_EQ(c.invoiceNumber, QStringLiteral("DRAFT-a1b2c3d4"));
  EXPECT_FALSE(c.dueDate.has_value());
  EXPECT_EQ(c.notes, QStringLiteral("Visible"));
  EXPECT_EQ(c.buyer.name, QStringLiteral("Walk-in customer"));
  EXPECT_EQ(c.buyer.gstin, QStringLiteral("27ABCDE1234F1Z5"));
  EXPECT_EQ(c.seller.formattedAddress(), QStringLiteral("22 Sarafa Bazaar, Indore, Madhya Pradesh, 452002"));

  bill.status = QStringLiteral("finalized");
  // An id shorter than the eight characters normally taken is used whole.
  bill.billId = QStringLiteral("abcde");
  settings.defaultDueDays = 7;
  c = buildContext(bill, test::invoiceBusiness(), settings);
  EXPECT_EQ(c.invoiceNumber, QStringLiteral("INV-abcde"));
  ASSERT_TRUE(c.dueDate.has_value());
  // Seven days are added with the time of day kept: 12 January less 7 puts the start at 5 January,
  // 06:30 UTC.
  EXPECT_EQ(*c.dueDate, DateTime::utc(2025, 1, 12, 6, 30));

  // The bill's number is still blank, so the metadata number is used ahead of a generated one. The
  // metadata due date likewise beats the seven default days, which are still set.
  bill.notes = QStringLiteral("===METADATA===\n{\"invoiceNumber\":\"ZK-77\",\"dueDate\":\"2025-02-01T00:00:00.000\"}");
  c = buildContext(bill, test::invoiceBusiness(), settings);
  EXPECT_EQ(c.invoiceNumber, QStringLiteral("ZK-77"));
  EXPECT_EQ(*c.dueDate, DateTime::local(2025, 2, 1));
  EXPECT_EQ(c.notes, QString());
}

TEST(InvoicePdfContextBuilder, TakesChargesFromTheBillOrElseFromTheNotes) {
  Bill bill = test::invoiceBill();
  bill.notes = QStringLiteral("===METADATA===\n{\"charges\":[{\"name\":\"Packing\",\"amount\":30}]}");
  InvoicePdfRenderContext c = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  // The bill has a charge of its own, so the Packing charge in the notes is ignored rather than
  // added to it.
  ASSERT_EQ(c.charges.size(), 1u);
  EXPECT_EQ(c.charges[0].label, QStringLiteral("Delivery"));
  EXPECT_EQ(c.roundOff, bill.roundOff);

  bill.extraCharges.clear();
  // With no charges on the bill, its round-off still contains those listed in the notes. They are
  // taken out again: 50.4 less 30 and 20 leaves a true round-off of 0.4.
  bill.roundOff = 50.4;
  bill.notes = QStringLiteral("===METADATA===\n{\"charges\":[{\"name\":\"A\",\"amount\":30},{\"name\":\"B\",\"amount\":20}]}");
  c = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  EXPECT_EQ(c.chargesTotal, 50);
  // The comparison is exact. Plain double subtraction of 50 from 50.4 gives slightly less than
  // 0.4, so this also requires the result to be rounded.
  EXPECT_EQ(c.roundOff, 0.4);
}

TEST(InvoicePdfContextBuilder, TheQrAsksForWhatIsOwedInRupeesOnly) {
  const Bill bill = test::invoiceBill();  // 1850.60, 500 paid
  const BusinessProfile business = test::invoiceBusiness();
  InvoicePdfRenderContext c = buildContext(bill, business, InvoiceSettings{});
  EXPECT_TRUE(c.showQr);
  // 1850.60 less the 500 paid leaves 1350.60 to ask for.
  EXPECT_EQ(c.assets.qrData, QStringLiteral("upi://pay?pa=shreeganesh%40okaxis&pn=Shree+Ganesh+Traders&am=1350.60&cu=INR"
                                            "&tn=Invoice+ZK-2025-000123"));

  Bill stored = bill;
  stored.qrPaymentData = QStringLiteral("upi://pay?pa=old%40bank&am=1850.60&cu=INR");
  // The stored link asks for the full total to an old account. While the business has a UPI ID, a
  // fresh link replaces it.
  EXPECT_EQ(buildContext(stored, business, InvoiceSettings{}).assets.qrData, c.assets.qrData);
  BusinessProfile noUpi = business;
  noUpi.upiId = QStringLiteral("  ");
  EXPECT_EQ(buildContext(stored, noUpi, InvoiceSettings{}).assets.qrData, stored.qrPaymentData);
  EXPECT_FALSE(buildContext(bill, noUpi, InvoiceSettings{}).showQr);

  InvoiceSettings off;
  off.showQrCode = false;
  const InvoicePdfRenderContext hidden = buildContext(stored, business, off);
  EXPECT_FALSE(hidden.showQr);
  // Turning the code off also drops its data, so a stored link cannot reach the page by another
  // way.
  EXPECT_FALSE(hidden.assets.qrData.has_value());

  InvoiceSettings dollars;
  // The currency that rules out a UPI link is taken from the settings here; the profile is
  // unchanged.
  dollars.currencyCode = QStringLiteral("USD");
  EXPECT_FALSE(buildContext(bill, business, dollars).assets.qrData.has_value());

  Bill paid = bill;
  paid.paidAmount = paid.grandTotal;
  // Setting the paid amount alone would leave the old due amount in place; recalculated() brings
  // it to zero.
  EXPECT_FALSE(buildContext(paid.recalculated(), business, InvoiceSettings{}).showQr);
}

// A picture that fails does not fail the invoice: the logo has no entry in the loader and the
// signature's bytes are not an image, and both end up as null.
TEST(InvoicePdfContextBuilder, PicturesThatCannotBeFetchedOrReadAreLeftOut) {
  auto loader = std::make_shared<test::FakeAssetsLoader>();
  loader->pictures[QStringLiteral("https://img.example/bad.png")] = QByteArrayLiteral("not a picture");
  loader->pictures[QStringLiteral("https://img.example/bill-stamp.png")] = test::samplePicture(Qt::red);
  loader->pictures[QStringLiteral("https://img.example/shop-stamp.png")] = test::samplePicture(Qt::blue);
  BusinessProfile business = test::invoiceBusiness();
  business.logoUrl = QStringLiteral("https://img.example/missing.png");
  business.signatureUrl = QStringLiteral("https://img.example/bad.png");
  business.stampUrl = QStringLiteral("https://img.example/shop-stamp.png");
  Bill bill = test::invoiceBill();
  bill.invoiceStampUrl = QStringLiteral("https://img.example/bill-stamp.png");

  InvoicePdfRenderContext c = buildContext(bill, business, InvoiceSettings{}, loader);
  // The show flag follows the setting and not the picture, so whoever draws the logo has to check
  // the pointer as well.
  EXPECT_TRUE(c.showLogo);
  EXPECT_EQ(c.assets.logo, nullptr);
  EXPECT_EQ(c.assets.signature, nullptr);
  ASSERT_NE(c.assets.stamp, nullptr);
  // The two stamps differ in colour, so one pixel proves that the bill's red stamp was chosen over
  // the shop's blue one.
  EXPECT_EQ(c.assets.stamp->pixel(100, 100), QColor(Qt::red).rgba());
  EXPECT_TRUE(c.showStamp);

  // With every switch off only the stamp is fetched, and it still prints.
  InvoiceSettings none;
  none.showLogo = false;
  none.showSignature = false;
  none.showQrCode = false;
  none.showTerms = false;
  // Clears the requests of the first build, so that the list below holds only those of the second.
  loader->asked.clear();
  c = buildContext(bill, business, none, loader);
  // Comparing the whole list shows that the logo and signature are not even requested when
  // switched off, and that the shop's stamp is not fetched when the bill has one.
  EXPECT_EQ(loader->asked, QStringList{QStringLiteral("https://img.example/bill-stamp.png")});
  EXPECT_TRUE(c.showStamp);
  EXPECT_FALSE(c.showTerms);
}

TEST(PdfAssetsLoader, ReadsOnlyTheFileStoragesFilesAndSafeLinks) {
  QTemporaryDir dir;
  // QFile does not create missing directories, so the folder must exist before the files are
  // opened for writing.
  QDir(dir.path()).mkpath(QStringLiteral("storage"));
  const QByteArray png = test::samplePicture(Qt::green, 40, 40);
  const QString stored = dir.filePath(QStringLiteral("storage/logo.png"));
  const QString elsewhere = dir.filePath(QStringLiteral("secret.png"));
  for (const QString& path : {stored, elsewhere}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
  }
  auto images = std::make_shared<NetworkImageCache>();
  // The trailing slash makes the prefix test match whole folder names. Without it, a sibling
  // folder such as "storage-old" would match too.
  const QString root = dir.filePath(QStringLiteral("storage")) + QLatin1Char('/');
  images->setStorageFiles([root](const QUrl& url) -> std::optional<QString> {
    if (!url.toLocalFile().startsWith(root)) return std::nullopt;
    return url.toLocalFile();
  });
  const PdfAssetsLoader loader(images);
  // The bytes come back exactly as written, with no decoding on the way.
  EXPECT_EQ(test::runTask(loader.loadNetworkImage(QUrl::fromLocalFile(stored).toString())), png);
  // A business document's link never makes the program read any other file, nor fetch plain http.
  EXPECT_FALSE(test::runTask(loader.loadNetworkImage(QUrl::fromLocalFile(elsewhere).toString())).has_value());
  // A loader built without the image cache has no storage lookup to consult, so it refuses even
  // the file accepted above.
  EXPECT_FALSE(test::runTask(PdfAssetsLoader().loadNetworkImage(QUrl::fromLocalFile(stored).toString())).has_value());
  EXPECT_FALSE(test::runTask(loader.loadNetworkImage(QStringLiteral("http://127.0.0.1:1/logo.png"))).has_value());
  // A link without a scheme, a blank one, an absent one and one with another scheme all give an
  // empty result.
  EXPECT_FALSE(test::runTask(loader.loadNetworkImage(QStringLiteral("img.example/logo.png"))).has_value());
  EXPECT_FALSE(test::runTask(loader.loadNetworkImage(QStringLiteral("   "))).has_value());
  EXPECT_FALSE(test::runTask(loader.loadNetworkImage(std::nullopt)).has_value());
  EXPECT_FALSE(test::runTask(loader.loadNetworkImage(QStringLiteral("ftp://img.example/logo.png"))).has_value());
}

// The bill's own terms win, and terms made only of spaces count as missing, so the settings' text
// takes over.
TEST(InvoicePdfContextBuilder, TermsAndGstFollowTheSettings) {
  Bill bill = test::invoiceBill();
  bill.termsAndConditions = QStringLiteral("Bill's own terms");
  InvoicePdfRenderContext c = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  EXPECT_EQ(c.terms, QStringLiteral("Bill's own terms"));
  EXPECT_TRUE(c.showGst);
  EXPECT_EQ(c.gstSummary.lines.size(), 2u);

  bill.termsAndConditions = QStringLiteral(" ");
  // The bill type alone switches GST off: the flag, the summary lines and the tax total all follow
  // it, though the items are unchanged.
  bill.billType = QStringLiteral("non_gst");
  c = buildContext(bill, test::invoiceBusiness(), InvoiceSettings{});
  EXPECT_EQ(c.terms, InvoiceSettings{}.termsAndConditions);
  EXPECT_FALSE(c.showGst);
  EXPECT_TRUE(c.gstSummary.lines.empty());
  EXPECT_EQ(c.totalTax, 0);  // recalculated: no tax on a non-GST bill
}

}  // namespace
}  // namespace zk
