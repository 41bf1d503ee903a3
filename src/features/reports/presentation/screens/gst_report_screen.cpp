/*
 * Builds the GST report page from one loaded GstReport: metric cards, tax split, trend, tax per
 * rate, invoice table and export button. The constructor hands the provider to the ReportScreen
 * base and calls start(); buildBody then creates the whole widget tree from report() in one pass.
 * The only state added here is the invoice filter, and changing it rebuilds the body instead of
 * patching the table. Export works on a copy of the report, so it does not depend on what the
 * screen shows later. Two local helpers draw the breakdown and total rows, and gstRateColor keeps
 * the donut and its legend in matching colours.
 */
#include "features/reports/presentation/screens/gst_report_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/screens/report_screen_parts.h"
#include "features/reports/presentation/widgets/report_charts.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace gst_screen_detail {

// The share is a percentage from 0 to 100: the text prints it with one decimal, while the bar
// takes a fraction. A share of 45 gives "45.0%" and a bar value of 0.45.
QWidget* gsBreakdownRow(const QColor& color, const QString& label, double amount, double share) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("gstBreakdownRow"));
  auto* col = new QVBoxLayout(row);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->addWidget(reportPlainLabel(label, 12, 700, t.textSecondary), 1);
  auto* value = new ReportFittedAmountText(CurrencyUtils::formatCompact(amount), 13, 700, t.textPrimary, Qt::AlignRight,
                                           CurrencyUtils::formatFull(amount));
  // Fixed widths here and on the share text keep the amounts and percentages aligned across the
  // rows, whatever their length.
  value->setFixedWidth(102);
  top->addWidget(value);
  QLabel* shareText = reportPlainLabel(formatFixedDecimal(share, 1) + QStringLiteral("%"), 12, 500, t.textSecondary,
                                       false);
  shareText->setObjectName(QStringLiteral("gstBreakdownShare"));
  shareText->setFixedWidth(52);
  shareText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top->addWidget(shareText);
  col->addLayout(top);
  col->addWidget(new ReportProgressBar(share / 100, color, 8));
  return row;
}

// A positive boxWidth pins the amount to a box of that width at the right edge, with a stretch
// filling the gap. With 0 the amount takes all the space beside the label instead, which is how
// the breakdown card uses it.
QWidget* gsTotalRow(const QString& englishLabel, double amount, int boxWidth) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(reportLabel(englishLabel, 13, 500, t.textSecondary));
  auto* value = new ReportFittedAmountText(CurrencyUtils::formatCompact(amount), 14, 800, QColor(0x2563EB),
                                           Qt::AlignRight, CurrencyUtils::formatFull(amount));
  if (boxWidth > 0) {
    h->addStretch(1);
    value->setFixedWidth(boxWidth);
    h->addWidget(value);
  } else {
    h->addWidget(value, 1);
  }
  return row;
}

}  // namespace gst_screen_detail

using namespace gst_screen_detail;

// Colours repeat after four positions: position 5 gives 5 % 4 = 1, the same orange as position 1.
// The colour follows the row's place in the list, not its tax rate, so callers must pass the same
// index for the same row.
QColor gstRateColor(std::size_t position) {
  static const QRgb cycle[] = {0x2563EB, 0xEA580C, 0x16A34A, 0x7C3AED};
  return QColor(cycle[position % 4]);
}

GstReportScreen::GstReportScreen(ProviderContainer& container, QWidget* parent)
    : ReportScreen<GstReport>(container, gstReportProvider, QStringLiteral("GstReportScreen"),
                              QStringLiteral("/reports"), QStringLiteral("gst"), parent) {
  // Started from this constructor body, when invoiceFilter_ is set and virtual calls already reach
  // this class's buildBody and layoutKey; in the base constructor they would not.
  start();
}

// Integer division groups widths in steps of 40: 400 to 439 all give key 10, and 440 gives 11.
int GstReportScreen::layoutKey(int width) const { return width / 40; }

void GstReportScreen::setInvoiceFilter(const QString& filter) {
  // Choosing the current filter again stops here, which spares a full rebuild.
  if (filter == invoiceFilter_) return;
  invoiceFilter_ = filter;
  // buildBody needs a loaded report, so the body is rebuilt only on the data page. On any other
  // page the choice is just stored, and the next build picks it up.
  if (pageName() == QLatin1String("data")) rebuildBody();
}

void GstReportScreen::exportReport() {
  const GstReport* shown = report();
  // Does nothing while no report is loaded or an export is already running, so repeated clicks do
  // not start a second one.
  if (!shown || exporting_) return;
  // The export may still be running after this method returns, so the lambda holds its own copy of
  // the report and its own handle on the service instead of reaching back into the screen.
  GstReport copy = *shown;
  auto service = container_.read(reportExportServiceProvider);
  fireAndForget(exportWithBusyFlag(
                    [service, copy](std::optional<BusinessProfile> profile) {
                      return service->exportGstPdf(copy, std::move(profile));
                    },
                    copy.businessProfile, false),
                QStringLiteral("GST report export"));
}

