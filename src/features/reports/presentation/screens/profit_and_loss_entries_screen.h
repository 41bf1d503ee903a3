// Every profit entry of one range, ten a page, under the range's label, the
// entry count and the range's revenue, expenses and profit.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

class ProfitAndLossEntriesScreen : public ReportScreen<ProfitAndLossReport> {
  Q_OBJECT
 public:
  ProfitAndLossEntriesScreen(ProviderContainer& container, ReportRangeOption rangeOption,
                             std::optional<ReportDateRange> customRange, QWidget* parent = nullptr);
  int currentPage() const { return currentPage_; }
  void setCurrentPage(int page);
  QString rangeLabel() const;

 protected:
  QWidget* buildBody() override;
  QWidget* buildSetupPage() override;
  QWidget* buildErrorPage(std::exception_ptr error) override;
  bool followsSyncStatus() const override { return false; }
  int layoutKey(int) const override { return 0; }

 private:
  int currentPage_ = 0;
};

}  // namespace zk
