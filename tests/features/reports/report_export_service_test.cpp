#include <QFile>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/services/app_cache_cleanup_service.h"
#include "core/utils/currency_utils.h"
#include "features/reports/presentation/utils/report_export_service.h"
#include "features/reports/reports_fixture.h"
#include "support/pdf_tools.h"

namespace zk::test {
namespace {

TEST(ReportExportTexts, MoneyNumbersAndMonths) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  struct MoneyCase {
    double amount;
    const char* text;
  } money[] = {{1234.5, "Rs. 1,234.50"}, {99'999, "Rs. 99,999.00"}, {99'999.5, "Rs. 0.99L"}, {100'000, "Rs. 1L"},
               {250'000, "Rs. 2.5L"},    {12'345'678, "Rs. 1.23Cr"}, {-1500, "-Rs. 1,500.00"}, {-250'000, "-Rs. 2.5L"}};
  for (const auto& c : money) EXPECT_EQ(ReportExportService::money(c.amount), QString::fromUtf8(c.text)) << c.amount;

  struct NumberCase {
    double value;
    const char* text;
  } numbers[] = {{999, "999"}, {-45, "-45"}, {0, "0"}, {12.99, "12"}, {1234, "1,234"}, {123456, "1,23,456"},
                 {1234567, "12,34,567"}, {123456789, "12,34,56,789"}, {-9876.5, "-9,876"}};
  for (const auto& c : numbers) EXPECT_EQ(ReportExportService::numberFormat(c.value), QString::fromUtf8(c.text));

  EXPECT_EQ(ReportExportService::prevMonthRangeText(QDate(2024, 3, 17)), "01 Feb - 29 Feb 2024");
  EXPECT_EQ(ReportExportService::prevMonthRangeText(QDate(2025, 1, 1)), "01 Dec - 31 Dec 2024");
  EXPECT_EQ(ReportExportService::formatTime(QDateTime(QDate(2025, 3, 5), QTime(0, 30))), "12:30 AM");
  EXPECT_EQ(ReportExportService::formatTime(QDateTime(QDate(2025, 3, 5), QTime(12, 5))), "12:05 PM");
  EXPECT_EQ(ReportExportService::fileName("ZorviKavro_Sales_Report_", QDateTime(QDate(2025, 3, 5), QTime(0, 30, 7))),
            "ZorviKavro_Sales_Report_20250305_003007.pdf");
  EXPECT_EQ(ReportExportService::paymentPageCount(8), 1);
  EXPECT_EQ(ReportExportService::paymentPageCount(9), 2);
  EXPECT_EQ(ReportExportService::paymentPageCount(26), 3);
}

TEST(ReportChartPainters, SectorDonutAndPaddedTrendGeometry) {
  // A full disc of one colour with a white hole: the centre is white, a point
  // at 0.5 R is white (hole 0.58 R), one at 0.8 R carries the colour.
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    ReportExportService::drawSectorDonut(p, QSizeF(100, 100), {{QColor(0x2563EB), 5}, {QColor(0x16A34A), -3}});
  }
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(50 + 35, 50), QColor(0x2563EB));  // 0.8 R to the right
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    ReportExportService::drawSectorDonut(p, QSizeF(100, 100), {{QColor(0x2563EB), 0}});
  }
  EXPECT_EQ(image.pixelColor(50 + 35, 50), QColor(0xE2E8F0));

  // One point sits at mid-width; a value at the top of the scale at 1/1.15 of the plot height.
  QImage trend(200, 120, QImage::Format_ARGB32);
  trend.fill(Qt::white);
  {
    QPainter p(&trend);
    ReportExportService::drawPaddedTrend(p, QSizeF(200, 120), {{{10.0}, QColor(0xDC2626)}});
  }
  const double W = 200 - 36, H = 120 - 20;
  const double x = 28 + 0.5 * W, y = 14 + (1 / 1.15) * H;
  EXPECT_EQ(trend.pixelColor(static_cast<int>(x), static_cast<int>(y)), QColor(0xDC2626));
}

class ReportExportTest : public TempDirTest {
 protected:
  ScopedTimeZone zone{"Asia/Kolkata"};
  const QDateTime at{QDate(2024, 3, 20), QTime(9, 5)};
  ReportFilter filter{DateTime::local(2024, 3, 1).toUtc(), DateTime::local(2024, 3, 15).toUtc(), "gst", "b1"};
  const ReportsQueryService service{nullptr, nullptr, std::nullopt, "b1", "retailer"};

