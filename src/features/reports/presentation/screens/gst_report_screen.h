// The GST report: four metric cards, the CGST / SGST / IGST split, the tax
// trend, the tax per rate and the latest GST invoices with a status filter,
// followed by the export button.
#pragma once

#include "features/reports/presentation/screens/report_screen_frame.h"

namespace zk {

class GstReportScreen : public ReportScreen<GstReport> {
  Q_OBJECT
 public:
  explicit GstReportScreen(ProviderContainer& container, QWidget* parent = nullptr);
  const QString& invoiceFilter() const { return invoiceFilter_; }
  void setInvoiceFilter(const QString& filter);
  void exportReport();

 protected:
  QWidget* buildBody() override;
  int layoutKey(int width) const override;

 private:
  QString invoiceFilter_ = QStringLiteral("All");
};

QColor gstRateColor(std::size_t position);

}  // namespace zk
