// The sales report: six metric cards, the sales trend, sales by category,
// top products, collections by payment method and the newest invoices, with
// the PDF export.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

class SalesReportScreen : public ReportScreen<SalesReport> {
  Q_OBJECT
 public:
  explicit SalesReportScreen(ProviderContainer& container, QWidget* parent = nullptr);
  void exportReport();

 protected:
  QWidget* buildBody() override;
  int layoutKey(int width) const override;

 private:
  // The cards of the body below the metrics and the trend.
  QWidget* categoryBreakdown(const SalesReport& r, int w);
  static QWidget* topProducts(const SalesReport& r);
  QWidget* paymentMethods(const SalesReport& r, int w);
  QWidget* recentSales(const SalesReport& r);
};

// The category colour cycle of the sales screen, by sorted position.
QColor salesCategoryColor(std::size_t position);

}  // namespace zk
