// The report charts drawn with Qt Charts: the charts module's widgets. The
// screens make them through the functions of report_charts.h; tests, which
// link the module's code, look into them.
#pragma once

#include <QChartView>
#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

#include "features/reports/presentation/widgets/report_charts.h"

class QChart;
class QPieSeries;
class QCategoryAxis;
class QValueAxis;

namespace zk {

// A chart view with the report look: no frame, no legend, no margins, linear
// 150 ms animations. Hovering a series point shows tooltipFor(series, index).
class ReportChartView : public QChartView {
  Q_OBJECT
 public:
  explicit ReportChartView(QWidget* parent = nullptr);
  void setTooltipText(std::function<QString(int seriesIndex, int pointIndex)> text) { tooltip_ = std::move(text); }
  // Connects the hover of a series (its index in the tooltip callback).
  void watchHover(QAbstractSeries* series, int seriesIndex);

 private:
  std::function<QString(int, int)> tooltip_;
};

// The y and x axes of the report line charts: a value axis carrying the grid,
// a category axis with the left labels, and a category axis with the bottom
// labels at the chosen indexes.
struct ReportLineAxes {
  QValueAxis* grid = nullptr;
  QCategoryAxis* left = nullptr;
  QCategoryAxis* bottom = nullptr;
};

class ReportTrendLineChart : public QWidget {
  Q_OBJECT
 public:
  ReportTrendLineChart(std::vector<ReportTrendPoint> points, QColor color, int height, const QString& englishEmpty,
                       bool allowNegative, QWidget* parent = nullptr);
  bool isEmpty() const { return chart_ == nullptr; }
  QChart* chart() const { return chart_; }
  bool negativeMode() const { return negative_; }
  _YAxisBounds bounds() const { return bounds_; }
  const ReportLineAxes& axes() const { return axes_; }
  ReportChartView* view() const { return view_; }
  static QString tooltipText(const ReportTrendPoint& point);

 private:
  QChart* chart_ = nullptr;
  ReportChartView* view_ = nullptr;
  bool negative_ = false;
  _YAxisBounds bounds_;
  ReportLineAxes axes_;
};

class ReportMultiLineChart : public QWidget {
  Q_OBJECT
 public:
  ReportMultiLineChart(std::vector<ReportLineSeries> series, int height, const QString& englishEmpty,
                       QWidget* parent = nullptr);
  bool isEmpty() const { return chart_ == nullptr; }
  QChart* chart() const { return chart_; }
  const ReportLineAxes& axes() const { return axes_; }
  _YAxisBounds bounds() const { return bounds_; }
  static QString tooltipText(const ReportLineSeries& series, int index);

 private:
  QChart* chart_ = nullptr;
  _YAxisBounds bounds_;
  ReportLineAxes axes_;
};

// A bare donut: slices of the given colours from 12 o'clock clockwise, the
// gaps drawn as borders in the card colour, a centre widget laid over the hole.
class ReportDonut : public QWidget {
  Q_OBJECT
 public:
  ReportDonut(const std::vector<ReportPieEntry>& slices, int box, double ringThickness, double holeRadius,
              double gap, QWidget* centre = nullptr, QWidget* parent = nullptr);
  QPieSeries* series() const { return series_; }
  QChart* chart() const { return chart_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QPieSeries* series_ = nullptr;
  QChart* chart_ = nullptr;
  QWidget* centre_ = nullptr;
};

class ReportDonutChart : public QWidget {
  Q_OBJECT
 public:
  ReportDonutChart(std::vector<ReportPieEntry> entries, QString centerValue, const QString& englishCenterLabel,
                   QString centerTooltip, const QString& englishEmpty, int height, QWidget* parent = nullptr);
  bool isEmpty() const { return donut_ == nullptr; }
  ReportDonut* donut() const { return donut_; }
  // Whether the legend stands beside the donut (width at least 380).
  bool legendBeside() const { return beside_; }
  const std::vector<ReportPieEntry>& shown() const { return shown_; }
  static QString shareText(double value, double total);

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  std::vector<ReportPieEntry> shown_;
  ReportDonut* donut_ = nullptr;
  QWidget* legend_ = nullptr;
  QWidget* body_ = nullptr;
  bool beside_ = true;
  bool placed_ = false;
};

// The GST screen's own trend: straight segments, a gradient fill, dots up
// to 15 points, a 0 .. gstTrendMaxY scale and labels every
// gstTrendLabelInterval points.
class ReportStraightTrendChart : public QWidget {
  Q_OBJECT
 public:
  ReportStraightTrendChart(const std::vector<ReportTrendPoint>& points, int height, QWidget* parent = nullptr);
  QChart* chart() const { return chart_; }
  const ReportLineAxes& axes() const { return axes_; }

 private:
  QChart* chart_ = nullptr;
  ReportLineAxes axes_;
};

}  // namespace zk
