/*
 * Builds the report charts on Qt Charts: smoothed trend lines with fills, several lines on shared
 * axes, donuts with a legend, and a trend of straight segments. Each constructor turns its data
 * into series once. The line charts follow one path: value range, axes, series added to the chart
 * and then attached to the axes, and last a view that shows the chart and turns a hover position
 * back into a point index. Along the bottom, x is the index of a point and not its date. The
 * module class at the end hands the widgets out as plain QWidget pointers.
 */
#include "modules/charts/report_chart_widgets.h"


#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "core/localization/app_language_switch.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "shared/models/money_rounding.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/widgets/report_controls.h"

#include "platform/modules/module_loader.h"

namespace zk {

namespace report_charts_detail {


// Gives a bare chart without legend or background, so the card behind it shows through. The caller
// owns it until a view takes it over with setChart().
QChart* chMakeChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  // The chart's own margins and those of its layout both take space around the plot, so both are
  // zeroed. Later steps give back only the room that the labels need.
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  // The series grow in only with the program's animations on.
  chart->setAnimationOptions(appAnimationsEnabled() ? QChart::SeriesAnimations : QChart::NoAnimation);
  chart->setAnimationDuration(150);
  chart->setAnimationEasingCurve(QEasingCurve(QEasingCurve::Linear));
  return chart;
}

QFont chAxisFont() { return AppTheme::font(9, 700); }

// Grid lines in the theme's divider colour: a faint line on the card in
// either theme, never a fixed light grey that glares on a dark card.
QColor chGridColor() { return appThemeTokens().divider; }

// A label on the last point is centred on the plot's right edge; the chart keeps room for its
// right half so the last date is not cut.
void chKeepRoomForLastLabel(QChart* chart, QCategoryAxis* bottom) {
  // The labels and their font must be set before this runs, because the width is measured from
  // them. Without labels the margins stay as they are.
  const QStringList labels = bottom->categoriesLabels();
  if (labels.isEmpty()) return;
  // Half the width is rounded up: a label 31 pixels wide gives (31 + 1) / 2 = 16, and with the 2
  // spare pixels a right margin of 18.
  const int half = (QFontMetrics(bottom->labelsFont()).horizontalAdvance(labels.last()) + 1) / 2;
  // This replaces all four margins, so a top margin has to be set after this call and not before
  // it.
  chart->setMargins(QMargins(0, 0, half + 2, 0));
}

// Category labels must be unique within an axis: repeats get invisible marks.
QString chUniqueLabel(QCategoryAxis* axis, QString label) {
  while (axis->categoriesLabels().contains(label)) label += QChar(0x200B);
  // QCategoryAxis ignores a label it already holds, so a repeated amount or date would otherwise
  // lose its place on the axis. A third copy gets two marks, and so on.
  return label;
}

// Uses two vertical axes over the same range: one draws grid lines without text, the other draws
// text without lines, which allows free label texts. The interval in bounds must be above zero, as
// it is a divisor and a tick step. The chart owns each axis once it is added.
ReportLineAxes chMakeAxes(QChart* chart, const _YAxisBounds& bounds, const std::function<QString(double)>& formatter,
                        const std::vector<ReportTrendPoint>& xPoints, double xInterval, const QColor& gridColor,
                        const QColor& labelColor, bool labelEdges) {
  ReportLineAxes axes;
  axes.grid = new QValueAxis;
  axes.grid->setRange(bounds.minY, bounds.maxY);
  // Dynamic ticks stand at the anchor plus whole intervals, which puts the grid lines at the same
  // values as the labels appended below.
  axes.grid->setTickType(QValueAxis::TicksDynamic);
  axes.grid->setTickAnchor(bounds.minY);
  axes.grid->setTickInterval(bounds.interval);
  axes.grid->setGridLineColor(gridColor);
  axes.grid->setGridLinePen(QPen(gridColor, 1));
  axes.grid->setMinorGridLineVisible(false);
  axes.grid->setLabelsVisible(false);
  axes.grid->setLineVisible(false);
  chart->addAxis(axes.grid, Qt::AlignLeft);

  axes.left = new QCategoryAxis;
  // By default a category label stands in the middle of its range. On value, it stands at the
  // exact height of its grid line.
  axes.left->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axes.left->setRange(bounds.minY, bounds.maxY);
  axes.left->setStartValue(bounds.minY);
  axes.left->setGridLineVisible(false);
  axes.left->setLineVisible(false);
  axes.left->setLabelsFont(chAxisFont());
  axes.left->setLabelsColor(labelColor);
  // Rounded because the division can fall just short of a whole number: 0.3 / 0.1 gives 2.999...
  // in floating point, and cutting that off would lose the top step.
  const int steps = static_cast<int>(std::round((bounds.maxY - bounds.minY) / bounds.interval));
  for (int i = 0; i <= steps; ++i) {
    const double v = bounds.minY + i * bounds.interval;
    // With labelEdges off, the lowest and highest labels are left blank. For a range of 0 to 100
    // in steps of 25, only 25, 50 and 75 are written.
    const bool edge = i == 0 || i == steps;
    const QString text = (edge && !labelEdges) ? QString() : formatter(v);
    // Blank labels become a space, and the second one gets an invisible mark as well, since even
    // blanks must differ within the axis.
    axes.left->append(chUniqueLabel(axes.left, text.isEmpty() ? QStringLiteral(" ") : text), v);
  }
  chart->addAxis(axes.left, Qt::AlignLeft);

  axes.bottom = new QCategoryAxis;
  axes.bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int n = static_cast<int>(xPoints.size());
  // A single point would give a range of no width, so the axis then runs from 0 to 1.
  axes.bottom->setRange(0, std::max(n - 1, 1));
  axes.bottom->setStartValue(0);
  axes.bottom->setGridLineVisible(false);
  axes.bottom->setLineVisible(false);
  axes.bottom->setLabelsFont(chAxisFont());
  axes.bottom->setLabelsColor(labelColor);
  // The indexes must lie below n, as they address xPoints, and must rise, because a category axis
  // drops a value that is not above the previous one.
  for (int i : _bottomLabelIndexes(n, xInterval))
    axes.bottom->append(chUniqueLabel(axes.bottom, _dateLabel(xPoints[static_cast<std::size_t>(i)].date)), i);
  chart->addAxis(axes.bottom, Qt::AlignBottom);
  chKeepRoomForLastLabel(chart, axes.bottom);
  return axes;
}

// The series and the axes must already be in the same chart, or Qt refuses to attach them. Both
// vertical axes have the same range, so the series fits the grid and the labels alike.
void chAttach(QAbstractSeries* series, const ReportLineAxes& axes) {
  series->attachAxis(axes.grid);
  series->attachAxis(axes.left);
  series->attachAxis(axes.bottom);
}

QLinearGradient chVerticalFade(const QColor& color, double topOpacity, bool fadeDown) {
  QLinearGradient g(QPointF(0, 0), QPointF(0, 1));
  // Positions from 0 to 1 are measured on the filled shape itself, so the fade spans its full
  // height at any chart size.
  g.setCoordinateMode(QGradient::ObjectBoundingMode);
  // With fadeDown the colour is strongest at the top of the shape and clear at its bottom; without
  // it the two ends swap.
  g.setColorAt(fadeDown ? 0 : 1, withOpacity(color, topOpacity));
  g.setColorAt(fadeDown ? 1 : 0, withOpacity(color, 0));
  return g;
}

QScatterSeries* chDots(const QColor& color, double radius, bool ring) {
  auto* s = new QScatterSeries;
  s->setObjectName(QStringLiteral("reportChartDots"));
  s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  // The ring needs room of its own: a radius of 3.5 gives a marker of 7 pixels, or 11 with the
  // ring.
  s->setMarkerSize(radius * 2 + (ring ? 4 : 0));
  s->setColor(color);
  // The ring is the card's own colour: white in the light theme, and no bright halo in the dark one.
  const QColor ringColor = appThemeTokens().surface;
  s->setBorderColor(ring ? ringColor : color);
  s->setPen(QPen(ring ? ringColor : color, ring ? 2 : 1));
  return s;
}

// A series line along a sampled curve, 3 wide with rounded ends.
QLineSeries* chCurveLine(const std::vector<QPointF>& curve, const QColor& color) {
  auto* line = new QLineSeries;
  QPen pen(color, 3);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  line->setPen(pen);
  // The points go in as one replacement, so the series reports a single change and not one for
  // each sample of the curve.
  line->replace(QList<QPointF>(curve.begin(), curve.end()));
  return line;
}

}  // namespace report_charts_detail

