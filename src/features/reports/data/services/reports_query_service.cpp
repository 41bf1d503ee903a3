/*
 * Loads a business's bills, orders, products and stock movements for a date range and turns them
 * into report figures. Loads read the document store when online and the local cache otherwise,
 * except stock movements, which have no offline source. A bills bundle carries the range and the
 * period before it, so percentage changes come from one load. computeRangeFigures runs the
 * bill-based reports over one shared bundle and then strips that bundle, so it has to be the last
 * reader of lines and previous bills. The FromFigures methods copy its result and put in the
 * profile, orders and new-customer counts.
 */
#include "features/reports/data/services/reports_query_service.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <utility>

#include "core/utils/gst_halves.h"
#include "core/utils/stats_keys.h"
#include "platform/backend/store/value_codec.h"
#include "platform/errors.h"
#include "shared/models/app_exception.h"
#include "shared/models/document_fields.h"
#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/model_read_error.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

// 24 x 60 x 60 x 1,000,000. A local day with a clock change is longer or shorter than this, so the
// code that walks calendar days steps a QDate instead of adding this number.
constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

DateTime localMidnight(const QDate& day) { return DateTime(QDateTime(day, QTime(0, 0), Qt::LocalTime)); }

QDate localDayOf(const DateTime& instant) { return instant.toLocal().date(); }

// The range is half open: an instant equal to start is in, one equal to end is out. A bill made
// exactly where two touching periods meet is therefore counted in one of them, not in both.
bool inRange(const DateTime& at, const DateTime& start, const DateTime& end) {
  const auto m = at.microsecondsSinceEpoch();
  return m >= start.microsecondsSinceEpoch() && m < end.microsecondsSinceEpoch();
}

Value timestampOf(const DateTime& at) { return Value(at.toUtc().toTimestamp()); }

// Keeps the input order and applies to cached records the same bounds the store queries set with
// ">=" and "<".
template <typename T>
std::vector<T> inPeriod(const std::vector<T>& all, const ReportFilter& filter) {
  std::vector<T> out;
  for (const T& item : all)
    if (inRange(item.createdAt, filter.startDate, filter.endDate)) out.push_back(item);
  return out;
}

// Sorts positions, not the documents, so each document is copied once: a
// year's bills are large and moving them through a merge sort dominated the
// reports' time.
template <typename T>
std::vector<T> newestFirst(const std::vector<T>& items) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Being stable, the sort leaves documents of the same instant in their input order: times 5, 9,
  // 5 give the positions 1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
    return items[a].createdAt.microsecondsSinceEpoch() > items[b].createdAt.microsecondsSinceEpoch();
  });
  std::vector<T> out;
  out.reserve(items.size());
  for (std::size_t i : order) out.push_back(items[i]);
  return out;
}

// The line's value before tax: quantity x price rounded to paise, less the discount.
double lineTaxableValue(const ReportBillLine& line) {
  // The discount belongs to the whole line, not to a unit: 3 pieces at 40.50 with a discount of 10
  // give 111.50.
  return roundMoney(static_cast<double>(line.quantity) * line.sellingPrice) - line.discount;
}

// The overview's and the sales report's reading of a payment mode.
QString paymentModeLabel(const QString& mode, bool transferIsBank) {
  // The first match wins, and the tests look for parts of the lowercased text. "bank_transfer" is
  // a bank transfer with either flag because it contains "bank"; a plain "transfer" is one only
  // with transferIsBank and otherwise falls to "Others".
  const QString m = mode.toLower();
  if (m.contains(QLatin1String("cash"))) return QStringLiteral("Cash");
  if (m.contains(QLatin1String("upi"))) return QStringLiteral("UPI");
  if (m.contains(QLatin1String("card"))) return QStringLiteral("Card");
  if (m.contains(QLatin1String("bank")) || m.contains(QLatin1String("netbanking")) ||
      (transferIsBank && m.contains(QLatin1String("transfer"))))
    return QStringLiteral("Bank Transfer");
  return QStringLiteral("Others");
}

OrderedAmounts paymentModeSums(const std::vector<ReportBill>& bills, bool transferIsBank) {
  // These are exactly the five labels paymentModeLabel can return, so the search below finds a
  // slot for each of them; a label added there needs a row here. Modes without bills stay in the
  // result at 0.
  OrderedAmounts sums{{QStringLiteral("Cash"), 0.0},
                      {QStringLiteral("UPI"), 0.0},
                      {QStringLiteral("Card"), 0.0},
                      {QStringLiteral("Bank Transfer"), 0.0},
                      {QStringLiteral("Others"), 0.0}};
  QHash<QString, std::size_t> slotOfMode;  // the few modes a shop uses, each read once
  for (const ReportBill& bill : bills) {
    // The lookup goes by the raw text of the mode, so "Cash" and "cash" get an entry of their own,
    // both pointing at slot 0.
    auto slot = slotOfMode.constFind(bill.paymentMode);
    if (slot == slotOfMode.constEnd()) {
      const QString label = paymentModeLabel(bill.paymentMode, transferIsBank);
      const auto at = std::find_if(sums.begin(), sums.end(), [&label](const auto& entry) { return entry.first == label; });
      slot = slotOfMode.insert(bill.paymentMode, static_cast<std::size_t>(at - sums.begin()));
    }
    sums[*slot].second += bill.paidAmount;
  }
  return sums;
}

std::vector<BestSellingProductReport> productsByRevenue(const std::vector<ReportBill>& bills,
                                                        const ProductDetailsMap& details) {
  // A QHash has no defined order, so the ids are also kept in the order they first appear.
  // Together with the stable sort below, products of equal revenue come out in that order on each
  // run.
  std::vector<QString> order;
  QHash<QString, BestSellingProductReport> rows;
  for (const ReportBill& bill : bills) {
    for (const ReportBillLine& line : bill.items) {
      auto it = rows.find(line.productId);
      if (it == rows.end()) {
        order.push_back(line.productId);
        it = rows.insert(line.productId, BestSellingProductReport{});
      }
      it->quantitySold += line.quantity;
      it->revenue += line.lineTotal;
      // The last line read gives the name. With bills in createdAt order, a renamed product shows
      // under its newest name while its sales stay in one row.
      it->productName = line.productName;
    }
  }
  std::vector<BestSellingProductReport> out;
  out.reserve(order.size());
  for (const QString& id : order) {
    BestSellingProductReport row = rows.value(id);
    // A product that is not in the details, such as a deleted one, keeps its row and goes without
    // an image.
    if (auto d = details.constFind(id); d != details.constEnd()) row.imageUrl = d->imageUrl;
    out.push_back(std::move(row));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.revenue > b.revenue; });
  return out;
}

QString customerKeyOfPeriodBill(const ReportBill& bill, const QString& name) {
  if (bill.customerPhone && !bill.customerPhone->isEmpty()) return *bill.customerPhone;
  return name;
}

// The period's customers by phone (else exact name), against the same
// customers' spend in the previous period; the first five by spend.
std::vector<TopCustomerReport> topCustomersOf(const std::vector<ReportBill>& bills, const std::vector<ReportBill>& previous,
                                              bool withDue) {
  struct Acc {
    QString name;
    double spend = 0.0;
    std::int64_t count = 0;
    double due = 0.0;
  };
  std::vector<QString> order;
  QHash<QString, Acc> current;
  for (const ReportBill& bill : bills) {
    // A bill with neither name nor phone joins one shared "Anonymous" row. With a phone it is
    // grouped by that phone, and "Anonymous" is just the name shown.
    const QString name = bill.customerName.value_or(QStringLiteral("Anonymous"));
    const QString key = customerKeyOfPeriodBill(bill, name);
    auto it = current.find(key);
    if (it == current.end()) {
      order.push_back(key);
      it = current.insert(key, Acc{});
    }
    it->spend += bill.grandTotal;
    it->count += 1;
    // Bills grouped by phone can carry different names; the last one read is shown.
    it->name = name;
    it->due += bill.dueAmount;
  }
  QHash<QString, double> before;
  // The previous period has to use the same key rule, or a returning customer would look new. Sums
  // of customers without a bill in the current period are built too but not read.
  for (const ReportBill& bill : previous) {
    const QString key = customerKeyOfPeriodBill(bill, bill.customerName.value_or(QStringLiteral("Anonymous")));
    before[key] += bill.grandTotal;
  }
  std::vector<TopCustomerReport> out;
  for (const QString& key : order) {
    const Acc& acc = current[key];
    TopCustomerReport row;
    row.name = acc.name;
    row.totalSpend = acc.spend;
    row.billCount = acc.count;
    // 1,500 now against 1,000 before gives 50; a customer with no earlier spend gives 100.
    row.changePercent = ReportsQueryService::percentChange(acc.spend, before.value(key, 0.0));
    row.initials = ReportsQueryService::initialsOf(acc.name);
    row.dueAmount = withDue ? acc.due : 0.0;
    out.push_back(std::move(row));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.totalSpend > b.totalSpend; });
  // The cut comes after the sort, so the five highest spenders stay; among equal spends the
  // customer met first ranks higher.
  if (out.size() > 5) out.resize(5);
  return out;
}

template <typename T, typename F>
double sumOf(const std::vector<T>& items, F f) {
  double total = 0.0;
  for (const T& item : items) total += f(item);
  return total;
}

// A period's count for the overview and the sales report: its bills, or its
// orders when it has no bills.
std::int64_t billsOrOrders(std::size_t bills, const std::vector<Order>& orders) {
  // 12 bills and 30 orders count as 12; no bills and 30 orders count as 30.
  return static_cast<std::int64_t>(bills == 0 ? orders.size() : bills);
}

void applyOrderCounts(ViewReportsOverviewData& d, std::size_t bills, std::size_t previousBills,
                      const ReportOrdersBundle& orders) {
  d.totalOrders = billsOrOrders(bills, orders.orders);
  // The current and the previous period choose between bills and orders separately, each by its
  // own number of bills.
  d.ordersChange = ReportsQueryService::percentChange(static_cast<double>(d.totalOrders),
                                                      static_cast<double>(billsOrOrders(previousBills, orders.previousOrders)));
}

// Reads totalSales and previousTotalSales, so both must be set before the call. It overwrites what
// it fills in, which lets salesReportFromFigures run it again on a copied report once the orders
// are known. A period with a count of 0 gets an average of 0 instead of a division by zero; 9,000
// over 6 gives 1,500.
void applyOrderCounts(SalesReport& r, std::size_t bills, std::size_t previousBills, const ReportOrdersBundle& orders) {
  r.totalOrders = billsOrOrders(bills, orders.orders);
  r.previousTotalOrders = billsOrOrders(previousBills, orders.previousOrders);
  r.averageOrderValue = r.totalOrders >= 1 ? r.totalSales / static_cast<double>(r.totalOrders) : 0.0;
  r.previousAverageOrderValue =
      r.previousTotalOrders >= 1 ? r.previousTotalSales / static_cast<double>(r.previousTotalOrders) : 0.0;
}

void applyNewCustomers(ViewReportsOverviewData& d, const NewCustomerCounts& counts) {
  d.newCustomers = counts.current;
  d.newCustomersChange =
      ReportsQueryService::percentChange(static_cast<double>(counts.current), static_cast<double>(counts.previous));
}

std::int64_t itemsSoldOf(const std::vector<ReportBill>& bills) {
  std::int64_t total = 0;
  for (const ReportBill& bill : bills)
    for (const ReportBillLine& line : bill.items) total += line.quantity;
  return total;
}

// The purchase cost of every line of a period's bills, each product looked
// up once: a line is costed when its product has a purchase price above 0.
class LineCosts {
 public:
  struct Line {
    // Points into the details map given to the constructor, so that map must outlive this object
    // and stay unchanged.
    const ProductDetails* details = nullptr;  // null when not costed
    double cost = 0.0;
  };

  // Puts the lines of all bills into one flat vector and notes where each bill's part begins.
  // Bills with 2, 0 and 3 lines give the starts 0, 2, 2, 5; the closing entry lets of() compute
  // the last bill's length like the others.
  LineCosts(const std::vector<ReportBill>& bills, const ProductDetailsMap& details) : first_(bills.data()) {
    starts_.reserve(bills.size() + 1);
    for (const ReportBill& bill : bills) {
      starts_.push_back(lines_.size());
      for (const ReportBillLine& line : bill.items) {
        const auto it = details.constFind(line.productId);
        // A missing product and one without a purchase price above 0 are treated alike: null
        // details and cost 0. The entry is still added, so a line has the same index here as in
        // bill.items.
        const bool costed = it != details.constEnd() && it->purchasePrice > 0;
        lines_.push_back({costed ? &*it : nullptr, costed ? static_cast<double>(line.quantity) * it->purchasePrice : 0.0});
      }
    }
    starts_.push_back(lines_.size());
  }

