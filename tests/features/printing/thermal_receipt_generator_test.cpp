#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <algorithm>

#include "core/constants/payment_modes.h"
#include "core/services/network_image_cache.h"
#include "features/printing/data/services/thermal_receipt_generator.h"
#include "features/printing/escpos_decoder.h"
#include "features/printing/receipt_fixtures.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

using namespace std::chrono_literals;

namespace zk {
namespace {

using Generator = ThermalReceiptGenerator;

// Spaces in the argument just separate commands for the reader and are removed before conversion.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Tax defaults to zero, so a line's amount is quantity times price unless a test asks for tax.
BillItem line(const char* name, std::int64_t quantity, double price, double taxPercent = 0) {
  BillItem item;
  item.productId = QStringLiteral("p-") + QString::fromLatin1(name);
  item.productName = QString::fromUtf8(name);
  item.unit = QStringLiteral("piece");
  item.quantity = quantity;
  item.sellingPrice = price;
  item.taxPercent = taxPercent;
  return item;
}

// One line of 2 x 50 gives the 100.00 seen in the receipts. No totals are set here, so the printed
// ones have to come from the generator's own calculation. Nothing is marked as paid either.
Bill fixtureBill() {
  Bill bill;
  bill.billId = QStringLiteral("b1");
  bill.businessId = QStringLiteral("biz");
  bill.createdBy = QStringLiteral("u1");
  bill.invoiceNumber = QStringLiteral("INV-1");
  bill.customerName = QStringLiteral("Ravi");
  bill.customerPhone = QStringLiteral("9123456789");
  bill.items = {line("Basmati Rice Premium 5kg", 2, 50)};
  bill.createdAt = DateTime::utc(2026, 3, 5, 9, 0);  // 02:30 pm in India
  bill.updatedAt = bill.createdAt;
  return bill;
}

// Leaves out the UPI id, logo, GST number and currency, so the lines that depend on them stay off,
// or take their default, until a test sets them.
BusinessProfile fixtureBusiness() {
  BusinessProfile p;
  p.businessId = QStringLiteral("biz");
  p.businessName = QStringLiteral("Sharma Store");
  p.address = QStringLiteral("12 MG Road");
  p.city = QStringLiteral("Indore");
  p.state = QStringLiteral("MP");
  p.pincode = QStringLiteral("452001");
  p.phone = QStringLiteral("9876543210");
  return p;
}

// Members are built in this order and destroyed in reverse: the time zone is in force before
// anything formats a date, and the clock outlives the generator that holds a pointer to it.
class ThermalReceiptGeneratorTest : public ::testing::Test {
 protected:
  QByteArray build(const Bill& bill, const std::optional<BusinessProfile>& business,
                   ThermalReceiptPrintSettings settings = {}) {
    // The build is a coroutine, so probe starts it and the clock is then advanced by nothing
    // before the result is read. A build that needed real waiting would have no value yet.
    auto call = probe(generator_.buildInvoiceReceipt(bill, business, settings));
    clock_.advance(0ms);
    return call.value();
  }