using namespace report_charts_detail;

// ---- ReportChartView

ReportChartView::ReportChartView(QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("reportChartView"));
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  // The style sheet clears the widget's background and the empty brush clears the scene's, so that
  // the card shows behind the chart.
  setStyleSheet(QStringLiteral("background: transparent;"));
  setBackgroundBrush(Qt::NoBrush);
}

// Only line and scatter series report a hovered point in this way; other kinds are passed over.
// seriesIndex is handed back to the tooltip function, so it must mean the same there as at the
// call.
void ReportChartView::watchHover(QAbstractSeries* series, int seriesIndex) {
  auto* xy = qobject_cast<QXYSeries*>(series);
  if (!xy) return;
  connect(xy, &QXYSeries::hovered, this, [this, seriesIndex](const QPointF& point, bool state) {
    // tooltip_ is read at the moment of hovering, so the tooltip function may be set before or
    // after this call.
    if (!state || !tooltip_) {
      QToolTip::hideText();
      return;
    }
    // The pointer can be anywhere along the curve, so x is rounded to the nearest point: 2.4 gives
    // point 2 and 2.6 gives point 3. The tooltip functions check the index against their own
    // points.
    const QString text = tooltip_(seriesIndex, static_cast<int>(std::lround(point.x())));
    // An empty text shows nothing. Otherwise the text is escaped before its line ends become
    // breaks; in the other order the breaks would be escaped too and appear as text.
    if (!text.isEmpty())
      QToolTip::showText(QCursor::pos(),
                         QStringLiteral("<div style='background:#0F172A;color:white;font-weight:700;font-size:11px;"
                                        "text-align:center'>%1</div>")
                             .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"))),
                         this);
  });
}

