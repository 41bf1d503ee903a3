/*
 * Builds a summary in one pass of filtering followed by counting and summing. Deleted bills are
 * dropped first, and every figure is taken from the list that remains. That list holds pointers
 * into the caller's vector, valid only during the call.
 */
#include "features/billing/domain/models/billing_summary.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

#include "platform/async/clock.h"

namespace zk {

namespace {

double sumOf(const std::vector<const Bill*>& bills, const std::function<double(const Bill&)>& selector) {
  double total = 0.0;
  for (const Bill* bill : bills) total += selector(*bill);
  return total;
}

DateTime localMonthStart(int year, int month) {
  return DateTime(QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime));
}

// The start is included and the end is not, so a bill created at midnight on 1 March counts in
// March and not in February too.
BillingSummaryPeriod periodOf(const std::vector<const Bill*>& bills, const DateTime& start, const DateTime& end) {
  std::vector<const Bill*> inside;
  for (const Bill* bill : bills) {
    if (!bill->createdAt.isBefore(start) && bill->createdAt.isBefore(end)) inside.push_back(bill);
  }
  return BillingSummaryPeriod{static_cast<int>(inside.size()), sumOf(inside, [](const Bill& b) { return b.grandTotal; }),
                              sumOf(inside, [](const Bill& b) { return b.paidAmount; }),
                              sumOf(inside, [](const Bill& b) { return b.dueAmount; })};
}

}  // namespace

BillingSummary BillingSummary::fromBills(const std::vector<Bill>& bills, std::optional<DateTime> now) {
  std::vector<const Bill*> kept;
  for (const Bill& bill : bills) {
    if (!bill.isDeleted) kept.push_back(&bill);
  }
  const DateTime at = now.value_or(DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true));
  // The date is read in local time: 20:00 UTC on 31 January is already 1 February at UTC+5:30,
  // which makes February this month.
  const QDate today = at.toLocal().date();
  const int year = today.year();
  const int month = today.month();
  const DateTime thisStart = localMonthStart(year, month);
  // QDate knows no month 0 or 13, so the year changes by hand: in January 2025 last month starts
  // on 1 December 2024.
  const DateTime nextStart = month == 12 ? localMonthStart(year + 1, 1) : localMonthStart(year, month + 1);
  const DateTime lastStart = month == 1 ? localMonthStart(year - 1, 12) : localMonthStart(year, month - 1);

  BillingSummary summary;
  summary.totalCount = static_cast<int>(kept.size());
  for (const Bill* bill : kept) {
    // A bill with another status raises none of the three counters but stays in totalCount and the
    // sums.
    if (bill->paymentStatus == QLatin1String("paid")) ++summary.paidCount;
    else if (bill->paymentStatus == QLatin1String("partial")) ++summary.partialCount;
    else if (bill->paymentStatus == QLatin1String("unpaid")) ++summary.unpaidCount;
  }
  summary.totalAmount = sumOf(kept, [](const Bill& b) { return b.grandTotal; });
  summary.paidAmount = sumOf(kept, [](const Bill& b) { return b.paidAmount; });
  summary.outstandingAmount = sumOf(kept, [](const Bill& b) { return b.dueAmount; });
  summary.thisMonth = periodOf(kept, thisStart, nextStart);
  summary.lastMonth = periodOf(kept, lastStart, thisStart);
  return summary;
}

}  // namespace zk