  // The lines of one of the bills given, in order.
  std::span<const Line> of(const ReportBill* bill) const {
    // The bill's index is its distance from the first bill, so the pointer must be to an element
    // of the very vector the constructor was given. A copy of a bill, or a bill of the other
    // period, would give a meaningless index.
    const auto i = static_cast<std::size_t>(bill - first_);
    return {lines_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }

  double cogsOf(const std::vector<const ReportBill*>& bills) const {
    double total = 0.0;
    for (const ReportBill* bill : bills)
      for (const Line& line : of(bill)) total += line.cost;
    return total;
  }

 private:
  const ReportBill* first_;
  std::vector<Line> lines_;
  std::vector<std::size_t> starts_;  // of each bill's lines, then the end
};

// Revenue is taken without tax: 1,180 with 180 of tax counts as 1,000. A bill whose tax exceeds
// its total counts as 0, not as negative revenue.
double pnlRevenueForBill(const ReportBill& bill) { return std::max(0.0, bill.grandTotal - bill.totalTax); }

double pnlRevenueOf(const std::vector<const ReportBill*>& bills) {
  double total = 0.0;
  for (const ReportBill* bill : bills) total += pnlRevenueForBill(*bill);
  return total;
}

// The pointers hold as long as the vector is not resized or destroyed; LineCosts and the reports'
// bill lists rely on them being elements of the original.
std::vector<const ReportBill*> pointersTo(const std::vector<ReportBill>& bills) {
  std::vector<const ReportBill*> out;
  out.reserve(bills.size());
  for (const ReportBill& bill : bills) out.push_back(&bill);
  return out;
}

std::vector<const ReportBill*> gstBillsOf(const std::vector<ReportBill>& bills) {
  std::vector<const ReportBill*> out;
  // The type is compared exactly and in lower case. The result points into the given vector and
  // keeps its order.
  for (const ReportBill& bill : bills)
    if (bill.billType == QLatin1String("gst")) out.push_back(&bill);
  return out;
}

// The listed bills of a report: the bundle's, newest first (ties keep their
// order), sharing the bundle.
ReportBillList newestFirstList(const SharedReportBillsBundle& owner, std::vector<const ReportBill*> bills) {
  std::stable_sort(bills.begin(), bills.end(), [](const ReportBill* a, const ReportBill* b) {
    return a->createdAt.microsecondsSinceEpoch() > b->createdAt.microsecondsSinceEpoch();
  });
  return ReportBillList(owner, std::move(bills));
}

// The local calendar days [first, first + n) by their starting instants, so
// the day of an instant among them is found without a time-zone conversion
// (each conversion asks the system zone again).
class LocalDayIndex {
 public:
  // The end day is stored too, as the closing boundary: days from the 1st to the 4th store four
  // midnights for three days. An invalid first day or an end before it stores fewer than two, and
  // dayOf then converts each instant itself.
  LocalDayIndex(const QDate& first, const QDate& end) : first_(first) {
    for (QDate day = first; day <= end && first.isValid(); day = day.addDays(1))
      starts_.push_back(localMidnight(day).microsecondsSinceEpoch());
    // The search in dayOf needs strictly rising starts. Clearing the list also ends this loop,
    // since its size is then 0.
    for (std::size_t i = 1; i < starts_.size(); ++i)
      if (starts_[i] <= starts_[i - 1]) starts_.clear();  // an odd zone: convert each instant
  }

  QDate dayOf(const DateTime& at) const {
    const std::int64_t m = at.microsecondsSinceEpoch();
    // Instants outside the stored midnights get a real conversion, so the answer does not depend
    // on the range the index was built for.
    if (starts_.size() < 2 || m < starts_.front() || m >= starts_.back()) return localDayOf(at);
    // upper_bound finds the first midnight after the instant, and one step back is the day it
    // falls in. With midnights at hours 0, 24 and 48, hour 30 finds position 2 and gives day 1;
    // exactly hour 24 gives day 1 as well.
    const auto index = std::upper_bound(starts_.begin(), starts_.end(), m) - starts_.begin() - 1;
    return first_.addDays(index);
  }

 private:
  QDate first_;
  std::vector<std::int64_t> starts_;  // the last one ends the range
};

// Halves round away from zero, so 2.5 becomes 3, while 0.25 becomes 0 and shares a slab with
// untaxed lines.
std::int64_t wholeRate(double taxPercent) { return static_cast<std::int64_t>(std::round(taxPercent)); }

// A map value that must be text when present.
std::optional<QString> textField(const ValueMap& data, const char* key) {
  const Value& v = data.value(QString::fromUtf8(key));
  // A value of another kind reads as absent here, without an error, unlike storedText and
  // optionalText, which throw.
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

[[noreturn]] void unreadableProduct() {
  throw AppException(QStringLiteral("Product data could not be read."), QStringLiteral("invalid-product-data"));
}

// Missing and null both mean no text. A value of another kind raises the product error, which ends
// the whole product load instead of dropping one product.
std::optional<QString> optionalText(const ValueMap& data, const QString& key) {
  const Value& v = data.value(key);
  if (v.isNull()) return std::nullopt;
  if (!v.isString()) unreadableProduct();
  return v.toString();
}

}  // namespace

// The cache is optional: without one, the offline paths answer with empty lists or no profile.
ReportsQueryService::ReportsQueryService(std::shared_ptr<backend::DocumentStore> store,
                                         std::shared_ptr<NetworkStatusService> network,
                                         std::optional<LocalCacheManager> cache, QString businessId,
                                         QString businessType)
    : store_(std::move(store)),
      network_(std::move(network)),
      cache_(std::move(cache)),
      businessId_(std::move(businessId)),
      businessType_(std::move(businessType)) {}

// ---- the frame --------------------------------------------------------------

void ReportsQueryService::validateFilter(const ReportFilter& filter) const {
  // The loads and the compute methods run these checks first, so a filter of another business
  // fails before figures of this one are read or built for it.
  if (filter.businessId != businessId_)
    throw AppException(QStringLiteral("Report business context is invalid."), QStringLiteral("invalid-report-business"));
  const std::int64_t span = filter.endDate.microsecondsSinceEpoch() - filter.startDate.microsecondsSinceEpoch();
  if (span <= 0)
    throw AppException(QStringLiteral("Select a valid report date range."), QStringLiteral("invalid-date-filter"));
  // The division drops part days: a span of 366 days and some hours still passes, 367 full days do
  // not. 366 lets a leap year through.
  if (span / kMicrosPerDay > 366)
    throw AppException(QStringLiteral("Reports can cover up to one year at a time."),
                       QStringLiteral("date-range-too-large"));
}

ReportFilter ReportsQueryService::previousPeriodFilter(const ReportFilter& filter) { return filter.previousPeriod(); }

double ReportsQueryService::percentChange(double current, double previous) {
  // From 80 to 100 gives 25. With nothing before there is no ratio, so a rise from 0 reads as 100
  // and 0 against 0 as no change.
  if (previous != 0) return (current - previous) / previous * 100;
  return current != 0 ? 100.0 : 0.0;
}

double ReportsQueryService::round(double value) { return roundMoney(value); }

std::vector<ReportTrendBucket> ReportsQueryService::reportBuckets(const ReportFilter& filter) {
  const QDate startDay = localDayOf(filter.startDate);
  QDate endDay = localDayOf(filter.endDate);
  // A range that begins and ends on one local day still gets one bucket, so the loop below has a
  // day to cover.
  if (endDay <= startDay) endDay = startDay.addDays(1);
  const qint64 days = startDay.daysTo(endDay);
  std::vector<ReportTrendBucket> buckets;
  for (QDate cursor = startDay; cursor < endDay;) {
    QDate next;
    // Up to 31 days the buckets are days, from 32 to 180 they are spans of seven days counted from
    // the start day rather than calendar weeks, and beyond 180 they are months.
    if (days <= 31) {
      next = cursor.addDays(1);
    } else if (days > 180) {
      // Goes to the first of the next month, so a range that starts on the 15th has a short first
      // bucket and full calendar months after it.
      next = QDate(cursor.year(), cursor.month(), 1).addMonths(1);
    } else {
      next = cursor.addDays(7);
    }
    // The last bucket is cut at the end day: 32 days give four spans of seven days and one of
    // four. Each bucket begins where the one before it ended, which billsByBucket relies on.
    if (next > endDay) next = endDay;
    buckets.push_back({localMidnight(cursor), localMidnight(next)});
    cursor = next;
  }
  return buckets;
}

std::vector<std::vector<const ReportBill*>> ReportsQueryService::billsByBucket(const std::vector<ReportBill>& bills,
                                                                         const std::vector<ReportTrendBucket>& buckets) {
  return billsByBucket(pointersTo(bills), buckets);
}

// The result runs parallel to the buckets: entry i holds the bills of bucket i and is empty when
// there are none. The entries point to the caller's bills and keep their order.
std::vector<std::vector<const ReportBill*>> ReportsQueryService::billsByBucket(const std::vector<const ReportBill*>& bills,
                                                                         const std::vector<ReportTrendBucket>& buckets) {
  std::vector<std::vector<const ReportBill*>> out(buckets.size());
  if (buckets.empty()) return out;
  std::vector<std::int64_t> starts;
  starts.reserve(buckets.size());
  for (const auto& b : buckets) starts.push_back(b.start.microsecondsSinceEpoch());
  const std::int64_t last = buckets.back().end.microsecondsSinceEpoch();
  for (const ReportBill* bill : bills) {
    const std::int64_t at = bill->createdAt.microsecondsSinceEpoch();
    // Bills outside the buckets are left out. The test against the first start also keeps the
    // index below from going under 0.
    if (at < starts.front() || at >= last) continue;
    // Searching the starts alone is enough because the buckets touch and rise: the last start at
    // or before the bill's time names its bucket.
    const auto index = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
    out[static_cast<std::size_t>(index)].push_back(bill);
  }
  return out;
}

std::vector<ReportTrendPoint> ReportsQueryService::buildBucketedTrendPoints(
    const std::vector<ReportBill>& bills, const ReportFilter& filter,
    const std::function<double(const std::vector<const ReportBill*>&)>& valueOf) {
  const auto buckets = reportBuckets(filter);
  const auto grouped = billsByBucket(bills, buckets);
  std::vector<ReportTrendPoint> points;
  points.reserve(buckets.size());
  // valueOf also runs for a bucket without bills, with an empty list, so it has to cope with that.
  // The point is dated at the bucket's start.
  for (std::size_t i = 0; i < buckets.size(); ++i) points.push_back({buckets[i].start, valueOf(grouped[i])});
  return points;
}

std::vector<ReportTrendPoint> ReportsQueryService::buildBillTrendPoints(const std::vector<ReportBill>& bills,
                                                                        const ReportFilter& filter,
                                                                        const std::function<double(const ReportBill&)>& f,
                                                                        bool roundValues) {
  return buildBillTrendPoints(pointersTo(bills), filter, f, roundValues);
}

std::vector<ReportTrendPoint> ReportsQueryService::buildBillTrendPoints(const std::vector<const ReportBill*>& bills,
                                                                        const ReportFilter& filter,
                                                                        const std::function<double(const ReportBill&)>& f,
                                                                        bool roundValues) {
  const auto buckets = reportBuckets(filter);
  const auto grouped = billsByBucket(bills, buckets);
  std::vector<ReportTrendPoint> points;
  points.reserve(buckets.size());
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    double total = 0.0;
    for (const ReportBill* bill : grouped[i]) total += f(*bill);
    // A bucket without bills gives a point of 0, so the series has no gaps. Rounding comes after
    // the sum, so the small errors of single bills do not add up.
    points.push_back({buckets[i].start, roundValues ? round(total) : total});
  }
  return points;
}

std::vector<ReportTrendPoint> ReportsQueryService::buildTrendPoints(const ReportFilter& filter,
                                                                    const std::vector<ReportBill>& bills) {
  return buildBillTrendPoints(bills, filter, [](const ReportBill& b) { return b.grandTotal; });
}

std::vector<ReportTrendPoint> ReportsQueryService::buildRevenueTrendPoints(const ReportFilter& filter,
                                                                           const std::vector<ReportBill>& bills) {
  // A paid amount lands in the bucket of its bill's creation time, also when the money came in
  // later.
  return buildBillTrendPoints(bills, filter, [](const ReportBill& b) { return b.paidAmount; });
}

QString ReportsQueryService::initialsOf(const QString& name) {
  // "Green Valley Stores" gives "GS" and a single word gives one letter. Just the first and last
  // pieces are read, so the empty pieces that double spaces leave in the middle do no harm; a
  // blank name gives an empty text.
  const QStringList pieces = name.trimmed().split(QLatin1Char(' '));
  if (pieces.isEmpty() || pieces.first().isEmpty()) return {};
  if (pieces.size() == 1) return pieces.first().left(1).toUpper();
  return (pieces.first().left(1) + pieces.last().left(1)).toUpper();
}

bool ReportsQueryService::isInterstate(const ReportBill& bill, const std::optional<BusinessProfile>& profile) {
  // Without a tax number on both sides, or with one shorter than two characters, the bill counts
  // as within the state and its tax goes to CGST and SGST.
  if (!profile || !profile->gstNumber || !bill.customerGstin) return false;
  const QString& mine = *profile->gstNumber;
  const QString& theirs = *bill.customerGstin;
  if (mine.size() < 2 || theirs.size() < 2) return false;
  // The first two characters decide: numbers beginning with 27 and 29 make the sale interstate,
  // two beginning with 27 do not.
  return mine[0] != theirs[0] || mine[1] != theirs[1];  // the state codes
}

