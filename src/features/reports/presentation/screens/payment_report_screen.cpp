/*
 * Builds the payments report body, its PDF export and the filterable list of bills. The filter
 * lives in the screen, not in the list: a chip calls setPaymentFilter, which stores the name and
 * rebuilds the body, and buildBody then creates a new PaymentRecentRows for that filter. The list
 * picks its bills once, in its constructor, and afterwards makes row widgets on request through
 * the callback given to setRows, while its dividers are painted directly. The metric cards, charts
 * and performance rows read the unfiltered report totals, so choosing a chip leaves their figures
 * alone.
 */
#include "features/reports/presentation/screens/payment_report_screen.h"

#include <algorithm>

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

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
#include "shared/models/money_rounding.h"

namespace zk {

// The parameter is moved into bills_ first and the loop reads the member, because shown_ stores
// addresses of bills inside it. bills_ must not be changed after this, or those pointers would
// dangle.
PaymentRecentRows::PaymentRecentRows(ReportBillList bills, const QString& filter, QWidget* parent)
    : ViewportRows(parent), bills_(std::move(bills)) {
  setObjectName(QStringLiteral("paymentRows"));
  for (const ReportBill& bill : bills_)
    if (paymentFilterPasses(filter, bill)) shown_.push_back(&bill);
  // Comes after the loop because the row count is fixed here. The gap passed is 57 - 56 = 1 pixel,
  // the strip in which paintEvent draws the divider, and row i is the i-th bill that passed the
  // filter.
  setRows(static_cast<int>(shown_.size()), kRowHeight, kSlotHeight - kRowHeight,
          [this](int i) { return buildRow(*shown_[static_cast<std::size_t>(i)]); });
}

// Draws only the dividers near the exposed area, so the cost does not grow with the number of
// bills. Divider i sits just above row i: divider 1 is at 1 * 57 - 1 = 56, directly below row 0,
// which covers 0 to 55.
void PaymentRecentRows::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QColor divider = appThemeTokens().divider;
  const QRect area = event->rect();
  // Starts at 1 because the first row has no divider above it.
  const int from = std::max(1, area.top() / kSlotHeight);
  // The extra 1 is needed because divider i lies in the last pixel of the slot before it. If the
  // area ends at 113, 113 / 57 is 1, yet divider 2 is at exactly 113. With one bill or none the
  // upper bound falls below 1 and nothing is drawn.
  const int to = std::min(billCount() - 1, area.bottom() / kSlotHeight + 1);
  for (int i = from; i <= to; ++i) p.fillRect(0, i * kSlotHeight - 1, width(), 1, divider);
}

// Runs through the setRows callback, not from the constructor, and relies on bills_ keeping the
// bill alive.
QWidget* PaymentRecentRows::buildRow(const ReportBill& bill) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("paymentRow"));
  // Trimming makes a name of only spaces count as missing. Such a bill takes its initials from
  // "Anonymous" but is listed as a walk-in customer.
  const QString name = bill.customerName.value_or(QString()).trimmed();
  QLabel* avatar = reportPlainLabel(_getInitials(name.isEmpty() ? QStringLiteral("Anonymous") : name), 13, 700,
                                    QColor(0x1D4ED8), false);
  avatar->setObjectName(QStringLiteral("paymentInitials"));
  avatar->setFixedSize(40, 40);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background: #EFF6FF; color: #1D4ED8; border-radius: 20px;"));
  ReportBillRowLook look;
  look.leading = avatar;
  look.name = name.isEmpty() ? uiText("Walk-in Customer") : name;
  look.detail = uiText(paymentModeLabel(bill.paymentMode)) + QStringLiteral(" • ") +
                DateTimeUtils::formatDateTime(bill.createdAt.toQDateTime().toLocalTime());
  // This is what was paid on the bill, so a bill with nothing paid yet is listed with its paid
  // amount, not its total.
  look.amount = bill.paidAmount;
  look.amountWidth = 112;
  look.amountWeight = 700;
  look.chip = paymentBillStatusChip(bill);
  // The avatar's 40 pixels with 4 above and 4 below come to 48, which fits the fixed row height of
  // 56.
  look.verticalPadding = 4;
  layReportBillRow(row, look);
  return row;
}

