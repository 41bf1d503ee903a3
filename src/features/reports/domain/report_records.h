// The finished report records: what the report screens show and the report
// PDFs print. Plain immutable values, computed on the device for one range.
#pragma once

#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/date_time.h"
#include "shared/models/product.h"
#include "shared/models/product_categories.h"
#include "shared/models/report_filter.h"
#include "shared/models/stock_movement.h"

namespace zk {

// One bucket of a report trend: its local start and its value.
struct ReportTrendPoint {
  DateTime date;
  double value = 0.0;
  // Both fields are compared exactly, without a tolerance, so values that differ only by rounding,
  // such as 0.1 + 0.2 and 0.3, make unequal points.
  friend bool operator==(const ReportTrendPoint&, const ReportTrendPoint&) = default;
};

// An insertion-ordered map of labels to amounts (payment modes, categories).
using OrderedAmounts = std::vector<std::pair<QString, double>>;

// The amount under label, 0 when absent.
inline double amountOf(const OrderedAmounts& amounts, const QString& label) {
  // Scans in insertion order and stops at the first exact, case-sensitive match. With Cash 100 and
  // UPI 50, "UPI" gives 50 and "upi" gives 0. A label entered twice would have its second amount
  // ignored, so whoever fills the list must add to the existing entry.
  for (const auto& [name, value] : amounts)
    if (name == label) return value;
  // A label that is absent and one stored with 0 look the same to the caller.
  return 0.0;
}

// A bill as the reports read it: only the fields the figures and the listed
// bills use, so a year of bills held while its figures are made stays small.
struct ReportBillLine {
  QString productId;
  QString productName;
  // No value means the line carries no code, which is distinct from a code that is an empty
  // string.
  std::optional<QString> hsnCode;
  std::int64_t quantity = 1;
  double sellingPrice = 0.0;
  double discount = 0.0;
  double taxPercent = 0.0;
  double taxAmount = 0.0;
  double lineTotal = 0.0;
  friend bool operator==(const ReportBillLine&, const ReportBillLine&) = default;
};

// Once a ReportBillList points at bills, they must stay where they are: growing or sorting the
// vector that holds them would leave the list's pointers dangling or on a different bill.
struct ReportBill {
  QString billId;
  std::optional<QString> invoiceNumber;
  std::optional<QString> customerName;
  std::optional<QString> customerPhone;
  std::optional<QString> customerGstin;
  // A bill built without further data reads as a non-GST, unpaid cash bill. These three are plain
  // strings, so code that compares them must use exactly these spellings.
  QString billType = QStringLiteral("non_gst");
  QString paymentStatus = QStringLiteral("unpaid");
  QString paymentMode = QStringLiteral("cash");
  double totalDiscount = 0.0;
  double taxableAmount = 0.0;
  double totalTax = 0.0;
  double grandTotal = 0.0;
  double paidAmount = 0.0;
  double dueAmount = 0.0;
  DateTime createdAt;
  // These may be empty on a bill reached through a finished report: computeRangeFigures drops the
  // lines once the figures are made. Anything that needs line data must be worked out before that,
  // not from a report's bill list.
  std::vector<ReportBillLine> items;

  // The fields the reports read of a bill, its stored totals as they are.
  static ReportBill of(const Bill& bill);
  // The lines take part in the comparison, so a bill whose items were dropped is not equal to the
  // same bill with its items.
  friend bool operator==(const ReportBill&, const ReportBill&) = default;
};

// The bills a report lists, newest first. It points into the bills the
// report was computed from and keeps them alive, so the reports of one range
// share one list instead of each holding its own copy. Reads like a vector of
// bills.
class ReportBillList {
 public:
  // Wraps an iterator over the list's pointers and dereferences one step further, so range-for
  // loops and standard algorithms see bills instead of pointers. It is valid while the
  // ReportBillList it came from exists unchanged. A copy of the list has its own pointer vector,
  // so iterators of the two must not be mixed.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ReportBill;
    using difference_type = std::ptrdiff_t;
    using pointer = const ReportBill*;
    using reference = const ReportBill&;

    // Iterator requirements ask for a default constructor. Such an iterator belongs to no list and
    // must be assigned before it is dereferenced.
    const_iterator() = default;
    explicit const_iterator(std::vector<const ReportBill*>::const_iterator at) : at_(at) {}
    // The first star gives the stored pointer, the second the bill. There is no null check, so the
    // pointers in the list must not be null.
    reference operator*() const { return **at_; }
    pointer operator->() const { return *at_; }
    // The offset counts from the current position, not from the start of the list, and may be
    // negative: with the iterator at index 3, [-1] is the bill at index 2.
    reference operator[](difference_type n) const { return *at_[n]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    // The inner at_++ moves this iterator and hands back the old position, which becomes the
    // returned iterator.
    const_iterator operator++(int) { return const_iterator(at_++); }
    const_iterator& operator--() {
      --at_;
      return *this;
    }
    const_iterator operator--(int) { return const_iterator(at_--); }
    // As with a vector's iterator, moving before begin() or past end() is undefined; nothing is
    // clamped.
    const_iterator& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      at_ -= n;
      return *this;
    }
    // Takes the iterator by value, so += changes the copy and the caller's iterator stays where it
    // was.
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    // Both iterators must come from the same list; then end() - begin() equals size().
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
    // Defaulting this also supplies ==. Positions are compared, not bills, so two iterators on
    // equal bills at different places are unequal.
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