// Brings a bill of the local cache into the shape the store readers produce, so the report code
// needs to know just one kind of bill. Its totals are taken as they stand.
ReportBill ReportBill::of(const Bill& bill) {
  ReportBill b;
  b.billId = bill.billId;
  b.invoiceNumber = bill.invoiceNumber;
  b.customerName = bill.customerName;
  b.customerPhone = bill.customerPhone;
  b.customerGstin = bill.customerGstin;
  b.billType = bill.billType;
  b.paymentStatus = bill.paymentStatus;
  b.paymentMode = bill.paymentMode;
  b.totalDiscount = bill.totalDiscount;
  b.taxableAmount = bill.taxableAmount;
  b.totalTax = bill.totalTax;
  b.grandTotal = bill.grandTotal;
  b.paidAmount = bill.paidAmount;
  b.dueAmount = bill.dueAmount;
  b.createdAt = bill.createdAt;
  b.items.reserve(bill.items.size());
  for (const BillItem& item : bill.items) {
    // The values go in by position, so this list must follow the field order of ReportBillLine.
    // Several neighbours are plain numbers, and swapping two of those would still compile.
    b.items.push_back({item.productId, item.productName, item.hsnCode, item.quantity, item.sellingPrice, item.discount,
                       item.taxPercent, item.taxAmount, item.lineTotal});
  }
  return b;
}

// ---- the loads ----------------------------------------------------------------

namespace {

// ---- a stored bill as the reports read it
//
// One pass over the stored fields keeps only those the reports and their
// screens read; the rest of the document is skipped. A finalized bill is not
// recalculated: its stored totals are what was invoiced. A field of the wrong
// kind still fails the load, as the model's reader does.

template <typename F>
int fieldIndex(const QString& key, const F& names) {
  // The index found here is the case number in the readers' switches, so a name's place in its
  // table and its case must change together. Comparing lengths first drops most names without
  // looking at their characters.
  for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
    if (key.size() == names[i].size() && key == names[i]) return i;
  return -1;
}

// A stored null counts as absent; a value of another kind raises an error that names the field.
std::optional<QString> storedText(const Value& v, const char* key) {
  if (v.isNull()) return std::nullopt;
  if (!v.isString()) fields::throwWrongKind(key, "text", &v);
  return v.toString();
}

double storedReal(const Value& v, const char* key) {
  if (v.isNull()) return 0.0;
  if (!v.isNumber()) fields::throwWrongKind(key, "number", &v);
  return v.toDouble();
}

// Null takes the fallback. A whole number stored as a double goes through truncateToInt, and a
// double it cannot turn into a whole number raises an error that quotes the value.
std::int64_t storedWhole(const Value& v, const char* key, std::int64_t fallback) {
  if (v.isNull()) return fallback;
  if (v.isInt()) return v.toInt();
  if (v.isDouble()) {
    if (const auto i = fields::truncateToInt(v.toDouble())) return *i;
    throw ModelReadError::typeError(QStringLiteral("Field \"%1\": %2 is not a whole number")
                                        .arg(QString::fromLatin1(key), fields::doubleText(v.toDouble())));
  }
  fields::throwWrongKind(key, "number", &v);
}

// One shared copy of each text that repeats across a range's bills (modes,
// statuses, customers, products), so the bills kept while the figures are
// made, and the listed bills after, hold no copies of their own.
class ReportTexts {
 public:
  QString operator()(const QString& text) {
    // Copies of a QString share one buffer, so returning the copy kept in the set lets the
    // caller's own buffer go as soon as its text is dropped.
    const auto it = seen_.constFind(text);
    if (it != seen_.constEnd()) return *it;
    seen_.insert(text);
    return text;
  }
  std::optional<QString> operator()(std::optional<QString> text) {
    if (text) *text = (*this)(*text);
    return text;
  }
  // The text of stored UTF-8 bytes, made once for each distinct text.
  QString operator()(QByteArrayView utf8) {
    // fromRawData wraps the bytes without copying them, so finding a known text allocates no key
    // and decodes nothing.
    const auto it = byBytes_.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (it != byBytes_.constEnd()) return *it;
    // Going through the text overload lets a text read from raw bytes share its buffer with the
    // same text read from a decoded document.
    QString text = (*this)(QString::fromUtf8(utf8));
    // The stored key needs its own copy of the bytes, because the view's bytes belong to the
    // record being read and the table outlives it.
    byBytes_.insert(utf8.toByteArray(), text);
    return text;
  }

 private:
  QSet<QString> seen_;
  QHash<QByteArray, QString> byBytes_;
};

// The order fixes the case numbers of the line switches in reportLineOf and in
// StoredBillReader::readLine. A new field goes at the end and needs a case in both.
constexpr QLatin1StringView kLineFields[] = {
    QLatin1StringView("productId"),  QLatin1StringView("productName"), QLatin1StringView("hsnCode"),
    QLatin1StringView("quantity"),   QLatin1StringView("sellingPrice"), QLatin1StringView("discount"),
    QLatin1StringView("taxPercent"), QLatin1StringView("taxAmount"),   QLatin1StringView("lineTotal")};

ReportBillLine reportLineOf(const ValueMap& m, ReportTexts& texts) {
  ReportBillLine line;
  bool hasId = false, hasName = false;
  for (const auto& [key, v] : m) {
    const int at = fieldIndex(key, kLineFields);
    if (at < 0) continue;
    // The names are string literals, so data() ends with a null and can serve as the C string the
    // error functions take.
    const char* name = kLineFields[at].data();
    switch (at) {
      // The flag is set for an actual text, so a null id is reported below just like a missing
      // one. The same holds for the name.
      case 0: if (auto t = storedText(v, name)) { line.productId = texts(*t); hasId = true; } break;
      case 1: if (auto t = storedText(v, name)) { line.productName = texts(*t); hasName = true; } break;
      case 2: line.hsnCode = texts(storedText(v, name)); break;
      // A null quantity counts as one unit, while null prices and amounts count as 0.
      case 3: line.quantity = storedWhole(v, name, 1); break;
      case 4: line.sellingPrice = storedReal(v, name); break;
      case 5: line.discount = storedReal(v, name); break;
      case 6: line.taxPercent = storedReal(v, name); break;
      case 7: line.taxAmount = storedReal(v, name); break;
      case 8: line.lineTotal = storedReal(v, name); break;
      default: break;
    }
  }
  if (!hasId) fields::throwWrongKind("productId", "text", nullptr);
  if (!hasName) fields::throwWrongKind("productName", "text", nullptr);
  return line;
}

// The order fixes the case numbers in reportBillOf and StoredBillReader::readRecord, and the
// table's length is where the line fields begin in the in-place reader's numbering.
constexpr QLatin1StringView kBillFields[] = {
    QLatin1StringView("invoiceNumber"), QLatin1StringView("customerName"),  QLatin1StringView("customerPhone"),
    QLatin1StringView("customerGstin"), QLatin1StringView("billType"),      QLatin1StringView("paymentStatus"),
    QLatin1StringView("paymentMode"),   QLatin1StringView("totalDiscount"), QLatin1StringView("taxableAmount"),
    QLatin1StringView("totalTax"),      QLatin1StringView("grandTotal"),    QLatin1StringView("paidAmount"),
    QLatin1StringView("dueAmount"),     QLatin1StringView("items"),         QLatin1StringView("status"),
    QLatin1StringView("createdAt")};

ReportBill reportBillOf(const QString& billId, const ValueMap& m, ReportTexts& texts) {
  ReportBill b;
  b.billId = billId;
  bool hasCreatedAt = false;
  for (const auto& [key, v] : m) {
    const int at = fieldIndex(key, kBillFields);
    if (at < 0) continue;
    const char* name = kBillFields[at].data();
    switch (at) {
      case 0: b.invoiceNumber = storedText(v, name); break;
      case 1: b.customerName = texts(storedText(v, name)); break;
      case 2: b.customerPhone = texts(storedText(v, name)); break;
      case 3: b.customerGstin = texts(storedText(v, name)); break;
      // These three defaults replace a stored null. readRecord has to use the same ones, since
      // either path may read a given bill.
      case 4: b.billType = texts(storedText(v, name).value_or(QStringLiteral("non_gst"))); break;
      case 5: b.paymentStatus = texts(storedText(v, name).value_or(QStringLiteral("unpaid"))); break;
      case 6: b.paymentMode = texts(storedText(v, name).value_or(QStringLiteral("cash"))); break;
      case 7: b.totalDiscount = storedReal(v, name); break;
      case 8: b.taxableAmount = storedReal(v, name); break;
      case 9: b.totalTax = storedReal(v, name); break;
      case 10: b.grandTotal = storedReal(v, name); break;
      case 11: b.paidAmount = storedReal(v, name); break;
      case 12: b.dueAmount = storedReal(v, name); break;
      case 13:
        // Null items mean a bill without lines. An element that is not a map fails the bill rather
        // than being skipped, since its totals would no longer match its lines.
        if (v.isNull()) break;
        if (!v.isList()) fields::throwWrongKind("items", "list", &v);
        b.items.reserve(v.asList().size());
        for (const Value& e : v.asList()) {
          if (!e.isMap()) fields::throwWrongKind("items", "list of maps", &e);
          b.items.push_back(reportLineOf(e.asMap(), texts));
        }
        break;
      case 14: (void)storedText(v, name); break;  // the query asked for finalized bills; still a text
      case 15:
        b.createdAt = FirestoreTimestampConverter::fromJson(v);
        hasCreatedAt = true;
        break;
      default: break;
    }
  }
  // A missing createdAt goes through the converter as a null value, so it gets the same treatment
  // as a stored null.
  if (!hasCreatedAt) b.createdAt = FirestoreTimestampConverter::fromJson(Value());
  return b;
}

// ---- a stored record read in place
//
// The same fields read straight from the record the store keeps, without a
// tree of values. A record of any other form (a field of an unexpected kind,
// a missing createdAt or product, a whole number stored as a double) is read
// the long way, through reportBillOf, which gives its bill or its error.

// Thrown inside the reader when a record needs the long way.
struct NeedsTheLongWay {};

// Reads stored bills one after another with one record reader and one table of key meanings, both
// reused from bill to bill.
class StoredBillReader {
 public:
  explicit StoredBillReader(ReportTexts& texts) : texts_(texts) {}

  ReportBill read(const backend::StoredDocument& doc) {
    // A document already decoded is read from its values. Otherwise the record is read in place,
    // and if that gives up, its half-filled bill is dropped and the whole record is decoded and
    // read again. The exception does not leave this method; the caller sees a bill or the detailed
    // error of reportBillOf.
    if (doc.data) return reportBillOf(doc.id, *doc.data, texts_);
    if (backend::store::RecordReader::canRead(doc.record)) {
      try {
        return readRecord(doc.id, doc.record);
      } catch (const NeedsTheLongWay&) {
      }
    }
    return reportBillOf(doc.id, backend::store::decodeDocument(doc.record), texts_);
  }

 private:
  using Kind = backend::store::RecordReader::Kind;
  // The fields of kBillFields, then those of kLineFields.
  static constexpr int kLineField = static_cast<int>(std::size(kBillFields));
  // Two separate marks are needed: a key found in neither table must not look like one still to be
  // looked up, or it would be searched for at each occurrence.
  static constexpr int kUnknown = -1;
  static constexpr int kNotLooked = -2;

  static bool sameName(QLatin1StringView name, QByteArrayView key) {
    // The table names are plain ASCII, so comparing bytes with the UTF-8 key is a comparison of
    // the texts. The length is tested first, so memcmp stays within both.
    return name.size() == key.size() && std::memcmp(name.data(), key.data(), static_cast<size_t>(key.size())) == 0;
  }
  // Bill fields get the numbers 0 to 15 and line fields go on from 16, so "quantity", at place 3
  // of its table, is 19. No name stands in both tables; a shared one would be found as a bill
  // field and skipped inside a line.
  static int fieldNamed(QByteArrayView key) {
    for (int i = 0; i < kLineField; ++i)
      if (sameName(kBillFields[i], key)) return i;
    for (int i = 0; i < static_cast<int>(std::size(kLineFields)); ++i)
      if (sameName(kLineFields[i], key)) return kLineField + i;
    return kUnknown;
  }
  int fieldOf(const backend::store::RecordReader::Key& key) {
    // The table grows to the highest key id met. In a bill with 40 lines "quantity" is compared
    // with the names once, and the other 39 lines read its number from here.
    if (key.id >= fieldOfKey_.size()) fieldOfKey_.resize(key.id + 1, kNotLooked);
    // Taken after the resize, which can move the elements.
    int& field = fieldOfKey_[key.id];
    if (field == kNotLooked) field = fieldNamed(key.bytes);
    return field;
  }

