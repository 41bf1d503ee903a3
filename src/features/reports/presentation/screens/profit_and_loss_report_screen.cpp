/*
 * Draws the profit and loss report as a column of cards and leads on to its entries list and its
 * PDF. The frame loads the report and calls buildBody(), which makes the metric tiles and the
 * trend itself and leaves the other cards to one builder each. Those builders read the same
 * report, and layoutKey() tells the frame at which widths the arrangement has to be built again.
 * The range kept by the frame is also what "View All" writes into the location it opens. An export
 * works on a copy of the report, while the frame's exporting_ flag changes the button.
 */
#include "features/reports/presentation/screens/profit_and_loss_report_screen.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/services/network_image_cache.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/screens/report_screen_parts.h"
#include "features/reports/presentation/widgets/report_charts.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace pnl_screen_detail {

// Passes the short form for display together with the full amount. A width of 0 or less leaves the
// size to the layout; a positive one makes amounts in successive rows end at the same edge.
QWidget* plAmountBox(double amount, int size, int weight, const QColor& color, int width) {
  auto* text = new ReportFittedAmountText(CurrencyUtils::formatCompact(amount), size, weight, color, Qt::AlignRight,
                                          CurrencyUtils::formatFull(amount));
  if (width > 0) text->setFixedWidth(width);
  return text;
}

// Changes the widget it is given and returns it, so it can be wrapped around an argument of
// addWidget(). Header and rows take their widths from one array and stay in line through this.
QWidget* plCell(QWidget* content, int width) {
  content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  content->setFixedWidth(width);
  return content;
}

}  // namespace pnl_screen_detail

using namespace pnl_screen_detail;

// The dates follow customRange alone, whatever the option is, so a caller with a preset must pass
// an empty range. The screen meets this because handleRangeSelection() clears the range for
// presets.
QString profitAndLossEntriesLocation(ReportRangeOption option, const std::optional<ReportDateRange>& customRange) {
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("range"), reportRangeOptionName(option));
  if (customRange) {
    // Both days are written at midnight, so each value ends in T00:00:00.000. The end therefore
    // names the last day by its first moment; it does not reach to the end of that day. No zone is
    // written, and the reader has to take the values as local time.
    const QString pattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    query.addQueryItem(QStringLiteral("start"), QDateTime(customRange->start, QTime(0, 0)).toString(pattern));
    query.addQueryItem(QStringLiteral("end"), QDateTime(customRange->end, QTime(0, 0)).toString(pattern));
  }
  return QStringLiteral("/reports/profit-loss/entries?") + query.toString(QUrl::FullyEncoded);
}

// Sets no range, so the first load uses the frame's initial option. start() is left to this
// constructor because it may lead to buildBody(), an override that a base constructor could not
// reach.
ProfitAndLossReportScreen::ProfitAndLossReportScreen(ProviderContainer& container, QWidget* parent)
    : ReportScreen<ProfitAndLossReport>(container, profitAndLossReportProvider,
                                        QStringLiteral("ProfitAndLossReportScreen"), QStringLiteral("/reports"),
                                        QStringLiteral("profit_loss"), parent) {
  start();
}

// Gives 0 up to 600, 1 from 601 to 900 and 3 above 900, where both terms count; 2 does not occur.
// The limits have to match those used in buildBody() and recentEntries(). The frame's own steps of
// 40 pixels would miss them: 600 and 601 both fall in step 15, and 900 and 901 both in step 22.
int ProfitAndLossReportScreen::layoutKey(int width) const { return (width > 900 ? 2 : 0) + (width > 600 ? 1 : 0); }

QString ProfitAndLossReportScreen::entriesLocation() const {
  return profitAndLossEntriesLocation(rangeOption_, customRange_);
}