  ReportBillsBundle bundle(int count = 3) {
    ReportBillsBundle b;
    for (int i = 0; i < count; ++i) {
      auto bill = reportBill(QString("bill%1").arg(i), DateTime::local(2024, 3, 2 + i % 10, 10).toUtc(),
                             {reportLine("p1", 2, 500, 18, "1001"), reportLine("p2", 1, 120000, 5, "2002")},
                             i % 2 ? "upi" : "cash", 0.75);
      bill.customerName = QString("Customer %1").arg(i);
      b.bills.push_back(ReportBill::of(bill));
    }
    return b;
  }
  BusinessProfile profile() {
    BusinessProfile p;
    p.businessId = "b1";
    p.businessName = "Asha Stores";
    p.ownerName = "Asha";
    p.phone = "9876543210";
    p.gstNumber = "27ABCDE1234F1Z5";
    p.address = "12 MG Road";
    p.city = "Pune";
    p.state = "Maharashtra";
    p.pincode = "411001";
    return p;
  }

  void check(const QByteArray& pdf, const QString& title, const QString& figure, const QString& name) {
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(qpdfCheckPasses(pdf)) << name.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(title)) << name.toStdString();
    EXPECT_TRUE(text.contains(figure)) << name.toStdString() << "\n" << text.toStdString();
    // Without a bundled logo image the brand's letter badge stands before the brand line.
    EXPECT_TRUE(text.contains(QRegularExpression(R"(\bZ\s+ZorviKavro)"))) << name.toStdString();
    // A totals label in a narrow "#" column takes the empty cells after it instead of breaking.
    EXPECT_FALSE(text.contains(QRegularExpression(R"(\bTot\b)"))) << name.toStdString() << "\n" << text.toStdString();
    keep(pdf, name);
  }

  // For a look at the pages: written into ZK_REPORT_PDF_DIR when it is set.
  static void keep(const QByteArray& pdf, const QString& name) {
    if (!qEnvironmentVariableIsSet("ZK_REPORT_PDF_DIR")) return;
    QFile out(qEnvironmentVariable("ZK_REPORT_PDF_DIR") + "/" + name + ".pdf");
    if (out.open(QIODevice::WriteOnly)) out.write(pdf);
  }
};

TEST_F(ReportExportTest, EveryDocumentPrintsItsTitleAndFigures) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  const auto b = bundle();
  const auto p = profile();
  const auto gst = service.computeGstReportFromBundle(b, p, filter);
  check(ReportExportService::gstPdf(gst, std::nullopt, at), "GST TAX REPORT", "Rs. 3.63L", "gst");
  const ProductDetailsMap details{{"p1", {"Grocery", std::nullopt, 300}}, {"p2", {"Electronics", std::nullopt, 90000}}};
  const auto pnl = service.computeProfitAndLossReportFromBundle(b, p, filter, details);
  check(ReportExportService::profitAndLossPdf(pnl, std::nullopt, at), "PROFIT & LOSS REPORT", "Purchases - Electronics",
        "pnl");
  const auto payments = service.computePaymentReportFromBundle(b, p, filter);
  check(ReportExportService::paymentPdf(payments, std::nullopt, at), "PAYMENT REPORT", "Highest Collection Day", "payment");
  const auto sales = service.computeSalesReportFromBundle(b, p, filter, {}, details);
  check(ReportExportService::salesPdf(sales, std::nullopt, at), "SALES REPORT", "Customer 0", "sales");
  const auto overview = service.computeOverviewFromBundle(b, p, filter, {2, 1}, {}, details);
  check(ReportExportService::overviewPdf(overview, std::nullopt, at), "TOTAL CUSTOMERS", "01 Mar 2024 - 14 Mar 2024",
        "overview");
  std::vector<Product> products;
  for (int i = 0; i < 7; ++i) {
    Product item;
    item.productId = QString("p%1").arg(i);
    item.name = QString("Product %1").arg(i);
    item.category = QString("Category %1").arg(i);
    item.currentStock = i;
    item.minimumStockAlert = 3;
    item.purchasePrice = 100 * (i + 1);
    products.push_back(item.withDerivedFields());
  }
  const auto inventory = service.computeInventoryReportFromData(p, filter, products, {});
  const QByteArray inventoryPdf = ReportExportService::inventoryPdf(inventory, std::nullopt, at);
  check(inventoryPdf, "INVENTORY REPORT", "Category 6", "inventory");
  // Both tables' totals: stock 0 + 1 + 2 + 3 against alerts of 3 each; five categories.
  const QString inventoryText = pdfText(inventoryPdf);
  EXPECT_TRUE(inventoryText.contains(QRegularExpression(R"(Total\s+6\s+12)"))) << inventoryText.toStdString();
  EXPECT_TRUE(inventoryText.contains(QRegularExpression(R"(Total\s+5\s+20\s+Rs\. 11,000\.00)")))
      << inventoryText.toStdString();
}