  std::optional<QByteArrayView> text() {
    switch (reader_.next()) {
      // A null still has to be passed with skip(), so that the reader stands at the next key
      // afterwards.
      case Kind::Null: reader_.skip(); return std::nullopt;
      case Kind::String: return reader_.text();
      default: throw NeedsTheLongWay{};
    }
  }
  std::optional<QString> sharedText() {
    const std::optional<QByteArrayView> t = text();
    if (!t) return std::nullopt;
    // The view does not own its bytes, so the text is made, or found in the shared table, before
    // the reader moves on.
    return texts_(*t);
  }
  double real() {
    // Whole numbers are accepted as amounts, so a price stored as 40 reads like 40.0. Other kinds
    // leave the fast path.
    switch (reader_.next()) {
      case Kind::Null: reader_.skip(); return 0.0;
      case Kind::Int: return static_cast<double>(reader_.integer());
      case Kind::Double: return reader_.real();
      default: throw NeedsTheLongWay{};
    }
  }

  ReportBillLine readLine() {
    ReportBillLine line;
    bool hasId = false, hasName = false;
    const std::uint64_t n = reader_.enterMap();
    for (std::uint64_t i = 0; i < n; ++i) {
      // Line fields come out as 0 to 8. Bill fields and unknown names come out negative and reach
      // the default, which skips their value.
      switch (fieldOf(reader_.key()) - kLineField) {
        case 0: if (auto t = sharedText()) { line.productId = *t; hasId = true; } break;
        case 1: if (auto t = sharedText()) { line.productName = *t; hasName = true; } break;
        case 2: line.hsnCode = sharedText(); break;
        case 3:
          // A quantity stored as a double is left to storedWhole on the long way, so the rule for
          // turning it into a whole number stays in one place.
          switch (reader_.next()) {
            case Kind::Null: reader_.skip(); line.quantity = 1; break;
            case Kind::Int: line.quantity = reader_.integer(); break;
            default: throw NeedsTheLongWay{};
          }
          break;
        case 4: line.sellingPrice = real(); break;
        case 5: line.discount = real(); break;
        case 6: line.taxPercent = real(); break;
        case 7: line.taxAmount = real(); break;
        case 8: line.lineTotal = real(); break;
        default: reader_.skip(); break;
      }
    }
    reader_.leave();
    // The missing field is not named here; reportLineOf finds it again and raises the error that
    // says which one it is.
    if (!hasId || !hasName) throw NeedsTheLongWay{};
    return line;
  }

  void readItems(ReportBill& b) {
    switch (reader_.next()) {
      case Kind::Null: reader_.skip(); return;
      case Kind::List: break;
      default: throw NeedsTheLongWay{};
    }
    const std::uint64_t n = reader_.enterList();
    // The count is read before the lines themselves, so the space reserved on its word is capped.
    // A bill with more than 4096 lines is still read in full, with the vector growing as needed.
    b.items.reserve(static_cast<size_t>(std::min<std::uint64_t>(n, 4096)));
    for (std::uint64_t i = 0; i < n; ++i) {
      if (reader_.next() != Kind::Map) throw NeedsTheLongWay{};
      b.items.push_back(readLine());
    }
    reader_.leave();
  }

  ReportBill readRecord(const QString& billId, QByteArrayView record) {
    // Key ids belong to one record: the same id can name another field in the next. The old
    // meanings are wiped and the memory is kept.
    std::fill(fieldOfKey_.begin(), fieldOfKey_.end(), kNotLooked);
    ReportBill b;
    b.billId = billId;
    bool hasCreatedAt = false;
    const std::uint64_t n = reader_.openDocument(record);
    for (std::uint64_t i = 0; i < n; ++i) {
      switch (fieldOf(reader_.key())) {
        // The invoice number is not put in the shared texts, as in reportBillOf; a null clears it.
        case 0: if (auto t = text()) b.invoiceNumber = QString::fromUtf8(*t); else b.invoiceNumber.reset(); break;
        case 1: b.customerName = sharedText(); break;
        case 2: b.customerPhone = sharedText(); break;
        case 3: b.customerGstin = sharedText(); break;
        // The same defaults for a null as in reportBillOf.
        case 4: b.billType = sharedText().value_or(QStringLiteral("non_gst")); break;
        case 5: b.paymentStatus = sharedText().value_or(QStringLiteral("unpaid")); break;
        case 6: b.paymentMode = sharedText().value_or(QStringLiteral("cash")); break;
        case 7: b.totalDiscount = real(); break;
        case 8: b.taxableAmount = real(); break;
        case 9: b.totalTax = real(); break;
        case 10: b.grandTotal = real(); break;
        case 11: b.paidAmount = real(); break;
        case 12: b.dueAmount = real(); break;
        case 13: readItems(b); break;
        case 14: (void)text(); break;  // the query asked for finalized bills; still a text
        case 15:
          // A time stored in another form goes the long way, where the timestamp converter decides
          // what to make of it.
          if (reader_.next() != Kind::Timestamp) throw NeedsTheLongWay{};
          b.createdAt = DateTime::fromTimestamp(Timestamp::fromMicros(reader_.timestampMicros()), false);
          hasCreatedAt = true;
          break;
        default: reader_.skip(); break;
      }
    }
    reader_.finish();
    if (!hasCreatedAt) throw NeedsTheLongWay{};
    return b;
  }

  // Borrowed, so the shared texts must outlive the reader; queryBills declares them first for
  // that.
  ReportTexts& texts_;
  backend::store::RecordReader reader_;
  // What each key of the record being read names (kBillFields, then
  // kLineFields), looked up once per key.
  std::vector<int> fieldOfKey_;
};

}  // namespace

QCoro::Task<std::vector<Bill>> ReportsQueryService::cachedBills() {
  if (!cache_) co_return std::vector<Bill>{};
  // The copy lives in the coroutine's frame, so the object whose method runs is still there when
  // the await resumes. The other offline loads do the same.
  LocalCacheManager cache = *cache_;
  std::vector<Bill> bills = co_await cache.getCachedBills();
  co_return bills;
}

std::vector<backend::ListenerRegistration> ReportsQueryService::listenForWrites(
    std::function<void()> onWrite, std::function<void()> onLost, std::function<void()> onFirstAnswers) const {
  std::vector<backend::ListenerRegistration> listeners;
  // Without a store there is nothing to listen to, and none of the three callbacks is called.
  if (!store_) return listeners;
  const QString base = businessPath();
  QStringList collections{QStringLiteral("/bills"), QStringLiteral("/products"), QStringLiteral("/orders")};
  // The same role test as in queryOrders, so the listeners cover the collections the orders are
  // read from.
  if (defaultRoleFor(businessType_) == QLatin1String("wholesaler")) collections << QStringLiteral("/incoming_orders");
  const QStringList documents{base, base + QStringLiteral("/dashboard_figures/head")};
  // The first answer of each is what the store holds now; every later one is a write.
  auto unanswered = std::make_shared<qsizetype>(collections.size() + documents.size());
  // Calling heard() makes a new callback with its own first flag, while the counter is shared by
  // them all. With a flag in common, the first answer of the second listener would pass for a
  // write.
  const auto heard = [onWrite, onFirstAnswers, unanswered] {
    return [onWrite, onFirstAnswers, unanswered, first = std::make_shared<bool>(true)] {
      // exchange returns the old flag and clears it, so a listener's first answer goes to the
      // countdown and its later ones to onWrite. The countdown starts at 5, or 6 for a wholesaler,
      // and onFirstAnswers runs once, at 0. A write can be reported before that, and a listener
      // lost before its first answer keeps the count above 0.
      if (!std::exchange(*first, false)) {
        onWrite();
      } else if (--*unanswered == 0) {
        onFirstAnswers();
      }
    };
  };
  const auto lost = [onLost](const BackendException&) { onLost(); };
  for (const QString& collection : collections) {
    // Ordered by updatedAt and limited to one, the query carries a single document instead of the
    // collection. A write is noticed when it changes that document or puts another in its place,
    // which depends on writes setting updatedAt.
    listeners.push_back(store_->collection(base + collection)
                            .orderBy("updatedAt", true)
                            .limit(1)
                            .onSnapshot([answer = heard()](const backend::QuerySnapshot&) { answer(); }, lost));
  }
  for (const QString& path : documents) {
    listeners.push_back(
        store_->doc(path).onSnapshot([answer = heard()](const backend::DocumentSnapshot&) { answer(); }, lost));
  }
  return listeners;
}

QCoro::Task<std::optional<BusinessProfile>> ReportsQueryService::loadBusinessProfile() {
  const bool online = co_await network_->isOnline();
  if (online) {
    const backend::DocumentSnapshot snapshot = co_await store_->doc(businessPath()).get();
    if (snapshot.exists) {
      ValueMap data = snapshot.data;
      // The id is the document's own name, so it is put among the fields before the model reads
      // them.
      data.insert(QStringLiteral("businessId"), snapshot.id);
      co_return BusinessProfile::fromJson(data);
    }
  }
  // Reached offline, and also online when the profile document does not exist.
  if (!cache_) co_return std::nullopt;
  LocalCacheManager cache = *cache_;
  std::optional<BusinessProfile> cached = co_await cache.getCachedBusinessProfile();
  co_return cached;
}

namespace {

// How many stored bills one read brings: a year of bills is read a page at a
// time, each page's documents gone before the next is read, so a report's
// memory does not grow with the years of bills behind it.
constexpr int kBillsPerRead = 1000;

// Hands each stored bill of query to each, as the store keeps it, in
// createdAt order, a page at a time; each gives back the bill's createdAt
// (a timestamp, as the range asks), where the next page starts.
using StoredBillRead = std::function<Value(const backend::StoredDocument&)>;
// Reads page after page until one comes back short. The query must not set an order or limit of
// its own, as both are set here, and the callback must return the stored createdAt: a different
// value would start the next page at the wrong bill.
QCoro::Task<void> forEachStoredBill(backend::Query query, StoredBillRead each) {
  const backend::Query pages = query.orderBy("createdAt").limit(kBillsPerRead);
  std::optional<backend::DocumentSnapshot> last;
  for (;;) {
    const backend::Query page = last ? pages.startAfter(*last) : pages;
    std::size_t read = 0;
    // The cursor is put together from the last bill's path, id and time instead of keeping its
    // whole document, which is all that is carried from one page to the next.
    backend::DocumentSnapshot cursor;
    Value lastCreatedAt;
    const backend::StoredDocumentReader reader = [&](const backend::StoredDocument& doc) {
      lastCreatedAt = each(doc);
      ++read;
      cursor.path = doc.path;
      cursor.id = doc.id;
    };
    // The reader refers to locals of this loop pass, so the read must be finished before the pass
    // ends; the await right below sees to that.
    QCoro::Task<void> pageRead = page.readStored(reader);
    co_await pageRead;
    // A short page is the last: 2,300 bills take reads of 1000, 1000 and 300. Exactly 2,000 take a
    // third read that brings nothing.
    if (read < static_cast<std::size_t>(kBillsPerRead)) co_return;
    cursor.exists = true;
    cursor.data.insert(QStringLiteral("createdAt"), lastCreatedAt);
    last = std::move(cursor);
  }
}

}  // namespace

QCoro::Task<std::vector<ReportBill>> ReportsQueryService::queryBills(ReportFilter filter) {
  // These conditions are what lets the readers treat a bill as finalized and its createdAt as a
  // timestamp, without testing either again.
  const backend::Query query = store_->collection(businessPath() + QStringLiteral("/bills"))
                                   .where("isDeleted", "==", Value(false))
                                   .where("status", "==", Value("finalized"))
                                   .where("createdAt", ">=", timestampOf(filter.startDate))
                                   .where("createdAt", "<", timestampOf(filter.endDate));
  std::vector<ReportBill> bills;
  // The shared texts live as long as this load, so bills of both periods share their repeated
  // names and modes.
  ReportTexts texts;
  StoredBillReader reader(texts);
  const StoredBillRead read = [&reader, &bills](const backend::StoredDocument& doc) {
    bills.push_back(reader.read(doc));
    return Value(bills.back().createdAt.toTimestamp());
  };
  QCoro::Task<void> load = forEachStoredBill(query, read);
  co_await load;
  co_return bills;
}