// Does nothing before a report is loaded or while an export is running. The final true asks for
// the full path in the notice instead of the file name.
void ProfitAndLossReportScreen::exportReport() {
  const ProfitAndLossReport* shown = report();
  if (!shown || exporting_) return;
  // The export runs on after this function returns, and a reload in the meantime may replace the
  // report behind the pointer, so the task gets its own copy.
  ProfitAndLossReport copy = *shown;
  auto service = container_.read(reportExportServiceProvider);
  // Nobody waits for the task. A failure while the PDF is made is caught inside
  // exportWithBusyFlag(), which tells the user.
  fireAndForget(exportWithBusyFlag(
                    [service, copy](std::optional<BusinessProfile> profile) {
                      return service->exportProfitAndLossPdf(copy, std::move(profile));
                    },
                    copy.businessProfile, true),
                QStringLiteral("Profit and loss report export"));
}

// Needs a loaded report, as report() is dereferenced without a check. The width is read once, so
// all the choices below agree on one arrangement.
QWidget* ProfitAndLossReportScreen::buildBody() {
  const ProfitAndLossReport& r = *report();
  const int w = width();
  std::shared_ptr<NetworkImageCache> images;
  // Pictures are optional here. If the cache cannot be read, images stays empty and the rest of
  // the report is still built.
  try {
    images = container_.read(networkImageCacheProvider);
  } catch (...) {
  }
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col);
  col->addWidget(headerRow(QStringLiteral("Profit & Loss Report"),
                           offline_ ? QStringLiteral("Offline mode: showing cached financial summary.")
                                    : QStringLiteral("Track revenue, expenses and business profitability")));

  // The changes are against the period before the chosen range: the caption says so.
  const QString label = salesComparisonLabel(rangeOption_);
  // Captures by reference, which is fine because the tiles are made before this function returns.
  // The last argument is true for expenses alone, where a fall is the good direction.
  auto card = [&](const char* title, const QString& value, const QString& full, char16_t icon, QRgb fg, QRgb bg,
                  double change, bool lower) -> QWidget* {
    ReportMetricCardLook tileLook;
    tileLook.variant = ReportMetricVariant::profitAndLoss;
    tileLook.title = QString::fromUtf8(title);
    tileLook.valueText = value;
    tileLook.fullValueText = full;
    tileLook.icon = icon;
    tileLook.iconColor = QColor(fg);
    tileLook.iconBackground = QColor(bg);
    tileLook.changePercent = change;
    tileLook.lowerIsBetter = lower;
    tileLook.comparisonLabel = label;
    return new ReportMetricCard(tileLook);
  };
  // Four tiles in a row above 600 pixels, otherwise two rows of two. The margin is a percentage
  // already and is printed with one decimal, so 12.34 reads 12.3%; it has no longer form, hence
  // the empty full text.
  col->addWidget(reportGrid(
      {card("Total Revenue", CurrencyUtils::formatStatsAmount(r.totalRevenue), CurrencyUtils::formatFull(r.totalRevenue),
            ReportIcons::trendingUp, 0x2563EB, 0xEFF6FF, r.revenueChange, false),
       card("Total Expenses", CurrencyUtils::formatStatsAmount(r.totalExpenses),
            CurrencyUtils::formatFull(r.totalExpenses), ReportIcons::wallet, 0xEA580C, 0xFFF7ED, r.expensesChange, true),
       card("Gross Profit", CurrencyUtils::formatStatsAmount(r.grossProfit), CurrencyUtils::formatFull(r.grossProfit),
            ReportIcons::wallet, 0x16A34A, 0xF0FDF4, r.grossProfitChange, false),
       card("Net Profit Margin", formatFixedDecimal(r.netProfitMargin, 1) + QStringLiteral("%"), QString(),
            ReportIcons::percent, 0x8B5CF6, 0xFAF5FF, r.marginChange, false)},
      w > 600 ? 4 : 2, 110, 12));

  col->addWidget(new ReportChartCard(QStringLiteral("Profit Trend"), QStringLiteral("Auto grouped by the selected date range"),
                                     nullptr,
                                     makeReportTrendLineChart(r.profitTrend, QColor(0x2563EB), 220,
                                                              QStringLiteral("No profit trend data available for this range."),
                                                              true)));

  // Both cards are made first and then paired, side by side above 900 pixels. recentEntries()
  // tests the same limit to work out how wide its card will be.
  QWidget* versus = revenueVersusExpense(r);
  QWidget* expenses = expenseBreakdown(r);
  col->addWidget(reportPair(versus, expenses, w > 900));

  QWidget* products = topProfitProducts(r, images);
  QWidget* entries = recentEntries(r, w);
  col->addWidget(reportPair(products, entries, w > 900));

  // A tap starts an export, which rebuilds the body and so replaces the very button that was
  // tapped. The guard covers a callback that runs when the screen itself has gone.
  QPointer<ProfitAndLossReportScreen> self(this);
  col->addWidget(exportButton([self] {
    if (self) self->exportReport();
  }));
  col->addStretch(1);
  return body;
}