   private:
    std::vector<const ReportBill*>::const_iterator at_;
  };
  using iterator = const_iterator;
  using value_type = ReportBill;
  using size_type = std::size_t;

  // Gives an empty list with no owner: size() is 0 and begin() equals end(), so loops need no
  // special case.
  ReportBillList() = default;
  // owner keeps the bills behind the pointers alive.
  ReportBillList(std::shared_ptr<const void> owner, std::vector<const ReportBill*> bills)
      : owner_(std::move(owner)), bills_(std::move(bills)) {}

  std::size_t size() const { return bills_.size(); }
  bool empty() const { return bills_.empty(); }
  // The index is not checked; it must be below size().
  const ReportBill& operator[](std::size_t i) const { return *bills_[i]; }
  // With the newest bill first, this is the latest bill and back() the earliest. Both need a
  // non-empty list, so test empty() before calling them.
  const ReportBill& front() const { return *bills_.front(); }
  const ReportBill& back() const { return *bills_.back(); }
  const_iterator begin() const { return const_iterator(bills_.cbegin()); }
  const_iterator end() const { return const_iterator(bills_.cend()); }

 private:
  // The void type lets any shared object act as owner, such as a SharedReportBillsBundle; the
  // shared_ptr still destroys it as its real type. Copying the list copies this handle and the
  // pointers, not the bills.
  std::shared_ptr<const void> owner_;
  // Non-owning: the bills belong to what owner_ holds, so a pointer to a bill outside it could
  // dangle.
  std::vector<const ReportBill*> bills_;
};

struct TopCustomerReport {
  QString name;
  double totalSpend = 0.0;
  std::int64_t billCount = 0;
  double changePercent = 0.0;
  QString initials;
  double dueAmount = 0.0;
};

struct BestSellingProductReport {
  QString productName;
  std::int64_t quantitySold = 0;
  double revenue = 0.0;
  std::optional<QString> imageUrl;
};

// The copy inside ReportRangeFigures is not complete. overviewFromFigures joins the orders and the
// new customer counts to it, so screens and exports should take the record from there.
struct ViewReportsOverviewData {
  DateTime startDate;
  DateTime endDate;
  double totalSales = 0.0;
  double salesChange = 0.0;
  double totalCollected = 0.0;
  double collectedChange = 0.0;
  std::int64_t totalOrders = 0;
  double ordersChange = 0.0;
  std::int64_t newCustomers = 0;
  double newCustomersChange = 0.0;
  std::vector<ReportTrendPoint> salesTrend;
  std::vector<ReportTrendPoint> collectionTrend;
  std::vector<BestSellingProductReport> topProducts;
  std::vector<TopCustomerReport> topCustomers;
  std::optional<BusinessProfile> businessProfile;
  double outstandingAmount = 0.0;
  double outstandingChange = 0.0;
  OrderedAmounts paymentModeBreakdown;  // "Cash", "UPI", "Card", "Bank Transfer", "Others"
  std::vector<ReportTrendPoint> previousSalesTrend;
};

// Carries the previous period's amounts instead of percentages, so a reader that shows a change
// has to derive it from the pair, for example with percentChange.
struct SalesReport {
  ReportFilter filter;
  double totalSales = 0.0;
  double previousTotalSales = 0.0;
  std::int64_t totalOrders = 0;
  std::int64_t previousTotalOrders = 0;
  double averageOrderValue = 0.0;
  double previousAverageOrderValue = 0.0;
  double cashSales = 0.0;
  double previousCashSales = 0.0;
  double creditSales = 0.0;
  double previousCreditSales = 0.0;
  double totalDiscount = 0.0;
  double previousTotalDiscount = 0.0;
  std::vector<ReportTrendPoint> salesTrend;
  OrderedAmounts categorySales;
  std::vector<BestSellingProductReport> topProducts;
  OrderedAmounts paymentModeSales;
  // Keeping this report keeps the owner of all these bills in memory, even if a single bill is
  // still read.
  ReportBillList bills;
  std::int64_t itemsSold = 0;
  std::int64_t previousItemsSold = 0;
  std::vector<TopCustomerReport> topCustomers;
  std::vector<ReportTrendPoint> previousSalesTrend;
  std::optional<BusinessProfile> businessProfile;
};