// A business, an address and a product named with emoji print them in the emoji face the PDFs fall
// back to, never as the empty boxes of a face that lacks them.
TEST_F(ReportExportTest, EmojiPrintInTheEmojiFace) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  BusinessProfile p = profile();
  p.businessName = QStringLiteral("Asha Stores \U0001F6D2");
  p.address = QStringLiteral("12 MG Road \U0001F3E0");
  Product rice;
  rice.productId = "p1";
  rice.name = QStringLiteral("Rice \U0001F35A");
  rice.category = "Grocery";
  rice.currentStock = 1;
  rice.minimumStockAlert = 3;
  const auto inventory = service.computeInventoryReportFromData(p, filter, {rice.withDerivedFields()}, {});
  const QByteArray pdf = ReportExportService::inventoryPdf(inventory, std::nullopt, at);
  keep(pdf, "inventory_emoji");
  // Every face in the file is one the program carries: the emoji come from its own emoji face, not
  // from whatever the machine happens to have installed (where nothing has them, empty boxes).
  const QString fonts = runPdfTool(QStringLiteral("pdffonts"), {QStringLiteral("{}")}, pdf).output;
  EXPECT_TRUE(fonts.contains(QStringLiteral("\nSymbola "))) << fonts.toStdString();
  static const QRegularExpression face(QStringLiteral(R"(^(?:[A-Z]{6}\+)?(\S+)\s+(?:CID )?TrueType)"),
                                       QRegularExpression::MultilineOption);
  const QStringList carried{"NotoSans-Regular", "NotoSansDevanagari-Regular", "Symbola", "DancingScript"};
  for (auto it = face.globalMatch(fonts); it.hasNext();) {
    const QString name = it.next().captured(1);
    EXPECT_TRUE(carried.contains(name)) << name.toStdString() << "\n" << fonts.toStdString();
  }
}

// Every text expected on the page, each reported on its own when missing.
void expectTexts(const QString& text, const QStringList& expected, const char* document) {
  for (const QString& e : expected) EXPECT_TRUE(text.contains(e)) << document << ": " << e.toStdString();
}

TEST_F(ReportExportTest, OverviewPdfWritesItsBlocksAndTotals) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  ViewReportsOverviewData r;
  r.startDate = filter.startDate;
  r.endDate = filter.endDate;
  r.totalSales = 1500;
  r.salesChange = -12.34;
  r.totalCollected = 1200;
  r.totalOrders = 1250;
  r.newCustomers = 3;
  r.outstandingAmount = 300;
  r.salesTrend = {{DateTime::local(2024, 3, 1), 500}, {DateTime::local(2024, 3, 2), 1000}};
  r.paymentModeBreakdown = {{"Cash", 0}, {"UPI", 1200}, {"Card", 0}, {"Bank Transfer", 0}, {"Others", 0}};
  r.topProducts = {{"Basmati Rice", 4, 800, std::nullopt}, {"Toor Dal", 2, 700, std::nullopt}};
  r.topCustomers = {{"Meera Joshi", 900, 2, 0, "MJ", 100}, {"Ravi Kumar", 600, 1, 0, "RK", 200}};
  const QByteArray pdf = ReportExportService::overviewPdf(r, profile(), at);
  keep(pdf, "overview_data");
  const QString text = pdfText(pdf);
  expectTexts(text,
              {"OVERVIEW REPORT", "01 Mar 2024 - 14 Mar 2024", "BUSINESS DETAILS", "REPORT SUMMARY",
               "KEY PERFORMANCE SUMMARY", "TOTAL SALES", "TOTAL COLLECTION", "TOTAL INVOICES", "TOTAL CUSTOMERS",
               "OUTSTANDING", "1250", "12.3%", "vs 01 Feb - 29 Feb 2024", "SALES TREND", "This Period",
               "Previous Period", "PAYMENT MODE BREAKUP", "Total Collection", "Rs. 1,200.00 (100.0%)",
               "Rs. 0.00 (0.0%)", "TOP 5 BEST SELLING PRODUCTS", "Product Name", "Qty Sold", "Sales Amount",
               "TOP 5 CUSTOMERS", "Customer Name", "Total Purchase", "Basmati Rice", "Meera Joshi",
               "Thank you for using"},
              "overview");
  // Total rows: 4 + 2 items for Rs. 1,500.00; spend 1,500 and dues 300 of the two customers.
  const QRegularExpression productTotal(R"(Total\s+6\s+Rs\. 1,500\.00)");
  const QRegularExpression customerTotal(R"(Total\s+Rs\. 1,500\.00\s+Rs\. 300\.00)");
  EXPECT_TRUE(text.contains(productTotal)) << text.toStdString();
  EXPECT_TRUE(text.contains(customerTotal)) << text.toStdString();
  EXPECT_FALSE(text.contains("No sales recorded in this period."));
  EXPECT_EQ(pdfPageCount(pdf), 1);
}

TEST_F(ReportExportTest, OverviewPdfOfAnEmptyPeriodShowsItsEmptyTexts) {
  ViewReportsOverviewData r;
  r.startDate = filter.startDate;
  r.endDate = filter.endDate;
  r.salesTrend = {{DateTime::local(2024, 3, 1), 0}};
  const QByteArray pdf = ReportExportService::overviewPdf(r, std::nullopt, at);
  keep(pdf, "overview_empty");
  EXPECT_TRUE(qpdfCheckPasses(pdf));
  const QString text = pdfText(pdf);
  expectTexts(text,
              {"No sales recorded in this period.", "No product sales recorded in this period.",
               "No customer transactions in this period.", "0.0%"},
              "empty overview");
  EXPECT_FALSE(text.contains("This Period"));
  EXPECT_FALSE(text.contains("Qty Sold"));
}