// Revenue and expenses as one donut with their shares.
QWidget* ProfitAndLossReportScreen::revenueVersusExpense(const ProfitAndLossReport& r) {
  const AppThemeExtension t = appThemeTokens();
  auto* versus = new ReportCard(QStringLiteral("pnlRevenueVsExpenseCard"), QStringLiteral("Revenue vs Expense"));
  // Revenue and expenses are added, not subtracted: the sum is the full circle that the two shares
  // are measured against. Revenue of 300 and expenses of 100 give 400, so the shares are 75.0% and
  // 25.0%. For a sum of zero or less the shares are 0, which avoids dividing by zero.
  const double sum = roundMoney(r.totalRevenue + r.totalExpenses);
  const double revenueShare = sum > 0 ? r.totalRevenue / sum * 100 : 0;
  const double expenseShare = sum > 0 ? r.totalExpenses / sum * 100 : 0;
  auto* centre = new QWidget;
  auto* cc = new QVBoxLayout(centre);
  cc->setContentsMargins(0, 0, 0, 0);
  cc->setSpacing(0);
  QLabel* total = reportLabel(QStringLiteral("Total"), 11, 500, t.textSecondary);
  total->setAlignment(Qt::AlignCenter);
  cc->addWidget(total);
  cc->addWidget(new ReportFittedAmountText(CurrencyUtils::formatCompact(sum), 13, 900, t.textPrimary, Qt::AlignHCenter,
                                           CurrencyUtils::formatFull(sum)));
  // The two slice colours are repeated in the legend calls below, and a change to one has to be
  // made in both places.
  auto* donut = makeReportDonut({{QStringLiteral("Revenue"), r.totalRevenue, QColor(0x2563EB)},
                                 {QStringLiteral("Expense"), r.totalExpenses, QColor(0xF97316)}},
                                150, 18, 45, 0, centre);
  auto* legend = new QWidget;
  auto* lc = new QVBoxLayout(legend);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(14);
  auto legendItem = [&](const QColor& color, const char* name, double share, double amount) {
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("pnlDonutLegendItem"));
    auto* h = new QHBoxLayout(item);
    h->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel;
    dot->setFixedSize(10, 10);
    // The radius is half the fixed size of 10, which makes the square label a round dot.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color.name()));
    h->addWidget(dot, 0, Qt::AlignTop);
    auto* v = new QVBoxLayout;
    v->setSpacing(0);
    v->addWidget(reportLabel(QString::fromUtf8(name), 12, 500, t.textSecondary));
    v->addWidget(new ReportFittedAmountText(CurrencyUtils::formatCompact(amount), 18, 900, t.textPrimary, Qt::AlignLeft,
                                            CurrencyUtils::formatFull(amount)));
    QLabel* shareText = reportPlainLabel(formatFixedDecimal(share, 1) + QStringLiteral("%"), 11, 500, t.textSecondary);
    shareText->setObjectName(QStringLiteral("pnlDonutShare"));
    v->addWidget(shareText);
    h->addLayout(v, 1);
    return item;
  };
  lc->addWidget(legendItem(QColor(0x2563EB), "Revenue", revenueShare, r.totalRevenue));
  lc->addWidget(legendItem(QColor(0xF97316), "Expense", expenseShare, r.totalExpenses));
  lc->addStretch(1);
  // Donut and legend stay a pair at any screen width, unlike the cards in buildBody(), which
  // depend on the 900 limit.
  versus->body()->addWidget(reportPair(donut, legend, true, 20, 4, 5));
  return versus;
}

