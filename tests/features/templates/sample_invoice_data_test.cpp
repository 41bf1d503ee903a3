// Checks the texts and payment rules of SampleInvoiceData, how a Bill and a BusinessProfile are
// turned into that data, and the geometry and icon rules of the preview widgets. The tests of
// payment terms and of the built data pin the time zone first, because QDateTime values without a
// zone are read as local time. The payment QR is painted into an image and read back with ZXing.
// The macro must stand before the ZXing include, since it makes text() return a UTF-8 std::string.
#define ZX_USE_UTF8 1
#include <QImage>
#include <QPainter>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include "core/widgets/material_icon_codes.h"
#include "features/templates/presentation/providers/template_preview_data_provider.h"
#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/preview_decorations.h"
#include "features/templates/presentation/widgets/sample_invoice_preview.h"
#include "features/templates/presentation/widgets/template_capability_chip.h"
#include "shared/models/sample_invoice_data.h"
#include "support/test_support.h"

namespace zk {
namespace {

TEST(SampleInvoiceData, MoneyAndQuantityFormats) {
  // Digits are grouped the Indian way, the last three together and then pairs, so 12345678 becomes
  // 1,23,45,678.00. Two entries guard the rounding: -0.004 must lose its minus sign, and 2.675,
  // which a double holds slightly below its written value, must still round up to 2.68.
  const std::pair<double, const char*> amounts[] = {
      {0, "0.00"},           {999, "999.00"},         {999.5, "999.50"},        {1000, "1,000.00"},
      {1234, "1,234.00"},    {123456.789, "1,23,456.79"}, {1234567.8, "12,34,567.80"}, {12345678, "1,23,45,678.00"},
      {-1500, "-1,500.00"},  {-0.004, "0.00"},        {2.675, "2.68"},
  };
  for (const auto& [amount, text] : amounts) {
    EXPECT_EQ(SampleInvoiceData::formatCurrency(amount), QString::fromLatin1(text)) << amount;
  }
  EXPECT_EQ(SampleInvoiceData::money(-1500), QStringLiteral("₹-1,500.00"));
  EXPECT_EQ(SampleInvoiceData::money(1234567.891), QStringLiteral("₹12,34,567.89"));
  EXPECT_EQ((SampleInvoiceItem{"Tea", "", 2.0, "pcs"}).quantityLabel(), "2 pcs");
  EXPECT_EQ((SampleInvoiceItem{"Rice", "", 1.5, "kg"}).quantityLabel(), "1.50 kg");
  EXPECT_EQ(SampleInvoiceData::formatDate(QDateTime(QDate(2024, 3, 5), QTime(23, 59))), "05 Mar 2024");
  EXPECT_EQ(SampleInvoiceData::demo().formattedDate(), "01 Jan 2000");
}

TEST(SampleInvoiceData, PaymentTermsAndDueDates) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const QDateTime invoice(QDate(2024, 1, 31), QTime(18, 0));
  EXPECT_EQ(SampleInvoiceData::paymentTermsFor(invoice, std::nullopt), std::nullopt);
  EXPECT_EQ(SampleInvoiceData::paymentTermsFor(invoice, invoice.addDays(30)), QStringLiteral("Net 30 Days"));
  // Twenty hours after 18:00 is 14:00 the next day: the date has changed but no full day has
  // passed, so this counts as zero days. With true as the last argument, the call further down
  // counts dates instead, and 14 days and 15 hours become 15.
  EXPECT_EQ(SampleInvoiceData::paymentTermsFor(invoice, invoice.addSecs(20 * 3600)), QStringLiteral("Due on receipt"));
  EXPECT_EQ(SampleInvoiceData::paymentTermsFor(invoice, invoice.addDays(-2)), QStringLiteral("Due on receipt"));
  // By calendar dates, the times of day do not count.
  EXPECT_EQ(SampleInvoiceData::paymentTermsFor(invoice, QDateTime(QDate(2024, 2, 15), QTime(9, 0)), true),
            QStringLiteral("Net 15 Days"));
  // The previews' own due dates: whole calendar days after the invoice date.
  EXPECT_EQ(preview::datePlusDays(QDateTime(QDate(2024, 12, 25), QTime(0, 0)), 15), QStringLiteral("09/01/2025"));
  EXPECT_EQ(preview::datePlusDays(QDateTime(QDate(2025, 12, 20), QTime(23, 30)), 14), QStringLiteral("03/01/2026"));
  EXPECT_EQ(preview::datePlusDays(QDateTime(QDate(2026, 2, 28), QTime(0, 0)), 7), QStringLiteral("07/03/2026"));
}

TEST(SampleInvoiceData, UpiLinkOnlyInRupeesForTheAmountDue) {
  SampleInvoiceData d;
  d.businessName = "Asha Stores";
  d.upiId = " asha@upi ";
  d.balanceDue = 0;
  EXPECT_EQ(d.upiPaymentLink(), QStringLiteral("upi://pay?pa=asha%40upi&pn=Asha%20Stores&am=0.00&cu=INR"));
  // The amount in the link has two decimals but no grouping comma, unlike formatCurrency, which
  // would give 1,180.50.
  d.balanceDue = 1180.5;
  EXPECT_EQ(d.upiPaymentLink(), QStringLiteral("upi://pay?pa=asha%40upi&pn=Asha%20Stores&am=1180.50&cu=INR"));
  d.currencyCode = "USD";
  EXPECT_EQ(d.upiPaymentLink(), std::nullopt);
  // Back to rupees, so that the blank id is the one reason left for having no link.
  d.currencyCode = "INR";
  d.upiId = "  ";
  EXPECT_EQ(d.upiPaymentLink(), std::nullopt);
}

TEST(SampleInvoiceData, ThePaymentQrDecodesToTheLink) {
  const QString link = QStringLiteral("upi://pay?pa=asha%40upi&pn=Asha%20Stores&am=25.00&cu=INR");
  // Grayscale8 holds one byte per pixel, the layout ZXing calls Lum, so the pixels need no
  // conversion. The 304 pixel square leaves at least 40 white pixels on every side, the quiet
  // margin a reader looks for.
  QImage canvas(400, 400, QImage::Format_Grayscale8);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    ASSERT_TRUE(paintPaymentQr(p, QRectF(40, 40, 304, 304), link));
  }
  // The view points at the canvas memory and makes no copy. The row length in bytes is passed
  // separately because QImage pads its rows to a multiple of four bytes.
  const ZXing::ImageView view(canvas.constBits(), canvas.width(), canvas.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(canvas.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view);
  ASSERT_TRUE(result.isValid());
  EXPECT_EQ(QString::fromStdString(result.text()), link);
}

TEST(TemplatePreviewData, BuildsFromTheBillAndProfile) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  Bill bill;
  bill.billId = "bill-1";
  bill.customerName = "   ";
  bill.createdAt = DateTime::utc(2025, 3, 1, 6, 0);
  bill.invoiceDate = DateTime::utc(2025, 3, 1, 6, 0);
  bill.dueDate = DateTime::utc(2025, 3, 31, 6, 0);
  // The JSON after the marker line supplies the invoice number. What comes before it is split into
  // lines, trimmed and freed of blank ones, which leaves two notes.
  bill.notes = QStringLiteral("First line\r\n\r\n  Last line  \n\n===METADATA===\n{\"invoiceNumber\":\"INV-9\"}");
  bill.paymentStatus = "paid";
  bill.paymentMode = "upi";
  BillItem item;
  item.productName = " Soap ";
  item.unit = "pcs";
  item.quantity = 3;
  item.sellingPrice = 33.33;
  item.discount = 1;
  bill.items = {item};
  BusinessProfile profile;
  profile.businessName = "Asha Stores";
  profile.ownerName = "";
  profile.address = "MG Road";
  profile.city = " ";
  profile.state = "Bihar";
  // The same text as the state, which the joined address must show once. The blank city must leave
  // no empty place between commas.
  profile.pincode = "Bihar";
  profile.country = "India";
  profile.upiId = "asha@upi";
  const SampleInvoiceData d = buildTemplatePreviewData(bill, profile);
  EXPECT_EQ(d.customerName, "Walk-in customer");
  EXPECT_EQ(d.invoiceNumber, "INV-9");
  EXPECT_EQ(d.businessAddress, "MG Road, Bihar, India");
  EXPECT_EQ(d.notes, (QStringList{"First line", "Last line"}));
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].name, "Soap");
  EXPECT_DOUBLE_EQ(d.items[0].amount, 98.99);
  EXPECT_EQ(d.paymentTerms, QStringLiteral("Net 30 Days"));
  EXPECT_EQ(d.reference, QStringLiteral("bill-1"));
  // The owner name is empty, so the business name stands in as the account holder.
  EXPECT_EQ(d.accountHolderName, QStringLiteral("Asha Stores"));
  EXPECT_EQ(d.paymentMode, QStringLiteral("upi"));
  EXPECT_FALSE(d.isDemo);
}