// Has no date, unlike ReportTrendPoint, so its place in the list is what ties it to a bucket.
// Filtering or reordering the list would lose that. The payment, profit and stock trend points
// below work the same way.
struct GstTrendPoint {
  double outputGst = 0.0;
  double inputTaxCredit = 0.0;
  double netPayable = 0.0;
};

// Under Indian GST a sale within one state splits its tax evenly into cgst and sgst, while a sale
// between states puts it all in igst. At 18 percent on 1000 that is 90 and 90, or 180 in igst.
struct GstRateBreakdown {
  std::int64_t rate = 0;
  double taxableValue = 0.0;
  double cgst = 0.0;
  double sgst = 0.0;
  double igst = 0.0;
};

struct GstSlabSummary {
  std::int64_t rate = 0;
  double taxableValue = 0.0;
  double taxAmount = 0.0;
  std::int64_t invoiceCount = 0;
};

struct TopTaxableCategoryItem {
  QString label;
  double taxableValue = 0.0;
  double taxAmount = 0.0;
};

struct GstReport {
  ReportFilter filter;
  double totalTaxableSales = 0.0;
  double totalGstCollected = 0.0;
  double cgst = 0.0;
  double sgst = 0.0;
  double igst = 0.0;
  double inputTaxCredit = 0.0;
  double netGstPayable = 0.0;
  double previousTaxableSales = 0.0;
  double previousGstCollected = 0.0;
  double previousInputTaxCredit = 0.0;
  double previousNetGstPayable = 0.0;
  std::vector<ReportTrendPoint> gstTrend;
  std::vector<GstRateBreakdown> rateBreakdown;
  ReportBillList gstBills;
  // Starts as an empty map, not a null pointer, so readers can dereference it on a report without
  // bills. Copies of the report share the one constant map.
  std::shared_ptr<const QMap<QString, bool>> interstateByBillId = std::make_shared<const QMap<QString, bool>>();
  double cessAmount = 0.0;
  std::int64_t gstInvoiceCount = 0;
  double taxableSalesChange = 0.0;
  double gstCollectedChange = 0.0;
  double inputTaxCreditChange = 0.0;
  double netGstPayableChange = 0.0;
  double invoiceCountChange = 0.0;
  std::optional<BusinessProfile> businessProfile;
  std::vector<GstTrendPoint> liabilityTrend;
  std::vector<GstSlabSummary> slabSummaries;
  std::vector<TopTaxableCategoryItem> topTaxableCategories;
  QString filedStatus = QStringLiteral("Not available");
  std::int64_t b2bInvoiceCount = 0;
  std::int64_t b2cInvoiceCount = 0;
  double zeroRatedSales = 0.0;
  double reverseChargeAmount = 0.0;
  std::int64_t hsnCount = 0;
};

struct PaymentTrendPoint {
  double upi = 0.0;
  double cash = 0.0;
  double bank = 0.0;
  double other = 0.0;
};

struct DailyPaymentSummaryItem {
  DateTime date;  // local midnight of the day
  double upi = 0.0;
  double cash = 0.0;
  double bank = 0.0;
  double other = 0.0;
  double total = 0.0;
};

struct PaymentReport {
  ReportFilter filter;
  double totalCollected = 0.0;
  double cashCollected = 0.0;
  double upiCollected = 0.0;
  double bankTransferCollected = 0.0;
  double otherCollected = 0.0;
  double pendingAmount = 0.0;
  double previousTotalCollected = 0.0;
  double previousCashCollected = 0.0;
  double previousUpiCollected = 0.0;
  double previousBankTransferCollected = 0.0;
  double previousPendingAmount = 0.0;
  double upiChange = 0.0;
  double cashChange = 0.0;
  double totalCollectedChange = 0.0;
  std::vector<PaymentTrendPoint> modeTrend;
  std::vector<DailyPaymentSummaryItem> dailySummary;
  // Together with the amount of 0 below, this lets a record with no peak day be printed without a
  // separate check.
  QString peakDayLabel = QStringLiteral("N/A");
  double peakDayAmount = 0.0;
  double averageDailyCollection = 0.0;
  double collectionGrowth = 0.0;
  double outstandingKhata = 0.0;
  std::optional<BusinessProfile> businessProfile;
  std::vector<ReportTrendPoint> collectionTrend;
  ReportBillList bills;
};

struct PnLTrendPoint {
  double revenue = 0.0;
  double expenses = 0.0;
  double netProfit = 0.0;
};

