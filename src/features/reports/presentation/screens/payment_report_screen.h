// The payments report: six metric cards, the collections by mode, the
// collections trend, the payment-mode comparison and the filterable list of
// the period's bills, with the PDF export.
#pragma once

#include <vector>

#include "core/widgets/viewport_rows.h"
#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

// The recent payments list: as tall as every bill that passes the filter,
// but holding row widgets only for the bills in and near the scroll area's
// view, made as they scroll in and dropped as they scroll out. A long period
// lists every bill without laying out a widget row per bill.
class PaymentRecentRows : public ViewportRows {
  Q_OBJECT
 public:
  PaymentRecentRows(ReportBillList bills, const QString& filter, QWidget* parent = nullptr);
  // Row height, then one pixel of divider before every row but the first.
  static constexpr int kRowHeight = 56;
  static constexpr int kSlotHeight = kRowHeight + 1;
  int billCount() const { return static_cast<int>(shown_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buildRow(const ReportBill& bill);

  ReportBillList bills_;                  // keeps the bills behind shown_ alive
  std::vector<const ReportBill*> shown_;  // the filter's bills, newest first
};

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
