/*
 * Turns a loaded sales report into a column of cards: metrics, trend chart, category donut,
 * product ranking, payment methods and recent bills. The body builder reads the report and the
 * current width once, then hands them to one helper per card, and each helper returns a finished
 * widget for the column. Nothing here fetches or changes report data; the range, the offline flag
 * and the report itself come from the base screen. The report must be present before the body is
 * built, because it is dereferenced there without a check. Control leaves the screen in two ways:
 * a tap on a bill pushes its details route, and the export button starts the PDF export.
 */
#include "features/reports/presentation/screens/sales_report_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/constants/route_constants.h"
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

namespace sales_screen_detail {

// One legend line: a colour dot, the category name, and its share with a compact amount. With an
// amount of 250 and a total of 1000 the second line starts with "25%". The tooltip repeats the
// line with the full amount, so the precise figure stays reachable when the compact one is
// rounded.
QWidget* slLegendItem(const QColor& color, const QString& category, double amount, double total) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("salesCategoryLegendItem"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  auto* dot = new QLabel;
  dot->setFixedSize(10, 10);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color.name()));
  h->addWidget(dot, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  col->addWidget(reportPlainLabel(category, 12, 600, t.textSecondary));
  // The guard keeps a zero total from being divided by; the share then reads 0%.
  const QString share = formatFixedDecimal(total > 0 ? amount / total * 100 : 0, 0) + QStringLiteral("%  •  ");
  QLabel* second = reportPlainLabel(share + CurrencyUtils::formatCompact(amount), 11, 500, t.textSecondary);
  row->setToolTip(category + QLatin1Char('\n') + share + CurrencyUtils::formatFull(amount));
  col->addWidget(second);
  h->addLayout(col, 1);
  return row;
}

// A card for one bill that acts as a button. The tap action is passed in, so the tile knows
// nothing about routing.
class slBillTile : public QFrame {
 public:
  slBillTile(const ReportBill& bill, std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("salesRecentBill"));
    setCursor(Qt::PointingHandCursor);
    // Trimming comes before the emptiness tests below, so a name or number made only of spaces
    // gets the same fallback text as a missing one.
    const QString name = bill.customerName.value_or(QString()).trimmed();
    const QString number = bill.invoiceNumber.value_or(QString()).trimmed();
    ReportBillRowLook look;
    look.leading = reportIconTile(ReportIcons::storefront, QColor(0x2563EB), QColor(0xEFF6FF), 40, 20, 20);
    look.name = name.isEmpty() ? uiText("Anonymous") : name;
    // The date and the time are both formatted from this one local value, so they cannot disagree
    // about the day around midnight.
    const QDateTime created = bill.createdAt.toQDateTime().toLocalTime();
    look.detail = (number.isEmpty() ? QStringLiteral("INV-NEW") : number) + QStringLiteral("  •  ") +
                  DateTimeUtils::formatDate(created) + QStringLiteral("  •  ") + DateTimeUtils::formatTime(created);
    look.amount = bill.grandTotal;
    look.chip = salesBillStatusChip(bill.paymentStatus);
    layReportBillRow(this, look);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QFrame::mouseReleaseEvent(e);
    // The tap counts only if the release lands inside the tile, so a user can cancel by dragging
    // off it. The second test matters because calling an empty std::function throws.
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace sales_screen_detail

using namespace sales_screen_detail;

// Colours repeat after six positions: position 6 gets the blue of position 0 again. The values
// carry no alpha, which is fine here because QColor built from a QRgb ignores alpha and is opaque.
QColor salesCategoryColor(std::size_t position) {
  static const QRgb cycle[] = {0x2563EB, 0xEA580C, 0x16A34A, 0x9333EA, 0x06B6D4, 0xE11D48};
  return QColor(cycle[position % 6]);
}

SalesReportScreen::SalesReportScreen(ProviderContainer& container, QWidget* parent)
    : ReportScreen<SalesReport>(container, salesReportProvider, QStringLiteral("SalesReportScreen"),
                                QStringLiteral("/dashboard"), QStringLiteral("sales"), parent) {
  // Runs in this constructor's body because virtual calls made while the base is still being
  // constructed would not reach the overrides in this class.
  start();
}

// Packs the width breakpoints into one number, one bit each: 400 gives 0, 500 gives 1, 700 gives 3
// and 1000 gives 7. Exactly 900 still gives 3, since that test is strict. The thresholds repeat
// the ones used by the body and its helpers, so a breakpoint changed there has to change here too,
// and a new one needs its own bit.
int SalesReportScreen::layoutKey(int width) const {
  return (width > 900 ? 4 : 0) + (width >= 600 ? 2 : 0) + (width >= 480 ? 1 : 0);
}

void SalesReportScreen::exportReport() {
  const SalesReport* shown = report();
  // With no report loaded the export does nothing.
  if (!shown) return;
  // The export gets its own copy, so it keeps the figures that were on screen at the click even if
  // the screen's report is replaced while the dialog is open. The callback holds only this copy
  // and the service, not the screen.
  SalesReport copy = *shown;
  auto service = container_.read(reportExportServiceProvider);
  fireAndForget(exportWithDialog(
                    [service, copy](std::optional<BusinessProfile> profile) {
                      return service->exportSalesPdf(copy, std::move(profile));
                    },
                    copy.businessProfile),
                QStringLiteral("Sales report export"));
}

QWidget* SalesReportScreen::buildBody() {
  const SalesReport& r = *report();
  const int w = width();
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col);
  col->addWidget(headerRow(QStringLiteral("Sales Report"),
                           offline_ ? QStringLiteral("Offline mode: showing cached sales records.")
                                    : QStringLiteral("Track sales performance and revenue insights")));