TEST_F(ReportExportTest, SalesPdfWritesItsCardsTablesAndCategories) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  SalesReport r;
  r.filter = filter;
  r.totalSales = 900;
  r.totalDiscount = 100;
  r.previousTotalSales = 900;
  r.totalOrders = 3;
  r.itemsSold = 36;
  r.averageOrderValue = 300;
  r.salesTrend = {{DateTime::local(2024, 3, 1), 900}};
  r.paymentModeSales = {{"Cash", 900}, {"UPI", 0}, {"Card", 0}, {"Bank Transfer", 0}, {"Others", 0}};
  // Eight products: five rows, a total over all eight (36 items, Rs. 3,600.00).
  for (int i = 0; i < 8; ++i)
    r.topProducts.push_back({QString("Item %1").arg(QChar('A' + i)), 1 + i, 100.0 * (1 + i), std::nullopt});
  r.topCustomers = {{"Meera Joshi", 600, 2, 0, "MJ", 0}, {"Ravi Kumar", 300, 1, 0, "RK", 0}};
  // Seven categories: the smallest is left out, shares count all seven.
  r.categorySales = {{"Beverages", 400}, {"Grocery", 200}, {"Dairy", 100}, {"Snacks", 100},
                     {"Household", 100}, {"Bakery", 50},   {"Stationery", 50}};
  const QByteArray pdf = ReportExportService::salesPdf(r, profile(), at);
  keep(pdf, "sales_data");
  EXPECT_TRUE(qpdfCheckPasses(pdf));
  EXPECT_EQ(pdfPageCount(pdf), 1);
  const QString text = pdfText(pdf);
  expectTexts(text,
              {"SALES REPORT", "SALES REPORT SUMMARY", "KEY SALES METRICS", "GROSS SALES", "Rs. 1,000.00", "11.1%",
               "NET SALES", "TOTAL INVOICES", "ITEMS SOLD", "AVERAGE ORDER VALUE", "SALES TREND", "This Period",
               "SALES BY PAYMENT MODE", "Net Sales", "TOP 5 BEST SELLING PRODUCTS", "Item E",
               "TOP 5 CUSTOMERS BY SALES", "Invoices", "CATEGORY-WISE SALES SUMMARY", "Beverages", "40.0%", "Bakery",
               "5.0%"},
              "sales");
  EXPECT_FALSE(text.contains("Item F"));
  EXPECT_FALSE(text.contains("Stationery"));
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Total\s+36\s+Rs\. 3,600\.00)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Total\s+Rs\. 900\.00\s+3)"))) << text.toStdString();
}

// A name taller than a line of its cell (a line break, a tab and a bell
// typed into it beside emoji, or so long that it would wrap) keeps to one
// line, so that every page of a report still closes: the top five tables of
// the sales and overview reports and the payment report's pages of bills.
TEST_F(ReportExportTest, TallNamesInTheTablesKeepEachReportOnItsPages) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  const QString tall = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\u0007\n\tName "
                                         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                                         "\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6");
  const QString longName = QString("Shri Venkateshwara General and Provision Stores ").repeated(6);
  auto nameOf = [&](int i) { return (i % 2 ? longName : tall) + QString::number(i); };

  SalesReport r;
  r.filter = filter;
  r.totalSales = 900;
  r.totalOrders = 5;
  r.itemsSold = 15;
  r.salesTrend = {{DateTime::local(2024, 3, 1), 900}};
  r.paymentModeSales = {{"Cash", 900}};
  for (int i = 0; i < 5; ++i) {
    r.topProducts.push_back({nameOf(i), 1 + i, 100.0 * (1 + i), std::nullopt});
    r.topCustomers.push_back({nameOf(i), 100.0 * (5 - i), 1, 0, "T", 0});
  }
  r.categorySales = {{"Beverages", 400}, {"Grocery", 200}, {"Dairy", 100}, {"Snacks", 100},
                     {"Household", 100}, {"Bakery", 50}};
  const QByteArray sales = ReportExportService::salesPdf(r, profile(), at);
  keep(sales, "sales_tall_names");
  EXPECT_TRUE(qpdfCheckPasses(sales));
  EXPECT_EQ(pdfPageCount(sales), 1);
  const QString text = pdfText(sales);
  // Both names begin their line; the long one ends in "…" at its column.
  expectTexts(text, {"TOP 5 CUSTOMERS BY SALES", "Shri Venkateshwara General", "\u2026", "Rs. 500.00",
                     "CATEGORY-WISE SALES SUMMARY", "Thank you for using"},
              "tall sales");
  // The line break, the bell and the tab print as one space.
  EXPECT_FALSE(text.contains(QChar('\t')) || text.contains(QChar(7)));

  ViewReportsOverviewData overview;
  overview.startDate = filter.startDate;
  overview.endDate = filter.endDate;
  overview.topProducts = r.topProducts;
  overview.topCustomers = r.topCustomers;
  const QByteArray overviewPdf = ReportExportService::overviewPdf(overview, profile(), at);
  keep(overviewPdf, "overview_tall_names");
  EXPECT_EQ(pdfPageCount(overviewPdf), 1);
  EXPECT_TRUE(pdfText(overviewPdf).contains("Shri Venkateshwara Gen"));

  ReportBillsBundle b = bundle(26);
  for (int i = 0; i < 26; ++i) b.bills[static_cast<std::size_t>(i)].customerName = nameOf(i);
  const QByteArray payments =
      ReportExportService::paymentPdf(service.computePaymentReportFromBundle(b, std::nullopt, filter), std::nullopt, at);
  keep(payments, "payment_tall_names");
  EXPECT_EQ(pdfPageCount(payments), 3);
}