  test::ScopedTimeZone zone_{"Asia/Kolkata"};
  VirtualClock clock_;
  Generator generator_{nullptr, &clock_};
};

TEST_F(ThermalReceiptGeneratorTest, A58mmReceiptByteForByte) {
  ThermalReceiptPrintSettings settings;
  // With the QR code off, the expected bytes hold text and commands alone.
  settings.showQrCode = false;
  // A 384-dot line takes 32 characters of the 12-dot font or 42 of the 9-dot font B (42 x 9 =
  // 378), hence the two lengths of dashes.
  const QByteArray dashes32(32, '-'), dashes42(42, '-'), equals32(32, '=');
  // Column positions follow 1B24 as two bytes, low byte first: 4A01 is 0x014A = 330, where
  // "Amount" starts, and 330 + 6 x 9 = 384, the paper's edge. Its value "100" starts at 357 and
  // ends there too. The total is in the wider font: 0801 is 264, and 264 + 10 x 12 = 384.
  const QByteArray expected =
      hex("1B40") + hex("1B4501 1D2101 1B6101") + "Sharma Store\n" + hex("1B4500 1D2100") +
      "12 MG Road, Indore, MP - 452001\n" + "Phone: 9876543210\n" + hex("1B6100") + dashes32 + "\n" +
      hex("1B6101") + "INVOICE\n" + "#INV-1\n" +
      // The date row: "Date: ..." centred in 7 twelfths, "Time: ..." at the right of the other 5.
      hex("1B6100 1B4D01 1B242100") + "Date: 05 Mar 2026" + hex("1B240201") + "Time: 02:30 pm\n" +
      hex("1B4D00 1B6101") + "Bill To: Ravi\n" + "Phone: 9123456789\n" + hex("1B6100") + dashes32 + "\n" +
      hex("1B6101") + "Amounts in Rs.\n" +
      hex("1B6100 1B4501 1B4D01 1B240000") + "Item" + hex("1B4500 1B249000") + "Qty" + hex("1B24EE00") + "Price" +
      hex("1B244A01") + "Amount\n" + dashes42 + "\n" +
      hex("1B240000") + "1. Basmati" + hex("1B249900") + "2" + hex("1B240901") + "50" + hex("1B246501") + "100\n" +
      "Rice Premium\n" + "5kg\n" + dashes42 + "\n" +
      // The values end at dot 378 in font B: 378 - 10 x 9 = 288.
      hex("1B240000") + "Sub Total     " + hex("1B242001") + "Rs. 100.00\n" +
      hex("1B240000") + "Taxable Amount" + hex("1B242001") + "Rs. 100.00\n" +
      hex("1B4D00") + equals32 + "\n" +
      hex("1B4501 1B240000") + "TOTAL AMOUNT" + hex("1B240801") + "Rs. 100.00\n" +
      hex("1B4500 1B4D01 1B6102") + "(One Hundred Rupees Only)\n" + hex("1B4D00 1B6100") + equals32 + "\n" +
      hex("1B6101") + "Payment Method: Cash\n" + hex("1B6401") + hex("1B4501") + "Thank you for your business!\n" +
      "Visit Again\n" + hex("1B6402") + "\n\n\n\n\n" + hex("1D5631");
  // Compared as spaced hex text, so a failure shows readable byte pairs instead of raw control
  // characters.
  EXPECT_EQ(build(fixtureBill(), fixtureBusiness(), settings).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST_F(ThermalReceiptGeneratorTest, An80mmReceiptUsesTheWiderLayout) {
  ThermalReceiptPrintSettings settings;
  settings.paperSize = QStringLiteral("80mm");
  const QByteArray bytes = build(fixtureBill(), fixtureBusiness(), settings);
  // C201 is 0x01C2 = 450, and ten characters of 12 dots end at 570. The summary therefore uses the
  // larger font here, where the 58mm receipt uses font B.
  EXPECT_TRUE(bytes.contains(hex("1B240000") + "Sub Total     " + hex("1B24C201") + "Rs. 100.00\n"));
  const QStringList lines = test::decodedTexts(bytes);
  EXPECT_TRUE(lines.contains(QString(48, QLatin1Char('='))));
  EXPECT_TRUE(lines.contains(QString(48, QLatin1Char('-'))));
  // The wider name column keeps "Rice" on the first line; on 58mm paper it moves to the second.
  EXPECT_TRUE(lines.contains(QStringLiteral("1. Basmati Rice | 2 | 50 | 100")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Premium 5kg")));
  // No UPI id on the profile and nothing stored: no QR code.
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("[image")));
}

// The receipt as the printer prints it, for totals whose words fill a line and a long header: the
// header and the amount in words break between words, on the lines the preview shows, every value
// ends inside the paper and the printer never has to carry a line over by itself.
TEST_F(ThermalReceiptGeneratorTest, LinesBreakBetweenWordsAndStayOnThePaper) {
  struct Case {
    double total;
    const char* paper;
    QStringList words;
  };
  // The words are set in the 9-dot font, giving 42 characters on 58mm and 64 on 80mm. For 78999.99
  // on 58mm, "(Seventy Eight Thousand Nine Hundred" is 36 characters and " Ninety" would make 43,
  // so the line breaks there. On 80mm the first line reaches 59, and the next word would make 66.
  const Case cases[] = {
      {13.99, "58mm", {"(Thirteen Rupees and Ninety Nine Paise", "Only)"}},
      {563.33, "58mm", {"(Five Hundred Sixty Three Rupees and", "Thirty Three Paise Only)"}},
      {945.60, "58mm", {"(Nine Hundred Forty Five Rupees and Sixty", "Paise Only)"}},
      {0, "58mm", {"(Zero Rupees Only)"}},
      {78999.99, "58mm", {"(Seventy Eight Thousand Nine Hundred", "Ninety Nine Rupees and Ninety Nine Paise", "Only)"}},
      {13.99, "80mm", {"(Thirteen Rupees and Ninety Nine Paise Only)"}},
      {563.33, "80mm", {"(Five Hundred Sixty Three Rupees and Thirty Three Paise Only)"}},
      {945.60, "80mm", {"(Nine Hundred Forty Five Rupees and Sixty Paise Only)"}},
      {0, "80mm", {"(Zero Rupees Only)"}},
      {78999.99, "80mm", {"(Seventy Eight Thousand Nine Hundred Ninety Nine Rupees and", "Ninety Nine Paise Only)"}},
  };
  // The header uses the 12-dot font, so it has 32 characters on 58mm and 48 on 80mm. "Shree Laxmi
  // Narayan General" is 27 long and " Provision" would bring it to 37.
  const QStringList header58{"Shree Laxmi Narayan General", "Provision Store", "Shop No 4, Opposite Gandhi",
                             "Maidan, Near Patna Junction", "Road, Patna, Bihar - 800001"};
  const QStringList header80{"Shree Laxmi Narayan General Provision Store", "Shop No 4, Opposite Gandhi Maidan, Near Patna",
                             "Junction Road, Patna, Bihar - 800001"};
  const BusinessProfile business = test::longHeaderBusiness();
  // The address line as the generator joins it: address, city and state with commas, then the
  // pincode after a dash. It has to agree with the fixture's fields, because the preview check
  // below breaks this text itself.
  const QString place = QStringLiteral("Shop No 4, Opposite Gandhi Maidan, Near Patna Junction Road, Patna, Bihar - 800001");
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.total).arg(QLatin1String(c.paper)).toStdString());
    ThermalReceiptPrintSettings settings;
    settings.paperSize = QString::fromLatin1(c.paper);
    settings.showQrCode = false;
    const bool wide = settings.is80mm();
    const int lineDots = wide ? 576 : 384;
    Bill bill = fixtureBill();
    bill.billType = QStringLiteral("gst");  // CGST and SGST print too
    // One piece without tax makes the price the grand total. CGST and SGST then print as zero rows
    // and don't disturb the amount in words.
    bill.items = {line("Rice", 1, c.total)};
    // Stops here if the calculation gives another total, since the line breaks below would then be
    // compared with the wrong words.
    ASSERT_DOUBLE_EQ(bill.recalculated().grandTotal, c.total);

    // The decoder needs the paper width to tell where ink ends and whether the printer had to wrap
    // a line.
    const std::vector<test::DecodedLine> printed = test::decodeEscPos(build(bill, business, settings), lineDots);
    QStringList texts;
    for (const test::DecodedLine& l : printed) {
      texts << l.text;
      EXPECT_FALSE(l.carried) << l.text.toStdString();
      EXPECT_LE(l.inkEnd, lineDots) << l.text.toStdString();
    }
    const QStringList& header = wide ? header80 : header58;
    EXPECT_EQ(texts.mid(texts.indexOf(header.first()), header.size()), header);
    // The total row is the anchor: the amount in words must start on the very next line. An empty
    // currency code gives the rupee label.
    const qsizetype total = texts.indexOf(QStringLiteral("TOTAL AMOUNT | ") + Generator::fullAmount({}, c.total));
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.mid(total + 1, c.words.size()), c.words);
    // Finding the rule straight after the words proves that they took no more lines than expected.
    EXPECT_EQ(texts.value(total + 1 + c.words.size()), QString(wide ? 48 : 32, QLatin1Char('=')));
    // Each summary value on its label's line, ending at the summary edge.
    const std::pair<const char*, double> summary[] = {{"Sub Total", c.total}, {"Taxable Amount", c.total}, {"CGST", 0}, {"SGST", 0}};
    for (const auto& [label, value] : summary) {
      const auto it = std::find_if(printed.begin(), printed.end(),
                                   [&](const test::DecodedLine& l) { return l.text.startsWith(QLatin1String(label)); });
      ASSERT_NE(it, printed.end()) << label;
      EXPECT_TRUE(it->text.endsWith(QStringLiteral("| ") + Generator::fullAmount({}, value))) << it->text.toStdString();
      // Both edges lie 6 dots inside the paper: 576 - 6 = 570 and 384 - 6 = 378.
      EXPECT_EQ(it->inkEnd, wide ? 570 : 378) << label;
    }
    // The preview shows the same lines.
    EXPECT_EQ(Generator::amountInWordsLines(c.total, settings), c.words);
    // Name and address are broken separately and then joined, so the address starts on a new line
    // even when the name's last line has room.
    EXPECT_EQ(Generator::headerLines(business.businessName, settings) + Generator::headerLines(place, settings), header);
  }
}