  // Metrics.
  const QString label = salesComparisonLabel(rangeOption_);
  const bool compact = w < 480;
  // Shared recipe for the metric tiles. The change percentage is worked out from the raw current
  // and previous numbers, not from the shortened text on the tile. It captures local variables by
  // reference, so it must not outlive this call.
  auto card = [&](const char* title, double current, double previous, const QString& value, const QString& full,
                  char16_t icon, QRgb fg, QRgb bg, bool lowerIsBetter) -> QWidget* {
    ReportMetricCardLook tileLook;
    tileLook.variant = ReportMetricVariant::sales;
    tileLook.title = QString::fromUtf8(title);
    tileLook.valueText = value;
    tileLook.fullValueText = full;
    tileLook.icon = icon;
    tileLook.iconColor = QColor(fg);
    tileLook.iconBackground = QColor(bg);
    tileLook.changePercent = reportMetricChange(ReportMetricVariant::sales, current, previous);
    tileLook.lowerIsBetter = lowerIsBetter;
    tileLook.comparisonLabel = label;
    tileLook.compact = compact;
    return new ReportMetricCard(tileLook);
  };
  // Shortcut for amounts of money, which derives the short and the full text from the same value.
  // The order count calls the general recipe directly because it needs count formatting instead.
  auto money = [&](const char* title, double current, double previous, char16_t icon, QRgb fg, QRgb bg,
                   bool lower = false) {
    return card(title, current, previous, CurrencyUtils::formatStatsAmount(current), CurrencyUtils::formatFull(current),
                icon, fg, bg, lower);
  };
  std::vector<QWidget*> metrics = {
      money("Total Sales", r.totalSales, r.previousTotalSales, ReportIcons::trendingUp, 0x2563EB, 0xEFF6FF),
      card("Total Orders", static_cast<double>(r.totalOrders), static_cast<double>(r.previousTotalOrders),
           CurrencyUtils::formatStatsCount(r.totalOrders), CurrencyUtils::formatFullCount(r.totalOrders),
           ReportIcons::shoppingBag, 0x16A34A, 0xF0FDF4, false),
      money("Average Order Value", r.averageOrderValue, r.previousAverageOrderValue, ReportIcons::badge, 0xEA580C,
            0xFFF7ED),
      money("Cash Sales", r.cashSales, r.previousCashSales, ReportIcons::wallet, 0x9333EA, 0xFAF5FF),
      money("Credit Sales (Outstanding)", r.creditSales, r.previousCreditSales, ReportIcons::creditCard, 0xEA580C,
            0xFFF7ED, true),
      money("Total Discount", r.totalDiscount, r.previousTotalDiscount, ReportIcons::offer, 0x0D9488, 0xF0FDFA),
  };
  // The six tiles form two rows of three above 900 and three rows of two otherwise.
  col->addWidget(reportGrid(metrics, w > 900 ? 3 : 2, 96, w < 480 ? 8 : 16));