// ---- ReportTrendLineChart

QString ReportTrendLineChart::tooltipText(const ReportTrendPoint& point) {
  return _dateLabel(point.date) + QLatin1Char('\n') + CurrencyUtils::formatCompact(point.value);
}

ReportTrendLineChart::ReportTrendLineChart(std::vector<ReportTrendPoint> points, QColor color, int height,
                                           const QString& englishEmpty, bool allowNegative, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("reportTrendLineChart"));
  setFixedHeight(height);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  // Points that are all zero count as no data and show the same message as an empty list.
  const bool allZero = std::all_of(points.begin(), points.end(), [](const auto& p) { return p.value == 0; });
  if (points.empty() || allZero) {
    col->addWidget(new ReportEmptyChart(englishEmpty));
    return;
  }
  // Both limits start at zero, so zero is always within the values passed on: points of -50 and
  // -20 give a maximum of 0 and a minimum of -50.
  double maxValue = 0;
  double minValue = 0;
  bool anyNegative = false;
  for (const auto& p : points) {
    maxValue = std::max(maxValue, p.value);
    anyNegative = anyNegative || p.value < 0;
  }
  // Set by the caller's wish or by the data. It decides whether the fills meet at zero or at the
  // bottom of the axis.
  negative_ = allowNegative || anyNegative;
  if (negative_)
    for (const auto& p : points) minValue = std::min(minValue, p.value);
  bounds_ = _chartBounds(maxValue, minValue);

  chart_ = chMakeChart();
  chart_->setObjectName(QStringLiteral("reportTrendChart"));
  axes_ = chMakeAxes(chart_, bounds_, [](double v) { return _compactCurrency(v); }, points,
                   _xInterval(static_cast<int>(points.size())), chGridColor(), QColor(0x94A3B8), false);

  std::vector<double> values;
  values.reserve(points.size());
  for (const auto& p : points) values.push_back(p.value);
  const std::vector<QPointF> curve = reportSmoothCurve(values);

  // The fills follow the drawn curve, not straight lines between the points.
  auto* upperPositive = new QLineSeries;
  auto* zero = new QLineSeries;
  for (const QPointF& c : curve) {
    // Below zero the upper edge is held at zero, so the fill has no height there. A curve value of
    // -3 gives 0 here and -3 in the red area below, while 5 gives 5 here and 0 there.
    upperPositive->append(c.x(), negative_ ? std::max(c.y(), 0.0) : c.y());
    zero->append(c.x(), negative_ ? 0.0 : bounds_.minY);
  }
  auto* fill = new QAreaSeries(upperPositive, zero);
  fill->setObjectName(QStringLiteral("reportTrendFill"));
  fill->setPen(Qt::NoPen);
  fill->setBrush(chVerticalFade(color, 0.18, true));
  chart_->addSeries(fill);
  chAttach(fill, axes_);

  // allowNegative alone is not enough for the red area: without a value below zero it would have
  // nothing to show.
  if (negative_ && anyNegative) {
    auto* lower = new QLineSeries;
    auto* zeroTop = new QLineSeries;
    for (const QPointF& c : curve) {
      lower->append(c.x(), std::min(c.y(), 0.0));
      zeroTop->append(c.x(), 0.0);
    }
    auto* red = new QAreaSeries(zeroTop, lower);
    red->setObjectName(QStringLiteral("reportTrendNegativeFill"));
    red->setPen(Qt::NoPen);
    // The fade is turned round, so the red is clear at the zero line and strongest at the deepest
    // point of the dip.
    red->setBrush(chVerticalFade(QColor(0xEF4444), 0.16, false));
    chart_->addSeries(red);
    chAttach(red, axes_);
  }

  QLineSeries* line = chCurveLine(curve, color);
  line->setObjectName(QStringLiteral("reportTrendLine"));
  chart_->addSeries(line);
  chAttach(line, axes_);

  // The line is drawn only when zero lies above the bottom edge of the plot.
  if (negative_ && bounds_.minY < 0) {
    auto* dashed = new QLineSeries;
    dashed->setObjectName(QStringLiteral("reportTrendZeroLine"));
    QPen dash(appThemeTokens().border, 1);
    dash.setDashPattern({4, 4});
    dashed->setPen(dash);
    dashed->append(0, 0);
    // Ends where the bottom axis ends, so a single point still gets a line across the full width
    // from 0 to 1.
    dashed->append(std::max<double>(static_cast<double>(points.size()) - 1, 1), 0);
    chart_->addSeries(dashed);
    chAttach(dashed, axes_);
  }

  QScatterSeries* marks = nullptr;
  // Dots are drawn for up to 14 points; a longer series shows the line alone and marks stays null.
  if (points.size() <= 14) {
    marks = chDots(color, 3.5, true);
    // The dots use the raw values, not samples of the smoothed curve, so each one stands exactly
    // on its data.
    for (std::size_t i = 0; i < points.size(); ++i) marks->append(static_cast<double>(i), points[i].value);
    chart_->addSeries(marks);
    chAttach(marks, axes_);
  }

  view_ = new ReportChartView;
  view_->setChart(chart_);
  // The lambda keeps its own copy of the points, because the constructor's parameter is gone by
  // the time anyone hovers. An index outside the list gives an empty text, which shows no tooltip.
  view_->setTooltipText([points](int, int index) {
    if (index < 0 || index >= static_cast<int>(points.size())) return QString();
    return tooltipText(points[static_cast<std::size_t>(index)]);
  });
  view_->watchHover(line, 0);
  if (marks) view_->watchHover(marks, 0);
  col->addWidget(view_);
}

