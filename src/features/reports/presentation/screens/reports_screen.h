// The reports home: the overview of the chosen range (four metrics, the
// report shortcuts, the sales overview chart, best sellers, top customers)
// and the overview PDF export. The chosen range lives in this screen's
// providers while it is on the navigation stack.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"
#include "platform/state/observable.h"

namespace zk {

class NetworkImageCache;

inline const Provider<std::shared_ptr<StateController<ReportRangeOption>>> selectedReportRangeOptionProvider{
    QStringLiteral("selectedReportRangeOption"),
    [](Ref&) { return std::make_shared<StateController<ReportRangeOption>>(ReportRangeOption::thisMonth); },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<StateController<ReportDateRange>>> selectedDateRangeProvider{
    QStringLiteral("selectedDateRange"),
    [](Ref&) {
      return std::make_shared<StateController<ReportDateRange>>(
          reportDateRangeForOption(ReportRangeOption::thisMonth));
    },
    Lifetime::AutoDispose};

// "Total Sales" or "Total Revenue".
inline const Provider<std::shared_ptr<StateController<QString>>> chartGroupOptionProvider{
    QStringLiteral("chartGroupOption"),
    [](Ref&) { return std::make_shared<StateController<QString>>(QStringLiteral("Total Sales")); },
    Lifetime::AutoDispose};

class ReportsScreen : public ReportScreen<ViewReportsOverviewData> {
  Q_OBJECT
 public:
  explicit ReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);
  void exportOverview();
  void setChartGroup(const QString& group);

 protected:
  QWidget* buildBody() override;
  QWidget* buildSetupPage() override;
  QWidget* buildLoadingPage() override;
  QWidget* buildErrorPage(std::exception_ptr error) override;
  int layoutKey(int width) const override;

 private:
  QWidget* header();
  // The steps of the body, top to bottom.
  static QWidget* offlineBanner();
  QWidget* metricCards(const ViewReportsOverviewData& o, const QString& comparison, int w, int inner);
  QWidget* quickReports(int w, int inner);
  QWidget* salesOverview(const ViewReportsOverviewData& o, const QString& comparison, int inner);
  QWidget* bestSellers(const ViewReportsOverviewData& o, const std::shared_ptr<NetworkImageCache>& images);
  QWidget* topCustomers(const ViewReportsOverviewData& o);
  QWidget* generateReportBanner(const ViewReportsOverviewData& o, int w);
  QString chartGroup_ = QStringLiteral("Total Sales");
  ReportDateRange storedRange_;
};

}  // namespace zk