TEST_F(ThermalReceiptGeneratorTest, CopiesAreFramedAndClamped) {
  // Pairs of copies asked for and copies printed: 0 is raised to 1 and 11 is lowered to 10.
  for (const auto& [asked, printed] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{0, 1}, std::pair{11, 10}}) {
    ThermalReceiptPrintSettings settings;
    settings.copies = asked;
    const QByteArray bytes = build(fixtureBill(), fixtureBusiness(), settings);
    const QStringList lines = test::decodedTexts(bytes);
    // Each copy is a complete receipt with its own initialisation and cut, so counting these
    // counts the copies.
    EXPECT_EQ(lines.count(QStringLiteral("[init]")), printed) << asked;
    EXPECT_EQ(lines.count(QStringLiteral("[cut]")), printed) << asked;
    EXPECT_TRUE(bytes.startsWith(hex("1B40")));
    EXPECT_TRUE(bytes.endsWith(hex("1B6402") + "\n\n\n\n\n" + hex("1D5631")));
    // A single copy carries no "Copy 1" label. Running k up to 10 also catches labels beyond the
    // number printed.
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(lines.contains(QStringLiteral("Copy %1").arg(k)), printed >= 2 && k <= printed) << asked << " " << k;
  }
}

TEST_F(ThermalReceiptGeneratorTest, OptionalLinesFollowTheBill) {
  Bill empty = fixtureBill();
  empty.items.clear();
  empty.customerName.reset();
  empty.invoiceNumber.reset();
  // Without a business profile the receipt still prints, under a placeholder store name.
  QStringList lines = test::decodedTexts(build(empty, std::nullopt));
  EXPECT_TRUE(lines.contains(QStringLiteral("No items added.")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Your Store")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Bill To: Walk-in Customer")));
  EXPECT_TRUE(lines.contains(QStringLiteral("#DRAFT")));
  EXPECT_TRUE(lines.contains(QStringLiteral("(Zero Rupees Only)")));
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Discount")));
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("CGST")));

  Bill gst = fixtureBill();
  gst.billType = QStringLiteral("gst");
  // 18% of 1008.06 is 181.4508, rounded to 181.45. Half of that is 90.725, so one part is 90.73
  // and the other 90.72; rounding both up would make the parts exceed the tax by 0.01.
  gst.items = {line("Oil", 1, 1008.06, 18)};  // tax 181.45: CGST 90.73, SGST 90.72
  gst.items[0].discount = 0;
  gst.paidAmount = 500;
  gst.paymentMode = QStringLiteral("upi");
  // The notes carry a metadata block after the marker. Its charge prints as "Extra Charges", and
  // its invoice date replaces the day of creation while the printed time stays that of createdAt.
  gst.notes = QStringLiteral("Thanks\n\n===METADATA===\n{\"charges\":[{\"name\":\"Delivery\",\"amount\":50.0}],"
                             "\"dueDate\":null,\"invoiceDate\":\"2026-03-01T00:00:00.000\",\"invoiceNumber\":null,"
                             "\"selectedCustomerGstIn\":null}");
  // 50.49 - 50.00 leaves the 0.49 printed as round-off. The total is 1008.06 + 181.45 + 50.49 =
  // 1240.00, so 740.00 is due after the 500 paid.
  gst.roundOff = 50.49;  // the stored round-off includes the 50.00 of charges
  BusinessProfile business = fixtureBusiness();
  // The surrounding spaces must not reach the receipt.
  business.gstNumber = QStringLiteral(" 23ABCDE1234F1Z5 ");
  lines = test::decodedTexts(build(gst, business));
  const Bill recalculated = gst.recalculated();
  ASSERT_DOUBLE_EQ(recalculated.totalTax, 181.45);
  EXPECT_TRUE(lines.contains(QStringLiteral("GSTIN: 23ABCDE1234F1Z5")));
  // Summary labels are padded to 14 characters, the length of "Taxable Amount", so the spaces in
  // these strings count.
  EXPECT_TRUE(lines.contains(QStringLiteral("CGST           | Rs. 90.73")));
  EXPECT_TRUE(lines.contains(QStringLiteral("SGST           | Rs. 90.72")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Extra Charges  | Rs. 50.00")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Round Off      | Rs. 0.49")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Payment Method: UPI")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Paid | Rs. 500.00")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Due | Rs. 740.00")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Date: 01 Mar 2026 | Time: 02:30 pm")));

  Bill discounted = fixtureBill();
  discounted.items[0].discount = 10;
  BusinessProfile dollars = fixtureBusiness();
  dollars.currencyCode = QStringLiteral("USD");
  dollars.upiId = QStringLiteral("shop@upi");
  lines = test::decodedTexts(build(discounted, dollars));
  EXPECT_TRUE(lines.contains(QStringLiteral("Amounts in $")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Discount       | - $10.00")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TOTAL AMOUNT | $90.00")));
  // A UPI link asks for rupees: a dollar business prints no QR code.
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("[image")));
}