// ---- ReportMultiLineChart

QString ReportMultiLineChart::tooltipText(const ReportLineSeries& series, int index) {
  // The index is not checked here; the tooltip lambda in the constructor does that before calling.
  const auto& p = series.points[static_cast<std::size_t>(index)];
  return series.label + QLatin1Char('\n') + _dateLabel(p.date) + QStringLiteral(": ") + _compactNumber(p.value);
}

ReportMultiLineChart::ReportMultiLineChart(std::vector<ReportLineSeries> series, int height,
                                           const QString& englishEmpty, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("reportMultiLineChart"));
  setFixedHeight(height);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  // Series without points are dropped first. From here on a series number means its place in drawn
  // and not in the list that was passed in.
  std::vector<ReportLineSeries> drawn;
  for (auto& s : series)
    if (!s.points.empty()) drawn.push_back(s);
  double maxValue = 0;
  bool anyValue = false;
  for (const auto& s : drawn)
    for (const auto& p : s.points) {
      maxValue = std::max(maxValue, p.value);
      anyValue = anyValue || p.value != 0;
    }
  if (drawn.empty() || !anyValue) {
    col->addWidget(new ReportEmptyChart(englishEmpty));
    return;
  }
  // The lower limit passed on is a fixed zero, unlike in the single trend chart.
  bounds_ = _chartBounds(maxValue, 0);
  chart_ = chMakeChart();
  chart_->setObjectName(QStringLiteral("reportMultiLineChart"));
  // The bottom dates come from the first series that has points, and the others are placed by
  // index alone. They need to cover the same dates to match the labels; the tooltip shows each
  // series' own date.
  const auto& first = drawn.front().points;
  axes_ = chMakeAxes(chart_, bounds_, [](double v) { return _compactNumber(v); }, first,
                   _xInterval(static_cast<int>(first.size())), chGridColor(), QColor(0x94A3B8), false);
  auto* view = new ReportChartView;
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    const ReportLineSeries& s = drawn[k];
    std::vector<double> values;
    values.reserve(s.points.size());
    for (const auto& p : s.points) values.push_back(p.value);
    QLineSeries* line = chCurveLine(reportSmoothCurve(values), s.color);
    line->setName(s.label);
    chart_->addSeries(line);
    chAttach(line, axes_);
    // The line and its dots share the number k, so both lead to the same entry of drawn in the
    // tooltip.
    view->watchHover(line, static_cast<int>(k));
    if (s.points.size() <= 12) {
      QScatterSeries* marks = chDots(s.color, 3.5, false);
      for (std::size_t i = 0; i < values.size(); ++i) marks->append(static_cast<double>(i), values[i]);
      chart_->addSeries(marks);
      chAttach(marks, axes_);
      view->watchHover(marks, static_cast<int>(k));
    }
  }
  view->setChart(chart_);
  // drawn is copied into the lambda, since the local list ends with the constructor while the view
  // lives on.
  view->setTooltipText([drawn](int seriesIndex, int index) {
    const ReportLineSeries& s = drawn[static_cast<std::size_t>(seriesIndex)];
    if (index < 0 || index >= static_cast<int>(s.points.size())) return QString();
    return tooltipText(s, index);
  });
  col->addWidget(view);
}