TEST_F(ReportExportTest, SalesPdfOfAnEmptyPeriodShowsItsEmptyTexts) {
  SalesReport r;
  r.filter = filter;
  r.salesTrend = {{DateTime::local(2024, 3, 1), 0}};
  const QByteArray pdf = ReportExportService::salesPdf(r, std::nullopt, at);
  keep(pdf, "sales_empty");
  const QString text = pdfText(pdf);
  expectTexts(text,
              {"No recorded data for this period", "No product sales recorded in this period.",
               "No customer transactions in this period.", "CATEGORY-WISE SALES SUMMARY", "Net Sales", "0.0%"},
              "empty sales");
  EXPECT_EQ(text.count("No recorded data for this period"), 2);  // the trend and the category card
  EXPECT_FALSE(text.contains("This Period"));
}

// The donut legends of the overview and sales documents: the five modes in
// their order, "Card" among them at 0, and each mode a bill can carry counted
// on its own line.
TEST_F(ReportExportTest, PaymentLegendsHoldTheFiveModesWithTheBillsModesInTheirLines) {
  CurrencyUtils::setActiveCurrencyCode("INR");
  ReportBillsBundle b;
  // Paid 100 in cash, 200 by UPI, 300 by bank transfer, and 100 of a credit bill of 400.
  const std::vector<std::tuple<QString, double, double>> bills{
      {"cash", 100, 1.0}, {"upi", 200, 1.0}, {"bank_transfer", 300, 1.0}, {"credit", 400, 0.25}};
  for (const auto& [mode, amount, paid] : bills)
    b.bills.push_back(ReportBill::of(reportBill(mode, DateTime::local(2024, 3, 4, 10).toUtc(), {reportLine("p1", 1, amount)}, mode, paid)));
  const QStringList lines{R"(Cash\s+Rs\. 100\.00 \(14\.3%\))", R"(UPI\s+Rs\. 200\.00 \(28\.6%\))",
                          R"(Card\s+Rs\. 0\.00 \(0\.0%\))", R"(Bank Transfer\s+Rs\. 300\.00 \(42\.9%\))",
                          R"(Others\s+Rs\. 100\.00 \(14\.3%\))"};
  const auto overview = service.computeOverviewFromBundle(b, profile(), filter, {}, {}, {});
  const auto sales = service.computeSalesReportFromBundle(b, profile(), filter, {}, {});
  for (const auto& [name, pdf] : {std::pair{"overview", ReportExportService::overviewPdf(overview, std::nullopt, at)},
                                  std::pair{"sales", ReportExportService::salesPdf(sales, std::nullopt, at)}}) {
    const QString text = pdfText(pdf);
    qsizetype last = -1;
    for (const QString& line : lines) {
      const qsizetype found = text.indexOf(QRegularExpression(line));
      EXPECT_GT(found, last) << name << ": " << line.toStdString() << "\n" << text.toStdString();
      last = found;
    }
  }
}

TEST_F(ReportExportTest, EmptyReportsStillExport) {
  const ReportBillsBundle none;
  const auto gst = service.computeGstReportFromBundle(none, std::nullopt, filter);
  const QByteArray pdf = ReportExportService::gstPdf(gst, std::nullopt, at);
  EXPECT_TRUE(qpdfCheckPasses(pdf));
  EXPECT_TRUE(pdfText(pdf).contains("No recorded data for this period"));
}

TEST_F(ReportExportTest, PaymentTransactionPagesHoldTwentyFiveBillsEach) {
  for (const auto& [bills, pages] : std::vector<std::pair<int, int>>{{8, 1}, {9, 2}, {26, 3}}) {
    const auto payments = service.computePaymentReportFromBundle(bundle(bills), std::nullopt, filter);
    const QByteArray pdf = ReportExportService::paymentPdf(payments, std::nullopt, at);
    EXPECT_EQ(pdfPageCount(pdf), pages) << bills;
    if (pages == 3) {
      EXPECT_TRUE(pdfText(pdf, 3).contains("Customer 20"));  // the 26th bill, newest first
    }
  }
}

