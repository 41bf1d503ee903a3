/*
 * Turns a series of values into a smooth line, builds the card and the empty placeholder that
 * frame a chart, and hands chart requests to a module loaded on demand. Each makeReport function
 * takes the same path: it asks chartsModule for the module, then either passes its arguments on or
 * returns a ReportEmptyChart that shows why the module could not be loaded. A screen can therefore
 * put the result in its layout without asking whether the module is there.
 */
#include "features/reports/presentation/widgets/report_charts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/app_language_switch.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "platform/modules/module_loader.h"
#include "shared/models/money_rounding.h"

namespace zk {

std::vector<QPointF> reportSmoothCurve(const std::vector<double>& values, int samplesPerSegment) {
  const std::size_t n = values.size();
  std::vector<QPointF> curve;
  // Must come before any use of n - 1: n is unsigned, so at 0 the subtraction would wrap to a huge
  // size.
  if (n == 0) return curve;
  if (n == 1) {
    curve.emplace_back(0, values[0]);
    return curve;
  }
  // A count of 0 or less would leave out the segment starts; with 1 the curve is just the points
  // themselves.
  const int samples = std::max(1, samplesPerSegment);
  std::vector<double> slope(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) slope[i] = values[i + 1] - values[i];
  const auto sign = [](double v) { return static_cast<double>((v > 0) - (v < 0)); };
  // Tangents: zero where the line turns or runs flat, never steeper than
  // the slopes either side allow, so no segment over- or undershoots.
  std::vector<double> tangent(n, slope[0]);
  // With two points both tangents keep the only slope and the cubic is a straight line. The end
  // rule below reads a second slope, so it needs three points.
  if (n > 2) {
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const double a = slope[i - 1];
      const double b = slope[i];
      // Slopes of opposite sign cancel to 0, which keeps a peak or a valley on its point. Slopes
      // of 2 and 10 give 2 * min(2, 10, 3) = 4: twice the gentler slope, not their mean of 6.
      tangent[i] = (sign(a) + sign(b)) * std::min({std::abs(a), std::abs(b), std::abs(a + b) / 4});
    }
    // An end point has a slope on one side only, so its tangent is extrapolated from the two
    // nearest. Slopes 2 then 10 give 3 - 5 = -2, which points the wrong way and becomes 0; slopes
    // 10 then -30 give 30, which is cut to 20.
    const auto end = [&sign](double near, double next) {
      const double p = 1.5 * near - 0.5 * next;
      if (sign(p) != sign(near)) return 0.0;
      return std::abs(p) > 2 * std::abs(near) ? 2 * near : p;
    };
    tangent.front() = end(slope[0], slope[1]);
    // The slope touching the end goes first, so the last two are passed in reverse order.
    tangent.back() = end(slope[n - 2], slope[n - 3]);
  }
  curve.reserve((n - 1) * static_cast<std::size_t>(samples) + 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double y0 = values[k];
    const double y1 = values[k + 1];
    const double low = std::min(y0, y1);
    const double high = std::max(y0, y1);
    // Stops short of t = 1, because that point is the next segment's t = 0 and would appear twice.
    // The final point is added after the loop, so 3 values at 12 samples give 25 points.
    for (int j = 0; j < samples; ++j) {
      const double t = static_cast<double>(j) / samples;
      const double t2 = t * t;
      const double t3 = t2 * t;
      // The cubic Hermite form. The points lie 1 apart in x, so the tangents need no scaling by
      // the segment's width.
      const double y = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * tangent[k] + (-2 * t3 + 3 * t2) * y1 +
                       (t3 - t2) * tangent[k + 1];
      // Rounding must not carry a sample past its segment's ends either.
      curve.emplace_back(static_cast<double>(k) + t, std::clamp(y, low, high));
    }
  }
  curve.emplace_back(static_cast<double>(n - 1), values.back());
  return curve;
}

namespace {

constexpr char16_t kChStatsIcon = 0xe6e1;  // query_stats

}  // namespace

// ---- ReportEmptyChart

ReportEmptyChart::ReportEmptyChart(const QString& englishMessage, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("reportEmptyChart"));
  const AppThemeExtension t = appThemeTokens();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  // This stretch and the one at the end share the spare height, which keeps tile and message in
  // the middle.
  col->addStretch(1);
  auto* tile = new QLabel;
  tile->setFixedSize(42, 42);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(materialIconPixmap(kChStatsIcon, 22, t.textSecondary, tile->devicePixelRatioF()));
  tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 10px; }")
                          .arg(t.divider.name(), t.border.name()));
  col->addWidget(tile, 0, Qt::AlignHCenter);
  QLabel* message = reportLabel(englishMessage, 13, 500, t.textSecondary, true);
  message->setObjectName(QStringLiteral("reportEmptyChartMessage"));
  message->setAlignment(Qt::AlignCenter);
  col->addWidget(message);
  col->addStretch(1);
}