// ---- ReportDonut

ReportDonut::ReportDonut(const std::vector<ReportPieEntry>& slices, int box, double ringThickness,
                         double holeRadius, double gap, QWidget* centre, QWidget* parent)
    : QWidget(parent), centre_(centre) {
  setObjectName(QStringLiteral("reportDonut"));
  setFixedSize(box, box);
  chart_ = chMakeChart();
  series_ = new QPieSeries;
  series_->setObjectName(QStringLiteral("reportDonutSeries"));
  const double outer = holeRadius + ringThickness;
  // Qt takes the sizes as shares of the plot, while the parameters are radii in pixels. A hole of
  // 42 and a ring of 17 in a box of 140 give 2 * 59 / 140, about 0.84, and a hole of 2 * 42 / 140
  // = 0.6. Both are capped at the full plot.
  series_->setPieSize(std::min(1.0, 2 * outer / box));
  series_->setHoleSize(std::min(1.0, 2 * holeRadius / box));
  series_->setPieStartAngle(0);  // 12 o'clock, clockwise
  series_->setPieEndAngle(360);
  const QColor card = appThemeTokens().surface;
  for (const auto& entry : slices) {
    QPieSlice* slice = series_->append(entry.label, entry.value);
    slice->setBrush(entry.color);
    slice->setLabelVisible(false);
    slice->setBorderColor(card);
    // The gap is not empty space but an outline in the card's colour. Its width is cut to whole
    // pixels, so 2.5 becomes 2.
    slice->setBorderWidth(gap > 0 ? static_cast<int>(gap) : 0);
    // Without a gap the outline takes the slice's own colour, as the card's colour would still
    // show as a thin seam between slices.
    if (gap <= 0) slice->setPen(QPen(entry.color, 0));
  }
  chart_->addSeries(series_);
  auto* view = new ReportChartView(this);
  view->setChart(chart_);
  view->setGeometry(0, 0, box, box);
  connect(series_, &QPieSeries::hovered, view, [view](QPieSlice* slice, bool state) {
    if (state && slice)
      QToolTip::showText(QCursor::pos(), slice->label() + QStringLiteral(": ") + CurrencyUtils::formatFull(slice->value()),
                         view);
    else
      QToolTip::hideText();
  });
  if (centre_) {
    centre_->setParent(this);
    // The width leaves 4 pixels free on each side of the hole: a radius of 42 gives 2 * 42 - 8 =
    // 76.
    centre_->setFixedWidth(static_cast<int>(holeRadius * 2 - 8));
    // The chart view is a sibling that fills the whole box, so the centre widget must be raised to
    // stay in front of it.
    centre_->raise();
  }
}