  col->addWidget(new ReportChartCard(QStringLiteral("Sales Trend"), QStringLiteral("Auto grouped by the selected date range"),
                                     nullptr,
                                     makeReportTrendLineChart(r.salesTrend, QColor(0x2563EB), 240,
                                                              QStringLiteral("No sales trend data available for this range."),
                                                              false)));

  QWidget* categoryCard = categoryBreakdown(r, w);
  QWidget* products = topProducts(r);
  QWidget* cards = reportPair(categoryCard, products, w > 900);
  // The object name follows the same width test as the pairing above, so the two must stay in
  // step.
  cards->setObjectName(w > 900 ? QStringLiteral("salesCardsRow") : QStringLiteral("salesCardsColumn"));
  col->addWidget(cards);

  col->addWidget(paymentMethods(r, w));

  col->addWidget(recentSales(r));
  col->addStretch(1);
  return body;
}

// The sales of each category, largest first, as a donut with its legend.
QWidget* SalesReportScreen::categoryBreakdown(const SalesReport& r, int w) {
  // Sorted on a copy, since the report is const. The stable sort keeps categories with equal sales
  // in the report's order, so their colours do not swap between rebuilds.
  OrderedAmounts categories = r.categorySales;
  std::stable_sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  double categoryTotal = 0;
  for (const auto& c : categories) categoryTotal += c.second;
  QWidget* categoryCard = nullptr;
  // Written as a negated comparison so that a NaN total also takes the empty branch, along with
  // zero and negative ones.
  if (categories.empty() || !(categoryTotal > 0)) {
    auto* empty = new ReportCard(QStringLiteral("salesCategoryCard"), QStringLiteral("Sales by Category"));
    empty->body()->addWidget(reportCentredText(QStringLiteral("No category breakdown data available."), 200));
    empty->setFixedHeight(280);
    categoryCard = empty;
  } else {
    auto* cardWidget = new ReportCard(QStringLiteral("salesCategoryCard"), QStringLiteral("Sales by Category"));
    std::vector<ReportPieEntry> slices;
    auto* legend = new QWidget;
    auto* lc = new QVBoxLayout(legend);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(8);
    // The index after sorting picks the colour for both the slice and its legend line, which is
    // what ties the two together.
    for (std::size_t i = 0; i < categories.size(); ++i) {
      const QString name = uiText(reportCategoryLabel(categories[i].first));
      slices.push_back({name, categories[i].second, salesCategoryColor(i)});
      lc->addWidget(slLegendItem(salesCategoryColor(i), name, categories[i].second, categoryTotal));
    }
    auto* donut = makeReportDonut(slices, 130, 20, 36, 3);
    // Estimates the width available inside the card, to decide whether donut and legend fit side
    // by side. In a wide window with a body width of 960, (960 - 20) / 2 - 40 gives 430, so they
    // do; a narrow one with 380 gives 340, so they stack. The 900 test must match the one that
    // pairs this card with the products card.
    const int inner = (w > 900 ? (bodyWidth() - 20) / 2 : bodyWidth()) - 40;
    cardWidget->body()->addWidget(reportPair(donut, legend, inner >= 360, 20, 0, 1));
    categoryCard = cardWidget;
  }
  return categoryCard;
}