QCoro::Task<ReportBillsBundle> ReportsQueryService::loadBillsBundle(ReportRangeCacheKey key) {
  // Loads are keyed by range and business, not by report, so the report type is a fixed word that
  // is the same for all of them.
  ReportFilter filter{key.start, key.end, QStringLiteral("shared_report_range"), key.businessId};
  validateFilter(filter);
  ReportBillsBundle bundle;
  bundle.previousFilter = previousPeriodFilter(filter);
  const bool online = co_await network_->isOnline();
  if (online) {
    // The two periods touch: one read of both, split where the range starts
    // (the bills come in createdAt order).
    const ReportFilter both{bundle.previousFilter.startDate, filter.endDate, filter.reportType, filter.businessId};
    std::vector<ReportBill> bills = co_await queryBills(both);
    const std::int64_t start = filter.startDate.microsecondsSinceEpoch();
    // The binary search needs the bills before the start to come first, which createdAt order
    // gives. With bills on days 1, 4 and 9 and a start on day 5 it returns position 2: two bills
    // go to the previous period and one stays.
    const auto split = std::partition_point(bills.begin(), bills.end(), [start](const ReportBill& bill) {
      return bill.createdAt.microsecondsSinceEpoch() < start;
    });
    bundle.previousBills.assign(std::make_move_iterator(bills.begin()), std::make_move_iterator(split));
    // Removes the emptied bills whose contents were just moved out, so what is left is the range
    // itself.
    bills.erase(bills.begin(), split);
    bundle.bills = std::move(bills);
    co_return bundle;
  }
  // The mirror keeps drafts too: only finalized bills make a report.
  const std::vector<Bill> cached = co_await cachedBills();
  std::vector<ReportBill> finalized;
  for (const Bill& bill : cached)
    if (bill.isFinalized()) finalized.push_back(ReportBill::of(bill));
  bundle.bills = inPeriod(finalized, filter);
  bundle.previousBills = inPeriod(finalized, bundle.previousFilter);
  // computeRangeFigures copies this mark, so whoever holds the figures can tell that they came
  // from the cache.
  bundle.builtOffline = true;
  co_return bundle;
}

// The filter comes by value, so it stays in the coroutine's frame; a reference could dangle after
// the first await.
QCoro::Task<std::vector<Order>> ReportsQueryService::queryOrders(ReportFilter filter) {
  std::vector<backend::Query> queries;
  if (defaultRoleFor(businessType_) == QLatin1String("wholesaler")) {
    // A wholesaler's orders arrive under incoming_orders as well as orders.
    for (const char* side : {"/orders", "/incoming_orders"})
      queries.push_back(store_->collection(businessPath() + QString::fromUtf8(side)));
  } else {
    // A retailer's own copy of every order it placed lives under its orders;
    // the backend grants no reads across other businesses' collections.
    queries.push_back(store_->collection(businessPath() + QStringLiteral("/orders"))
                          .where("retailerBusinessId", "==", Value(businessId_)));
  }
  std::vector<Order> orders;
  QSet<QString> seen;
  for (const backend::Query& base : queries) {
    const backend::Query query = base.where("isDeleted", "==", Value(false))
                                     .where("createdAt", ">=", timestampOf(filter.startDate))
                                     .where("createdAt", "<", timestampOf(filter.endDate));
    const backend::QuerySnapshot snapshot = co_await query.get();
    for (const auto& doc : snapshot.docs) {
      // An order found in both collections is counted once, and the copy under orders wins because
      // that collection is read first.
      if (seen.contains(doc.id)) continue;
      seen.insert(doc.id);
      ValueMap data = doc.data;
      data.insert(QStringLiteral("orderId"), doc.id);
      // Order totals are worked out again from the record, unlike bills, whose stored totals
      // stand.
      orders.push_back(Order::fromJson(data).recalculated());
    }
  }
  co_return orders;
}

QCoro::Task<ReportOrdersBundle> ReportsQueryService::loadOrdersBundle(ReportRangeCacheKey key) {
  ReportFilter filter{key.start, key.end, QStringLiteral("shared_report_range"), key.businessId};
  validateFilter(filter);
  const ReportFilter previous = previousPeriodFilter(filter);
  ReportOrdersBundle bundle;
  const bool online = co_await network_->isOnline();
  if (online) {
    // A QCoro task starts running when it is called, so both queries are under way before the
    // first await and the second does not wait for the first.
    QCoro::Task<std::vector<Order>> current = queryOrders(filter);
    QCoro::Task<std::vector<Order>> before = queryOrders(previous);
    bundle.orders = co_await current;
    bundle.previousOrders = co_await before;
    co_return bundle;
  }
  std::vector<Order> cached;
  if (cache_) {
    LocalCacheManager cache = *cache_;
    cached = co_await cache.getCachedOrders();
  }
  bundle.orders = inPeriod(cached, filter);
  bundle.previousOrders = inPeriod(cached, previous);
  bundle.builtOffline = true;
  co_return bundle;
}

QCoro::Task<ProductDetailsMap> ReportsQueryService::loadProductDetailsMap() {
  ProductDetailsMap map;
  const bool online = co_await network_->isOnline();
  if (online) {
    const backend::Query query =
        store_->collection(businessPath() + QStringLiteral("/products")).where("isDeleted", "==", Value(false));
    const backend::QuerySnapshot snapshot = co_await query.get();
    for (const auto& doc : snapshot.docs) {
      ProductDetails details;
      // A missing category becomes "Others" here. An empty one stays empty, and the profit and
      // loss report gives it the same name.
      details.category = optionalText(doc.data, QStringLiteral("category"))
                             .value_or(QStringLiteral("Others"));
      details.imageUrl = optionalText(doc.data, QStringLiteral("imageUrl"));
      const Value& price = doc.data.value(QStringLiteral("purchasePrice"));
      // No price reads as 0, which LineCosts takes as not costed. A price that is not a number
      // fails the load, since a silent 0 would overstate the profit.
      if (!price.isNull() && !price.isNumber()) unreadableProduct();
      details.purchasePrice = price.toDouble(0.0);
      map.insert(doc.id, details);
    }
    co_return map;
  }
  if (!cache_) co_return map;
  LocalCacheManager cache = *cache_;
  const std::vector<Product> products = co_await cache.getCachedProducts();
  for (const Product& p : products) {
    // The store query leaves deleted products out; the cache list needs the same test here.
    if (p.isDeleted) continue;
    map.insert(p.productId, ProductDetails{p.category, p.imageUrl, p.purchasePrice});
  }
  co_return map;
}

// A customer is new in a period when a bill falls in it and none comes before it. Earlier
// customers A and B with a period of B and C give 1, for C. The bills may come in any order,
// because both sets are complete before they are compared.
std::int64_t ReportsQueryService::newCustomersOffline(const std::vector<Bill>& bills, const DateTime& start,
                                                      const DateTime& end) {
  QSet<QString> earlier;
  QSet<QString> period;
  for (const Bill& bill : bills) {
    if (!bill.isFinalized()) continue;
    const auto key = customerKey(bill.customerPhone, bill.customerName);
    // A bill that yields no customer key cannot tell a new customer from a known one, so it is not
    // counted.
    if (!key) continue;
    if (bill.createdAt.isBefore(start)) {
      earlier.insert(*key);
    } else if (bill.createdAt.isBefore(end)) {
      period.insert(*key);
    }
  }
  return static_cast<std::int64_t>(period.subtract(earlier).size());
}

// The caller supplies the period's customers; what is read here is the history before the period,
// back to the first bill. The set comes by value because the subtraction at the end changes it.
QCoro::Task<std::int64_t> ReportsQueryService::newCustomersOnline(QSet<QString> period, DateTime periodStart) {
  const backend::Query query = store_->collection(businessPath() + QStringLiteral("/bills"))
                                   .where("isDeleted", "==", Value(false))
                                   .where("status", "==", Value("finalized"))
                                   .where("createdAt", "<", timestampOf(periodStart));
  QSet<QString> earlier;
  // Only the customer and the time of each earlier bill are decoded.
  const backend::store::FieldSelection wanted(
      {QStringLiteral("customerPhone"), QStringLiteral("customerName"), QStringLiteral("createdAt")});
  backend::store::RecordReader records;
  const StoredBillRead read = [&earlier, &wanted, &records](const backend::StoredDocument& doc) {
    // createdAt is among the chosen fields although the count does not use it: forEachStoredBill
    // needs it to find the next page.
    const ValueMap fields = doc.data ? *doc.data : records.fields(doc.record, wanted);
    if (auto key = customerKey(textField(fields, "customerPhone"), textField(fields, "customerName")))
      earlier.insert(*key);
    return fields.value(QStringLiteral("createdAt"));
  };
  QCoro::Task<void> load = forEachStoredBill(query, read);
  co_await load;
  co_return static_cast<std::int64_t>(period.subtract(earlier).size());
}

QCoro::Task<NewCustomerCounts> ReportsQueryService::loadNewCustomerCounts(ReportCustomerKeys keys, ReportFilter filter) {
  validateFilter(filter);
  NewCustomerCounts counts;
  const bool online = co_await network_->isOnline();
  if (online) {
    counts.current = co_await newCustomersOnline(std::move(keys.current), filter.startDate);
    // The previous period is measured against its own start, so a customer first seen in it counts
    // as new there and as known in the current one.
    counts.previous = co_await newCustomersOnline(std::move(keys.previous), previousPeriodFilter(filter).startDate);
    co_return counts;
  }
  // Offline the given keys are not used; both sets are built again from the cached bills.
  const std::vector<Bill> cached = co_await cachedBills();
  const ReportFilter previous = previousPeriodFilter(filter);
  counts.current = newCustomersOffline(cached, filter.startDate, filter.endDate);
  counts.previous = newCustomersOffline(cached, previous.startDate, previous.endDate);
  co_return counts;
}

QCoro::Task<std::vector<Product>> ReportsQueryService::loadActiveProducts() {
  std::vector<Product> products;
  const bool online = co_await network_->isOnline();
  if (online) {
    const backend::Query query =
        store_->collection(businessPath() + QStringLiteral("/products")).where("isDeleted", "==", Value(false));
    const backend::QuerySnapshot snapshot = co_await query.get();
    for (const auto& doc : snapshot.docs) {
      ValueMap data = doc.data;
      // Product id and business id are set from the path and this service, whatever the stored
      // fields say.
      data.insert(QStringLiteral("productId"), doc.id);
      data.insert(QStringLiteral("businessId"), businessId_);
      // Both paths pass through withDerivedFields, so the inventory figures do not depend on where
      // the products came from.
      products.push_back(Product::fromJson(data).withDerivedFields());
    }
    co_return products;
  }
  if (!cache_) co_return products;
  LocalCacheManager cache = *cache_;
  const std::vector<Product> cached = co_await cache.getCachedProducts();
  for (const Product& p : cached)
    if (!p.isDeleted) products.push_back(p.withDerivedFields());
  co_return products;
}

QCoro::Task<std::vector<StockMovement>> ReportsQueryService::loadStockMovements(ReportFilter filter) {
  validateFilter(filter);
  std::vector<StockMovement> movements;
  const bool online = co_await network_->isOnline();
  // Offline the result is empty, which the inventory report cannot tell from a range without
  // movements: its trend stays level and the products count as not moved.
  if (!online) co_return movements;
  const backend::Query query = store_->collection(businessPath() + QStringLiteral("/stock_movements"))
                                   .where("createdAt", ">=", timestampOf(filter.startDate))
                                   .where("createdAt", "<", timestampOf(filter.endDate));
  const backend::QuerySnapshot snapshot = co_await query.get();
  for (const auto& doc : snapshot.docs) {
    ValueMap data = doc.data;
    data.insert(QStringLiteral("movementId"), doc.id);
    data.insert(QStringLiteral("businessId"), businessId_);
    movements.push_back(StockMovement::fromJson(data));
  }
  co_return newestFirst(std::move(movements));
}

// ---- overview ---------------------------------------------------------------------

namespace {

// The overview; given the sales report of the same bills and details, it
// takes the products and the sales trends from there instead of working
// them out again.
ViewReportsOverviewData overviewOf(const ReportBillsBundle& bundle, const std::optional<BusinessProfile>& profile,
                                   const ReportFilter& filter, const NewCustomerCounts& counts,
                                   const ReportOrdersBundle& orders, const ProductDetailsMap& details,
                                   const SalesReport* sales) {
  using S = ReportsQueryService;
  const auto& B = bundle.bills;
  const auto& PB = bundle.previousBills;
  ViewReportsOverviewData d;
  d.startDate = filter.startDate;
  d.endDate = filter.endDate;
  d.totalSales = sumOf(B, [](const ReportBill& b) { return b.grandTotal; });
  d.totalCollected = sumOf(B, [](const ReportBill& b) { return b.paidAmount; });
  applyOrderCounts(d, B.size(), PB.size(), orders);
  d.salesChange = S::percentChange(d.totalSales, sumOf(PB, [](const ReportBill& b) { return b.grandTotal; }));
  d.collectedChange = S::percentChange(d.totalCollected, sumOf(PB, [](const ReportBill& b) { return b.paidAmount; }));
  applyNewCustomers(d, counts);
  d.outstandingAmount = sumOf(B, [](const ReportBill& b) { return b.dueAmount; });
  d.outstandingChange =
      S::percentChange(d.outstandingAmount, sumOf(PB, [](const ReportBill& b) { return b.dueAmount; }));
  // Without transferIsBank a plain "transfer" is listed under "Others" in the overview, while the
  // sales report lists it as a bank transfer.
  d.paymentModeBreakdown = paymentModeSums(B, false);
  d.collectionTrend = S::buildRevenueTrendPoints(filter, B);
  // The sales report must come from the same bundle, filter and details. Its trends are made by
  // the same calls as below, and its products are the full ranking, so taking the first five
  // equals ranking and cutting here.
  if (sales) {
    d.salesTrend = sales->salesTrend;
    d.previousSalesTrend = sales->previousSalesTrend;
    d.topProducts.assign(sales->topProducts.begin(),
                         sales->topProducts.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, sales->topProducts.size())));
  } else {
    d.salesTrend = S::buildTrendPoints(filter, B);
    // Uses the previous period's own filter: with the current one, the buckets would lie after the
    // previous bills and the trend would be 0 throughout.
    d.previousSalesTrend = S::buildTrendPoints(S::previousPeriodFilter(filter), PB);
    d.topProducts = productsByRevenue(B, details);
    if (d.topProducts.size() > 5) d.topProducts.resize(5);
  }
  d.topCustomers = topCustomersOf(B, PB, true);
  d.businessProfile = profile;
  return d;
}

}  // namespace