void ReportDonut::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (centre_) {
    // The width is fixed but the height depends on the content, so the size is settled before the
    // position is worked out. A width of 76 in a box of 140 starts at (140 - 76) / 2 = 32.
    centre_->adjustSize();
    centre_->move((width() - centre_->width()) / 2, (height() - centre_->height()) / 2);
  }
}

// ---- ReportDonutChart

QString ReportDonutChart::shareText(double value, double total) {
  // A total of zero or less gives a share of 0 and avoids the division. A value of 1 out of 4
  // gives 25 before formatting.
  return formatFixedDecimal(total > 0 ? value / total * 100 : 0.0, 1) + QStringLiteral("%");
}

ReportDonutChart::ReportDonutChart(std::vector<ReportPieEntry> entries, QString centerValue,
                                   const QString& englishCenterLabel, QString centerTooltip,
                                   const QString& englishEmpty, int height, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("reportDonutChart"));
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  double total = 0;
  // Only values above zero are kept, in the slices, the legend and the total alike, so the shares
  // in the legend refer to what the ring shows.
  for (const auto& e : entries)
    if (e.value > 0) {
      shown_.push_back(e);
      total += e.value;
    }
  if (!(total > 0)) {
    shown_.clear();
    auto* empty = new ReportEmptyChart(englishEmpty);
    empty->setFixedHeight(height);
    outer->addWidget(empty);
    return;
  }
  auto* centre = new QWidget;
  auto* centreCol = new QVBoxLayout(centre);
  centreCol->setContentsMargins(0, 0, 0, 0);
  centreCol->setSpacing(0);
  centreCol->addWidget(new ReportFittedAmountText(centerValue, 13, 900, t.textPrimary, Qt::AlignHCenter, centerTooltip));
  QLabel* caption = reportLabel(englishCenterLabel, 10, 600, t.textSecondary);
  caption->setAlignment(Qt::AlignCenter);
  centreCol->addWidget(caption);
  // The donut becomes the parent of the centre widget and places it, so no layout here handles it.
  donut_ = new ReportDonut(shown_, 140, 17, 42, 3, centre);

  legend_ = new QWidget;
  auto* rows = new QVBoxLayout(legend_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  for (const auto& e : shown_) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pieLegendRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* dot = new QLabel;
    dot->setFixedSize(9, 9);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(e.color.name()));
    h->addWidget(dot);
    h->addWidget(reportLabel(e.label, 12, 700, t.textPrimary), 1);
    auto* amounts = new QWidget;
    amounts->setFixedWidth(82);
    auto* ac = new QVBoxLayout(amounts);
    ac->setContentsMargins(0, 0, 0, 0);
    ac->setSpacing(0);
    // The row shows the compact amount and passes the full one along as the last argument.
    ac->addWidget(new ReportFittedAmountText(CurrencyUtils::formatCompact(e.value), 12, 800, t.textPrimary,
                                             Qt::AlignRight, CurrencyUtils::formatFull(e.value)));
    QLabel* share = reportPlainLabel(shareText(e.value, total), 11, 500, t.textSecondary);
    share->setObjectName(QStringLiteral("pieLegendShare"));
    share->setAlignment(Qt::AlignRight);
    ac->addWidget(share);
    h->addWidget(amounts);
    rows->addWidget(row);
  }
  // Comes after the donut and the legend, because place() needs all three. Those two have no
  // parent until place() puts them into the layout of body_.
  body_ = new QWidget;
  outer->addWidget(body_);
  place();
}

