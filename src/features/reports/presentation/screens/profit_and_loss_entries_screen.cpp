/*
 * Shows the profit entries of one range a page at a time, below a bar with the range and entry
 * count and three totals. The constructor fixes the range and calls start(), after which the frame
 * loads the report and asks buildBody() for the widgets. buildBody() cuts the current page out of
 * the loaded entries, so turning a page needs no new load: the footer buttons call
 * setCurrentPage(), which stores the number and has the whole body built again. The range bar,
 * totals and footer therefore come from the same report as the rows.
 */
#include "features/reports/presentation/screens/profit_and_loss_entries_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/screens/report_screen_parts.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "platform/routing/router.h"

namespace zk {

namespace pnl_entries_detail {

// The card is returned without a parent; the layout it is added to in buildBody() takes it over.
// The accent colours the title and the border, while the amount keeps the theme's text colour.
QWidget* peMiniStat(const char* label, double amount, QRgb accent, QRgb background) {
  const AppThemeExtension t = appThemeTokens();
  // The light tints hold dark text; on the dark theme the card takes the accent faintly over the
  // card colour instead, so the amount in the theme's text colour stays readable.
  const QColor fill = appColorScheme().isDark() ? lerpColor(t.surface, QColor(accent), 0.14) : QColor(background);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("pnlEntriesMiniStat"));
  // The object name in the selector keeps the fill and border on the card; a bare rule would be
  // inherited by the labels inside it. The border is written as HexArgb because the plain name()
  // form drops the alpha, which would turn the faint line into a solid one.
  card->setStyleSheet(QStringLiteral("#pnlEntriesMiniStat { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(fill.name(), withOpacity(QColor(accent), 0.1).name(QColor::HexArgb)));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(14, 10, 14, 10);
  v->setSpacing(4);
  v->addWidget(reportLabel(QString::fromUtf8(label), 12, 700, QColor(accent)));
  auto* value = new ReportFittedAmountText(CurrencyUtils::formatStatsAmount(amount), 18, 900, t.textPrimary,
                                           Qt::AlignLeft, CurrencyUtils::formatFull(amount));
  value->setObjectName(QStringLiteral("pnlEntriesMiniStatAmount"));
  v->addWidget(value);
  return card;
}

// Makes one arrow of the footer. The caller decides whether there is a page to go to, and a
// disabled button emits no click, so onTap needs no range check of its own.
QToolButton* pePageButton(bool enabled, char16_t icon, std::function<void()> onTap, const QString& name) {
  const AppThemeExtension t = appThemeTokens();
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setFixedSize(30, 30);
  b->setIconSize(QSize(18, 18));
  b->setEnabled(enabled);
  // Each state gets its own chevron: the toolkit's greying of a disabled icon took the
  // outline-coloured chevron to the fill's colour and left a blank button. A disabled button
  // stands on the card colour with its chevron half-way to the muted text colour: dimmer than an
  // enabled one, yet there in either theme.
  const QColor off = lerpColor(t.surface, t.textSecondary, 0.5);
  QIcon chevron;
  // One pixmap for plain and one for double pixel density, in both states, so Qt can pick a sharp
  // chevron on either kind of display.
  for (const qreal ratio : {1.0, 2.0}) {
    chevron.addPixmap(materialIconPixmap(icon, 18, t.textSecondary, ratio), QIcon::Normal);
    chevron.addPixmap(materialIconPixmap(icon, 18, off, ratio), QIcon::Disabled);
  }
  b->setIcon(chevron);
  b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                  "QToolButton:disabled { background: %3; }")
                       .arg(t.divider.name(), t.border.name(), t.surface.name()));
  // The button is also the context of the connection, so the copy of onTap goes away with the
  // button.
  QObject::connect(b, &QToolButton::clicked, b, [onTap] { onTap(); });
  return b;
}

}  // namespace pnl_entries_detail

using namespace pnl_entries_detail;