ViewReportsOverviewData ReportsQueryService::computeOverviewFromBundle(const ReportBillsBundle& bundle,
                                                                       const std::optional<BusinessProfile>& profile,
                                                                       const ReportFilter& filter,
                                                                       const NewCustomerCounts& counts,
                                                                       const ReportOrdersBundle& orders,
                                                                       const ProductDetailsMap& details) const {
  validateFilter(filter);
  return overviewOf(bundle, profile, filter, counts, orders, details, nullptr);
}

// ---- sales ---------------------------------------------------------------------------

SalesReport ReportsQueryService::computeSalesReportFromBundle(const ReportBillsBundle& bundle,
                                                              const std::optional<BusinessProfile>& profile,
                                                              const ReportFilter& filter,
                                                              const ReportOrdersBundle& orders,
                                                              const ProductDetailsMap& details) const {
  // The report's bill list points into the bundle and shares its ownership, so a bundle passed by
  // reference is copied first. Callers that already hold a shared one use the other overload and
  // skip the copy.
  return computeSalesReportFromBundle(std::make_shared<const ReportBillsBundle>(bundle), profile, filter, orders,
                                      details);
}

SalesReport ReportsQueryService::computeSalesReportFromBundle(const SharedReportBillsBundle& shared,
                                                              const std::optional<BusinessProfile>& profile,
                                                              const ReportFilter& filter,
                                                              const ReportOrdersBundle& orders,
                                                              const ProductDetailsMap& details) const {
  validateFilter(filter);
  const ReportBillsBundle& bundle = *shared;
  const auto& B = bundle.bills;
  const auto& PB = bundle.previousBills;
  SalesReport r;
  r.filter = filter;
  r.totalSales = sumOf(B, [](const ReportBill& b) { return b.grandTotal; });
  r.previousTotalSales = sumOf(PB, [](const ReportBill& b) { return b.grandTotal; });
  // Has to follow the two sales totals, which it divides into averages.
  applyOrderCounts(r, B.size(), PB.size(), orders);
  // Counts bills whose mode is exactly "cash", whereas paymentModeSales goes by the wider reading
  // of paymentModeLabel.
  auto cash = [](const ReportBill& b) { return b.paymentMode == QLatin1String("cash") ? b.paidAmount : 0.0; };
  r.cashSales = sumOf(B, cash);
  r.previousCashSales = sumOf(PB, cash);
  r.creditSales = sumOf(B, [](const ReportBill& b) { return b.dueAmount; });
  r.previousCreditSales = sumOf(PB, [](const ReportBill& b) { return b.dueAmount; });
  r.totalDiscount = sumOf(B, [](const ReportBill& b) { return b.totalDiscount; });
  r.previousTotalDiscount = sumOf(PB, [](const ReportBill& b) { return b.totalDiscount; });
  r.salesTrend = buildTrendPoints(filter, B);
  r.previousSalesTrend = buildTrendPoints(previousPeriodFilter(filter), PB);
  for (const ReportBill& bill : B) {
    for (const ReportBillLine& line : bill.items) {
      const auto it = details.constFind(line.productId);
      // Lines of products missing from the details are gathered under "Others". The rows stay in
      // the order their categories first appear.
      const QString category = it == details.constEnd() ? QStringLiteral("Others") : it->category;
      auto found = std::find_if(r.categorySales.begin(), r.categorySales.end(),
                                [&category](const auto& entry) { return entry.first == category; });
      if (found == r.categorySales.end()) {
        r.categorySales.emplace_back(category, line.lineTotal);
      } else {
        found->second += line.lineTotal;
      }
    }
  }
  // Left uncut because overviewOf takes its top five from this list.
  r.topProducts = productsByRevenue(B, details);
  r.paymentModeSales = paymentModeSums(B, true);
  // The list holds pointers to the bundle's bills together with the shared bundle, so the bills
  // live as long as the report does.
  r.bills = newestFirstList(shared, pointersTo(B));
  r.itemsSold = itemsSoldOf(B);
  r.previousItemsSold = itemsSoldOf(PB);
  r.topCustomers = topCustomersOf(B, PB, false);
  r.businessProfile = profile;
  return r;
}

// ---- GST -------------------------------------------------------------------------------

GstReport ReportsQueryService::computeGstReportFromBundle(const ReportBillsBundle& bundle,
                                                          const std::optional<BusinessProfile>& profile,
                                                          const ReportFilter& filter) const {
  return computeGstReportFromBundle(std::make_shared<const ReportBillsBundle>(bundle), profile, filter);
}

GstReport ReportsQueryService::computeGstReportFromBundle(const SharedReportBillsBundle& shared,
                                                          const std::optional<BusinessProfile>& profile,
                                                          const ReportFilter& filter) const {
  validateFilter(filter);
  const std::vector<const ReportBill*> G = gstBillsOf(shared->bills);
  const std::vector<const ReportBill*> PG = gstBillsOf(shared->previousBills);
  GstReport r;
  r.filter = filter;
  double taxable = 0.0, tax = 0.0, intrastateTax = 0.0, igst = 0.0;
  // Shared so that copies of the report, as recordFor makes them, use one map. It is filled here
  // and handed over once complete.
  auto interstate = std::make_shared<QMap<QString, bool>>();
  for (const ReportBill* bill : G) {
    taxable += bill->taxableAmount;
    tax += bill->totalTax;
    const bool across = isInterstate(*bill, profile);
    interstate->insert(bill->billId, across);
    // A bill's tax goes to one side as a whole: IGST across states, otherwise the sum that is
    // split into CGST and SGST below.
    if (across) {
      igst += bill->totalTax;
    } else {
      intrastateTax += bill->totalTax;
    }
  }
  const double previousTaxable = sumOf(PG, [](const ReportBill* b) { return b->taxableAmount; });
  const double previousTax = sumOf(PG, [](const ReportBill* b) { return b->totalTax; });
  r.totalTaxableSales = round(taxable);
  r.totalGstCollected = round(tax);
  // The halves of the summed intra-state tax, so CGST + SGST is that tax.
  const GstHalves halves = splitGstHalves(intrastateTax);
  r.cgst = halves.cgst;
  r.sgst = halves.sgst;
  r.igst = round(igst);
  // No input tax credit enters this report, so the net payable equals the tax collected and the
  // credit's change further down is 0 against 0.
  r.netGstPayable = r.totalGstCollected;
  r.previousTaxableSales = round(previousTaxable);
  r.previousGstCollected = round(previousTax);
  r.previousNetGstPayable = r.previousGstCollected;
  // Taken from the unrounded sums, so rounding to paise does not shift the percentages.
  r.taxableSalesChange = percentChange(taxable, previousTaxable);
  r.gstCollectedChange = percentChange(tax, previousTax);
  r.netGstPayableChange = r.gstCollectedChange;
  r.inputTaxCreditChange = percentChange(0, 0);
  r.invoiceCountChange = percentChange(static_cast<double>(G.size()), static_cast<double>(PG.size()));
  r.gstInvoiceCount = static_cast<std::int64_t>(G.size());
  for (const ReportBill* bill : G)
    if (bill->customerGstin && !bill->customerGstin->trimmed().isEmpty()) ++r.b2bInvoiceCount;
  // Invoices without a customer tax number are the rest: 10 invoices of which 4 have one leave 6.
  r.b2cInvoiceCount = std::max<std::int64_t>(0, r.gstInvoiceCount - r.b2bInvoiceCount);

  double zeroRated = 0.0;
  struct RateAcc {
    double taxable = 0.0, intraTax = 0.0, igst = 0.0;
  };
  // An ordered map, so the rate rows come out from the lowest rate to the highest without a sort.
  std::map<std::int64_t, RateAcc> rates;
  struct SlabAcc {
    double taxable = 0.0, tax = 0.0;
    std::int64_t bills = 0;
    // SIZE_MAX equals no bill index, so the first bill of a slab is counted too.
    std::size_t lastBill = SIZE_MAX;  // a bill's lines come together, so one count per bill
  };
  std::map<std::int64_t, SlabAcc> slabs;
  struct LabelAcc {
    QString label;
    double taxable = 0.0, tax = 0.0;
  };
  std::vector<LabelAcc> labels;
  QHash<QString, std::size_t> labelOfHsn;  // by trimmed HSN code, "" for the uncategorized
  for (std::size_t billIndex = 0; billIndex < G.size(); ++billIndex) {
    const ReportBill& bill = *G[billIndex];
    const bool across = isInterstate(bill, profile);
    for (const ReportBillLine& line : bill.items) {
      const double value = lineTaxableValue(line);
      // Just an exact 0 counts as zero rated. A line at 0.25 percent adds to slab 0 by rounding,
      // but not to this sum and not to the rate rows, which start at 1.
      if (line.taxPercent == 0) zeroRated += value;
      const QString hsn = line.hsnCode ? line.hsnCode->trimmed() : QString();
      const std::int64_t rate = wholeRate(line.taxPercent);
      if (rate >= 1) {
        RateAcc& acc = rates[rate];
        acc.taxable += value;
        (across ? acc.igst : acc.intraTax) += line.taxAmount;
      }
      SlabAcc& slab = slabs[rate];
      slab.taxable += value;
      slab.tax += line.taxAmount;
      // A bill with three lines at 18 percent and one at 5 adds 1 to each of the two slabs.
      if (slab.lastBill != billIndex) {
        slab.lastBill = billIndex;
        ++slab.bills;
      }
      auto at = labelOfHsn.constFind(hsn);
      if (at == labelOfHsn.constEnd()) {
        // The size before the push is the position the new row is about to take.
        at = labelOfHsn.insert(hsn, labels.size());
        labels.push_back({hsn.isEmpty() ? QStringLiteral("Uncategorized") : QStringLiteral("HSN ") + hsn});
      }
      labels[*at].taxable += value;
      labels[*at].tax += line.taxAmount;
    }
  }
  r.zeroRatedSales = round(zeroRated);
  // A null and an empty QString are equal and hash alike, so this finds the blank codes and leaves
  // them out: two codes and some blank lines count as 2.
  r.hsnCount = labelOfHsn.size() - (labelOfHsn.contains(QString()) ? 1 : 0);
  for (const auto& [rate, acc] : rates) {
    // Split from the rate's summed tax, so the two halves of a row belong to that row's total.
    const GstHalves rowHalves = splitGstHalves(acc.intraTax);
    r.rateBreakdown.push_back({rate, round(acc.taxable), rowHalves.cgst, rowHalves.sgst, round(acc.igst)});
  }
  for (const auto& [rate, acc] : slabs) r.slabSummaries.push_back({rate, round(acc.taxable), round(acc.tax), acc.bills});
  // labelOfHsn holds positions in this vector, so the sort has to wait until the last line has
  // been added.
  std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.taxable > b.taxable; });
  for (std::size_t i = 0; i < labels.size() && i < 5; ++i)
    r.topTaxableCategories.push_back({labels[i].label, round(labels[i].taxable), round(labels[i].tax)});

  r.gstBills = newestFirstList(shared, G);
  r.interstateByBillId = interstate;
  r.gstTrend = buildBillTrendPoints(G, filter, [](const ReportBill& b) { return b.totalTax; }, true);
  // With no credit set against the tax, the first and last figures of a point are the same.
  for (const ReportTrendPoint& p : r.gstTrend) r.liabilityTrend.push_back({p.value, 0.0, p.value});
  r.businessProfile = profile;
  return r;
}

// ---- payments ----------------------------------------------------------------------------

PaymentReport ReportsQueryService::computePaymentReportFromBundle(const ReportBillsBundle& bundle,
                                                                  const std::optional<BusinessProfile>& profile,
                                                                  const ReportFilter& filter) const {
  return computePaymentReportFromBundle(std::make_shared<const ReportBillsBundle>(bundle), profile, filter);
}