void ReportDonutChart::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The layout is rebuilt only when the width crosses 380, for example from 379 to 380, and not at
  // every resize. With no data there is no donut and nothing to place.
  if (donut_ && (width() >= 380) != beside_) place();
}

void ReportDonutChart::place() {
  if (!body_) return;
  // Called from the constructor, this sees a width from before any layout has run. A wrong first
  // choice is put right by resizeEvent().
  beside_ = width() >= 380;
  placed_ = true;
  // A widget refuses a second layout while it has one, so the old one goes first. Deleting a
  // layout leaves its widgets alive, so the donut and the legend can be added again.
  delete body_->layout();
  QBoxLayout* box = beside_ ? static_cast<QBoxLayout*>(new QHBoxLayout(body_))
                            : static_cast<QBoxLayout*>(new QVBoxLayout(body_));
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(20);
  box->addWidget(donut_, 0, Qt::AlignCenter);
  // The legend takes all spare room. Beside the donut it is centred in height; below it, the empty
  // alignment lets it fill the width.
  box->addWidget(legend_, 1, beside_ ? Qt::AlignVCenter : Qt::Alignment());
}

// ---- ReportStraightTrendChart

ReportStraightTrendChart::ReportStraightTrendChart(const std::vector<ReportTrendPoint>& points, int height,
                                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("gstTrendChart"));
  setFixedHeight(height);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  const AppThemeExtension t = appThemeTokens();
  const QColor blue(0x2563EB);
  chart_ = chMakeChart();
  // The range is cut into four equal bands: a top of 400 gives labels at 0, 100, 200, 300 and 400.
  const double maxY = gstTrendMaxY(points);
  _YAxisBounds bounds{0, maxY, maxY / 4};
  const double interval = gstTrendLabelInterval(static_cast<int>(points.size()));
  ReportLineAxes axes;
  axes.grid = new QValueAxis;
  axes.grid->setRange(0, maxY);
  // The count includes both ends, so five lines match the five labels appended below.
  axes.grid->setTickCount(5);
  axes.grid->setGridLinePen(QPen(t.divider, 1));
  axes.grid->setMinorGridLineVisible(false);
  axes.grid->setLabelsVisible(false);
  axes.grid->setLineVisible(false);
  chart_->addAxis(axes.grid, Qt::AlignLeft);
  axes.left = new QCategoryAxis;
  axes.left->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axes.left->setRange(0, maxY);
  axes.left->setGridLineVisible(false);
  axes.left->setLineVisible(false);
  // The amounts are Latin digits and letters in either language: drawn in the English fonts, so
  // that a Hindi font's taller lines do not cut the label at the top ("₹1...").
  QFont amountFont = AppTheme::font(9, 400);
  amountFont.setFamilies(applicationFontFamilies(QStringLiteral("en")));
  axes.left->setLabelsFont(amountFont);
  axes.left->setLabelsColor(t.textSecondary);
  for (int i = 0; i <= 4; ++i) {
    const double v = bounds.interval * i;
    axes.left->append(chUniqueLabel(axes.left, _compactCurrencyAxis(v)), v);
  }
  chart_->addAxis(axes.left, Qt::AlignLeft);
  axes.bottom = new QCategoryAxis;
  axes.bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int n = static_cast<int>(points.size());
  axes.bottom->setRange(0, std::max(n - 1, 1));
  axes.bottom->setGridLineVisible(false);
  axes.bottom->setLineVisible(false);
  axes.bottom->setLabelsFont(AppTheme::font(9, 400));
  axes.bottom->setLabelsColor(t.textSecondary);
  // The step must be above zero for the loop to end. The small tolerance keeps the last label when
  // repeated adding lands a trace above n - 1. Seven points with a step of 2 give labels at 0, 2,
  // 4 and 6; no points give none.
  for (double v = 0; v <= n - 1 + 1e-9; v += interval) {
    const int index = static_cast<int>(v);
    if (index < 0 || index >= n) continue;
    axes.bottom->append(chUniqueLabel(axes.bottom, _dateLabel(points[static_cast<std::size_t>(index)].date)), v);
  }
  chart_->addAxis(axes.bottom, Qt::AlignBottom);
  chKeepRoomForLastLabel(chart_, axes.bottom);
  // The top label stands on the plot's top edge, centred on it: room for its upper half.
  QMargins margins = chart_->margins();
  // The margins are read back from the chart first, so the room already made on the right for the
  // last date is kept.
  margins.setTop(QFontMetrics(axes.left->labelsFont()).height() / 2 + 1);
  chart_->setMargins(margins);
  axes_ = axes;

  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  for (int i = 0; i < n; ++i) {
    upper->append(i, points[static_cast<std::size_t>(i)].value);
    // The area rests on zero, which is also the bottom of this chart's range.
    lower->append(i, 0);
  }
  auto* area = new QAreaSeries(upper, lower);
  area->setPen(Qt::NoPen);
  area->setBrush(chVerticalFade(blue, 0.15, true));
  chart_->addSeries(area);
  chAttach(area, axes_);
  auto* line = new QLineSeries;
  line->setObjectName(QStringLiteral("gstTrendLine"));
  line->setPen(QPen(blue, 3));
  // The points are joined directly, without the smoothing used in the other line charts, so line
  // and fill share the same corners.
  for (int i = 0; i < n; ++i) line->append(i, points[static_cast<std::size_t>(i)].value);
  chart_->addSeries(line);
  chAttach(line, axes_);
  if (n <= 15) {
    auto* marks = chDots(blue, 3.5, true);
    for (int i = 0; i < n; ++i) marks->append(i, points[static_cast<std::size_t>(i)].value);
    chart_->addSeries(marks);
    chAttach(marks, axes_);
  }
  auto* view = new ReportChartView;
  view->setChart(chart_);
  // The points arrive by reference and are copied into the lambda, which outlives the caller's
  // list.
  view->setTooltipText([points](int, int index) {
    if (index < 0 || index >= static_cast<int>(points.size())) return QString();
    return ReportTrendLineChart::tooltipText(points[static_cast<std::size_t>(index)]);
  });
  view->watchHover(line, 0);
  col->addWidget(view);
}