PaymentReportScreen::PaymentReportScreen(ProviderContainer& container, QWidget* parent)
    : ReportScreen<PaymentReport>(container, paymentReportProvider, QStringLiteral("PaymentReportScreen"),
                                  QStringLiteral("/dashboard"), QStringLiteral("payment"), parent) {
  start();
}

// Three width tests packed into one number: 599 gives 0, 600 gives 1, 601 gives 5 and 901 gives 7.
// Both tests at 600 are needed, because buildBody switches the export button at 600 itself but the
// metric columns only above it.
int PaymentReportScreen::layoutKey(int width) const { return (width > 900 ? 2 : 0) + (width >= 600 ? 1 : 0) + (width > 600 ? 4 : 0); }

// Choosing the current filter again does nothing, which spares a full rebuild.
void PaymentReportScreen::setPaymentFilter(const QString& filter) {
  if (filter == paymentFilter_) return;
  // Stored before the rebuild, because buildBody reads it for the chosen chip and for the list.
  // When another page than the data is showing, the value just waits for the next build.
  paymentFilter_ = filter;
  if (pageName() == QLatin1String("data")) rebuildBody();
}

// Passes the whole report to the service; the chosen filter is not handed over. Without a report
// it returns at once.
void PaymentReportScreen::exportReport() {
  const PaymentReport* shown = report();
  if (!shown) return;
  // The lambda owns this copy, so the export does not depend on the screen still holding the same
  // report when the PDF is made.
  PaymentReport copy = *shown;
  auto service = container_.read(reportExportServiceProvider);
  fireAndForget(exportWithDialog(
                    [service, copy](std::optional<BusinessProfile> profile) {
                      return service->exportPaymentPdf(copy, std::move(profile));
                    },
                    copy.businessProfile),
                QStringLiteral("Payment report export"));
}

