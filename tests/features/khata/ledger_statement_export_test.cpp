/*
 * Renders ledger statements for a made-up customer and reads the text and page sizes back out of
 * the PDF, so the checks fall on what a reader would see. The fixture pins the time zone and the
 * moment of generation, which makes dates and file names exact. Rendering takes its currency from
 * the active code in CurrencyUtils, state shared by the tests, so the fixture puts it back to INR
 * after each one. The last test takes the longer path through exportPdf and looks at the files on
 * disk, with a virtual clock supplying the time.
 */
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "core/utils/currency_utils.h"
#include "features/khata/data/services/ledger_statement_export_service.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "support/pdf_tools.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The padded phone and the blank city are deliberate: the phone must still print, and the city
// must drop out of the address line without leaving an empty part between commas.
Customer statementCustomer(const QString& name) {
  Customer c;
  c.customerId = "c1";
  c.businessId = "b1";
  c.name = name;
  c.phone = " 9876543210 ";
  c.address = "4 MG Road";
  c.city = "  ";
  c.state = "Maharashtra";
  c.pincode = "411001";
  c.dueAmount = 1500.5;
  c.overdueAmount = 200;
  return c;
}

// The one amount fills two neighbouring fields of the transaction, and each entry belongs to
// customer c1.
LedgerTransaction entry(const QString& id, const QString& type, double amount, const DateTime& at,
                        const QString& title = "Entry") {
  return LedgerTransaction{id, "c1", title, "", type, amount, amount, at};
}

class LedgerStatementTest : public test::TempDirTest {
 protected:
  void TearDown() override { CurrencyUtils::setActiveCurrencyCode("INR"); }
  // Declared before the generated time, since members are built in order and that local time has
  // to be read in this zone.
  test::ScopedTimeZone zone{"Asia/Kolkata"};
  const QDateTime generated{QDate(2025, 3, 6), QTime(14, 5, 9)};
};

TEST_F(LedgerStatementTest, TheSummaryAndTheEntriesInRupees) {
  // 20:30 UTC plus 5:30 is 02:00 on the 6th, so a date printed in UTC would show 05/03/2025.
  const DateTime t = DateTime::utc(2025, 3, 5, 20, 30);  // 6 March in India
  // Given out of order and only a microsecond apart: c is two before b, and a is one before it.
  // Sorting on anything coarser than microseconds could leave them as they stand.
  const std::vector<LedgerTransaction> entries{
      entry("b", "payment", 500, t, "Payment Received"), entry("a", "sale", 1200.25, t.addMicroseconds(-1),
                                                               "Goods Added"),
      entry("c", "opening", 1000, t.addMicroseconds(-2), "Opening Balance"), entry("d", "refund", 50, t, "Refund"),
      // A deleted invoice's reversal is named as such and is no payment.
      entry("e", "reversal", 70, t, "Invoice Deleted")};
  const QByteArray pdf = LedgerStatementExportService::render(statementCustomer("Asha Stores"), entries, generated);
  EXPECT_TRUE(test::qpdfCheckPasses(pdf));
  const QString text = test::pdfText(pdf);
  // The balance is the customer's due plus overdue, 1500.50 + 200 = 1,700.50, a figure that no
  // entry carries.
  for (const char* expected : {"ZorviKavro Ledger Statement", "Generated: 06/03/2025 14:05", "Asha Stores",
                               "9876543210", "4 MG Road, Maharashtra, 411001", "Total added", "Rs. 1,200.25",
                               "Total paid", "Rs. 500.00", "Current balance", "Rs. 1,700.50", "06/03/2025", "Opening",
                               "refund", "Reversal"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("₹")));
  // Oldest first.
  EXPECT_LT(text.indexOf("Opening Balance"), text.indexOf("Goods Added"));
  EXPECT_LT(text.indexOf("Goods Added"), text.indexOf("Payment Received"));
}