PaymentReport ReportsQueryService::computePaymentReportFromBundle(const SharedReportBillsBundle& shared,
                                                                  const std::optional<BusinessProfile>& profile,
                                                                  const ReportFilter& filter) const {
  validateFilter(filter);
  const ReportBillsBundle& bundle = *shared;
  // Money received is counted from the bills alone: each bill's paidAmount,
  // under the mode of its latest payment. A payment recorded in a customer's
  // khata reaches the bills it settled (the khata's payment writes them in
  // the same transaction) and is counted there; the khata's ledger entries
  // are never read here, so a rupee received is counted once, however it was
  // recorded. The part of a khata payment that went to dues outside any bill
  // (an opening balance, goods given through the khata) is not a collection
  // on a bill and is not in this report; the dues left stay the bills' dues.
  struct Sums {
    double cash = 0.0, upi = 0.0, bank = 0.0, other = 0.0, pending = 0.0;
    double total() const { return upi + cash + bank + other; }
  };
  // Takes the four sums by reference so that one rule serves both the period totals and the day
  // rows. The modes are matched exactly, so "card" and unknown modes go to other.
  auto add = [](double& cash, double& upi, double& bank, double& other, const ReportBill& bill) {
    if (bill.paymentMode == QLatin1String("cash")) {
      cash += bill.paidAmount;
    } else if (bill.paymentMode == QLatin1String("upi")) {
      upi += bill.paidAmount;
    } else if (bill.paymentMode == QLatin1String("bank_transfer")) {
      bank += bill.paidAmount;
    } else {
      other += bill.paidAmount;
    }
  };
  Sums now, before;
  for (const ReportBill& bill : bundle.bills) {
    add(now.cash, now.upi, now.bank, now.other, bill);
    now.pending += bill.dueAmount;
  }
  for (const ReportBill& bill : bundle.previousBills) {
    add(before.cash, before.upi, before.bank, before.other, bill);
    before.pending += bill.dueAmount;
  }
  PaymentReport r;
  r.filter = filter;
  r.totalCollected = now.total();
  r.cashCollected = now.cash;
  r.upiCollected = now.upi;
  r.bankTransferCollected = now.bank;
  r.otherCollected = now.other;
  r.pendingAmount = now.pending;
  r.previousTotalCollected = before.total();
  r.previousCashCollected = before.cash;
  r.previousUpiCollected = before.upi;
  r.previousBankTransferCollected = before.bank;
  r.previousPendingAmount = before.pending;
  r.upiChange = percentChange(now.upi, before.upi);
  r.cashChange = percentChange(now.cash, before.cash);
  r.totalCollectedChange = percentChange(r.totalCollected, r.previousTotalCollected);

  // One row per local calendar day of the range, plus any day a bill falls on.
  std::map<QDate, DailyPaymentSummaryItem> days;
  const QDate firstDay = localDayOf(filter.startDate);
  const QDate lastDay = localDayOf(filter.endDate);
  // The rows are made before the bills are read, so a day without a bill appears with zeros. A
  // range from the 1st to midnight of the 8th gives seven rows.
  for (QDate day = firstDay; day < lastDay; day = day.addDays(1)) days[day].date = localMidnight(day);
  const LocalDayIndex dayIndex(firstDay, lastDay);
  for (const ReportBill& bill : bundle.bills) {
    const QDate day = dayIndex.dayOf(bill.createdAt);
    // A range that ends in the middle of a day has bills on the last day, which the loop above
    // leaves out. try_emplace adds that row, and its date is then set here.
    auto [at, added] = days.try_emplace(day);
    DailyPaymentSummaryItem& row = at->second;
    if (added) row.date = localMidnight(day);
    add(row.cash, row.upi, row.bank, row.other, bill);
    row.total = row.upi + row.cash + row.bank + row.other;
  }
  // A fixed locale keeps the names of month and weekday in English, whatever the system language
  // is.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  double peak = 0.0;
  for (const auto& [day, row] : days) {
    // Added together with the daily row, so the same index means the same day in both lists.
    r.modeTrend.push_back({row.upi, row.cash, row.bank, row.other});
    r.dailySummary.push_back(row);
    // The strict comparison keeps the earliest of equal days, and a range without collections gets
    // no peak day.
    if (row.total > peak) {
      peak = row.total;
      r.peakDayLabel = english.toString(day, QStringLiteral("dd MMMM yyyy (dddd)"));
      r.peakDayAmount = row.total;
    }
  }
  // Days without collections count too: 7,000 received on two days of a seven-day range average
  // 1,000.
  r.averageDailyCollection =
      r.dailySummary.empty() ? r.totalCollected : r.totalCollected / static_cast<double>(r.dailySummary.size());
  r.collectionGrowth = r.totalCollectedChange;
  r.outstandingKhata = r.pendingAmount;
  r.businessProfile = profile;
  // Unlike the daily rows, this series follows reportBuckets and turns to weeks or months for
  // longer ranges.
  r.collectionTrend = buildBillTrendPoints(bundle.bills, filter, [](const ReportBill& b) { return b.paidAmount; });
  r.bills = newestFirstList(shared, pointersTo(bundle.bills));
  return r;
}

// ---- profit and loss ------------------------------------------------------------------------

ProfitAndLossReport ReportsQueryService::computeProfitAndLossReportFromBundle(
    const ReportBillsBundle& bundle, const std::optional<BusinessProfile>& profile, const ReportFilter& filter,
    const ProductDetailsMap& D) const {
  validateFilter(filter);
  const auto B = pointersTo(bundle.bills);
  const auto PB = pointersTo(bundle.previousBills);
  ProfitAndLossReport r;
  r.filter = filter;
  const double revenue = pnlRevenueOf(B);
  const double previousRevenue = pnlRevenueOf(PB);
  // B points into bundle.bills, the vector given here, as costs.of() requires; the previous period
  // needs a LineCosts of its own for the same reason.
  const LineCosts costs(bundle.bills, D);
  // Lines without a purchase price add nothing to this cost, while their bill's revenue counts in
  // full.
  const double cogs = costs.cogsOf(B);
  const double previousCogs = LineCosts(bundle.previousBills, D).cogsOf(PB);
  const double gross = revenue - cogs;
  const double previousGross = previousRevenue - previousCogs;
  r.totalRevenue = revenue;
  r.costOfGoodsSold = cogs;
  r.totalExpenses = cogs + 0.0;
  r.grossProfit = gross;
  // No expenses besides the cost of goods enter here, so net and gross profit agree, as do their
  // changes and margins.
  r.netProfit = gross;
  r.revenueChange = percentChange(revenue, previousRevenue);
  r.costOfGoodsSoldChange = percentChange(cogs, previousCogs);
  r.expensesChange = r.costOfGoodsSoldChange;
  r.grossProfitChange = percentChange(gross, previousGross);
  r.netProfitChange = r.grossProfitChange;
  r.operatingExpensesChange = percentChange(0, 0);
  // Guards the divisions. Revenue of 1,000 with a cost of 600 gives a margin of 40 and a cost
  // ratio of 60.
  if (revenue > 0) {
    r.netProfitMargin = gross / revenue * 100;
    r.cogsRatio = cogs / revenue * 100;
  }
  r.grossMargin = r.netMargin = r.netProfitMargin;
  r.expenseRatio = r.cogsRatio;
  const double previousMargin = previousRevenue > 0 ? previousGross / previousRevenue * 100 : 0.0;
  // The change is relative, not in points: a margin going from 20 to 25 reads as 25.
  r.marginChange = percentChange(r.netProfitMargin, previousMargin);

  OrderedAmounts categories;
  struct ProductAcc {
    QString name;
    double profit = 0.0;
    double revenue = 0.0;
    std::optional<QString> imageUrl;
  };
  std::vector<QString> productOrder;
  QHash<QString, ProductAcc> products;
  // Keyed by the address of a product's details, which stays the same while D is unchanged. It
  // spares the search by category name for lines of a product already met.
  QHash<const ProductDetails*, std::size_t> categoryOf;  // each product's place in categories
  for (const ReportBill* bill : B) {
    const std::span<const LineCosts::Line> lineCosts = costs.of(bill);
    for (std::size_t l = 0; l < bill->items.size(); ++l) {
      const ReportBillLine& line = bill->items[l];
      // Lines that could not be costed are left out of categories and product profits; with a cost
      // of 0 they would show their whole price as profit.
      if (!lineCosts[l].details) continue;
      const ProductDetails& details = *lineCosts[l].details;
      const double cost = lineCosts[l].cost;
      if (const auto known = categoryOf.constFind(&details); known != categoryOf.constEnd()) {
        categories[*known].second += cost;
      } else {
        const QString category = details.category.isEmpty() ? QStringLiteral("Others") : details.category;
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&category](const auto& entry) { return entry.first == category; });
        if (found == categories.end()) {
          categoryOf.insert(&details, categories.size());
          categories.emplace_back(category, cost);
        } else {
          categoryOf.insert(&details, static_cast<std::size_t>(found - categories.begin()));
          found->second += cost;
        }
      }
      auto it = products.find(line.productId);
      if (it == products.end()) {
        productOrder.push_back(line.productId);
        it = products.insert(line.productId, ProductAcc{});
      }
      // Two pieces at 100 less a discount of 20 give 180; at a purchase price of 60 the cost is
      // 120 and the profit 60.
      const double lineRevenue = lineTaxableValue(line);
      it->profit += lineRevenue - cost;
      it->revenue += lineRevenue;
      it->name = line.productName;
      it->imageUrl = details.imageUrl;
    }
  }
  // categoryOf holds positions in this list, so sorting has to wait until the last line is in.
  std::stable_sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  const double categorised = sumOf(categories, [](const auto& entry) { return entry.second; });
  if (categorised > 0) {
    // The share is rounded to one decimal by formatting it and reading it back: 300 of 900 becomes
    // 33.3.
    for (const auto& [name, amount] : categories)
      r.expenseCategories.push_back({name, formatFixedDecimal(amount / categorised * 100, 1).toDouble(), amount});
  }
  for (std::size_t i = 0; i < categories.size() && i < 5; ++i) {
    const auto& [name, amount] = categories[i];
    r.expenseHeads.push_back({QStringLiteral("Purchases - ") + reportCategoryLabel(name), amount, cogs > 0 ? amount / cogs * 100 : 0.0});
  }
  std::vector<TopProfitProductItem> ranked;
  for (const QString& id : productOrder) {
    const ProductAcc& acc = products[id];
    // The 0.0 holds the place of the profit share, which needs the best product and is set after
    // the ranking.
    ranked.push_back({id, acc.name, acc.imageUrl, acc.profit, 0.0, acc.revenue > 0 ? acc.profit / acc.revenue * 100 : 0.0});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.profit > b.profit; });
  // Shares are measured against the best product, not the total: with 200 at the top, a profit of
  // 50 gives 0.25 and the top itself 1. If even the best made no profit, the shares are 0.
  const double reference = ranked.empty() ? 1.0 : ranked.front().profit;
  for (std::size_t i = 0; i < ranked.size() && i < 5; ++i) {
    TopProfitProductItem item = ranked[i];
    item.profitShare = reference > 0 ? item.profit / reference : 0.0;
    r.topProducts.push_back(std::move(item));
  }
  for (const ReportBill* bill : B) {
    const std::span<const LineCosts::Line> lineCosts = costs.of(bill);
    const bool fullyCosted =
        std::all_of(lineCosts.begin(), lineCosts.end(), [](const LineCosts::Line& line) { return line.details; });
    // A bill with even one uncosted line is left out, because its profit would come out too high.
    // A bill without lines passes, as all_of is true for an empty range, and appears with cost 0.
    if (!fullyCosted) continue;
    RecentProfitEntry entry;
    entry.revenue = pnlRevenueForBill(*bill);
    for (const LineCosts::Line& line : lineCosts) entry.cost += line.cost;
    entry.profit = entry.revenue - entry.cost;
    // Without an invoice number, the first four characters of the id stand in: "ab12cd" shows as
    // "INV-AB12".
    entry.invoiceNumber = bill->invoiceNumber ? *bill->invoiceNumber
                                              : QStringLiteral("INV-") + bill->billId.left(4).toUpper();
    entry.date = bill->createdAt;
    entry.paymentStatus = bill->paymentStatus;
    r.recentEntries.push_back(std::move(entry));
  }
  std::stable_sort(r.recentEntries.begin(), r.recentEntries.end(), [](const auto& a, const auto& b) {
    return a.date.microsecondsSinceEpoch() > b.date.microsecondsSinceEpoch();
  });
  const auto buckets = reportBuckets(filter);
  // Grouped from bundle.bills itself, so the pointers can be used with costs.of().
  const auto grouped = billsByBucket(bundle.bills, buckets);
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    const double bucketRevenue = pnlRevenueOf(grouped[i]);
    const double bucketCost = costs.cogsOf(grouped[i]);
    r.profitTrend.push_back({buckets[i].start, bucketRevenue - bucketCost});
    r.pnlTrend.push_back({bucketRevenue, bucketCost, bucketRevenue - bucketCost});
  }
  r.businessProfile = profile;
  return r;
}

// ---- the shared figures of a range ------------------------------------------------------------