TEST_F(ThermalReceiptGeneratorTest, TheQrCodeAsksForWhatIsDue) {
  BusinessProfile business = fixtureBusiness();
  business.upiId = QStringLiteral("sharma@okaxis");
  Bill bill = fixtureBill();
  bill.paidAmount = 40;
  // qrData gets the recalculated bill, because the fixture has no totals and the amount due is
  // worked out from them: 100 - 40 = 60.
  const Bill recalculated = bill.recalculated();
  const std::optional<QString> link = Generator::qrData(recalculated, business);
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->contains(QStringLiteral("am=60.00")));
  EXPECT_TRUE(link->contains(QStringLiteral("cu=INR")));
  QStringList lines = test::decodedTexts(build(bill, business));
  EXPECT_TRUE(lines.contains(QStringLiteral("[image 256x256]")));

  ThermalReceiptPrintSettings noQr;
  noQr.showQrCode = false;
  EXPECT_FALSE(test::decodedTexts(build(bill, business, noQr)).contains(QStringLiteral("[image 256x256]")));

  // An id without "@" counts as no id at all: neither a code nor a "UPI:" line is printed.
  business.upiId = QStringLiteral("no-at-sign");
  lines = test::decodedTexts(build(bill, business));
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("[image")));
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("UPI:")));

  // Without a UPI id on the profile the stored link is printed.
  business.upiId.clear();
  Bill withStoredLink = recalculated;
  withStoredLink.qrPaymentData = QStringLiteral("upi://pay?pa=old@upi");
  // The stored link comes back unchanged, without an amount being added.
  EXPECT_EQ(Generator::qrData(withStoredLink, business), withStoredLink.qrPaymentData);
  ThermalReceiptPrintSettings wide;
  wide.paperSize = QStringLiteral("80mm");
  EXPECT_TRUE(test::decodedTexts(build(withStoredLink, business, wide)).contains(QStringLiteral("[image 320x320]")));

  // A payload too large for the QR image prints the UPI id instead.
  bill.qrPaymentData = QString(3000, QLatin1Char('x'));
  // A QR code at level M holds at most 2331 bytes, so 3000 characters fit no version.
  lines = test::decodedTexts(build(bill, business));
  EXPECT_TRUE(lines.contains(QStringLiteral("UPI: ")));
}