TEST(TemplatePreviewWidgets, FrameFitAndRowFit) {
  // The page keeps its proportions and takes the smaller of the two scales. Here the width
  // decides: 484 / 820 is about 0.59, which gives a height of 637.46.
  const QRectF dialog = SampleInvoicePreview::pageRect(QSizeF(484, 1080), QSizeF(820, 1080));
  EXPECT_NEAR(dialog.width(), 484, 1e-9);
  EXPECT_NEAR(dialog.height(), 637.46, 0.01);
  EXPECT_DOUBLE_EQ(dialog.top(), 0);
  const QRectF unbounded = SampleInvoicePreview::pageRect(QSizeF(820, 1080), QSizeF(820, 1080));
  EXPECT_EQ(unbounded, QRectF(0, 0, 820, 1080));
  // Here the height decides: 450 / 900 halves the page to 210 wide, and the 790 left over is
  // shared equally, so the page starts at 395.
  const QRectF thermal = SampleInvoicePreview::pageRect(QSizeF(1000, 450), QSizeF(420, 900));
  EXPECT_DOUBLE_EQ(thermal.height(), 450);
  EXPECT_DOUBLE_EQ(thermal.left(), (1000 - 210) / 2.0);
  EXPECT_EQ(DashedLinePainter::dashCount(0), 0);
  EXPECT_EQ(DashedLinePainter::dashCount(9), 1);
  EXPECT_EQ(DashedLinePainter::dashCount(10), 2);
}

TEST(TemplatePreviewWidgets, ChipIconsFollowTheFirstMatchingWord) {
  // A label may hold several known words: "GST with QR" must take the percent icon, though QR has
  // an icon of its own. Case is ignored, and an empty label gets the star.
  const std::pair<const char*, char16_t> cases[] = {
      {"A4 Size", MaterialIcons::description},   {"Thermal", MaterialIcons::print},
      {"GST Billing", MaterialIcons::percent},   {"UPI QR Code", MaterialIcons::qrCode},
      {"upi qr", MaterialIcons::qrCode},         {"Signature", MaterialIcons::gesture},
      {"Logo Customization", MaterialIcons::image}, {"Stamp and Signature", MaterialIcons::gesture},
      {"GST with QR", MaterialIcons::percent},   {"Amount in words", MaterialIcons::translate},
      {"", MaterialIcons::starBorder},
  };
  for (const auto& [label, icon] : cases) {
    EXPECT_EQ(TemplateCapabilityChip::defaultIconFor(QString::fromLatin1(label)), icon) << label;
  }
}

}  // namespace
}  // namespace zk