TEST_F(ReportExportTest, ExportSavesIntoTheReportsFolder) {
  VirtualClock clock{QDateTime(QDate(2024, 3, 20), QTime(3, 35), Qt::UTC)};
  ScopedClockOverride useClock{clock};
  ReportExportService exporter(std::make_shared<AppDownloadService>(file("downloads"), file("docs")));
  const auto gst = service.computeGstReportFromBundle(bundle(), profile(), filter);
  const QString path = runTask(exporter.exportGstPdf(gst, std::nullopt));
  EXPECT_TRUE(path.endsWith("Reports/ZorviKavro_GST_Tax_Report_20240320_090500.pdf")) << path.toStdString();
  EXPECT_TRUE(QFile::exists(path));
}

// ---- every report for every profile and name the forms accept ----------------------------
// The longest business name, address, e-mail and phone, names in Hindi,
// names without a space to wrap at, emoji sequences, line breaks typed into
// the address, and tables full of long product, customer and category names.

const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                                          "\xE2\x80\x8D\xF0\x9F\x91\xA6");
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB3");

// The text of the document in the order it was painted, with no white space:
// a value wrapped over several lines of its card reads as one piece, whatever
// stands beside it.
QString paintedText(const QByteArray& pdf) {
  QString text =
      runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("{}"), QStringLiteral("-")}, pdf)
          .output;
  return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Words of `length` characters in all, from a list of words.
QString wordsOf(const QString& words, int length) {
  QString out;
  while (out.size() < length) out += words + QLatin1Char(' ');
  return out.left(length).trimmed();
}

struct ProfileCase {
  const char* label;
  BusinessProfile profile;
  // What the business card must show (white space aside): the name, or the
  // part of it the page prints, and the address as one line.
  QStringList shown;
};

std::vector<ProfileCase> profileCases(const BusinessProfile& base) {
  std::vector<ProfileCase> cases;
  {
    BusinessProfile p = base;
    p.businessName = "Shree Ganesh Kirana and General Provision Store";
    p.address = "Shop No. 12, Ground Floor, Shree Complex, Near Bus Stand, Market Road";
    p.city = "Indore";
    p.state = "Madhya Pradesh";
    p.pincode = "452001";
    p.email = "shreeganeshkirana.indore@gmail.com";
    cases.push_back({"ordinary", p, {p.businessName, p.address + ", Indore, Madhya Pradesh - 452001"}});
  }
  {
    // Every field at the longest its form takes.
    BusinessProfile p = base;
    p.businessName = wordsOf("Shri Venkateshwara Balaji General Provision Kirana and Departmental", 120);
    p.ownerName = wordsOf("Ramachandran Subramaniam Venkatanarayanan Iyer", 100);
    p.phone = "+44 20 7946 0958 123";
    p.email = QString("a").repeated(64) + "@" + QString("b").repeated(60) + "." + QString("c").repeated(60) + "." +
              QString("d").repeated(60) + ".example.in";
    p.email = p.email->left(254);
    p.address = wordsOf("Shop No. 12, Ground Floor, Shree Complex, Near Bus Stand, Market Road, Opposite Temple", 150);
    p.city = wordsOf("Thiruvananthapuram Metropolitan Region North", 60);
    p.state = wordsOf("Dadra and Nagar Haveli and Daman and Diu Union Territory", 60);
    p.pincode = "452001";
    cases.push_back({"longest", p, {p.businessName, p.ownerName, *p.email, p.address, p.city, p.state}});
  }
  {
    // Nothing to wrap at: the lines break inside the words.
    BusinessProfile p = base;
    p.businessName = QString("ShreeGaneshKirana").repeated(8).left(120);
    p.address = QString("ShopNo12GroundFloor").repeated(8).left(150);
    cases.push_back({"unbroken", p, {p.businessName, p.address}});
  }
  {
    BusinessProfile p = base;
    p.businessName = wordsOf(QString::fromUtf8("श्री गणेश किराना एवं जनरल प्रोविज़न स्टोर"), 120);
    p.ownerName = QString::fromUtf8("रामचंद्र शर्मा");
    p.address = wordsOf(QString::fromUtf8("दुकान नंबर बारह, भूतल, श्री कॉम्प्लेक्स, बस स्टैंड के पास, मार्केट रोड"), 150);
    p.city = QString::fromUtf8("इंदौर");
    p.state = QString::fromUtf8("मध्य प्रदेश");
    // Text taken back out of a page loses parts of Devanagari conjuncts: the
    // words that come back whole show the name and the address to its end.
    cases.push_back(
        {"hindi", p, {QString::fromUtf8("गणेश"), QString::fromUtf8("जनरल"), QString::fromUtf8("इंदौर"), "411001"}});
  }
  {
    BusinessProfile p = base;
    p.businessName = "Sharma " + kFamily + " Family Store " + kFlag + kFamily + kFamily + " Since 1985";
    p.address = kFamily + " Shop 4, Main Bazaar " + kFlag;
    cases.push_back({"emoji", p, {"Sharma", "FamilyStore", "Since1985", "Shop4,MainBazaar"}});
  }
  {
    // An address typed on lines, with a tab: one line, its parts joined as the
    // address's own items are.
    BusinessProfile p = base;
    p.address = "Shop No. 12,\nGround Floor\r\n\n\tShree Complex\n";
    cases.push_back({"lines", p, {"Shop No. 12, Ground Floor, Shree Complex, Pune, Maharashtra - 411001"}});
  }
  return cases;
}