TEST(ThermalReceiptQrTest, ModulesAreCentredWithAQuietZone) {
  // 100 bytes need version 6 at level M: 41 modules. 256 / 49 gives 5 pixels a module and an
  // offset of (256 - 245) / 2 + 20 = 25.
  ThermalReceiptPrintSettings settings;
  // The 49 in the sum above is 41 modules plus a quiet zone of 4 on each side, and the 20 is those
  // 4 modules at 5 pixels.
  const QImage image = Generator::buildQrImage(QString(100, QLatin1Char('a')), settings);
  ASSERT_EQ(image.size(), QSize(256, 256));
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  EXPECT_FALSE(dark(24, 24));
  EXPECT_TRUE(dark(25, 25));         // the finder pattern's corner
  // Pixel 59 is the last one of the finder's seventh module, so this and the next check pin the
  // module size to 5 exactly.
  EXPECT_TRUE(dark(25 + 6 * 5 + 4, 25));
  EXPECT_FALSE(dark(25 + 7 * 5, 25));  // the separator after the 7-module finder
  // The last pixel of module 41 across and of the first row down: 25 + 204 = 229. One pixel
  // further right, at 230, the quiet zone begins.
  EXPECT_TRUE(dark(25 + 40 * 5 + 4, 25 + 4));
  EXPECT_FALSE(dark(25 + 41 * 5, 25));

  settings.paperSize = QStringLiteral("80mm");
  const QImage wide = Generator::buildQrImage(QString(100, QLatin1Char('a')), settings);
  EXPECT_FALSE(qGray(wide.pixel(36, 36)) < 128);
  EXPECT_TRUE(qGray(wide.pixel(37, 37)) < 128);  // 320 / 49 = 6; (320 - 294) / 2 + 24 = 37
}