// start() stands here and not in a base constructor because it calls virtual functions: during a
// base constructor the overrides of this class, such as buildSetupPage() and followsSyncStatus(),
// would not be reached yet.
ProfitAndLossEntriesScreen::ProfitAndLossEntriesScreen(ProviderContainer& container, ReportRangeOption rangeOption,
                                                       std::optional<ReportDateRange> customRange, QWidget* parent)
    : ReportScreen<ProfitAndLossReport>(container, profitAndLossReportProvider,
                                        QStringLiteral("ProfitAndLossEntriesScreen"),
                                        QStringLiteral("/reports/profit-loss"), QStringLiteral("profitAndLoss"),
                                        parent) {
  rangeOption_ = rangeOption;
  // A range that comes along with a preset option is dropped, the same rule handleRangeSelection()
  // keeps in the frame.
  customRange_ = rangeOption == ReportRangeOption::custom ? customRange : std::nullopt;
  // Must follow the two assignments above, since start() builds the report filter from them.
  start();
}

// The number is stored as given; buildBody() hands it to entriesPage() and works with the page
// that comes back. While the loading or error page is up there is no report to draw, so the number
// just waits for the next body.
void ProfitAndLossEntriesScreen::setCurrentPage(int page) {
  currentPage_ = page;
  if (pageName() == QLatin1String("data")) rebuildBody();
}

// A custom range is read back from filter_ rather than customRange_, so the label names the days
// that were asked for in local time. Single-digit days have no leading zero: the third of a month
// reads 3, not 03.
QString ProfitAndLossEntriesScreen::rangeLabel() const {
  if (rangeOption_ != ReportRangeOption::custom) return _optionRangeLabel(rangeOption_, filter_);
  const ReportDateRange range = reportFilterToLocalRange(filter_);
  return DateTimeUtils::format(range.start, QStringLiteral("d MMM yyyy")) + QStringLiteral(" - ") +
         DateTimeUtils::format(range.end, QStringLiteral("d MMM yyyy"));
}

// start() shows this when no business is active. No report is subscribed to in that case, so the
// page offers no retry.
QWidget* ProfitAndLossEntriesScreen::buildSetupPage() {
  QLabel* text = reportLabel(QStringLiteral("Active business context is required."), 14, 500,
                             appThemeTokens().textSecondary, true);
  text->setAlignment(Qt::AlignCenter);
  return text;
}

// Replaces the frame's plain error view, because the title and the way back would otherwise be
// missing when there is no body. Retry goes straight to reload() and not through refresh(), which
// does nothing while offline; this screen does not follow the sync status.
QWidget* ProfitAndLossEntriesScreen::buildErrorPage(std::exception_ptr error) {
  const AppThemeExtension t = appThemeTokens();
  // The owner reads the handler's message, never the exception's raw text.
  const QString message = ErrorHandler::handle(error).message;
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QWidget;
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(12, 8, 12, 8);
  auto* back = new QToolButton;
  back->setObjectName(QStringLiteral("pnlEntriesBack"));
  back->setAutoRaise(true);
  back->setIcon(materialIcon(MaterialIcons::arrowBack, 22, t.textPrimary));
  // The error view holds the retry callback without any tie to this screen, so the guard is what
  // tells it whether the screen still exists.
  QPointer<ProfitAndLossEntriesScreen> self(this);
  connect(back, &QToolButton::clicked, this, [self] {
    // Replaces the current route instead of pushing another on top of it. Without a router the tap
    // does nothing.
    if (self)
      if (auto* router = routing::Router::of(self)) router->replace(QStringLiteral("/reports/profit-loss"));
  });
  h->addWidget(back);
  h->addWidget(reportLabel(QStringLiteral("Profit & Loss Entries"), 18, 700, t.textPrimary), 1);
  v->addWidget(bar);
  v->addWidget(new AppErrorView(message, [self] {
                 if (self) self->reload();
               }),
               1);
  return page;
}