// Names as long as the forms and stored records let them be.
struct Names {
  QString product;   // 35, the product form's limit
  QString customer;  // 100
  QString category;  // a category id the form no longer offers, labelled from the id
};

Names longNames() {
  return {kFamily + " Premium Basmati Rice " + kFlag + " 25 Kg",
          wordsOf("Venkateshwara Traders and Distributors Private Limited", 100),
          "home-decor-festive-lighting-and-gifting-items"};
}

// Reports whose every table is full, with the names given.
class ReportExportLongContentTest : public ReportExportTest {
 protected:
  void SetUp() override {
    ReportExportTest::SetUp();
    CurrencyUtils::setActiveCurrencyCode("INR");
  }

  ViewReportsOverviewData overview(const Names& n) const {
    ViewReportsOverviewData r;
    r.startDate = filter.startDate;
    r.endDate = filter.endDate;
    r.salesTrend = {{DateTime::local(2024, 3, 1), 500}, {DateTime::local(2024, 3, 2), 900}};
    r.paymentModeBreakdown = {{"Cash", 900}, {"UPI", 500}};
    for (int i = 0; i < 5; ++i) {
      r.topProducts.push_back({n.product, 10 - i, 1000.0 - i, std::nullopt});
      r.topCustomers.push_back({n.customer, 5000.0 - i, 3, 0, "VT", 10});
    }
    return r;
  }
  SalesReport sales(const Names& n) const {
    SalesReport r;
    r.filter = filter;
    r.totalSales = 1400;
    r.salesTrend = {{DateTime::local(2024, 3, 1), 500}, {DateTime::local(2024, 3, 2), 900}};
    r.paymentModeSales = {{"Cash", 900}, {"UPI", 500}};
    const auto o = overview(n);
    r.topProducts = o.topProducts;
    r.topCustomers = o.topCustomers;
    for (int i = 0; i < 6; ++i) r.categorySales.push_back({n.category + QString::number(i), 600.0 - 50 * i});
    return r;
  }
  GstReport gst(const Names& n) const {
    GstReport r;
    r.filter = filter;
    r.liabilityTrend = {{10, 0, 10}, {20, 0, 20}};
    for (int rate : {0, 5, 12, 18, 28}) r.slabSummaries.push_back({rate, 1000, rate * 10.0, 2});
    for (int i = 0; i < 5; ++i) r.topTaxableCategories.push_back({reportCategoryLabel(n.category), 1000, 50});
    return r;
  }
  PaymentReport payment(const Names& n, int bills = 0) const {
    PaymentReport r;
    r.filter = filter;
    r.totalCollected = 560;
    for (int i = 0; i < 14; ++i) {
      r.dailySummary.push_back({DateTime::local(2024, 3, 1 + i), 10, 10, 10, 10, 40});
      r.modeTrend.push_back({10, 10, 10, 10});
    }
    ReportBillsBundle b;
    for (int i = 0; i < bills; ++i) {
      auto bill =
          reportBill(QString("bill%1").arg(i), DateTime::local(2024, 3, 2, 10).toUtc(), {reportLine("p1", 1, 100)});
      bill.customerName = n.customer;
      b.bills.push_back(ReportBill::of(bill));
    }
    r.bills = service.computePaymentReportFromBundle(b, std::nullopt, filter).bills;
    return r;
  }
  InventoryReport inventory(const Names& n) const {
    InventoryReport r;
    r.filter = filter;
    r.totalStockValue = 600;
    r.stockTrend = {{1, 1, 1}, {2, 2, 2}};
    for (int i = 0; i < 6; ++i) r.categoryValues.push_back({n.category + QString::number(i), 3, 10, 100, 16.7});
    for (int i = 0; i < 5; ++i) {
      r.topCategories.push_back({n.category + QString::number(i), 3, 10, 100, 16.7});
      r.lowStockItems.push_back({i + 1, n.product, 1, 5});
    }
    return r;
  }
  ProfitAndLossReport profitAndLoss(const Names& n) const {
    ProfitAndLossReport r;
    r.filter = filter;
    r.pnlTrend = {{100, 60, 40}, {200, 120, 80}};
    for (int i = 0; i < 5; ++i) {
      r.topProducts.push_back({"p", n.product, std::nullopt, 100, 10, 10});
      r.expenseHeads.push_back({"Purchases - " + reportCategoryLabel(n.category), 100, 20});
    }
    return r;
  }