TEST(ThermalReceiptTextTest, AmountsAndLabels) {
  // Table amounts drop the decimals when they are whole after rounding, so 249.9995 prints as 250.
  // On 58mm paper 1234567.5 also loses its commas. The table groups by thousands, while fullAmount
  // groups rupees the Indian way, as in 1,23,456.00.
  EXPECT_EQ(Generator::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 1234.5), QStringLiteral("1,234.50"));
  EXPECT_EQ(Generator::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 250), QStringLiteral("250"));
  EXPECT_EQ(Generator::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 249.9995), QStringLiteral("250"));
  EXPECT_EQ(Generator::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 1234567.5), QStringLiteral("1234567.50"));
  EXPECT_EQ(Generator::tableAmount(QStringLiteral("INR"), QStringLiteral("80mm"), 123456.5), QStringLiteral("123,456.50"));
  EXPECT_EQ(Generator::fullAmount(QStringLiteral("INR"), 123456), QStringLiteral("Rs. 1,23,456.00"));
  EXPECT_EQ(Generator::fullAmount(QStringLiteral("usd"), 1234.5), QStringLiteral("$1,234.50"));
  EXPECT_EQ(Generator::fullAmount(QString(), -5), QStringLiteral("Rs. -5.00"));

  EXPECT_EQ(PaymentModes::label(QString()), QStringLiteral("Cash"));
  EXPECT_EQ(PaymentModes::label(QStringLiteral("bank_TRANSFER")), QStringLiteral("Bank Transfer"));
  EXPECT_EQ(PaymentModes::label(QStringLiteral("upi")), QStringLiteral("UPI"));
  // The rupee sign and the Devanagari word are removed and the bullet becomes a hyphen. Outer
  // spaces are trimmed but inner ones are kept, which leaves two before the x.
  EXPECT_EQ(Generator::clean(QString::fromUtf8(" ₹ 5 • चावल x ")), QStringLiteral("5 -  x"));
  // A currency without a label of its own falls back to the rupee label.
  EXPECT_EQ(Generator::printerCurrencyLabel(QStringLiteral("EUR")), QStringLiteral("Rs."));
}