// ---- the module

namespace {

// Creates a new widget at each call, without a parent, so the caller must give it one or delete
// it. Lists passed by value are moved on, which spares a copy.
class ReportChartsModuleImpl final : public ReportChartsModule {
 public:
  QWidget* trendLineChart(std::vector<ReportTrendPoint> points, QColor color, int height, const QString& englishEmpty,
                          bool allowNegative) override {
    return new ReportTrendLineChart(std::move(points), color, height, englishEmpty, allowNegative);
  }
  QWidget* multiLineChart(std::vector<ReportLineSeries> series, int height, const QString& englishEmpty) override {
    return new ReportMultiLineChart(std::move(series), height, englishEmpty);
  }
  QWidget* donut(const std::vector<ReportPieEntry>& slices, int box, double ringThickness, double holeRadius,
                 double gap, QWidget* centre) override {
    // The centre widget, when there is one, passes to the new donut, so the caller must not delete
    // it afterwards.
    return new ReportDonut(slices, box, ringThickness, holeRadius, gap, centre);
  }
  QWidget* donutChart(std::vector<ReportPieEntry> entries, QString centerValue, const QString& englishCenterLabel,
                      QString centerTooltip, const QString& englishEmpty, int height) override {
    return new ReportDonutChart(std::move(entries), std::move(centerValue), englishCenterLabel,
                                std::move(centerTooltip), englishEmpty, height);
  }
  QWidget* straightTrendChart(const std::vector<ReportTrendPoint>& points, int height) override {
    return new ReportStraightTrendChart(points, height);
  }
};

}  // namespace

}  // namespace zk

// The class is given by its full name, because this line stands outside the zk namespace.
ZK_DEFINE_MODULE(charts, zk::ReportChartsModuleImpl)
