/*
 * Checks the text and rounding rules behind an invoice PDF: splitting notes from their metadata,
 * sharing out tax, and wording money, dates, parties and receipt lines. The tests call static
 * functions on values built in place and compare exact results, so no page is drawn. Metadata
 * cases are put together by notesWith, and items come from the billLine fixture. The tests depend
 * on no order and share no data; the formatter test alone fixes the time zone, for its own
 * duration.
 */
#include <gtest/gtest.h>

#include "core/constants/payment_modes.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_gst_summary.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_metadata_parser.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "features/billing/data/services/pdf/templates/thermal_58mm_pdf_template.h"
#include "invoice_pdf_fixtures.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::billLine;

// Builds notes in their stored form: the note, a blank line, the marker on its own line, then the
// JSON. With no note the text starts at the marker.
std::optional<QString> notesWith(const QString& json, const QString& note = QString()) {
  return (note.isEmpty() ? QString() : note + QStringLiteral("\n\n")) + QStringLiteral("===METADATA===\n") + json;
}

TEST(InvoicePdfMetadataParser, SplitsTheVisibleNoteFromTheDetailsBlock) {
  // Without a marker the whole text is the note, trimmed at both ends.
  const auto plain = InvoicePdfMetadataParser::parse(QStringLiteral("  Deliver by noon  "));
  EXPECT_EQ(plain.note, QStringLiteral("Deliver by noon"));
  EXPECT_FALSE(plain.rawJson.has_value());
  EXPECT_TRUE(plain.charges.empty());

  // QString treats null and empty as equal, so these two checks ask only that no visible text
  // comes back.
  EXPECT_EQ(InvoicePdfMetadataParser::parse(std::nullopt).note, QString());
  EXPECT_EQ(InvoicePdfMetadataParser::parse(notesWith(QStringLiteral("{}"))).note, QString());

  // Text that is not JSON is still handed back in rawJson, while values stays empty and the note
  // is unaffected.
  const auto broken = InvoicePdfMetadataParser::parse(notesWith(QStringLiteral("not json"), QStringLiteral("Hello")));
  EXPECT_EQ(broken.note, QStringLiteral("Hello"));
  EXPECT_EQ(broken.rawJson, QStringLiteral("not json"));
  EXPECT_TRUE(broken.values.isEmpty());

  // A second marker inside the block makes it unreadable; the note survives.
  const auto twice = InvoicePdfMetadataParser::parse(
      notesWith(QStringLiteral("{\"a\":1}\n===METADATA===\n{}"), QStringLiteral("Note")));
  EXPECT_EQ(twice.note, QStringLiteral("Note"));
  EXPECT_TRUE(twice.values.isEmpty());

  // One block covers several rules: the invoice number is trimmed, and a blank customerGstin
  // counts as missing, so selectedCustomerGstIn is used in its place.
  const auto full = InvoicePdfMetadataParser::parse(notesWith(
      QStringLiteral(R"({"charges":[],"dueDate":"2025-01-15T00:00:00.000","invoiceDate":"2025-01-05T10:00:00.000Z",)"
                     R"("invoiceNumber":" ZK-9 ","customerGstin":"  ","selectedCustomerGstIn":"27ABCDE1234F1Z5","orderId":7})")));
  EXPECT_EQ(full.invoiceNumber, QStringLiteral("ZK-9"));
  EXPECT_EQ(full.customerGstin, QStringLiteral("27ABCDE1234F1Z5"));
  // The lines below dereference both dates, so the test has to stop here if either is missing.
  ASSERT_TRUE(full.dueDate && full.invoiceDate);
  // The due date has no zone mark and is read as local time; the invoice date ends in Z and is
  // read as UTC.
  EXPECT_FALSE(full.dueDate->isUtc());
  EXPECT_EQ(*full.invoiceDate, DateTime::utc(2025, 1, 5, 10));
  EXPECT_EQ(full.values.value(QStringLiteral("orderId")).toInt(), 7);
}

// An empty expected list means that each charge in the JSON is dropped.
struct ChargeCase {
  const char* json;
  std::vector<std::pair<QString, double>> expected;  // label, amount, in order
};