// Must be called only once a report is loaded, because report() is dereferenced without a check.
// The sections are added to one column from top to bottom, so the order of the code is the order
// on the page.
QWidget* GstReportScreen::buildBody() {
  const GstReport& r = *report();
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col);
  col->addWidget(headerRow(QStringLiteral("GST Report"), formatReportDateRange(reportFilterToLocalRange(r.filter)), false));

  // The cards compare with the period before the chosen range, so their
  // caption names that period as the sales cards do.
  const QString label = salesComparisonLabel(rangeOption_);
  // Turns a current and previous amount into one card. The change comes from reportMetricChange
  // with the same gst variant that styles the card, so both must be altered together.
  auto card = [&](const char* title, double current, double previous, char16_t icon, QRgb fg, QRgb bg) -> QWidget* {
    ReportMetricCardLook tileLook;
    tileLook.variant = ReportMetricVariant::gst;
    tileLook.title = QString::fromUtf8(title);
    tileLook.valueText = CurrencyUtils::formatStatsAmount(current);
    tileLook.fullValueText = CurrencyUtils::formatFull(current);
    tileLook.icon = icon;
    tileLook.iconColor = QColor(fg);
    tileLook.iconBackground = QColor(bg);
    tileLook.changePercent = reportMetricChange(ReportMetricVariant::gst, current, previous);
    tileLook.comparisonLabel = label;
    return new ReportMetricCard(tileLook);
  };
  col->addWidget(reportGrid(
      {card("Total Taxable Sales", r.totalTaxableSales, r.previousTaxableSales, ReportIcons::rupee, 0x16A34A, 0xDCFCE7),
       card("Total GST Collected", r.totalGstCollected, r.previousGstCollected, ReportIcons::wallet, 0x0D9488, 0xCCFBF1),
       card("GST Payable", r.netGstPayable, r.previousNetGstPayable, ReportIcons::document, 0xEA580C, 0xFFEDD5),
       card("Input Tax Credit", r.inputTaxCredit, r.previousInputTaxCredit, ReportIcons::bank, 0x2563EB, 0xDBEAFE)},
      2, 104, 16));

  // Breakdown.
  auto* breakdown = new ReportCard(QStringLiteral("gstBreakdownCard"), QStringLiteral("GST Breakdown"),
                                   new IconLabel(ReportIcons::info, 18, t.textSecondary));
  // With no GST collected the divisor becomes 1, which avoids dividing by zero. Normally it is the
  // total: CGST 90 of 200 collected gives 90 / 200 * 100 = 45 percent.
  const double base = r.totalGstCollected > 0 ? r.totalGstCollected : 1;
  breakdown->body()->setSpacing(16);
  breakdown->body()->addWidget(gsBreakdownRow(QColor(0x2563EB), QStringLiteral("CGST"), r.cgst, r.cgst / base * 100));
  breakdown->body()->addWidget(gsBreakdownRow(QColor(0xEA580C), QStringLiteral("SGST"), r.sgst, r.sgst / base * 100));
  breakdown->body()->addWidget(gsBreakdownRow(QColor(0x6366F1), QStringLiteral("IGST"), r.igst, r.igst / base * 100));
  breakdown->body()->addWidget(reportDivider());
  breakdown->body()->addWidget(gsTotalRow(QStringLiteral("Total GST Collected: "), r.totalGstCollected, 0));
  col->addWidget(breakdown);

  // Trend: the chip names the bucket size of this range.
  auto* chip = new QLabel(uiText(reportTrendBucketLabel(r.filter)) + QStringLiteral("  ▾"));
  chip->setObjectName(QStringLiteral("gstTrendBucketChip"));
  chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                                     "padding: 3px 8px; font-size: 11px; }")
                          .arg(t.textSecondary.name(), t.divider.name(), t.border.name()));
  auto* trend = new ReportCard(QStringLiteral("gstTrendCard"), QStringLiteral("GST Trend"), chip);
  // The placeholder gets the same 140 as the chart.
  if (r.gstTrend.empty())
    trend->body()->addWidget(reportCentredText(QStringLiteral("No transactions recorded for trend."), 140));
  else
    trend->body()->addWidget(makeReportStraightTrendChart(r.gstTrend, 140));
  col->addWidget(trend);

  // Tax by rate.
  auto* rates = new ReportCard(QStringLiteral("gstRateCard"), QStringLiteral("Tax by Rate"));
  // One rate row with a positive taxable value is enough to draw real slices, even when its tax is
  // zero.
  bool anyTaxable = false;
  for (const auto& row : r.rateBreakdown) anyTaxable = anyTaxable || row.taxableValue > 0;
  std::vector<ReportPieEntry> slices;
  if (anyTaxable) {
    for (std::size_t i = 0; i < r.rateBreakdown.size(); ++i) {
      const auto& row = r.rateBreakdown[i];
      // The three taxes are added first and rounded once. The legend below repeats the same sum
      // and rounding, so a slice and its legend amount agree; CGST 9 and SGST 9 with no IGST give
      // 18 in both.
      slices.push_back({QString::number(row.rate) + QStringLiteral("%"), roundMoney(row.cgst + row.sgst + row.igst),
                        gstRateColor(i)});
    }
  } else {
    // A single unnamed slice in the divider colour draws a plain full ring, so the donut keeps its
    // place when there is nothing to split.
    slices.push_back({QString(), 1, t.divider});
  }
  auto* centre = new QWidget;
  auto* cc = new QVBoxLayout(centre);
  cc->setContentsMargins(0, 0, 0, 0);
  cc->setSpacing(0);
  QLabel* totalCaption = reportLabel(QStringLiteral("Total"), 11, 500, t.textSecondary);
  totalCaption->setAlignment(Qt::AlignCenter);
  cc->addWidget(totalCaption);
  auto* centreValue = new ReportFittedAmountText(CurrencyUtils::formatCompact(r.totalGstCollected), 13, 800,
                                                 t.textPrimary, Qt::AlignHCenter,
                                                 CurrencyUtils::formatFull(r.totalGstCollected));
  cc->addWidget(centreValue);
  auto* donut = makeReportDonut(slices, 120, 12, 40, 3, centre);
  donut->setObjectName(QStringLiteral("gstRateDonut"));
  auto* legend = new QWidget;
  auto* lc = new QVBoxLayout(legend);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(8);
  // Walks the same list with the same index as the slices, which is what ties each dot's colour to
  // its slice. Rows are listed here even when the donut shows only the neutral ring.
  for (std::size_t i = 0; i < r.rateBreakdown.size(); ++i) {
    const auto& row = r.rateBreakdown[i];
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("gstRateLegendRow"));
    auto* h = new QHBoxLayout(item);
    h->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(gstRateColor(i).name()));
    h->addWidget(dot);
    h->addWidget(reportPlainLabel(QString::number(row.rate) + QStringLiteral("%"), 12, 600, t.textPrimary), 1);
    const double tax = roundMoney(row.cgst + row.sgst + row.igst);
    auto* amount = new ReportFittedAmountText(CurrencyUtils::formatCompact(tax), 12, 700, t.textPrimary, Qt::AlignRight,
                                              CurrencyUtils::formatFull(tax));
    amount->setFixedWidth(86);
    h->addWidget(amount);
    lc->addWidget(item);
  }
  lc->addStretch(1);
  rates->body()->addWidget(reportPair(donut, legend, true, 20, 0, 1));
  rates->body()->addWidget(reportDivider());
  rates->body()->addWidget(gsTotalRow(QStringLiteral("Total GST: "), r.totalGstCollected, 104));
  col->addWidget(rates);

  // Recent invoices.
  QPointer<GstReportScreen> self(this);
  auto* viewAll = new QPushButton(uiText("View All"));
  viewAll->setObjectName(QStringLiteral("gstViewAllInvoices"));
  viewAll->setFlat(true);
  viewAll->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; font-weight: 700; border: none; }"));
  // The QPointer becomes null once the screen is destroyed, and the router lookup may also find
  // nothing; in either case the click is ignored.
  connect(viewAll, &QPushButton::clicked, this, [self] {
    if (self)
      if (auto* router = routing::Router::of(self)) router->push(RouteConstants::billing);
  });
  auto* invoices = new ReportCard(QStringLiteral("gstInvoicesCard"), QStringLiteral("Recent GST Invoices"), viewAll);
  // Holds pointers into the report's own bill list, which avoids copying bills. They are used only
  // during this build and must not be kept beyond it.
  std::vector<const ReportBill*> matching;
  for (const ReportBill& bill : r.gstBills) {
    // "All" skips the comparison. Any other filter must equal the text that gstInvoiceStatus
    // returns for the bill's payment status, so the chip names below and those results have to
    // stay in step.
    if (invoiceFilter_ != QLatin1String("All") && gstInvoiceStatus(bill.paymentStatus) != invoiceFilter_) continue;
    matching.push_back(&bill);
    // The limit counts matches, not bills read: if 12 of 30 bills match, the first 8 of those 12
    // are shown, in list order.
    if (matching.size() == 8) break;
  }
  if (matching.empty()) {
    invoices->body()->addWidget(reportCentredText(QStringLiteral("No invoices found with the selected filter."), 120));
  } else {
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("gstInvoiceTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Widths are relative shares that add up to 74, so the party name gets 18 / 74, about a
    // quarter of the spare width. This array, the headings and the cells below must keep the same
    // six columns in the same order.
    const int stretches[] = {12, 18, 12, 10, 12, 10};
    const char* heads[] = {"Invoice No", "Party Name", "Taxable Amount", "GST Amount", "GST Type", "Status"};
    for (int c = 0; c < 6; ++c) {
      grid->setColumnStretch(c, stretches[c]);
      grid->addWidget(reportLabel(QString::fromUtf8(heads[c]), 11, 700, t.textSecondary), 0, c);
    }
    grid->addWidget(reportDivider(), 1, 0, 1, 6);
    // Row 0 holds the headings and row 1 their divider. Each bill then takes two rows, itself and
    // a divider, so the third bill sits in row 6 with its divider in row 7.
    int line = 2;
    for (const ReportBill* bill : matching) {
      const QString number = bill->invoiceNumber.value_or(QString()).trimmed();
      // A number that is absent or only spaces falls back to the bill id, so the cell still
      // identifies the bill.
      grid->addWidget(reportPlainLabel(number.isEmpty() ? bill->billId : number, 12, 700, t.textPrimary), line, 0);
      const QString party = bill->customerName.value_or(QString()).trimmed();
      // The fixed wording goes through reportLabel, while a stored customer name goes through
      // reportPlainLabel.
      grid->addWidget(party.isEmpty() ? reportLabel(QStringLiteral("Walk-in Customer"), 12, 500, t.textPrimary)
                                      : reportPlainLabel(party, 12, 500, t.textPrimary),
                      line, 1);
      grid->addWidget(new ReportFittedAmountText(CurrencyUtils::formatFull(bill->taxableAmount), 12, 500, t.textPrimary),
                      line, 2);
      grid->addWidget(new ReportFittedAmountText(CurrencyUtils::formatFull(bill->totalTax), 12, 500, t.textPrimary),
                      line, 3);
      // A bill missing from the map counts as not interstate and is shown as CGST/SGST.
      const bool igst = r.interstateByBillId->value(bill->billId, false);
      grid->addWidget(reportPlainLabel(igst ? QStringLiteral("IGST") : QStringLiteral("CGST/SGST"), 12, 500,
                                       t.textPrimary),
                      line, 4);
      QLabel* badge = reportPill(gstInvoiceStatusBadge(bill->paymentStatus), 10, 4);
      badge->setObjectName(QStringLiteral("gstStatusBadge"));
      grid->addWidget(badge, line, 5, Qt::AlignLeft);
      grid->addWidget(reportDivider(), line + 1, 0, 1, 6);
      line += 2;
    }
    invoices->body()->addWidget(reportSideScroll(table, 600, bodyWidth() - 40));
  }
  invoices->body()->addSpacing(16);
  invoices->body()->addWidget(reportDivider());
  auto* chips = new QWidget;
  auto* ch = new QHBoxLayout(chips);
  ch->setContentsMargins(0, 8, 0, 0);
  ch->setSpacing(8);
  // These English names are the filter values themselves; uiText is applied only to the button
  // caption. Comparisons therefore do not depend on the wording shown.
  for (const char* name : {"All", "Paid", "Pending", "Due Soon"}) {
    const QString filter = QString::fromUtf8(name);
    const bool chosen = filter == invoiceFilter_;
    auto* chipButton = new QPushButton(uiText(filter));
    // remove() edits the string in place, so it runs on a copy and leaves the filter value intact:
    // "Due Soon" gives gstFilter_DueSoon but still filters by "Due Soon".
    chipButton->setObjectName(QStringLiteral("gstFilter_") + QString(filter).remove(QLatin1Char(' ')));
    chipButton->setProperty("selected", chosen);
    chipButton->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: #2563EB; color: white; border: 1px "
                                                      "solid #2563EB; border-radius: 8px; padding: 5px 12px; }")
                                     : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid "
                                                      "%2; border-radius: 8px; padding: 5px 12px; }")
                                           .arg(t.textSecondary.name(), t.border.name()));
    // The filter is captured by value because the loop variable is gone by the time the button is
    // clicked.
    connect(chipButton, &QPushButton::clicked, this, [self, filter] {
      if (self) self->setInvoiceFilter(filter);
    });
    ch->addWidget(chipButton);
  }
  ch->addStretch(1);
  invoices->body()->addWidget(chips);
  col->addWidget(invoices);

  col->addWidget(exportButton([self] {
    if (self) self->exportReport();
  }));
  // Takes up spare height at the bottom, so the cards stay packed at the top of a tall window.
  col->addStretch(1);
  return body;
}

}  // namespace zk