QWidget* SalesReportScreen::topProducts(const SalesReport& r) {
  const AppThemeExtension t = appThemeTokens();
  auto* products = new ReportCard(QStringLiteral("salesTopProductsCard"), QStringLiteral("Top Selling Products"));
  if (r.topProducts.empty()) {
    products->body()->addWidget(reportCentredText(QStringLiteral("No product sales data available."), 200));
    products->setFixedHeight(280);
  } else {
    // The first product's revenue is the full length of the bars: with 800 and 400 the bars are
    // 1.0 and 0.5. The list is not sorted here, so the ranking relies on the report listing the
    // best seller first.
    const double first = r.topProducts.front().revenue;
    // The explicit size_t is needed because the literal is an int and std::min cannot deduce one
    // type from both arguments.
    for (std::size_t i = 0; i < std::min<std::size_t>(4, r.topProducts.size()); ++i) {
      const BestSellingProductReport& p = r.topProducts[i];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("salesProductRankRow"));
      auto* rc = new QVBoxLayout(row);
      rc->setContentsMargins(0, 0, 0, 0);
      rc->setSpacing(6);
      auto* top = new QHBoxLayout;
      top->setSpacing(10);
      QLabel* rank = reportPlainLabel(QString::number(i + 1), 12, 700, QColor(0x2563EB), false);
      rank->setFixedSize(26, 26);
      rank->setAlignment(Qt::AlignCenter);
      // The radius is half the fixed 26 pixel side, which makes the badge a circle.
      rank->setStyleSheet(QStringLiteral("background: #EFF6FF; color: #2563EB; border-radius: 13px;"));
      top->addWidget(rank);
      top->addWidget(reportPlainLabel(p.productName, 13, 600, t.textPrimary), 1);
      auto* amount = new ReportFittedAmountText(CurrencyUtils::formatCompact(p.revenue), 13, 800, t.textPrimary,
                                                Qt::AlignRight, CurrencyUtils::formatFull(p.revenue));
      amount->setFixedWidth(96);
      top->addWidget(amount);
      rc->addLayout(top);
      rc->addWidget(new ReportProgressBar(first > 0 ? p.revenue / first : 0, QColor(0x2563EB), 6));
      products->body()->addWidget(row);
    }
    products->body()->addStretch(1);
  }
  return products;
}