TEST(InvoicePdfMetadataParser, ReadsChargeLinesFromEveryKnownKey) {
  // Amounts may be numbers or text and are rounded to two decimals, so "40.456" gives 40.46.
  // Charges with a zero or unreadable amount or a blank name are dropped. A label beats a name,
  // and the extraCharges list beats charges unless it is null. A zero deliveryCharge gives way to
  // deliveryChargeAmount.
  const ChargeCase cases[] = {
      {R"({"charges":[{"name":"Delivery","amount":"40.456"}]})", {{QStringLiteral("Delivery"), 40.46}}},
      {R"({"charges":[{"name":"Delivery","amount":0},{"name":"X","amount":"abc"},{"name":" ","amount":5}]})", {}},
      {R"({"charges":[{"label":"Packing","name":"Delivery","amount":5}]})", {{QStringLiteral("Packing"), 5}}},
      {R"({"extraCharges":[{"name":"A","amount":1}],"charges":[{"name":"B","amount":2}]})", {{QStringLiteral("A"), 1}}},
      {R"({"extraCharges":null,"charges":[{"name":"B","amount":2}]})", {{QStringLiteral("B"), 2}}},
      {R"({"deliveryCharge":0,"deliveryChargeAmount":25})", {{QStringLiteral("Delivery Charge"), 25}}},
      {R"({"otherCharges":10,"otherChargeName":"Loading"})", {{QStringLiteral("Loading"), 10}}},
      {R"({"otherCharge":"7.5"})", {{QStringLiteral("Other Charge"), 7.5}}},
      // List charges number 0 and 1, the packing charge 2; sortOrder 5 sorts after it.
      {R"({"charges":[{"name":"L0","amount":1},{"name":"L5","amount":1,"sortOrder":"5"},{"name":"L1","amount":1}],"packingCharge":3})",
       {{QStringLiteral("L0"), 1}, {QStringLiteral("L1"), 1}, {QStringLiteral("Packing Charge"), 3}, {QStringLiteral("L5"), 1}}},
  };
  for (const auto& c : cases) {
    const auto parsed = InvoicePdfMetadataParser::parse(notesWith(QString::fromUtf8(c.json)));
    // Plain pairs let one comparison cover labels, amounts and order together, and the JSON
    // printed on failure tells which case broke.
    std::vector<std::pair<QString, double>> got;
    for (const auto& line : parsed.charges) got.emplace_back(line.label, line.amount);
    EXPECT_EQ(got, c.expected) << c.json;
  }
}

TEST(InvoicePdfGstSummary, HalvesTheTaxWithoutAddingAPaisaAndGroupsByRate) {
  // The two 18% lines merge into 150 taxable with 27 tax. The 12% line is 3 x 33.33 = 99.99, less
  // 5, which gives 94.99. The 0% line forms no group, so five items leave three groups, sorted by
  // rising rate.
  Bill bill;
  bill.billType = QStringLiteral("gst");
  bill.items = {billLine(QStringLiteral("A"), 1, 100, 18), billLine(QStringLiteral("B"), 1, 100, 5),
                billLine(QStringLiteral("C"), 1, 50, 18), billLine(QStringLiteral("D"), 3, 33.33, 12, 5),
                billLine(QStringLiteral("E"), 1, 70, 0)};
  // The check of the two halves against totalTax needs this total filled in first.
  bill = bill.recalculated();
  const auto summary = InvoicePdfGstSummary::fromBill(bill, true);
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(summary.lines.size(), 3u);
  EXPECT_EQ(summary.lines[0].rate, 5);
  EXPECT_EQ(summary.lines[1].rate, 12);
  EXPECT_EQ(summary.lines[1].taxableAmount, 94.99);
  EXPECT_EQ(summary.lines[2].rate, 18);
  EXPECT_EQ(summary.lines[2].taxableAmount, 150);
  EXPECT_EQ(summary.lines[2].totalTax, 27);
  // Adding two doubles may differ from the total in the last bit, so this comparison allows for
  // that.
  EXPECT_DOUBLE_EQ(summary.cgst + summary.sgst, bill.totalTax);

  // The gross of a line is rounded before its discount comes off: 3 x 33.333 is 100.00, less 5.
  Bill unrounded;
  unrounded.billType = QStringLiteral("gst");
  unrounded.items = {billLine(QStringLiteral("D"), 3, 33.333, 12, 5)};
  EXPECT_EQ(InvoicePdfGstSummary::fromBill(unrounded, true).lines.at(0).taxableAmount, 95);

  // Half of 181.45 is 90.725. The first half rounds up to 90.73 and the second takes the
  // remainder, 90.72; rounding both up would add a paisa. The bill has no items and is not
  // recalculated, so the halves must come from totalTax itself.
  Bill odd;
  odd.billType = QStringLiteral("gst");
  odd.totalTax = 181.45;
  const auto halves = InvoicePdfGstSummary::fromBill(odd, true);
  EXPECT_EQ(halves.cgst, 90.73);
  EXPECT_EQ(halves.sgst, 90.72);

  // Hiding the breakdown clears the amounts and lines, but the bill still counts as a GST bill.
  const auto hidden = InvoicePdfGstSummary::fromBill(bill, false);
  EXPECT_TRUE(hidden.isGstBill);
  EXPECT_EQ(hidden.cgst, 0);
  EXPECT_TRUE(hidden.lines.empty());
  // The copy keeps its items and tax, so the bill type alone decides the answer.
  Bill plain = bill;
  plain.billType = QStringLiteral("non_gst");
  EXPECT_FALSE(InvoicePdfGstSummary::fromBill(plain, true).isGstBill);
}