// ---- ReportChartCard

ReportChartCard::ReportChartCard(const QString& englishTitle, std::optional<QString> englishSubtitle,
                                 QWidget* trailing, QWidget* child, int insets, QWidget* parent)
    : QFrame(parent) {
  const AppThemeExtension t = appThemeTokens();
  styleReportCard(this, QStringLiteral("reportChartCard"), 16, t.border, 1);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(insets, insets, insets, insets);
  col->setSpacing(16);
  auto* row = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* title = reportLabel(englishTitle, 16, 800, t.textPrimary);
  title->setObjectName(QStringLiteral("reportChartCardTitle"));
  titles->addWidget(title);
  // Without a subtitle no label is made, so the title leaves no gap beneath it.
  if (englishSubtitle) {
    QLabel* subtitle = reportLabel(*englishSubtitle, 12, 500, t.textSecondary, true);
    subtitle->setObjectName(QStringLiteral("reportChartCardSubtitle"));
    titles->addWidget(subtitle);
  }
  row->addLayout(titles, 1);
  // The titles take the spare width, while the trailing widget keeps its own size in the top
  // corner. The card becomes the parent of both trailing and child.
  if (trailing) row->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignTop);
  col->addLayout(row);
  if (child) col->addWidget(child);
}

// ---- the charts, from their module

namespace {

// The charts' module, or the sentence saying it is missing.
ReportChartsModule* chartsModule(QString* missing) {
  // Only the module's own failure is turned into a message; any other exception goes on to the
  // caller. *missing is written only when the result is null.
  try {
    return &modules::module<ReportChartsModule>("charts", QStringLiteral("The chart"));
  } catch (const modules::ModuleUnavailableException& e) {
    *missing = e.message();
    return nullptr;
  }
}

// Stands where a chart would, at its height, with the sentence.
QWidget* missingChart(const QString& message, int height) {
  auto* placeholder = new ReportEmptyChart(message);
  // Replaces the name set by the constructor, so a missing module can be told from a chart without
  // data.
  placeholder->setObjectName(QStringLiteral("reportChartUnavailable"));
  // A height of 0 or less leaves the size to the layout.
  if (height > 0) placeholder->setFixedHeight(height);
  return placeholder;
}

}  // namespace

QWidget* makeReportTrendLineChart(std::vector<ReportTrendPoint> points, QColor color, int height,
                                  const QString& englishEmpty, bool allowNegative) {
  QString missing;
  ReportChartsModule* charts = chartsModule(&missing);
  if (!charts) return missingChart(missing, height);
  return charts->trendLineChart(std::move(points), color, height, englishEmpty, allowNegative);
}

QWidget* makeReportMultiLineChart(std::vector<ReportLineSeries> series, int height, const QString& englishEmpty) {
  QString missing;
  ReportChartsModule* charts = chartsModule(&missing);
  if (!charts) return missingChart(missing, height);
  return charts->multiLineChart(std::move(series), height, englishEmpty);
}

// Takes over centre in both cases, so the caller must not delete it or use it after a failed load.
QWidget* makeReportDonut(const std::vector<ReportPieEntry>& slices, int box, double ringThickness, double holeRadius,
                         double gap, QWidget* centre) {
  QString missing;
  ReportChartsModule* charts = chartsModule(&missing);
  if (!charts) {
    // No chart will adopt the widget here, so it would leak; deleting a null centre does nothing.
    delete centre;
    return missingChart(missing, box);
  }
  return charts->donut(slices, box, ringThickness, holeRadius, gap, centre);
}

QWidget* makeReportDonutChart(std::vector<ReportPieEntry> entries, QString centerValue,
                              const QString& englishCenterLabel, QString centerTooltip, const QString& englishEmpty,
                              int height) {
  QString missing;
  ReportChartsModule* charts = chartsModule(&missing);
  if (!charts) return missingChart(missing, height);
  return charts->donutChart(std::move(entries), std::move(centerValue), englishCenterLabel, std::move(centerTooltip),
                            englishEmpty, height);
}

// Passes no text for an empty series, so that case is left to the module.
QWidget* makeReportStraightTrendChart(const std::vector<ReportTrendPoint>& points, int height) {
  QString missing;
  ReportChartsModule* charts = chartsModule(&missing);
  if (!charts) return missingChart(missing, height);
  return charts->straightTrendChart(points, height);
}

}  // namespace zk