TEST_F(LedgerStatementTest, AnEmptyStatementAndDollars) {
  CurrencyUtils::setActiveCurrencyCode("USD");
  Customer c = statementCustomer("Acme");
  c.phone = " ";
  // With the city already blank, clearing these three leaves no part of the address to print.
  c.address.reset();
  c.state.reset();
  c.pincode.reset();
  const QByteArray pdf = LedgerStatementExportService::render(c, {}, generated);
  EXPECT_EQ(test::pdfPageSizes(pdf).size(), 1u);
  const QString text = test::pdfText(pdf);
  EXPECT_TRUE(text.contains("No ledger transactions found."));
  EXPECT_TRUE(text.contains("Not provided"));
  // Totals over no entries are zero, while the balance still comes from the customer.
  EXPECT_TRUE(text.contains("$0.00"));
  EXPECT_TRUE(text.contains("$1,700.50"));
  EXPECT_FALSE(text.contains("Rs."));
}

TEST_F(LedgerStatementTest, ALongLedgerRepeatsItsHeadingOnEveryPage) {
  std::vector<LedgerTransaction> entries;
  // Entries stand one hour apart. The last offset is 119 × 3,600,000,000 microseconds, far beyond
  // 32 bits.
  for (int i = 0; i < 120; ++i)
    entries.push_back(entry(QStringLiteral("e%1").arg(i), i % 2 ? "sale" : "payment", 10 + i,
                            DateTime::utc(2025, 1, 1).addMicroseconds(i * 3'600'000'000LL)));
  const QByteArray pdf = LedgerStatementExportService::render(statementCustomer("श्री गणेश किराना"), entries, generated);
  const auto pages = test::pdfPageSizes(pdf);
  // Fatal on failure, because the lines below index the first page and read the second.
  ASSERT_GE(pages.size(), 2u);
  // A4 in points, with half a point allowed for rounding.
  EXPECT_NEAR(pages[0].width(), 595.28, 0.5);
  EXPECT_NEAR(pages[0].height(), 841.89, 0.5);
  EXPECT_TRUE(test::pdfText(pdf, 2).contains("Particulars"));
  // The text layer keeps the words (the conjunct of "श्री" reads back as its shaped glyphs).
  EXPECT_TRUE(test::pdfText(pdf, 1).contains(QStringLiteral("गणेश"))) << test::pdfText(pdf, 1).toStdString();
}

TEST_F(LedgerStatementTest, FileNamesAreSafeAndStamped) {
  // Each replaced unit gives its own underscore and runs are not merged: "Shop 😀" gets one for the
  // space and two for the surrogate pair.
  const std::pair<QString, QString> cases[] = {
      {"Asha Stores", "Asha_Stores"},
      {"  ", "Customer"},
      {"A.B_c-d", "A.B_c-d"},
      {"श्री", "____"},                     // four UTF-16 units
      {QStringLiteral("Shop 😀"), "Shop___"},  // a character outside the basic plane counts twice
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(LedgerStatementExportService::safeName(name), safe) << name.toStdString();
  EXPECT_EQ(LedgerStatementExportService::fileName(statementCustomer("Asha Stores"), generated),
            "ZorviKavro_Statement_Asha_Stores_20250306_140509.pdf");
}

TEST_F(LedgerStatementTest, TwoExportsInDifferentSecondsGiveTwoFilesInStatements) {
  // 08:35:09 UTC is 14:05:09 in India, which is the time expected in the file name.
  VirtualClock clock(QDateTime(QDate(2025, 3, 6), QTime(8, 35, 9), Qt::UTC));
  ScopedClockOverride useClock(clock);
  LedgerStatementExportService service(std::make_shared<AppDownloadService>(file("downloads"), file("docs")));
  const QString first = blockingWait(service.exportPdf(statementCustomer("Asha"), {}));
  // The name is stamped to the second, so one second is the smallest step that gives the second
  // export a name of its own.
  clock.advance(std::chrono::seconds(1));
  const QString second = blockingWait(service.exportPdf(statementCustomer("Asha"), {}));
  EXPECT_NE(first, second);
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo::exists(second));
  EXPECT_EQ(QFileInfo(first).dir().dirName(), "Statements");
  EXPECT_EQ(QFileInfo(first).fileName(), "ZorviKavro_Statement_Asha_20250306_140509.pdf");
}

}  // namespace
}  // namespace zk