TEST(PdfInvoiceFormatters, FormatMoneyRatesQuantitiesDatesAndPhones) {
  // Dates are printed in local time, so the zone is fixed at UTC+5:30. That is why 20:00 UTC on 5
  // January is expected as 06/01/2025 below.
  test::ScopedTimeZone tz("Asia/Kolkata");
  using F = PdfInvoiceFormatters;
  // This format puts no separators between thousands, unlike indianNumber in the grid template. A
  // EUR amount gets the rupee sign, as INR does.
  EXPECT_EQ(F::formatCurrency(QStringLiteral("INR"), 1234567.891), QStringLiteral("₹ 1234567.89"));
  EXPECT_EQ(F::formatCurrency(QStringLiteral("USD"), 1234567.891), QStringLiteral("$ 1234567.89"));
  EXPECT_EQ(F::formatCurrency(QStringLiteral("EUR"), -5), QStringLiteral("₹ -5.00"));
  // Whole rates lose their decimals and others get exactly two, so 2.5 becomes 2.50%.
  EXPECT_EQ(F::formatPercentage(18), QStringLiteral("18%"));
  EXPECT_EQ(F::formatPercentage(0), QStringLiteral("0%"));
  EXPECT_EQ(F::formatPercentage(2.5), QStringLiteral("2.50%"));
  EXPECT_EQ(F::formatPercentage(12.345), QStringLiteral("12.35%"));
  EXPECT_EQ(F::formatQuantity(3, QStringLiteral(" kg ")), QStringLiteral("3 kg"));
  EXPECT_EQ(F::formatQuantity(3, QStringLiteral("  ")), QStringLiteral("3"));
  const DateTime fifth = DateTime::local(2025, 1, 5, 23, 0);
  EXPECT_EQ(F::formatDate(fifth, QStringLiteral("dd MMM yyyy")), QStringLiteral("05 Jan 2025"));
  EXPECT_EQ(F::formatDate(fifth, QStringLiteral("dd/MM/yyyy")), QStringLiteral("05/01/2025"));
  EXPECT_EQ(F::formatDate(fifth, QStringLiteral("MM/dd/yyyy")), QStringLiteral("01/05/2025"));
  EXPECT_EQ(F::formatDate(fifth, QStringLiteral("yyyy-MM-dd")), QStringLiteral("2025-01-05"));
  // A pattern outside the four above is printed as dd/MM/yyyy, hence slashes although dashes were
  // asked for.
  EXPECT_EQ(F::formatDate(fifth, QStringLiteral("dd-MM-yyyy")), QStringLiteral("05/01/2025"));
  EXPECT_EQ(F::formatDate(DateTime::utc(2025, 1, 5, 20, 0), QStringLiteral("dd/MM/yyyy")), QStringLiteral("06/01/2025"));
  // The +91 prefix goes on ten plain digits after trimming. A number that has a plus sign or an
  // inner space is left as it is.
  EXPECT_EQ(F::formatPhone(QStringLiteral(" 9876543210 ")), QStringLiteral("+91 9876543210"));
  EXPECT_EQ(F::formatPhone(QStringLiteral("+919876543210")), QStringLiteral("+919876543210"));
  EXPECT_EQ(F::formatPhone(QStringLiteral("98765 43210")), QStringLiteral("98765 43210"));
  EXPECT_EQ(F::formatPhone(std::nullopt), QString());

  // A blank invoice number is replaced by one made from the bill id. A finalized bill gets INV-, a
  // draft gets DRAFT- and the first eight characters of its id.
  Bill bill;
  bill.billId = QStringLiteral("abc");
  bill.invoiceNumber = QStringLiteral("  ");
  bill.status = QStringLiteral("finalized");
  EXPECT_EQ(PdfInvoiceLayout::invoiceNumber(bill), QStringLiteral("INV-abc"));
  bill.billId = QStringLiteral("a1b2c3d4e5f6");
  bill.status = QStringLiteral("draft");
  EXPECT_EQ(PdfInvoiceLayout::invoiceNumber(bill), QStringLiteral("DRAFT-a1b2c3d4"));
}