ReportRangeFigures ReportsQueryService::computeRangeFigures(const ReportFilter& filter,
                                                           std::shared_ptr<ReportBillsBundle> bundle,
                                                           const ProductDetailsMap& details,
                                                           const std::optional<BusinessProfile>& profile) const {
  // The same object as bundle, seen as const: the reports point into it while the pointer kept
  // here can still strip it at the end.
  const SharedReportBillsBundle shared = bundle;
  ReportRangeFigures f;
  validateFilter(filter);
  // Orders are not part of the shared figures, so an empty bundle is passed and the counts rest on
  // bills alone until salesReportFromFigures sets them again.
  f.sales = computeSalesReportFromBundle(shared, profile, filter, {}, details);
  // Runs after the sales report to reuse its trends and products. The empty new-customer counts
  // and orders are replaced in overviewFromFigures.
  f.overview = overviewOf(*shared, profile, filter, {}, {}, details, &f.sales);
  f.gst = computeGstReportFromBundle(shared, profile, filter);
  f.payment = computePaymentReportFromBundle(shared, profile, filter);
  f.profitAndLoss = computeProfitAndLossReportFromBundle(*shared, profile, filter, details);
  // Kept as numbers because the previous bills are dropped below, and applyOrderCounts needs both
  // counts later.
  f.billCount = static_cast<std::int64_t>(bundle->bills.size());
  f.previousBillCount = static_cast<std::int64_t>(bundle->previousBills.size());
  auto keysOf = [](const std::vector<ReportBill>& bills) {
    QSet<QString> keys;
    for (const ReportBill& bill : bills)
      if (auto key = customerKey(bill.customerPhone, bill.customerName)) keys.insert(*key);
    return keys;
  };
  // Collected before the phones are cleared below. loadNewCustomerCounts takes these keys to look
  // for the same customers in older bills.
  f.customers = {keysOf(bundle->bills), keysOf(bundle->previousBills)};
  f.builtOffline = bundle->builtOffline;
  // The records list the range's bills; what only the figures read goes.
  for (ReportBill& bill : bundle->bills) {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<ReportBillLine>().swap(bill.items);
    bill.customerPhone.reset();
    bill.customerGstin.reset();
  }
  // The reports took just sums from the previous bills and hold no pointers to them, so these can
  // go entirely.
  std::vector<ReportBill>().swap(bundle->previousBills);
  return f;
}

ViewReportsOverviewData ReportsQueryService::overviewFromFigures(const ReportRangeFigures& figures,
                                                                 const std::optional<BusinessProfile>& profile,
                                                                 const ReportFilter& filter,
                                                                 const NewCustomerCounts& counts,
                                                                 const ReportOrdersBundle& orders) const {
  validateFilter(filter);
  ViewReportsOverviewData d = figures.overview;
  d.startDate = filter.startDate;
  d.endDate = filter.endDate;
  // Uses the stored counts, since the bundle no longer has its previous bills. A range without
  // bills gets its order count here.
  applyOrderCounts(d, static_cast<std::size_t>(figures.billCount), static_cast<std::size_t>(figures.previousBillCount),
                   orders);
  applyNewCustomers(d, counts);
  d.businessProfile = profile;
  return d;
}

namespace {

// A report's record of the shared figures, for its own filter and profile.
template <typename Record>
Record recordFor(const ReportsQueryService& service, const Record& shared, const std::optional<BusinessProfile>& profile,
                 const ReportFilter& filter) {
  service.validateFilter(filter);
  // The figures are copied as they are and not compared with the filter, so the filter must be for
  // the range they were computed from.
  Record r = shared;
  r.filter = filter;
  r.businessProfile = profile;
  return r;
}

}  // namespace

SalesReport ReportsQueryService::salesReportFromFigures(const ReportRangeFigures& figures,
                                                        const std::optional<BusinessProfile>& profile,
                                                        const ReportFilter& filter,
                                                        const ReportOrdersBundle& orders) const {
  SalesReport r = recordFor(*this, figures.sales, profile, filter);
  // Also works out the average order value again from the copied totals, because orders can change
  // the divisor.
  applyOrderCounts(r, static_cast<std::size_t>(figures.billCount), static_cast<std::size_t>(figures.previousBillCount),
                   orders);
  return r;
}

GstReport ReportsQueryService::gstReportFromFigures(const ReportRangeFigures& figures,
                                                    const std::optional<BusinessProfile>& profile,
                                                    const ReportFilter& filter) const {
  return recordFor(*this, figures.gst, profile, filter);
}

PaymentReport ReportsQueryService::paymentReportFromFigures(const ReportRangeFigures& figures,
                                                            const std::optional<BusinessProfile>& profile,
                                                            const ReportFilter& filter) const {
  return recordFor(*this, figures.payment, profile, filter);
}

ProfitAndLossReport ReportsQueryService::profitAndLossReportFromFigures(const ReportRangeFigures& figures,
                                                                        const std::optional<BusinessProfile>& profile,
                                                                        const ReportFilter& filter) const {
  return recordFor(*this, figures.profitAndLoss, profile, filter);
}

// ---- inventory ---------------------------------------------------------------------------------

std::vector<InventoryTrendPoint> ReportsQueryService::buildInventoryTrendPoints(
    const ReportFilter& filter, const std::vector<StockMovement>& movements, std::int64_t openingUnits) {
  const auto buckets = reportBuckets(filter);
  std::vector<std::int64_t> inward(buckets.size(), 0), outward(buckets.size(), 0);
  std::vector<std::int64_t> starts;
  for (const auto& b : buckets) starts.push_back(b.start.microsecondsSinceEpoch());
  const std::int64_t last = buckets.empty() ? 0 : buckets.back().end.microsecondsSinceEpoch();
  for (const StockMovement& m : movements) {
    const std::int64_t at = m.createdAt.microsecondsSinceEpoch();
    if (buckets.empty() || at < starts.front() || at >= last) continue;
    const auto i = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
    // The size of a movement is taken without its sign; the type decides the direction, and the
    // sign matters just for adjustments.
    const std::int64_t units = m.quantity < 0 ? -m.quantity : m.quantity;
    // Purchases, manual additions, returns and positive adjustments come in, and other types go
    // out. An adjustment of -4 is 4 units out, and a sale is 3 units out whether it is stored as 3
    // or -3.
    const bool in = m.type == QLatin1String("purchase") || m.type == QLatin1String("manual_add") ||
                    m.type == QLatin1String("return") || (m.type == QLatin1String("adjustment") && m.quantity > 0);
    (in ? inward[i] : outward[i]) += units;
  }
  std::vector<InventoryTrendPoint> points;
  std::int64_t level = openingUnits;
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    // The limited level carries over to the next bucket: opening with 5, 8 out and then 4 in gives
    // 0 and then 4.
    level = std::clamp<std::int64_t>(level + inward[i] - outward[i], 0, 999'999);
    points.push_back({inward[i], outward[i], level});
  }
  return points;
}

InventoryReport ReportsQueryService::computeInventoryReportFromData(const std::optional<BusinessProfile>& profile,
                                                                    const ReportFilter& filter,
                                                                    const std::vector<Product>& products,
                                                                    const std::vector<StockMovement>& movements) const {
  validateFilter(filter);
  // The oldest movement of each product in the range tells its stock at the start.
  QHash<QString, const StockMovement*> firstMovement;
  QSet<QString> moved;
  QSet<QString> sold;
  for (const StockMovement& m : movements) {
    moved.insert(m.productId);
    if (m.type == QLatin1String("sale")) sold.insert(m.productId);
    auto it = firstMovement.find(m.productId);
    // Compares times instead of trusting the list's order, so newest-first input works too. The
    // pointers refer to the caller's movements, which stay in place during this call.
    if (it == firstMovement.end() || m.createdAt.isBefore((*it)->createdAt)) firstMovement.insert(m.productId, &m);
  }
  auto existedAtStart = [&filter](const Product& p) { return !p.createdAt.isAfter(filter.startDate); };
  QHash<QString, std::int64_t> opening;
  for (const Product& p : products) {
    std::int64_t o = 0;
    if (existedAtStart(p)) {
      const auto it = firstMovement.constFind(p.productId);
      // Without a movement in the range the stock is taken as unchanged since its start. Otherwise
      // it is what the first movement found: with 7 now and a first movement from 12, the opening
      // is 12. Products created after the start open at 0.
      o = it == firstMovement.constEnd() ? p.currentStock : (*it)->previousStock;
    }
    opening.insert(p.productId, o);
  }
  // Either the stored flag or the level decides, so a product at exactly its alert level is low.
  auto isLow = [](const Product& p) { return p.isLowStock || p.currentStock <= p.minimumStockAlert; };

  InventoryReport r;
  r.filter = filter;
  double stockValue = 0.0;
  for (const Product& p : products) {
    ++r.totalProducts;
    r.totalStockUnits += p.currentStock;
    if (isLow(p)) ++r.lowStockCount;
    // The two counts can overlap: a product at 0 is usually low as well.
    if (p.currentStock <= 0) ++r.outOfStockCount;
    stockValue += p.stockValue;
  }
  std::int64_t openingUnits = 0;
  double openingValue = 0.0;
  for (const Product& p : products) {
    // Products created after the start stay out of the earlier figures, so new ones show up as
    // growth.
    if (!existedAtStart(p)) continue;
    const std::int64_t o = opening.value(p.productId, 0);
    ++r.previousTotalProducts;
    openingUnits += o;
    if (o <= 0) ++r.previousOutOfStockCount;
    // The stored low-stock flag describes the present, so the opening stock is judged by its level
    // alone.
    if (o <= p.minimumStockAlert) ++r.previousLowStockCount;
    // Opening units are valued at the product's present purchase price, as no earlier price is
    // read.
    openingValue += static_cast<double>(o) * p.purchasePrice;
  }
  auto change = [](std::int64_t now, std::int64_t before) {
    return percentChange(static_cast<double>(now), static_cast<double>(before));
  };
  r.productsChange = change(r.totalProducts, r.previousTotalProducts);
  r.stockUnitsChange = change(r.totalStockUnits, openingUnits);
  r.stockValueChange = percentChange(stockValue, openingValue);
  r.lowStockChange = change(r.lowStockCount, r.previousLowStockCount);
  r.outOfStockChange = change(r.outOfStockCount, r.previousOutOfStockCount);
  std::int64_t trendOpening = 0;
  for (auto it = opening.cbegin(); it != opening.cend(); ++it) trendOpening += it.value();
  r.stockTrend = buildInventoryTrendPoints(filter, movements, trendOpening);

  struct CategoryAcc {
    QString name;
    std::int64_t productCount = 0;
    std::int64_t stockUnits = 0;
    double stockValue = 0.0;
  };
  std::vector<CategoryAcc> categories;
  QHash<QString, std::size_t> categoryIndex;
  for (const Product& p : products) {
    const QString name = p.category.isEmpty() ? QStringLiteral("Others") : p.category;
    auto at = categoryIndex.find(name);
    if (at == categoryIndex.end()) {
      // The size before the push is the place of the new row; the sort below has to wait until
      // these positions are no longer used.
      at = categoryIndex.insert(name, categories.size());
      categories.push_back({name});
    }
    CategoryAcc& acc = categories[*at];
    acc.productCount += 1;
    acc.stockUnits += p.currentStock;
    acc.stockValue += p.stockValue;
  }
  std::stable_sort(categories.begin(), categories.end(),
                   [](const auto& a, const auto& b) { return a.stockValue > b.stockValue; });
  for (const CategoryAcc& acc : categories) {
    // The share is of the whole stock value: 250 of 1,000 gives 25. A stock worth nothing gives
    // shares of 0.
    r.categoryValues.push_back({acc.name, acc.productCount, acc.stockUnits, round(acc.stockValue),
                                stockValue > 0 ? round(acc.stockValue / stockValue * 100) : 0.0});
  }
  // The categories are already sorted by value, so the first five are the most valuable.
  r.topCategories.assign(r.categoryValues.begin(),
                         r.categoryValues.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, r.categoryValues.size())));

  std::vector<const Product*> low;
  for (const Product& p : products)
    if (isLow(p)) low.push_back(&p);
  // The lowest stock comes first, and products with equal stock keep their order. The rows below
  // are numbered from 1.
  std::stable_sort(low.begin(), low.end(), [](const Product* a, const Product* b) { return a->currentStock < b->currentStock; });
  for (std::size_t i = 0; i < low.size() && i < 5; ++i)
    r.lowStockItems.push_back({static_cast<std::int64_t>(i + 1), low[i]->name, low[i]->currentStock, low[i]->minimumStockAlert});

  // A product counts as dead stock when no movement of whatever type refers to it in the range.
  for (const Product& p : products)
    if (!moved.contains(p.productId)) ++r.deadStockCount;
  // The number of different products with a sale in the range, however many units were sold.
  r.fastMovingCount = sold.size();
  r.reorderAlertCount = r.lowStockCount;
  // Shared so that copies of the report do not copy the products again.
  auto byId = std::make_shared<QMap<QString, Product>>();
  for (const Product& p : products) byId->insert(p.productId, p);
  r.productsById = byId;
  // Rounded at the end; the change and the category shares above use the exact sum.
  r.totalStockValue = round(stockValue);
  r.previousStockValue = round(openingValue);
  r.stockMovements = movements;
  r.businessProfile = profile;
  return r;
}

}  // namespace zk