  struct Kind {
    const char* name;
    const char* lastBlock;  // the title of the last block before the footer
    const char* listed;     // a name of its tables or charts, in its cut form, if any
    std::function<QByteArray(const std::optional<BusinessProfile>&)> make;
  };
  std::vector<Kind> kinds(const Names& n) const {
    using S = ReportExportService;
    return {
        {"overview", "TOP 5 CUSTOMERS", "VenkateshwaraTraders",
         [=, this](const auto& p) { return S::overviewPdf(overview(n), p, at); }},
        {"sales", "CATEGORY-WISE SALES SUMMARY", "HomeDecorFestive",
         [=, this](const auto& p) { return S::salesPdf(sales(n), p, at); }},
        {"gst", "GST COMPLIANCE INSIGHTS", "HomeDecorFestive", [=, this](const auto& p) { return S::gstPdf(gst(n), p, at); }},
        {"payment", "PAYMENT INSIGHTS", nullptr, [=, this](const auto& p) { return S::paymentPdf(payment(n), p, at); }},
        {"inventory", "INVENTORY HEALTH INSIGHTS", "PremiumBasmatiRice",
         [=, this](const auto& p) { return S::inventoryPdf(inventory(n), p, at); }},
        {"pnl", "MARGIN & EXPENSE INSIGHTS", "PremiumBasmatiRice",
         [=, this](const auto& p) { return S::profitAndLossPdf(profitAndLoss(n), p, at); }},
    };
  }
};

TEST_F(ReportExportLongContentTest, EveryReportIsMadeForEveryProfileTheFormsAccept) {
  const Names names = longNames();
  for (const ProfileCase& c : profileCases(profile())) {
    for (const Kind& kind : kinds(names)) {
      const std::string where = std::string(kind.name) + " / " + c.label;
      QByteArray pdf;
      try {
        pdf = kind.make(c.profile);
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what();
        continue;
      }
      keep(pdf, QString("%1_%2").arg(kind.name, c.label));
      ASSERT_FALSE(pdf.isEmpty()) << where;
      EXPECT_TRUE(qpdfCheckPasses(pdf)) << where;
      const QString painted = paintedText(pdf);
      for (const QString& s : c.shown) EXPECT_TRUE(painted.contains(squeezed(s))) << where << ": " << s.toStdString();
      // A long name keeps to one line of its slot, in a table, a legend or a
      // column of the category card, cut with "…".
      if (kind.listed) {
        EXPECT_TRUE(painted.contains(kind.listed)) << where;
      }
      EXPECT_FALSE(painted.contains("GiftingItems")) << where;
      // Nothing is left off: the last block and the footer close the document.
      const int pages = pdfPageCount(pdf);
      EXPECT_LE(pages, 2) << where;
      const QString last = pdfText(pdf, pages);
      EXPECT_TRUE(last.contains("Thank you for using")) << where;
      EXPECT_TRUE(pdfText(pdf).contains(kind.lastBlock)) << where;
    }
  }
}

// The pages of bills follow the summary wherever it ends, and each names
// its own place in the document.
TEST_F(ReportExportLongContentTest, PagesOfBillsAreNumberedWhereTheyStand) {
  const BusinessProfile longest = profileCases(profile())[1].profile;
  const QByteArray pdf = ReportExportService::paymentPdf(payment(longNames(), 26), longest, at);
  keep(pdf, "payment_longest_bills");
  ASSERT_EQ(pdfPageCount(pdf), 4);
  EXPECT_TRUE(pdfText(pdf, 2).contains("Thank you for using"));  // the summary's two pages end with its footer
  EXPECT_FALSE(pdfText(pdf, 2).contains("DETAILED PAYMENT TRANSACTIONS"));
  EXPECT_TRUE(pdfText(pdf, 3).contains("DETAILED PAYMENT TRANSACTIONS (Page 3)"));
  const QString last = pdfText(pdf, 4);
  EXPECT_TRUE(last.contains("DETAILED PAYMENT TRANSACTIONS (Page 4)"));
  EXPECT_TRUE(last.contains(QRegularExpression(R"(\b26\s+Venkateshwara)"))) << last.toStdString();
  EXPECT_TRUE(last.contains("Thank you for using"));
}

// A legend too wide to stand beside its card's title takes the line below
// it, each entry on one line.
TEST_F(ReportExportLongContentTest, AWideLegendTakesTheLineBelowItsTitle) {
  const QString text = pdfText(ReportExportService::inventoryPdf(inventory(longNames()), profile(), at));
  for (const char* entry : {"Inward Stock", "Outward Stock", "Closing Stock"})
    EXPECT_TRUE(text.contains(entry)) << entry << "\n" << text.toStdString();
}

}  // namespace
}  // namespace zk::test