// A dark 200 x 100 block with a light centre, on a transparent 400 x 200 canvas. The margins
// should be trimmed away, but the light centre is part of the logo and must stay.
QImage logoWithMargins() {
  QImage image(400, 200, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(QRect(100, 50, 200, 100), QColor(20, 20, 20));
  painter.fillRect(QRect(150, 75, 100, 50), QColor(250, 250, 250));
  return image;
}

TEST(ThermalReceiptLogoTest, TheLogoIsTrimmedSizedAndMadeBlackAndWhite) {
  const QImage trimmed = Generator::trimLogoPadding(logoWithMargins());
  EXPECT_EQ(trimmed.size(), QSize(200, 100));
  QImage blank(10, 10, QImage::Format_RGB32);
  blank.fill(Qt::white);
  // An image that is blank throughout has nothing to trim to, so it keeps its size instead of
  // shrinking to nothing.
  EXPECT_EQ(Generator::trimLogoPadding(blank).size(), QSize(10, 10));

  ThermalReceiptPrintSettings settings;
  const std::optional<QImage> narrow = Generator::prepareLogo(logoWithMargins(), settings);
  ASSERT_TRUE(narrow);
  // The trimmed 200 x 100 logo is scaled by 0.96, keeping its 2:1 shape. The two pixels checked
  // next lie in the dark frame and in the light centre.
  EXPECT_EQ(narrow->size(), QSize(192, 96));
  EXPECT_EQ(narrow->pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(narrow->pixel(96, 48), qRgb(255, 255, 255));

  // Tall logos are held to the height limit; the width stays a whole number of bytes.
  QImage tall(100, 300, QImage::Format_RGB32);
  tall.fill(Qt::black);
  settings.paperSize = QStringLiteral("80mm");
  const std::optional<QImage> wide = Generator::prepareLogo(tall, settings);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width() % 8, 0);
  EXPECT_LE(wide->height(), 160);
  // Scaling 300 down to 160 makes the width about 53, and the next lower multiple of 8 is 48.
  EXPECT_EQ(wide->width(), 48);
}

// Stands in for the network: it records each address asked for and answers at once with the bytes
// set by the test, or waits on a completer when hang is set.
class FakeImageCache : public NetworkImageCache {
 public:
  QCoro::Task<std::optional<QByteArray>> fetch(QUrl url) override {
    urls.push_back(url);
    if (hang) {
      Completer<std::optional<QByteArray>> never = pending;
      std::optional<QByteArray> late = co_await never;
      co_return late;
    }
    co_return bytes;
  }
  std::vector<QUrl> urls;
  std::optional<QByteArray> bytes;
  bool hang = false;
  // No test completes this, so a hanging fetch can end just by the generator's own timeout.
  Completer<std::optional<QByteArray>> pending;
};

TEST_F(ThermalReceiptGeneratorTest, TheLogoComesThroughTheImageCacheOncePerJob) {
  auto cache = std::make_shared<FakeImageCache>();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  logoWithMargins().save(&buffer, "PNG");
  cache->bytes = buffer.data();
  Generator generator(cache, &clock_);
  BusinessProfile business = fixtureBusiness();
  business.logoUrl = QStringLiteral(" https://example.com/logo.png ");
  ThermalReceiptPrintSettings settings;
  settings.copies = 2;
  // With the QR code off, any image in the decoded lines has to be the logo.
  settings.showQrCode = false;
  auto job = probe(generator.buildInvoiceReceipt(fixtureBill(), business, settings));
  const QStringList lines = test::decodedTexts(job.value());
  // Two copies show the logo twice although the cache was asked once: the image is fetched for the
  // job, not for each copy.
  EXPECT_EQ(lines.count(QStringLiteral("[image 192x96]")), 2);
  ASSERT_EQ(cache->urls.size(), 1u);
  EXPECT_EQ(cache->urls[0], QUrl(QStringLiteral("https://example.com/logo.png")));

  // Bytes that don't decode as an image cost the receipt its logo, but the job still completes.
  cache->bytes = QByteArray("not an image");
  EXPECT_FALSE(test::decodedTexts(probe(generator.buildInvoiceReceipt(fixtureBill(), business, settings)).value())
                   .join(QLatin1Char('\n'))
                   .contains(QStringLiteral("[image")));

  // A fetch that does not answer in 10 seconds prints the receipt without the logo.
  cache->hang = true;
  auto slow = probe(generator.buildInvoiceReceipt(fixtureBill(), business, settings));
  // One millisecond short of the limit the job must still be waiting; the next step reaches
  // exactly 10 seconds.
  clock_.advance(9'999ms);
  EXPECT_FALSE(slow.isDone());
  clock_.advance(1ms);
  ASSERT_TRUE(slow.isDone());
  EXPECT_FALSE(test::decodedTexts(slow.value()).join(QLatin1Char('\n')).contains(QStringLiteral("[image")));
}

TEST_F(ThermalReceiptGeneratorTest, TheTestReceipt) {
  // 09:00 UTC prints as 02:30 pm in the fixture's time zone. The test receipt takes its time from
  // the clock, as there is no bill to supply one.
  clock_.advanceTo(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
  // The rupee sign in the printer name can't be printed, so the name should come out cleaned as
  // "POS-58".
  const QByteArray bytes = probe(generator_.buildTestReceipt(QString::fromUtf8("POS-58 ₹"))).value();
  EXPECT_TRUE(bytes.startsWith(hex("1B40") + hex("1B4501 1D2111 1B6101") + "ZORVIKAVRO\n"));
  const QStringList lines = test::decodedTexts(bytes);
  EXPECT_TRUE(lines.contains(QStringLiteral("Bluetooth Thermal Test")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Printer | POS-58")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Paper | 58mm")));
  // The time is wider than its half of the line: it goes on on the next line.
  const qsizetype time = lines.indexOf(QStringLiteral("Time | 05 Mar 2026"));
  ASSERT_GE(time, 0);
  EXPECT_EQ(lines.value(time + 1), QStringLiteral("02:30 pm"));
  // Broken between words into lines of 32 characters.
  const qsizetype sentence = lines.indexOf(QStringLiteral("If you can read this, Bluetooth"));
  ASSERT_GE(sentence, 0);
  // The first line is 31 characters long, and " printing" would take it to 40.
  EXPECT_EQ(lines.value(sentence + 1), QStringLiteral("printing is working."));
  EXPECT_TRUE(bytes.endsWith(hex("1B6402") + "\n\n\n\n\n" + hex("1D5631")));
}

}  // namespace
}  // namespace zk