// The sales of each payment method with its share of the total.
QWidget* SalesReportScreen::paymentMethods(const SalesReport& r, int w) {
  const AppThemeExtension t = appThemeTokens();
  const bool wide = w >= 600;
  auto* payHeader = new QWidget;
  auto* ph = new QHBoxLayout(payHeader);
  ph->setContentsMargins(0, 0, 0, 0);
  ph->addWidget(reportLabel(QStringLiteral("Payment Method Sales"), 16, 800, t.textPrimary), 1);
  // The captions stand over their columns at the columns' own widths. (An eliding label's size is
  // ignored by the row, which then gave the title all the room and pushed these past the card.)
  for (const auto& [caption, width] : {std::pair{"Amount", 72}, std::pair{"% of Total", 60}}) {
    QLabel* label = reportPlainLabel(uiText(QString::fromLatin1(caption)), 11, 600, t.textSecondary, false);
    label->setObjectName(QStringLiteral("salesPaymentCaption"));
    // The caption widths, 72 and 60, must equal the fixed widths of the amount and share cells in
    // the rows below.
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ph->addWidget(label);
  }
  // The total covers every payment mode in the report, including any without a row below, so the
  // displayed shares can add up to less than 100%. Amounts of 500 Cash, 300 UPI and 200 in another
  // mode show 50.0% and 30.0%.
  double modeTotal = 0;
  for (const auto& m : r.paymentModeSales) modeTotal += m.second;
  auto* payRows = new QWidget;
  auto* pr = new QVBoxLayout(payRows);
  pr->setContentsMargins(0, 0, 0, 0);
  pr->setSpacing(12);
  pr->addWidget(payHeader);
  // The label is what the user sees and the key is what finds the amount in the report, so a label
  // can be reworded without touching the lookup.
  struct Mode {
    const char* label;
    const char* key;
    QRgb color;
    char16_t icon;
  };
  // Rows come from this fixed list rather than from the report, so their number and order stay the
  // same for every range.
  for (const Mode& m : {Mode{"UPI", "UPI", 0x9333EA, ReportIcons::bolt}, Mode{"Cash", "Cash", 0x16A34A, ReportIcons::wallet},
                        Mode{"Bank Transfer", "Bank Transfer", 0x2563EB, ReportIcons::bank}}) {
    const double amount = amountOf(r.paymentModeSales, QString::fromUtf8(m.key));
    const double share = modeTotal > 0 ? amount / modeTotal * 100 : 0;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("salesPaymentModeRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(new IconLabel(m.icon, 18, QColor(m.color)));
    h->addWidget(reportLabel(QString::fromUtf8(m.label), 13, 500, t.textSecondary), 1);
    if (wide) {
      // The share is held as a percentage for the text, while the bar takes a fraction: 45 becomes
      // 0.45.
      auto* bar = new ReportProgressBar(share / 100, QColor(m.color), 6);
      bar->setFixedWidth(180);
      h->addWidget(bar);
    }
    auto* amountText = new ReportFittedAmountText(CurrencyUtils::formatCompact(amount), 13, 700, t.textPrimary,
                                                  Qt::AlignRight, CurrencyUtils::formatFull(amount));
    amountText->setFixedWidth(72);
    h->addWidget(amountText);
    QLabel* shareText = reportPlainLabel(formatFixedDecimal(share, 1) + QStringLiteral("%"), 12, 600, t.textSecondary,
                                         false);
    shareText->setObjectName(QStringLiteral("salesPaymentModeShare"));
    shareText->setFixedWidth(60);
    shareText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(shareText);
    pr->addWidget(row);
  }
  auto* paymentCard = new QFrame;
  styleReportCard(paymentCard, QStringLiteral("salesPaymentCard"), 16, t.divider, 1.5);
  auto* pc = new QVBoxLayout(paymentCard);
  pc->setContentsMargins(20, 18, 20, 18);
  // The 40 is the sum of the left and right margins set above, so it has to follow them if they
  // change.
  pc->addWidget(wide ? reportSideScroll(payRows, 560, bodyWidth() - 40) : payRows);
  return paymentCard;
}

// The latest invoices, each opening its bill, with the export.
QWidget* SalesReportScreen::recentSales(const SalesReport& r) {
  auto* exportButton = new QPushButton(materialIcon(ReportIcons::download, 18, QColor(0x2563EB)), uiText("Export Report"));
  exportButton->setObjectName(QStringLiteral("salesExportButton"));
  exportButton->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; background: transparent; border: 1px solid "
                                             "#2563EB; border-radius: 8px; padding: 6px 12px; font-weight: 700; }"));
  // Both click handlers below test this guarded pointer, which turns null once the screen is
  // destroyed.
  QPointer<SalesReportScreen> self(this);
  connect(exportButton, &QPushButton::clicked, this, [self] {
    if (self) self->exportReport();
  });
  auto* recent = new ReportCard(QStringLiteral("salesRecentCard"), QStringLiteral("Recent Sales"), exportButton);
  if (r.bills.empty()) {
    recent->body()->addWidget(reportCentredText(QStringLiteral("No recent invoices in this period."), 100));
  } else {
    // Takes the first five bills in the order the report gives them, with a divider before each
    // except the first.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, r.bills.size()); ++i) {
      if (i > 0) recent->body()->addWidget(reportDivider());
      // The id is copied into the tap handler, so the handler does not depend on the report's bill
      // list still existing when it runs.
      const QString billId = r.bills[i].billId;
      recent->body()->addWidget(new slBillTile(r.bills[i], [self, billId] {
        if (self)
          if (auto* router = routing::Router::of(self)) router->push(RouteConstants::billDetailsLocation(billId));
      }));
    }
  }
  return recent;
}

}  // namespace zk