TEST(ModernGstProPdfTemplate, TextRulesOfTheGrid) {
  using T = ModernGstProPdfTemplate;
  // Indian grouping takes the last three digits, then pairs. Rounding comes before grouping, so
  // 999.999 becomes 1,000.00, and no comma may follow the minus sign, as -50 checks.
  const std::pair<double, const char*> numbers[] = {{1234567.5, "12,34,567.50"}, {1000, "1,000.00"}, {-1234, "-1,234.00"},
                                                    {12, "12.00"}, {99999999.99, "9,99,99,999.99"}, {999.999, "1,000.00"},
                                                    {-50, "-50.00"}};
  for (const auto& [amount, text] : numbers) EXPECT_EQ(T::indianNumber(amount), QString::fromLatin1(text)) << amount;

  // The first two digits of the buyer's GSTIN are the state code and outrank the seller's stated
  // state. The PAN is the ten characters after that code.
  InvoicePdfPartySnapshot buyer;
  buyer.address = QStringLiteral("14 MG Road");
  buyer.city = QStringLiteral("Pune");
  buyer.gstin = QStringLiteral("27ABCDE1234F1Z5");
  InvoicePdfPartySnapshot seller;
  seller.address = QStringLiteral("3 Park Street");
  seller.state = QStringLiteral("west bengal");
  EXPECT_EQ(T::placeOfSupply(buyer, seller), QStringLiteral("27-Maharashtra"));
  EXPECT_EQ(T::panFromGstin(buyer.gstin), QStringLiteral("ABCDE1234F"));
  buyer.gstin = QStringLiteral("99AAAAA0000A1Z5");
  EXPECT_EQ(T::placeOfSupply(buyer, seller), QStringLiteral("99-Centre Jurisdiction"));
  // Place of supply is a state, never a street: without a usable buyer GSTIN
  // it is the buyer's stated state, else the seller's.
  buyer.gstin = QStringLiteral("25ABCDE1234F1Z");
  // This GSTIN has 14 characters instead of 15, so its 25 is ignored and no PAN is taken from it.
  // The seller's lower-case state still finds its code and proper spelling.
  EXPECT_EQ(T::placeOfSupply(buyer, seller), QStringLiteral("19-West Bengal"));
  EXPECT_FALSE(T::panFromGstin(buyer.gstin).has_value());
  buyer.state = QStringLiteral("Karnataka");
  EXPECT_EQ(T::placeOfSupply(buyer, seller), QStringLiteral("29-Karnataka"));
  buyer.state.reset();
  // A state name without a known code is printed as written. Once the seller has a usable GSTIN,
  // its code is preferred to that name.
  seller.state = QStringLiteral("Bombay Presidency");
  EXPECT_EQ(T::placeOfSupply(buyer, seller), QStringLiteral("Bombay Presidency"));
  seller.gstin = QStringLiteral("36AAAAA0000A1Z5");
  EXPECT_EQ(T::placeOfSupply(buyer, seller), QStringLiteral("36-Telangana"));
  EXPECT_EQ(T::placeOfSupply({}, {}), QString());

  // Terms count calendar days, not full 24-hour spans: 5 January 18:00 to 20 January 09:00 is
  // under 15 days by the clock but reads Net 15 Days. A due date on the day of issue reads Due on
  // receipt.
  const DateTime issued = DateTime::local(2025, 1, 5, 18, 0);
  EXPECT_EQ(T::paymentTerms(issued, DateTime::local(2025, 1, 20, 9, 0)), QStringLiteral("Net 15 Days"));
  EXPECT_EQ(T::paymentTerms(issued, DateTime::local(2025, 1, 5, 23, 0)), QStringLiteral("Due on receipt"));
  EXPECT_EQ(T::paymentTerms(issued, std::nullopt), QString());

  // Initials come from the first and last words, skipping those between. A single word gives its
  // first two letters, or one if it has no more.
  EXPECT_EQ(T::initials(QStringLiteral("Green Valley Stores")), QStringLiteral("GS"));
  EXPECT_EQ(T::initials(QStringLiteral("Sunrise")), QStringLiteral("SU"));
  EXPECT_EQ(T::initials(QStringLiteral("x")), QStringLiteral("X"));
  EXPECT_EQ(T::initials(QStringLiteral("  ")), QString());

  // Lines at 0% are ignored when looking for a common rate; two different rates above zero give no
  // answer.
  EXPECT_EQ(T::singleGstRate({billLine(QStringLiteral("a"), 1, 1, 18), billLine(QStringLiteral("b"), 1, 1, 0)}), 18);
  EXPECT_FALSE(T::singleGstRate({billLine(QStringLiteral("a"), 1, 1, 5), billLine(QStringLiteral("b"), 1, 1, 12)}));
}

