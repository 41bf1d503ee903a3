// The inventory report: the products now against the start of the range,
// stock in and out over the range, stock by category, the busiest products,
// the stock health split and the latest stock movements with the export.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

class NetworkImageCache;

class InventoryReportScreen : public ReportScreen<InventoryReport> {
  Q_OBJECT
 public:
  explicit InventoryReportScreen(ProviderContainer& container, QWidget* parent = nullptr);
  void exportReport();

 protected:
  QWidget* buildBody() override;
  int layoutKey(int width) const override;

 private:
  // The cards of the body below the metrics and the trend.
  static QWidget* categoryBreakdown(const InventoryReport& r);
  static QWidget* topMovingCard(const InventoryReport& r);
  static QWidget* stockHealth(const InventoryReport& r);
  QWidget* recentActivity(const InventoryReport& r, const std::shared_ptr<NetworkImageCache>& images);
};

// The products with the most units sold in the range's sale movements,
// most first, at most five: product id and units.
std::vector<std::pair<QString, std::int64_t>> topMovingProducts(const InventoryReport& report);

}  // namespace zk
