/*
 * Registers seven report routes by name, each with a function that builds its screen when the
 * route is opened. Nothing is built at registration; a route function passes its screen builder to
 * guardedReportPage, which forwards it to guardedPage under one shared label. Six routes ignore
 * the route state, while the entries route first turns its parameters into a range option and an
 * optional custom range.
 */
#include "features/reports/presentation/report_pages.h"

#include <functional>

#include "core/routing/app_router.h"
#include "core/routing/guarded_page.h"
#include "features/reports/presentation/screens/gst_report_screen.h"
#include "features/reports/presentation/screens/inventory_report_screen.h"
#include "features/reports/presentation/screens/payment_report_screen.h"
#include "features/reports/presentation/screens/profit_and_loss_entries_screen.h"
#include "features/reports/presentation/screens/profit_and_loss_report_screen.h"
#include "features/reports/presentation/screens/reports_screen.h"
#include "features/reports/presentation/screens/sales_report_screen.h"

namespace zk {

namespace report_pages_detail {

// Takes a builder instead of a finished widget, so the screen's constructor runs inside
// guardedPage and not before it.
QWidget* guardedReportPage(const std::function<QWidget*()>& build) {
  return guardedPage(QStringLiteral("Report page"), build);
}

}  // namespace report_pages_detail

void registerReportPages(PageRegistry& registry, ProviderContainer& container) {
  using report_pages_detail::guardedReportPage;
  // The registered functions outlive this call and keep only this pointer, so the container must
  // live as long as any of them can still be called.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("reports"), [c](const routing::RouteState&) -> QWidget* {
    return guardedReportPage([c] { return new ReportsScreen(*c); });
  });
  registry.add(QStringLiteral("salesReport"), [c](const routing::RouteState&) -> QWidget* {
    return guardedReportPage([c] { return new SalesReportScreen(*c); });
  });
  registry.add(QStringLiteral("paymentReport"), [c](const routing::RouteState&) -> QWidget* {
    return guardedReportPage([c] { return new PaymentReportScreen(*c); });
  });
  registry.add(QStringLiteral("gstReport"), [c](const routing::RouteState&) -> QWidget* {
    return guardedReportPage([c] { return new GstReportScreen(*c); });
  });
  registry.add(QStringLiteral("inventoryReport"), [c](const routing::RouteState&) -> QWidget* {
    return guardedReportPage([c] { return new InventoryReportScreen(*c); });
  });
  registry.add(QStringLiteral("profitAndLossReport"), [c](const routing::RouteState&) -> QWidget* {
    return guardedReportPage([c] { return new ProfitAndLossReportScreen(*c); });
  });
  registry.add(QStringLiteral("profitAndLossEntries"), [c](const routing::RouteState& s) -> QWidget* {
    const ProfitAndLossEntriesParameters p = profitAndLossEntriesParameters(s);
    // A range name that matches no option falls back to thisMonth.
    const ReportRangeOption option = reportRangeOptionFromName(p.range).value_or(ReportRangeOption::thisMonth);
    std::optional<ReportDateRange> range;
    // Only the calendar dates are kept; a custom start of 5 March 14:30 becomes 5 March. Without a
    // custom range this stays empty.
    if (p.customRange) range = ReportDateRange{p.customRange->first.date(), p.customRange->second.date()};
    return guardedReportPage([c, option, range] { return new ProfitAndLossEntriesScreen(*c, option, range); });
  });
}

}  // namespace zk