// Needs a loaded report, as the pointer is dereferenced at once. Also runs after each change of
// filter, so what it builds has to come from the report and the stored filter alone.
QWidget* PaymentReportScreen::buildBody() {
  const PaymentReport& r = *report();
  const AppThemeExtension t = appThemeTokens();
  const int w = width();
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col);
  col->addWidget(headerRow(QStringLiteral("Payment Report"),
                           offline_ ? QStringLiteral("Offline mode: showing cached payment records.")
                                    : QStringLiteral("Track collections and payment performance")));

  const QString label = _getPreviousPeriodLabel(rangeOption_, r.filter.startDate);
  auto card = [&](const char* title, double current, double previous, char16_t icon, QRgb fg, QRgb bg) -> QWidget* {
    ReportMetricCardLook tileLook;
    tileLook.variant = ReportMetricVariant::payments;
    tileLook.title = QString::fromUtf8(title);
    tileLook.valueText = CurrencyUtils::formatStatsAmount(current);
    tileLook.fullValueText = CurrencyUtils::formatFull(current);
    tileLook.icon = icon;
    tileLook.iconColor = QColor(fg);
    tileLook.iconBackground = QColor(bg);
    tileLook.changePercent = reportMetricChange(ReportMetricVariant::payments, current, previous);
    tileLook.comparisonLabel = label;
    return new ReportMetricCard(tileLook);
  };
  // Total billing is not a field of its own but collected plus pending. The previous period is
  // added up the same way, so the change compares like with like, and rounding removes the tiny
  // errors that adding doubles can leave.
  std::vector<QWidget*> metrics = {
      card("Total Billing", roundMoney(r.totalCollected + r.pendingAmount),
           roundMoney(r.previousTotalCollected + r.previousPendingAmount), ReportIcons::receipt, 0x4F46E5, 0xEEF2FF),
      card("Total Collected", r.totalCollected, r.previousTotalCollected, ReportIcons::creditCard, 0x2563EB, 0xEFF6FF),
      card("Cash", r.cashCollected, r.previousCashCollected, ReportIcons::payments, 0x10B981, 0xECFDF5),
      card("UPI", r.upiCollected, r.previousUpiCollected, ReportIcons::bolt, 0x7C3AED, 0xF5F3FF),
      card("Bank Transfer", r.bankTransferCollected, r.previousBankTransferCollected, ReportIcons::bank, 0x1D4ED8,
           0xEFF6FF),
      card("Pending Payments", r.pendingAmount, r.previousPendingAmount, ReportIcons::hourglass, 0xF97316, 0xFFF7ED),
  };
  // Six in a row only where each card keeps room for its title and comparison (about 180 px);
  // beside the navigation panel at 1280 they go three by two.
  const bool sixInARow = bodyWidth() >= 6 * 180 + 12 * 5;
  // The test above works out at 1140 pixels of body width, while the fallback looks at the width
  // of the whole screen: three columns above 600, otherwise two.
  const int columns = sixInARow ? 6 : (w > 600 ? 3 : 2);
  const double ratio = sixInARow ? 1.5 : (w > 600 ? 1.4 : 1.55);
  // The gaps between columns come off first. A body of 1140 gives (1140 - 60) / 6 = 180 and a
  // height of 180 / 1.5 = 120. A body of 700 in three columns gives 225 and 160, cut to 128; a
  // body of 300 in two gives 144 and 92, raised to 96.
  const int tileWidth = (bodyWidth() - 12 * (columns - 1)) / columns;
  // Wider cards grow no taller than their three lines need.
  col->addWidget(reportGrid(metrics, columns, std::clamp(static_cast<int>(tileWidth / ratio), 96, 128), 12));

  auto* breakdown = new ReportChartCard(
      QStringLiteral("Payment Method Breakdown"), std::nullopt, nullptr,
      makeReportDonutChart({{QStringLiteral("UPI"), r.upiCollected, QColor(0x7C3AED)},
                            {QStringLiteral("Cash"), r.cashCollected, QColor(0x3B82F6)},
                            {QStringLiteral("Bank"), r.bankTransferCollected, QColor(0x10B981)}},
                           CurrencyUtils::formatCompact(r.totalCollected), QStringLiteral("Collected"),
                           CurrencyUtils::formatFull(r.totalCollected),
                           QStringLiteral("No payment breakdown data available."), 170));
  auto* trend = new ReportChartCard(
      QStringLiteral("Collections Trend"), QStringLiteral("Auto grouped by the selected date range"), nullptr,
      makeReportTrendLineChart(r.collectionTrend, QColor(0x3B82F6), 190,
                               QStringLiteral("No collection trend data available for this range."), false));
  // Above 900 pixels the two cards share the row 4 to 6, which gives the trend more room than the
  // ring.
  col->addWidget(reportPair(breakdown, trend, w > 900, 20, 4, 6));

  // Performance.
  auto* info = new IconLabel(ReportIcons::info, 18, QColor(0xBDBDBD));
  auto* performance = new ReportCard(QStringLiteral("paymentPerformanceCard"),
                                     QStringLiteral("Payment Method Performance"), info);
  auto* rows = new QWidget;
  auto* rc = new QVBoxLayout(rows);
  rc->setContentsMargins(0, 0, 0, 0);
  rc->setSpacing(10);
  struct Mode {
    const char* label;
    double amount;
    QRgb color;
    QRgb background;
    char16_t icon;
  };
  // Each colour repeats the one its mode has in the donut above, so a change belongs in both
  // places.
  const Mode modes[] = {{"UPI", r.upiCollected, 0x7C3AED, 0xF5F3FF, ReportIcons::bolt},
                        {"Cash", r.cashCollected, 0x3B82F6, 0xEFF6FF, ReportIcons::payments},
                        {"Bank Transfer", r.bankTransferCollected, 0x10B981, 0xECFDF5, ReportIcons::bank}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Mode& m = modes[i];
    if (i > 0) rc->addWidget(reportDivider());
    // A percentage, kept at 0 when nothing was collected to avoid dividing by zero. With 125 of
    // 1000 it is 12.5, which the text shows as it is and the bar receives as 0.125.
    const double share = r.totalCollected > 0 ? m.amount / r.totalCollected * 100 : 0;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("paymentPerformanceRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(reportIconTile(m.icon, QColor(m.color), QColor(m.background), 36, 18, 10));
    h->addWidget(reportLabel(QString::fromUtf8(m.label), 13, 600, t.textPrimary), 1);
    auto* bar = new ReportProgressBar(share / 100, QColor(m.color), 6);
    // Bar, share and amount have fixed widths so that they line up from row to row; the label
    // takes the remaining space.
    bar->setFixedWidth(180);
    h->addWidget(bar);
    QLabel* shareText =
        reportPlainLabel(formatFixedDecimal(share, 1) + QStringLiteral("%"), 12, 600, t.textSecondary, false);
    shareText->setObjectName(QStringLiteral("paymentPerformanceShare"));
    shareText->setFixedWidth(52);
    shareText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(shareText);
    auto* amount = new ReportFittedAmountText(CurrencyUtils::formatCompact(m.amount), 13, 800, t.textPrimary,
                                              Qt::AlignRight, CurrencyUtils::formatFull(m.amount));
    amount->setFixedWidth(104);
    h->addWidget(amount);
    h->addWidget(new IconLabel(ReportIcons::chevronRight, 18, t.textSecondary));
    rc->addWidget(row);
  }
  performance->body()->addWidget(reportSideScroll(rows, 560, bodyWidth() - 40));
  col->addWidget(performance);

  // Recent payments.
  const bool wide = w >= 600;
  auto* exportButton = new QPushButton(materialIcon(ReportIcons::download, wide ? 18 : 16, Qt::white),
                                       uiText(wide ? "Export Report" : "Export"));
  exportButton->setObjectName(QStringLiteral("paymentExportButton"));
  exportButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #0D47A1; border: none; "
                                             "border-radius: 8px; padding: %1; font-weight: 700; }")
                                  .arg(wide ? QStringLiteral("8px 14px") : QStringLiteral("5px 10px")));
  QPointer<PaymentReportScreen> self(this);
  // The screen is the context object, so the connection ends with it, and the QPointer would read
  // null after its destruction.
  connect(exportButton, &QPushButton::clicked, this, [self] {
    if (self) self->exportReport();
  });
  auto* recent = new ReportCard(QStringLiteral("paymentRecentCard"), QStringLiteral("Recent Payments"), exportButton);
  auto* chips = new QWidget;
  auto* ch = new QHBoxLayout(chips);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->setSpacing(8);
  // These names are keys as well as captions: they are compared with paymentFilter_, passed to the
  // list's filter and used in the object names. Only the caption goes through uiText, so the key
  // stays the same whatever text is shown.
  for (const char* name : {"All", "Cash", "UPI", "Bank", "Pending"}) {
    const QString filter = QString::fromUtf8(name);
    const bool chosen = filter == paymentFilter_;
    auto* chip = new QPushButton(uiText(filter));
    chip->setObjectName(QStringLiteral("paymentFilter_") + filter);
    chip->setProperty("selected", chosen);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: #0D47A1; color: white; font-weight: 700; "
                                                "border: 1px solid #0D47A1; border-radius: 15px; padding: 5px 14px; }")
                               : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                                "border-radius: 15px; padding: 5px 14px; }")
                                     .arg(t.surface.name(), t.textSecondary.name(), t.border.name()));
    // The filter is captured by value because the loop variable is gone long before a click.
    connect(chip, &QPushButton::clicked, this, [self, filter] {
      if (self) self->setPaymentFilter(filter);
    });
    ch->addWidget(chip);
  }
  ch->addStretch(1);
  recent->body()->addWidget(chips);
  // Built before it is known whether any bill passes, since the constructor does the filtering and
  // billCount() gives the answer.
  auto* list = new PaymentRecentRows(r.bills, paymentFilter_, recent);
  const int shown = list->billCount();
  if (shown > 0) {
    recent->body()->addWidget(list);
  } else {
    // The list is already a child of the card, so leaving it out of the layout would not be
    // enough: it would stay there as a stray widget. Its count was read beforehand and it is not
    // used after this.
    delete list;
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("paymentEmpty"));
    auto* ec = new QVBoxLayout(empty);
    ec->setContentsMargins(0, 16, 0, 16);
    ec->addWidget(new IconLabel(ReportIcons::payments, 40, QColor(0xE0E0E0)), 0, Qt::AlignHCenter);
    QLabel* text = reportLabel(QStringLiteral("No payments found."), 13, 500, QColor(0x9E9E9E));
    text->setAlignment(Qt::AlignCenter);
    ec->addWidget(text);
    recent->body()->addWidget(empty);
  }
  col->addWidget(recent);
  // Spare height goes below the last card, so the cards keep their natural size.
  col->addStretch(1);
  return body;
}

}  // namespace zk
