#include <QPainterPath>
#include <QProcess>

#include <gtest/gtest.h>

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
  check(ReportExportService::inventoryPdf(inventory, std::nullopt, at), "INVENTORY REPORT", "Category 6", "inventory");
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

}  // namespace
}  // namespace zk::test
