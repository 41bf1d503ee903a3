// The profit and loss report: four metrics, the profit trend, revenue
// against expenses, expenses by category, the most profitable products and
// the newest entries with the way to all of them, and the PDF export.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

class NetworkImageCache;

class ProfitAndLossReportScreen : public ReportScreen<ProfitAndLossReport> {
  Q_OBJECT
 public:
  explicit ProfitAndLossReportScreen(ProviderContainer& container, QWidget* parent = nullptr);
  void exportReport();
  // The entries location of "View All" for the shown range.
  QString entriesLocation() const;

 protected:
  QWidget* buildBody() override;
  int layoutKey(int width) const override;

 private:
  // The cards of the body below the metrics and the trend.
  static QWidget* revenueVersusExpense(const ProfitAndLossReport& r);
  static QWidget* expenseBreakdown(const ProfitAndLossReport& r);
  static QWidget* topProfitProducts(const ProfitAndLossReport& r, const std::shared_ptr<NetworkImageCache>& images);
  QWidget* recentEntries(const ProfitAndLossReport& r, int w);
};

// The query of the entries route for a range: "range", and "start" / "end"
// (local ISO 8601 without a zone) only for a custom range.
QString profitAndLossEntriesLocation(ReportRangeOption option, const std::optional<ReportDateRange>& customRange);

}  // namespace zk