// Rows keep the order of the report; nothing is sorted or left out here. Without categories the
// card shows its title over an empty body.
QWidget* ProfitAndLossReportScreen::expenseBreakdown(const ProfitAndLossReport& r) {
  const AppThemeExtension t = appThemeTokens();
  auto* expenses = new ReportCard(QStringLiteral("pnlExpenseBreakdownCard"), QStringLiteral("Expense Breakdown"));
  static const QRgb palette[] = {0x2563EB, 0xF97316, 0x10B981, 0x8B5CF6, 0x06B6D4};
  for (std::size_t i = 0; i < r.expenseCategories.size(); ++i) {
    const ExpenseCategoryItem& item = r.expenseCategories[i];
    // Five palette colours and the muted text colour make a cycle of six. Index 5 takes the muted
    // colour, and index 6 starts again with the first palette entry. Testing for 5 first is what
    // keeps the index inside the five-element array.
    const QColor color = i % 6 == 5 ? t.textSecondary : QColor(palette[i % 6]);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pnlExpenseRow"));
    auto* rc = new QVBoxLayout(row);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->setSpacing(5);
    auto* h = new QHBoxLayout;
    h->addWidget(reportPlainLabel(uiText(reportCategoryLabel(item.name)), 12, 500, t.textSecondary), 1);
    h->addWidget(reportPlainLabel(formatFixedDecimal(item.percentage, 1) + QStringLiteral("%"), 12, 600, t.textSecondary,
                                  false));
    h->addWidget(plAmountBox(item.amount, 12, 700, t.textPrimary, 80));
    rc->addLayout(h);
    // The item holds a percentage and the bar takes a fraction: 25 is printed as 25.0% and drawn
    // as 0.25.
    rc->addWidget(new ReportProgressBar(item.percentage / 100, color, 5));
    expenses->body()->addWidget(row);
  }
  expenses->body()->addStretch(1);
  return expenses;
}

// Makes one row for each product in the report's order. The images pointer may be empty, since
// buildBody() passes on whatever it could get.
QWidget* ProfitAndLossReportScreen::topProfitProducts(const ProfitAndLossReport& r,
                                                      const std::shared_ptr<NetworkImageCache>& images) {
  const AppThemeExtension t = appThemeTokens();
  auto* products = new ReportCard(QStringLiteral("pnlTopProductsCard"), QStringLiteral("Top Profit Products"));
  static const char* emoji[] = {"🌾", "🧴", "🍵", "🧼", "🍪"};
  for (std::size_t i = 0; i < r.topProducts.size(); ++i) {
    const TopProfitProductItem& p = r.topProducts[i];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pnlTopProductRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    // The emoji goes by position in the list, not by product, and the sixth row takes the first
    // one again.
    h->addWidget(reportProductImage(images, p.imageUrl, ReportIcons::inventory, QString::fromUtf8(emoji[i % 5])));
    auto* v = new QVBoxLayout;
    v->setSpacing(5);
    v->addWidget(reportPlainLabel(p.productName, 13, 600, t.textPrimary));
    // profitShare is handed over undivided, so it has to be a fraction already, unlike the
    // percentage in expenseBreakdown().
    v->addWidget(new ReportProgressBar(p.profitShare, QColor(0x10B981), 5));
    h->addLayout(v, 1);
    h->addWidget(plAmountBox(p.profit, 13, 800, QColor(0x10B981), 88));
    products->body()->addWidget(row);
  }
  products->body()->addStretch(1);
  return products;
}

