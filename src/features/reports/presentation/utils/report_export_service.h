// The report PDFs: one A4 page per report, continued on a second where a long
// business profile needs the room (the payment report adds pages of its
// bills), saved into the "Reports" download folder.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QPainter>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/reports/domain/report_records.h"

namespace zk {

class AppDownloadService;

// The drawing of one report chart, in its box's own coordinates (origin at
// the bottom-left corner, y upwards).
struct ReportChartSeries {
  std::vector<double> values;
  QColor color;
  bool dashed = false;
  bool squareMarkers = false;
};

class ReportExportService {
 public:
  explicit ReportExportService(std::shared_ptr<AppDownloadService> downloads);

  // Each completes with the saved file's path; profile none means the
  // report's own profile.
  QCoro::Task<QString> exportOverviewPdf(ViewReportsOverviewData report, std::optional<BusinessProfile> profile);
  QCoro::Task<QString> exportSalesPdf(SalesReport report, std::optional<BusinessProfile> profile);
  QCoro::Task<QString> exportGstPdf(GstReport report, std::optional<BusinessProfile> profile);
  QCoro::Task<QString> exportPaymentPdf(PaymentReport report, std::optional<BusinessProfile> profile);
  QCoro::Task<QString> exportInventoryPdf(InventoryReport report, std::optional<BusinessProfile> profile);
  QCoro::Task<QString> exportProfitAndLossPdf(ProfitAndLossReport report, std::optional<BusinessProfile> profile);

  // The documents themselves, generated at a given local time.
  static QByteArray overviewPdf(const ViewReportsOverviewData& report, const std::optional<BusinessProfile>& profile,
                                const QDateTime& generatedAt);
  static QByteArray salesPdf(const SalesReport& report, const std::optional<BusinessProfile>& profile,
                             const QDateTime& generatedAt);
  static QByteArray gstPdf(const GstReport& report, const std::optional<BusinessProfile>& profile,
                           const QDateTime& generatedAt);
  static QByteArray paymentPdf(const PaymentReport& report, const std::optional<BusinessProfile>& profile,
                               const QDateTime& generatedAt);
  static QByteArray inventoryPdf(const InventoryReport& report, const std::optional<BusinessProfile>& profile,
                                 const QDateTime& generatedAt);
  static QByteArray profitAndLossPdf(const ProfitAndLossReport& report, const std::optional<BusinessProfile>& profile,
                                     const QDateTime& generatedAt);

  // "Rs. 1,234.50" up to 99,999, then the short lakh and crore forms.
  static QString money(double amount);
  // An integer (truncated) with Indian digit grouping: 12,34,567.
  static QString numberFormat(double number);
  // The calendar month before day's month: "01 Feb - 29 Feb 2024".
  static QString prevMonthRangeText(const QDate& day);
  static QString formatDate(const QDateTime& at);  // 05 Mar 2025
  static QString formatTime(const QDateTime& at);  // 09:05 AM
  static QString fileName(const QString& prefix, const QDateTime& generatedAt);
  // The pages of a payment report whose summary fits its first page: 1, plus
  // one per 25 bills when there are more than 8.
  static int paymentPageCount(std::size_t bills);

  // The painters of the charts.
  static void drawSectorDonut(QPainter& painter, QSizeF box, const std::vector<std::pair<QColor, double>>& slices);
  static void drawRingDonut(QPainter& painter, QSizeF box, const std::vector<std::pair<QColor, double>>& slices);
  enum class TrendVariant { base, signedValues, rightToLeft };
  // scaleSeries: how many of the first series set the scale (all when 0).
  static void drawPaddedTrend(QPainter& painter, QSizeF box, const std::vector<ReportChartSeries>& series,
                              TrendVariant variant = TrendVariant::base, std::size_t scaleSeries = 0);
  static void drawPeriodTrend(QPainter& painter, QSizeF box, const std::vector<ReportTrendPoint>& current,
                              const std::vector<ReportTrendPoint>& previous);

 private:
  QCoro::Task<QString> save(QByteArray bytes, QString prefix, QDateTime generatedAt);
  std::shared_ptr<AppDownloadService> downloads_;
};

}  // namespace zk