// Same members as ExpenseHeadItem but in another order: percentage comes before amount here and
// after it there. Both are doubles, so a positional initializer written for the wrong type
// compiles: {name, 25, 500} is 25 percent and 500 here, but an amount of 25 and 500 percent there.
struct ExpenseCategoryItem {
  QString name;
  double percentage = 0.0;
  double amount = 0.0;
};

struct ExpenseHeadItem {
  QString name;
  double amount = 0.0;
  double percentage = 0.0;
};

struct RecentProfitEntry {
  // Not optional, unlike ReportBill::invoiceNumber, so whoever builds the entry must choose a text
  // for a bill without a number.
  QString invoiceNumber;
  DateTime date;
  double revenue = 0.0;
  double cost = 0.0;
  double profit = 0.0;
  QString paymentStatus;
};

struct TopProfitProductItem {
  QString productId;
  QString productName;
  std::optional<QString> imageUrl;
  double profit = 0.0;
  double profitShare = 0.0;
  double marginPercent = 0.0;
};

// Holds no ReportBillList, so it does not keep the range's bills alive, and its computation needs
// just a reference to the bundle.
struct ProfitAndLossReport {
  ReportFilter filter;
  double totalRevenue = 0.0;
  double totalExpenses = 0.0;
  double grossProfit = 0.0;
  double netProfitMargin = 0.0;
  double revenueChange = 0.0;
  double expensesChange = 0.0;
  double grossProfitChange = 0.0;
  double marginChange = 0.0;
  std::vector<ReportTrendPoint> profitTrend;
  std::vector<ExpenseCategoryItem> expenseCategories;
  std::vector<TopProfitProductItem> topProducts;
  std::vector<RecentProfitEntry> recentEntries;
  double costOfGoodsSold = 0.0;
  double costOfGoodsSoldChange = 0.0;
  double operatingExpenses = 0.0;
  double operatingExpensesChange = 0.0;
  double netProfit = 0.0;
  double netProfitChange = 0.0;
  double otherIncome = 0.0;
  double taxProvision = 0.0;
  double grossMargin = 0.0;
  double netMargin = 0.0;
  double expenseRatio = 0.0;
  double cogsRatio = 0.0;
  std::optional<BusinessProfile> businessProfile;
  std::vector<PnLTrendPoint> pnlTrend;
  std::vector<ExpenseHeadItem> expenseHeads;
};

struct LowStockItemDetail {
  std::int64_t rank = 0;
  QString productName;
  std::int64_t currentStock = 0;
  std::int64_t minimumStockAlert = 0;
};

struct CategoryValueItem {
  QString name;
  std::int64_t productCount = 0;
  std::int64_t stockUnits = 0;
  double stockValue = 0.0;
  double percentage = 0.0;
};

struct InventoryTrendPoint {
  std::int64_t inward = 0;
  std::int64_t outward = 0;
  std::int64_t closingStock = 0;
  friend bool operator==(const InventoryTrendPoint&, const InventoryTrendPoint&) = default;
};

// Computed from products and stock movements instead of bills, so it is not part of
// ReportRangeFigures.
struct InventoryReport {
  ReportFilter filter;
  std::int64_t totalProducts = 0;
  std::int64_t previousTotalProducts = 0;
  std::int64_t lowStockCount = 0;
  std::int64_t previousLowStockCount = 0;
  std::int64_t outOfStockCount = 0;
  std::int64_t previousOutOfStockCount = 0;
  double totalStockValue = 0.0;
  double previousStockValue = 0.0;
  // Never null by default, and shared between copies of the report; the stock movements below are
  // held by value and copied with it.
  std::shared_ptr<const QMap<QString, Product>> productsById = std::make_shared<const QMap<QString, Product>>();
  std::vector<StockMovement> stockMovements;
  std::int64_t totalStockUnits = 0;
  double productsChange = 0.0;
  double stockUnitsChange = 0.0;
  double stockValueChange = 0.0;
  double lowStockChange = 0.0;
  double outOfStockChange = 0.0;
  std::optional<BusinessProfile> businessProfile;
  std::vector<InventoryTrendPoint> stockTrend;
  std::vector<CategoryValueItem> categoryValues;
  std::vector<LowStockItemDetail> lowStockItems;
  std::vector<CategoryValueItem> topCategories;
  std::int64_t reorderAlertCount = 0;
  std::int64_t fastMovingCount = 0;
  std::int64_t deadStockCount = 0;
};

// The English name a report shows for a product's category: the product
// form's label of a category id ("kirana" -> "Kirana"), the reports' own
// bucket "Others" as it is. Screens pass it through the copy table.
inline QString reportCategoryLabel(const QString& category) {
  // Tested first because this bucket is the reports' own and not a category id to look up. The
  // match is exact, so "others" goes on to labelFor.
  if (category == QLatin1String("Others")) return category;
  return ProductCategories::labelFor(category);
}

}  // namespace zk
