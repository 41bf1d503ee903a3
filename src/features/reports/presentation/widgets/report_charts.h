// The charts of the report screens: a titled chart card, the empty
// placeholder, and the charts drawn with Qt Charts (the one-series trend line
// with money labels, the several-series line chart with plain numbers, the
// donut with its legend, and the plain donut and straight-line charts the
// screens configure themselves), which live in a module loaded with the first
// chart. Without the module a chart's place shows the sentence saying so.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "features/reports/presentation/utils/report_screen_rules.h"

namespace zk {

// The drawn line through values at x = 0, 1, 2, ...: a monotone cubic
// (Steffen's tangents) sampled samplesPerSegment times a segment, ending on
// the last point. Between two points it never leaves the range of their
// values: amounts of 0 or more never dip below zero, a flat stretch stays
// flat, and a peak is never drawn higher than its point.
std::vector<QPointF> reportSmoothCurve(const std::vector<double>& values, int samplesPerSegment = 12);

class ReportEmptyChart : public QWidget {
  Q_OBJECT
 public:
  explicit ReportEmptyChart(const QString& englishMessage, QWidget* parent = nullptr);
};

class ReportChartCard : public QFrame {
  Q_OBJECT
 public:
  ReportChartCard(const QString& englishTitle, std::optional<QString> englishSubtitle, QWidget* trailing,
                  QWidget* child, int insets = 20, QWidget* parent = nullptr);
};

struct ReportPieEntry {
  QString label;
  double value = 0;
  QColor color;
};

// What the charts module answers: each chart as a new widget without a parent
// (see the classes of modules/charts/report_chart_widgets.h).
class ReportChartsModule {
 public:
  virtual ~ReportChartsModule() = default;
  virtual QWidget* trendLineChart(std::vector<ReportTrendPoint> points, QColor color, int height,
                                  const QString& englishEmpty, bool allowNegative) = 0;
  virtual QWidget* multiLineChart(std::vector<ReportLineSeries> series, int height, const QString& englishEmpty) = 0;
  virtual QWidget* donut(const std::vector<ReportPieEntry>& slices, int box, double ringThickness, double holeRadius,
                         double gap, QWidget* centre) = 0;
  virtual QWidget* donutChart(std::vector<ReportPieEntry> entries, QString centerValue,
                              const QString& englishCenterLabel, QString centerTooltip, const QString& englishEmpty,
                              int height) = 0;
  virtual QWidget* straightTrendChart(const std::vector<ReportTrendPoint>& points, int height) = 0;
};

// The one-series trend line, money on the axis.
QWidget* makeReportTrendLineChart(std::vector<ReportTrendPoint> points, QColor color, int height,
                                  const QString& englishEmpty, bool allowNegative);
// The several-series line chart with plain numbers.
QWidget* makeReportMultiLineChart(std::vector<ReportLineSeries> series, int height, const QString& englishEmpty);
// A bare donut in a box of `box` pixels, `centre` laid over its hole.
QWidget* makeReportDonut(const std::vector<ReportPieEntry>& slices, int box, double ringThickness, double holeRadius,
                         double gap, QWidget* centre = nullptr);
// The donut with its legend.
QWidget* makeReportDonutChart(std::vector<ReportPieEntry> entries, QString centerValue,
                              const QString& englishCenterLabel, QString centerTooltip, const QString& englishEmpty,
                              int height);
// The GST screen's straight-segment trend.
QWidget* makeReportStraightTrendChart(const std::vector<ReportTrendPoint>& points, int height);

}  // namespace zk
