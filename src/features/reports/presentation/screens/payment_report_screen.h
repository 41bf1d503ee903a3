// The payments report: six metric cards, the collections by mode, the
// collections trend, the payment-mode comparison and the filterable list of
// the period's bills, with the PDF export.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

class PaymentReportScreen : public ReportScreen<PaymentReport> {
  Q_OBJECT
 public:
  explicit PaymentReportScreen(ProviderContainer& container, QWidget* parent = nullptr);
  const QString& paymentFilter() const { return paymentFilter_; }
  void setPaymentFilter(const QString& filter);
  void exportReport();

 protected:
  QWidget* buildBody() override;
  int layoutKey(int width) const override;

 private:
  QString paymentFilter_ = QStringLiteral("All");
};

}  // namespace zk