// The latest entries as a table, with the way to all of them.
QWidget* ProfitAndLossReportScreen::recentEntries(const ProfitAndLossReport& r, int w) {
  const AppThemeExtension t = appThemeTokens();
  auto* entries = new ReportCard(QStringLiteral("pnlRecentEntriesCard"), QStringLiteral("Recent Profit Entries"));
  auto* table = new QWidget;
  auto* tv = new QVBoxLayout(table);
  tv->setContentsMargins(0, 0, 0, 0);
  tv->setSpacing(8);
  // The widths add up to exactly the 460 given to reportSideScroll() below. That holds because
  // header and rows have a spacing of 0; any gap or wider column would call for a larger number
  // there.
  const int widths[] = {120, 85, 85, 90, 80};
  auto header = new QHBoxLayout;
  header->setSpacing(0);
  const char* heads[] = {"Invoice / Order", "Revenue", "Expense", "Profit", "Status"};
  for (int c = 0; c < 5; ++c) {
    QLabel* h = reportLabel(QString::fromUtf8(heads[c]), 11, 700, t.textSecondary);
    // The first column holds text and starts at the left, while the others are right-aligned to
    // match the amounts from plAmountBox().
    h->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    header->addWidget(plCell(h, widths[c]));
  }
  header->addStretch(1);
  tv->addLayout(header);
  tv->addWidget(reportDivider());
  // Shows at most the first five: three entries give three rows, and none leaves the header with
  // its divider. The order is the report's own, as nothing is sorted here.
  for (std::size_t i = 0; i < std::min<std::size_t>(5, r.recentEntries.size()); ++i) {
    const RecentProfitEntry& e = r.recentEntries[i];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pnlRecentEntryRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* first = new QWidget;
    auto* fv = new QVBoxLayout(first);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(0);
    fv->addWidget(reportPlainLabel(e.invoiceNumber, 12, 700, t.textPrimary));
    fv->addWidget(reportPlainLabel(DateTimeUtils::formatLocal(e.date.toQDateTime(), QStringLiteral("dd MMM yyyy")), 10, 500, t.textSecondary));
    h->addWidget(plCell(first, widths[0]));
    h->addWidget(plAmountBox(e.revenue, 12, 500, t.textSecondary, widths[1]));
    h->addWidget(plAmountBox(e.cost, 12, 500, t.textSecondary, widths[2]));
    h->addWidget(plAmountBox(e.profit, 12, 800, QColor(0x10B981), widths[3]));
    // plCell() forces its widget to the column width. The box takes that width in place of the
    // pill, which keeps its natural size in the middle.
    auto* pillBox = new QWidget;
    auto* pb = new QHBoxLayout(pillBox);
    pb->setContentsMargins(0, 0, 0, 0);
    const bool paid = isPaidStatus(e.paymentStatus);
    pb->addWidget(reportPill(paid ? ReportChip{QStringLiteral("Paid"), QColor(0x15803D), QColor(0xDCFCE7)}
                                  : ReportChip{QStringLiteral("Pending"), QColor(0xC2410C), QColor(0xFFEDD5)},
                             10, 10),
                  0, Qt::AlignCenter);
    h->addWidget(plCell(pillBox, widths[4]));
    h->addStretch(1);
    tv->addWidget(row);
    tv->addWidget(reportDivider());
  }
  // Above 900 pixels this card has half the body. A screen 1000 wide has a body of 952, so (952 -
  // 20) / 2 - 40 leaves 426, which is less than the table's 460. At 800 the card has the whole
  // body and 752 - 40 leaves 712.
  entries->body()->addWidget(reportSideScroll(table, 460, (w > 900 ? (bodyWidth() - 20) / 2 : bodyWidth()) - 40));
  QPointer<ProfitAndLossReportScreen> self(this);
  auto* viewAll = new QPushButton(uiText("View All") + QStringLiteral("  →"));
  viewAll->setObjectName(QStringLiteral("pnlViewAllEntries"));
  viewAll->setFlat(true);
  viewAll->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; font-weight: 700; border: none; text-align: left; }"));
  // The location is worked out at the click and not when the button is made, so it carries the
  // range in force at that moment. The route is pushed, which leaves this screen beneath it.
  connect(viewAll, &QPushButton::clicked, this, [self] {
    if (self)
      if (auto* router = routing::Router::of(self)) router->push(self->entriesLocation());
  });
  entries->body()->addWidget(viewAll, 0, Qt::AlignLeft);
  return entries;
}

}  // namespace zk