// Dereferences report() unchecked, so it may run only when a report is there; setCurrentPage()
// keeps to that by testing for the data page first. Each call makes a new tree of widgets, and
// nothing from the previous body is reused.
QWidget* ProfitAndLossEntriesScreen::buildBody() {
  const ProfitAndLossReport& r = *report();
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col, 16);
  QLabel* title = reportLabel(QStringLiteral("Profit & Loss Entries"), 24, 900, t.textPrimary);
  title->setObjectName(QStringLiteral("reportTitle"));
  col->addWidget(title);

  auto* rangeBar = new QFrame;
  styleReportCard(rangeBar, QStringLiteral("pnlEntriesRangeBar"), 12, t.border, 1, false);
  auto* rb = new QHBoxLayout(rangeBar);
  rb->setContentsMargins(14, 10, 14, 10);
  rb->addWidget(new IconLabel(ReportIcons::calendar, 18, t.textSecondary));
  QLabel* label = reportPlainLabel(rangeLabel(), 13, 700, t.textSecondary);
  label->setObjectName(QStringLiteral("pnlEntriesRangeLabel"));
  rb->addWidget(label, 1);
  // Counts the entries of the whole range, not those of the page. It is an int because the paging
  // and the row loop below work with int indexes.
  const int total = static_cast<int>(r.recentEntries.size());
  QLabel* count = reportPlainLabel(CurrencyUtils::formatStatsCount(total) + uiText(" Invoices"), 12, 700,
                                   QColor(0x2563EB), false);
  count->setObjectName(QStringLiteral("pnlEntriesCount"));
  count->setStyleSheet(QStringLiteral("background: #EFF6FF; color: #2563EB; border-radius: 10px; padding: 3px 10px;"));
  rb->addWidget(count);
  col->addWidget(rangeBar);

  auto* stats = new QHBoxLayout;
  stats->setSpacing(12);
  // The colours are plain RGB numbers without an alpha byte; QColor built from a QRgb ignores
  // alpha and is opaque. The equal stretch of 1 gives the three cards the same share of the row.
  stats->addWidget(peMiniStat("Revenue", r.totalRevenue, 0x2563EB, 0xEFF6FF), 1);
  stats->addWidget(peMiniStat("Expense", r.totalExpenses, 0xEA580C, 0xFFF7ED), 1);
  stats->addWidget(peMiniStat("Profit", r.grossProfit, 0x16A34A, 0xF0FDF4), 1);
  col->addLayout(stats);

  auto* tableCard = new QFrame;
  styleReportCard(tableCard, QStringLiteral("pnlEntriesTableCard"), 16, t.divider, 1);
  auto* tc = new QVBoxLayout(tableCard);
  tc->setContentsMargins(16, 14, 16, 14);
  // page.page counts from zero while the footer counts from one. With three pages and page.page at
  // 2 the text reads "Page 3 of 3", Previous is enabled and leads to 1, and Next is disabled
  // because 2 < 2 is false.
  const EntriesPage page = entriesPage(total, currentPage_);
  // An empty range gets the message alone: no header row, no footer and no page buttons.
  if (total == 0) {
    tc->addWidget(reportCentredText(QStringLiteral("No entries found for this period."), 120));
  } else {
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("pnlEntriesTable"));
    auto* tv = new QVBoxLayout(table);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(8);
    // The six widths add up to 515, and the five gaps of 8 bring a row to 555, which fits the 560
    // given to reportSideScroll() below. A wider column needs that number raised as well.
    const int widths[] = {110, 80, 80, 80, 85, 80};
    const char* heads[] = {"Invoice No", "Date", "Revenue", "Expense", "Net Profit", "Status"};
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    for (int c = 0; c < 6; ++c) {
      QLabel* head = reportLabel(QString::fromUtf8(heads[c]), 11, 700, t.textSecondary);
      // Fixed widths keep the header above its columns; spare room goes to the stretch at the end,
      // here as in the rows.
      head->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      head->setFixedWidth(widths[c]);
      header->addWidget(head);
    }
    header->addStretch(1);
    tv->addLayout(header);
    auto* thick = reportDivider();
    thick->setFixedHeight(2);
    tv->addWidget(thick);
    // operator[] does not check its index, so the loop depends on entriesPage() having been given
    // the size of this same list.
    for (int i = page.firstIndex; i < page.firstIndex + page.rowCount; ++i) {
      const RecentProfitEntry& e = r.recentEntries[static_cast<std::size_t>(i)];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("pnlEntriesRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(8);
      // Uses the header's widths for the cells, whatever size the content would like, so long
      // invoice numbers cannot shift a column.
      auto fixed = [](QWidget* w, int width) {
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        w->setFixedWidth(width);
        return w;
      };
      h->addWidget(fixed(reportPlainLabel(e.invoiceNumber, 12, 700, t.textPrimary), widths[0]));
      h->addWidget(fixed(reportPlainLabel(DateTimeUtils::formatLocal(e.date.toQDateTime(), QStringLiteral("d MMM")), 12, 500, t.textSecondary),
                         widths[1]));
      h->addWidget(fixed(new ReportFittedAmountText(CurrencyUtils::formatCompact(e.revenue), 12, 500, t.textSecondary,
                                                    Qt::AlignLeft, CurrencyUtils::formatFull(e.revenue)),
                         widths[2]));
      h->addWidget(fixed(new ReportFittedAmountText(CurrencyUtils::formatCompact(e.cost), 12, 500, t.textSecondary,
                                                    Qt::AlignLeft, CurrencyUtils::formatFull(e.cost)),
                         widths[3]));
      // Zero counts as a profit: 0 is green, and the first amount below it is red.
      auto* profit = new ReportFittedAmountText(CurrencyUtils::formatCompact(e.profit), 12, 800,
                                                e.profit >= 0 ? QColor(0x16A34A) : QColor(0xEF4444), Qt::AlignLeft,
                                                CurrencyUtils::formatFull(e.profit));
      profit->setObjectName(QStringLiteral("pnlEntriesProfit"));
      h->addWidget(fixed(profit, widths[4]));
      // The pill knows two states, so every status that isPaidStatus() does not accept is shown as
      // pending.
      const bool paid = isPaidStatus(e.paymentStatus);
      QLabel* pill = reportPill(paid ? ReportChip{QStringLiteral("Paid"), QColor(0x16A34A), QColor(0xDCFCE7)}
                                     : ReportChip{QStringLiteral("Pending"), QColor(0xD97706), QColor(0xFEF3C7)},
                                10, 6);
      pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      h->addWidget(fixed(pill, widths[5]));
      h->addStretch(1);
      tv->addWidget(row);
      tv->addWidget(reportDivider());
    }
    // The 32 is the card's left and right margin of 16 each. A screen 900 wide has a body of 852
    // and leaves 820 for the table; one 400 wide leaves 320, less than the table needs.
    tc->addWidget(reportSideScroll(table, 560, bodyWidth() - 32));

    auto* footer = new QHBoxLayout;
    QLabel* showing = reportPlainLabel(uiText("Showing ") + QString::number(page.from) + uiText(" to ") +
                                           QString::number(page.to) + uiText(" of ") + QString::number(page.total) +
                                           uiText(" entries"),
                                       12, 500, t.textSecondary);
    showing->setObjectName(QStringLiteral("pnlEntriesShowing"));
    footer->addWidget(showing, 1);
    QPointer<ProfitAndLossEntriesScreen> self(this);
    // The buttons step from the page that is on display, as entriesPage() returned it, and not
    // from currentPage_.
    const int shownPage = page.page;
    footer->addWidget(pePageButton(page.page > 0, ReportIcons::chevronLeft,
                                 [self, shownPage] {
                                   // This call replaces the body that holds the clicked button.
                                   // That works because setPage() in the frame deletes the old
                                   // page with deleteLater(), after the click has been handled.
                                   if (self) self->setCurrentPage(shownPage - 1);
                                 },
                                 QStringLiteral("pnlEntriesPrevious")));
    QLabel* pageText = reportPlainLabel(uiText("Page ") + QString::number(page.page + 1) + uiText(" of ") +
                                            QString::number(page.pages),
                                        12, 700, t.textSecondary, false);
    pageText->setObjectName(QStringLiteral("pnlEntriesPage"));
    footer->addWidget(pageText);
    footer->addWidget(pePageButton(page.page < page.pages - 1, ReportIcons::chevronRight,
                                 [self, shownPage] {
                                   if (self) self->setCurrentPage(shownPage + 1);
                                 },
                                 QStringLiteral("pnlEntriesNext")));
    tc->addLayout(footer);
  }
  col->addWidget(tableCard);
  // Takes up the height left over in a tall window, so the cards stay at the top at their own
  // height.
  col->addStretch(1);
  return body;
}

}  // namespace zk