TEST(Thermal58mmPdfTemplate, ReceiptTextRules) {
  using T = Thermal58mmPdfTemplate;
  // A word longer than the width is cut: 40 characters at width 32 become 32 and 8.
  EXPECT_EQ(T::wrapText(QString(40, QLatin1Char('x')), 32), QString(32, QLatin1Char('x')) + QLatin1Char('\n') + QString(8, QLatin1Char('x')));
  // Runs of spaces count as one break, and "ab cd" needs five places, so it wraps at width 4.
  EXPECT_EQ(T::wrapText(QStringLiteral("ab  cd"), 4), QStringLiteral("ab\ncd"));
  EXPECT_EQ(T::wrapText(QStringLiteral("   "), 4), QString());
  // Table amounts drop paise that are zero. On 58mm paper the long 1234567.89 also loses its
  // commas, while 80mm keeps them in 1,234,567.
  EXPECT_EQ(T::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 1250), QStringLiteral("1,250"));
  EXPECT_EQ(T::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 1250.5), QStringLiteral("1,250.50"));
  EXPECT_EQ(T::tableAmount(QStringLiteral("INR"), QStringLiteral("58mm"), 1234567.89), QStringLiteral("1234567.89"));
  EXPECT_EQ(T::tableAmount(QStringLiteral("INR"), QStringLiteral("80mm"), 1234567), QStringLiteral("1,234,567"));
  // Rupees use Indian grouping and dollars group by thousands. The currency code is trimmed and
  // matched in either case.
  EXPECT_EQ(T::money(QStringLiteral("INR"), 123456.78), QStringLiteral("Rs. 1,23,456.78"));
  EXPECT_EQ(T::money(QStringLiteral(" usd "), 1250), QStringLiteral("$1,250.00"));
  EXPECT_EQ(T::money(QStringLiteral("INR"), -5), QStringLiteral("Rs. -5.00"));
  // Known codes match in either case, and a blank mode counts as cash.
  EXPECT_EQ(PaymentModes::label(QStringLiteral("bank_transfer")), QStringLiteral("Bank Transfer"));
  EXPECT_EQ(PaymentModes::label(QStringLiteral("upi")), QStringLiteral("UPI"));
  EXPECT_EQ(PaymentModes::label(QStringLiteral("UPI")), QStringLiteral("UPI"));
  EXPECT_EQ(PaymentModes::label(QStringLiteral(" ")), QStringLiteral("Cash"));
}

}  // namespace
}  // namespace zk
