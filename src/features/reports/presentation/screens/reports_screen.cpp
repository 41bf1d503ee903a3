/*
 * Shows the reports home, with its metrics, shortcuts, trend chart, rankings and PDF export. A
 * range choice travels in a loop: the header's selector writes two providers, their listeners call
 * handleRangeSelection, and the frame then subscribes for the new filter and asks for pages
 * through the build methods. The chart group travels the same way but only rebuilds the body.
 * Pages are built afresh each time, so choices live in the providers and the members copied from
 * them, not in the widgets. The export works on its own copy of the report and can outlast the
 * screen.
 */
#include "features/reports/presentation/screens/reports_screen.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "shared/models/money_rounding.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/screens/report_screen_parts.h"
#include "features/reports/presentation/widgets/report_charts.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "features/reports/presentation/widgets/report_date_range_selector.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace reports_home_detail {

// A frame that acts like a button and can hold any child layout. It needs no Q_OBJECT, as the tap
// is a plain callback and not a signal.
class rhTapFrame : public QFrame {
 public:
  explicit rhTapFrame(std::function<void()> onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QFrame::mouseReleaseEvent(e);
    // Only a release inside the frame counts, so pressing and then dragging off the tile cancels
    // the tap. An empty callback is allowed and does nothing.
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QFrame* rhHomeCard(const QString& name, int radius = 16) {
  auto* card = new QFrame;
  styleReportCard(card, name, radius, appThemeTokens().border, 1.5, false);
  return card;
}

// The title takes all the spare width, which pushes trailing to the right edge. trailing may be
// null; otherwise the returned row takes ownership of it.
QWidget* rhCardHeader(const QString& englishTitle, QWidget* trailing) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(reportLabel(englishTitle, 16, 700, appThemeTokens().textPrimary), 1);
  if (trailing) h->addWidget(trailing);
  return row;
}

// Takes the English text and translates it here, so callers must not pass text that has already
// been through uiText.
QPushButton* rhTextButton(const QString& english, const QString& name) {
  auto* b = new QPushButton(uiText(english));
  b->setObjectName(name);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; font-weight: 700; border: none; }"));
  return b;
}

// The fixed 96 gives the amounts of the product and customer lists one common column. The short
// form is shown and the exact amount is handed over as the full text.
QWidget* rhAmountColumn(double amount) {
  auto* text = new ReportFittedAmountText(CurrencyUtils::formatStatsAmount(amount), 13, 800,
                                          appThemeTokens().textPrimary, Qt::AlignRight, CurrencyUtils::formatFull(amount));
  text->setFixedWidth(96);
  return text;
}

}  // namespace reports_home_detail

using namespace reports_home_detail;

// Copies the shared choices into members first, then listens, then starts. The order matters: the
// pages built from start() onwards read rangeOption_, storedRange_ and chartGroup_, and start()
// reaches this class's overrides only from within its own constructor or later.
ReportsScreen::ReportsScreen(ProviderContainer& container, QWidget* parent)
    : ReportScreen<ViewReportsOverviewData>(container, viewReportsOverviewProvider, QStringLiteral("ReportsScreen"),
                                            QStringLiteral("/dashboard"), QStringLiteral("overview"), parent) {
  rangeOption_ = container_.read(selectedReportRangeOptionProvider)->state();
  storedRange_ = container_.read(selectedDateRangeProvider)->state();
  chartGroup_ = container_.read(chartGroupOptionProvider)->state();
  // Set even when the stored option is a preset, so the first build already has the dates that
  // belong to the option.
  customRange_ = storedRange_;
  QPointer<ReportsScreen> self(this);
  // Serves both range providers. Each call reads the two values afresh and does nothing when they
  // match what the screen already holds, so if the first call has seen both new values, the second
  // one causes no further rebuild.
  auto follow = [self] {
    if (!self) return;
    const ReportRangeOption option = self->container_.read(selectedReportRangeOptionProvider)->state();
    const ReportDateRange range = self->container_.read(selectedDateRangeProvider)->state();
    if (option == self->rangeOption_ && range == self->storedRange_) return;
    // Must come before handleRangeSelection, which rebuilds: the header and the comparison text
    // are drawn from storedRange_ and would otherwise show the previous dates. rangeOption_ is
    // left to that call, which stores it.
    self->storedRange_ = range;
    self->handleRangeSelection({option, range});
  };
  container_.listen(selectedReportRangeOptionProvider, this, [follow](const ReportRangeOption&) { follow(); });
  container_.listen(selectedDateRangeProvider, this, [follow](const ReportDateRange&) { follow(); });
  container_.listen(chartGroupOptionProvider, this, [self](const QString& group) {
    if (!self || group == self->chartGroup_) return;
    self->chartGroup_ = group;
    // buildBody dereferences the report, which exists only on the data page. On any other page
    // storing the group is enough, since the next body built reads chartGroup_.
    if (self->pageName() == QLatin1String("data")) self->rebuildBody();
  });
  start();
}

// Combines the two breakpoints with an 80-point step, because tile sizes are computed in fixed
// pixels and must be worked out again as the width grows. The breakpoint bits add up to at most 3
// and the step counts in fours, so they cannot collide: 899 gives 0 + 1 + 44 = 45 and 900 gives 2
// + 1 + 44 = 47, though both lie in step 11.
int ReportsScreen::layoutKey(int width) const { return (width >= 900 ? 2 : 0) + (width >= 600 ? 1 : 0) + width / 80 * 4; }

// Writes only the provider. The listener from the constructor then updates chartGroup_ and the
// body, so a change made here and one made elsewhere take the same path.
void ReportsScreen::setChartGroup(const QString& group) {
  container_.read(chartGroupOptionProvider)->setState(group);
}

QWidget* ReportsScreen::buildSetupPage() {
  return new AppErrorView(uiText("Business setup is required before viewing reports."));
}

// Built anew for the loading, error and data pages alike, so the range can still be changed while
// a report loads or after it has failed.
QWidget* ReportsScreen::header() {
  const AppThemeExtension t = appThemeTokens();
  const bool narrow = width() < 600;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("reportsHomeHeader"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  auto* row = new QHBoxLayout;
  QLabel* title = reportLabel(QStringLiteral("Reports"), 28, 900, t.textPrimary);
  title->setObjectName(QStringLiteral("reportTitle"));
  row->addWidget(title, 1);
  QPointer<ReportsScreen> self(this);
  // The selector is a snapshot of the current choice and offline state. Its callback does not
  // touch the screen's members; it writes the providers and leaves the update to their listeners.
  auto* selector = new ReportDateRangeSelector(rangeOption_, storedRange_, offline_, narrow,
                                               [self](ReportRangeSelection selection) {
                                                 if (!self) return;
                                                 ProviderContainer& c = self->container_;
                                                 c.read(selectedReportRangeOptionProvider)->setState(selection.option);
                                                 // Turns the option into actual dates before storing
                                                 // them, so storedRange_ holds a usable pair of dates
                                                 // for presets as well as for a custom range.
                                                 c.read(selectedDateRangeProvider)
                                                     ->setState(reportDateRangeForOption(selection.option, selection.range));
                                               });
  selector->setFixedWidth(narrow ? 160 : 260);
  row->addWidget(selector);
  v->addLayout(row);
  v->addWidget(reportLabel(QStringLiteral("Track your business performance and insights"), 13, 500, t.textSecondary));
  return box;
}

// The scroll area becomes the owner of the body, and widgetResizable lets the body follow the
// width of the window instead of staying at its size hint.
QWidget* ReportsScreen::buildLoadingPage() {
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col, 24);
  col->addWidget(header());
  col->addWidget(new ReportLoadingShimmer(true));
  col->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(body);
  return scroll;
}

QWidget* ReportsScreen::buildErrorPage(std::exception_ptr error) {
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col, 24);
  col->addWidget(header());
  const Failure failure = ErrorHandler::handle(error);
  // Stays empty when offline, because refresh() does nothing then and a retry action would have no
  // effect.
  std::function<void()> retry;
  if (!offline_) {
    QPointer<ReportsScreen> self(this);
    retry = [self] {
      if (self) self->refresh();
    };
  }
  auto* view = new AppErrorView(failure.message, retry);
  view->setObjectName(QStringLiteral("reportErrorView"));
  view->setFixedHeight(400);
  col->addWidget(view);
  col->addStretch(1);
  return body;
}

// Starts the export and returns at once. Without a report there is nothing to export and the call
// is silently dropped.
void ReportsScreen::exportOverview() {
  const ViewReportsOverviewData* shown = report();
  if (!shown) return;
  // Copied because the report belongs to the screen and is reset when the filter changes or a load
  // fails, which can happen while the PDF is being written.
  ViewReportsOverviewData copy = *shown;
  auto service = container_.read(reportExportServiceProvider);
  QPointer<ReportsScreen> self(this);
  ProviderContainer* container = &container_;
  // The home's own messages: a fixed failure text, the file name on success.
  auto flow = [](QPointer<ReportsScreen> self, ProviderContainer* container, std::shared_ptr<ReportExportService> service,
                 ViewReportsOverviewData overview) -> QCoro::Task<> {
    std::shared_ptr<ReportExportProgressDialogHandle> dialog = co_await ReportExportProgressDialog::show(self);
    QString path;
    bool failed = false;
    try {
      std::optional<BusinessProfile> profile;
      // The profile is optional for the export. If reading it throws, or it has no value yet,
      // profile stays empty and the PDF is still made; only a failure of the export itself reaches
      // the outer catch.
      try {
        const auto state = container->read(navigationBusinessProfileProvider)->state();
        if (const auto* value = state.valueOrNull(); value && *value) profile = *value;
      } catch (...) {
      }
      QCoro::Task<QString> running = service->exportOverviewPdf(overview, profile);
      path = co_await running;
      dialog->close();
    } catch (...) {
      failed = true;
    }
    // Reached after a failure as well, so an export that throws does not leave the progress dialog
    // standing over the app.
    dialog->close();
    // The screen may have been destroyed during the awaits. The file has been written by then if
    // the export succeeded, but there is no widget left to show a message on, so the flow ends
    // quietly.
    if (!self) co_return;
    if (failed) {
      showSnackBar(self, uiText("Could not save report. Please try again."), QColor(0xE53935));
      co_return;
    }
    QPointer<QWidget> context(self.data());
    // The message shows just the last part of the path, such as "report.pdf" for
    // "/docs/report.pdf", while the Open action keeps the full path. The action can be pressed
    // much later, so it checks its own guarded pointer instead of relying on the test above.
    showReportSavedNotice(self, uiText("Report saved to ") + QFileInfo(path).fileName(),
                          SnackBarAction{uiText("Open"), [container, context, path] {
                                           if (context) openSavedReport(*container, context, path, true);
                                         }});
  };
  fireAndForget(flow(self, container, service, copy), QStringLiteral("Overview report export"));
}

// Needs a loaded report, as it dereferences report() without a check; the frame asks for a body
// only once data has arrived. Two widths are in play: w, the whole screen, chooses the
// breakpoints, and inner, the laid-out width, sizes the tiles.
QWidget* ReportsScreen::buildBody() {
  const ViewReportsOverviewData& o = *report();
  const int w = width();
  const int inner = bodyWidth();
  std::shared_ptr<NetworkImageCache> images;
  // Product pictures are a nicety: if the image cache cannot be had, images stays null, is passed
  // on as such, and the rest of the page is still built.
  try {
    images = container_.read(networkImageCacheProvider);
  } catch (...) {
  }
  QVBoxLayout* col = nullptr;
  QWidget* body = reportBodyColumn(col, 24);
  col->addWidget(header());

  if (offline_) col->addWidget(offlineBanner());
  const QString comparison = getComparisonPeriodText(storedRange_);
  col->addWidget(metricCards(o, comparison, w, inner));
  col->addWidget(reportLabel(QStringLiteral("Quick Reports"), 18, 800, appThemeTokens().textPrimary));
  col->addWidget(quickReports(w, inner));
  col->addWidget(salesOverview(o, comparison, inner));
  QWidget* sellers = bestSellers(o, images);
  QWidget* customers = topCustomers(o);
  col->addWidget(reportPair(sellers, customers, w >= 900, 20));
  col->addWidget(generateReportBanner(o, w));
  col->addStretch(1);
  return body;
}

// Added by buildBody only while offline_ is set. The style is tied to the object name, so the
// border is not drawn around the icon and label as well.
QWidget* ReportsScreen::offlineBanner() {
  auto* banner = new QFrame;
  banner->setObjectName(QStringLiteral("reportsOfflineBanner"));
  banner->setStyleSheet(QStringLiteral("#reportsOfflineBanner { background: #FFF3E0; border: 1px solid #FFCC80; "
                                       "border-radius: 12px; }"));
  auto* h = new QHBoxLayout(banner);
  h->setContentsMargins(14, 10, 14, 10);
  h->addWidget(new IconLabel(ReportIcons::wifiOff, 18, QColor(0xEF6C00)));
  h->addWidget(reportLabel(QStringLiteral("Offline Mode: showing locally cached report data."), 13, 600,
                           QColor(0xE65100), true),
               1);
  return banner;
}

// The four metrics: a grid from 600 points, else a row that scrolls sideways.
QWidget* ReportsScreen::metricCards(const ViewReportsOverviewData& o, const QString& comparison, int w, int inner) {
  const AppThemeExtension t = appThemeTokens();
  struct Metric {
    const char* title;
    QString value;
    QString full;
    double change;
    char16_t icon;
    QRgb color;
    QRgb background;
  };
  const Metric metrics[] = {
      {"Total Sales", CurrencyUtils::formatStatsAmount(o.totalSales), CurrencyUtils::formatFull(o.totalSales),
       o.salesChange, ReportIcons::shoppingBag, 0x1E88E5, 0xE3F2FD},
      {"Total Revenue", CurrencyUtils::formatStatsAmount(o.totalCollected), CurrencyUtils::formatFull(o.totalCollected),
       o.collectedChange, ReportIcons::rupee, 0x43A047, 0xE8F5E9},
      {"Total Orders", CurrencyUtils::formatStatsCount(o.totalOrders), CurrencyUtils::formatFullCount(o.totalOrders),
       o.ordersChange, ReportIcons::document, 0xFB8C00, 0xFFF3E0},
      {"New Customers", CurrencyUtils::formatStatsCount(o.newCustomers), CurrencyUtils::formatFullCount(o.newCustomers),
       o.newCustomersChange, ReportIcons::people, 0x8E24AA, 0xF3E5F5},
  };
  std::vector<QWidget*> cards;
  // The title is stored in English as a property and translated only for the label, so a card can
  // be found by the same metricTitle in any language.
  for (const Metric& m : metrics) {
    QFrame* card = rhHomeCard(QStringLiteral("reportsMetricCard"), 12);
    card->setProperty("metricTitle", QString::fromUtf8(m.title));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(6);
    // Colours are given as plain 0xRRGGBB; the QColor constructor for such a value ignores the
    // missing alpha and makes the colour opaque.
    v->addWidget(reportLabel(QString::fromUtf8(m.title), 12, 600, t.textSecondary));
    v->addWidget(reportIconTile(m.icon, QColor(m.color), QColor(m.background), 32, 18, 9));
    // Pushes the amount and its change to the bottom, so they line up across cards of the same
    // height.
    v->addStretch(1);
    auto* value = new ReportFittedAmountText(m.value, 20, 900, t.textPrimary, Qt::AlignLeft, m.full);
    value->setObjectName(QStringLiteral("metricValue"));
    v->addWidget(value);
    auto* change = new QHBoxLayout;
    QLabel* changeText = reportPlainLabel(reportArrowChangeText(m.change), 12, 700, reportArrowChangeColor(m.change), false);
    changeText->setObjectName(QStringLiteral("metricChange"));
    change->addWidget(changeText);
    change->addWidget(reportLabel(comparison, 11, 500, t.textSecondary), 1);
    v->addLayout(change);
    cards.push_back(card);
  }
  if (w >= 600) {
    const int columns = w >= 900 ? 4 : 2;
    const double ratio = w >= 900 ? 1.75 : 2.45;
    // Takes the gaps off before dividing, then derives the height from the ratio. With inner 1000
    // and 4 columns the tile is (1000 - 36) / 4 = 241 wide and 241 / 1.75, cut to 137, high.
    const int tile = (inner - 12 * (columns - 1)) / columns;
    return reportGrid(cards, columns, static_cast<int>(tile / ratio), 12);
  } else {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    // About a third of the screen, kept within 120 and 140 so that amounts stay legible: 300 gives
    // 102 and is raised to 120, 360 gives 122, and 500 gives 170 and is lowered to 140.
    const int cardWidth = std::clamp(static_cast<int>(0.34 * w), 120, 140);
    for (QWidget* card : cards) {
      card->setFixedSize(cardWidth, 132);
      h->addWidget(card);
    }
    h->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reportsMetricsRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(row);
    // The cards are 132 high, so 150 leaves 18 for the horizontal scroll bar; the vertical one is
    // off.
    scroll->setFixedHeight(150);
    return scroll;
  }
}

// The shortcuts to the reports, each opening its route.
QWidget* ReportsScreen::quickReports(int w, int inner) {
  const AppThemeExtension t = appThemeTokens();
  QPointer<ReportsScreen> self(this);
  struct Shortcut {
    const char* label;
    char16_t icon;
    QRgb color;
    QRgb background;
    const char* route;
  };
  const Shortcut shortcuts[] = {
      {"Sales Report", ReportIcons::barChart, 0x1E88E5, 0xE3F2FD, "/reports/sales"},
      {"Profit & Loss", ReportIcons::pieChart, 0x43A047, 0xE8F5E9, "/reports/profit-loss"},
      {"GST Report", ReportIcons::filePresent, 0x8E24AA, 0xF3E5F5, "/reports/gst"},
      {"Customer Report", ReportIcons::person, 0xFB8C00, 0xFFF3E0, "/customers"},
      {"Product Report", ReportIcons::inventory, 0x1E88E5, 0xE3F2FD, "/reports/inventory"},
      {"Payment Report", ReportIcons::wallet, 0x43A047, 0xE8F5E9, "/reports/payments"},
  };
  std::vector<QWidget*> tiles;
  // The route is copied into a QString that the tap callback holds by value, since the tile
  // outlives this function. The guarded pointer makes a tap do nothing once the screen is gone.
  for (const Shortcut& s : shortcuts) {
    const QString route = QString::fromUtf8(s.route);
    auto* tile = new rhTapFrame([self, route] {
      if (self) RouteBackSource::pushWithSource(self, route);
    });
    styleReportCard(tile, QStringLiteral("reportsShortcut"), 12, t.border, 1.5, false);
    tile->setProperty("route", route);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(6, 8, 6, 8);
    v->setSpacing(6);
    v->addStretch(1);
    v->addWidget(reportIconTile(s.icon, QColor(s.color), QColor(s.background), 44, 22, 22), 0, Qt::AlignHCenter);
    QLabel* label = reportLabel(QString::fromUtf8(s.label), 12, 600, t.textPrimary, true);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    v->addStretch(1);
    tiles.push_back(tile);
  }
  const int quickColumns = w >= 900 ? 6 : (w >= 600 ? 4 : 3);
  // Tiles are slightly wider than high. With inner 1000 and 6 columns the width is (1000 - 60) / 6
  // = 156 and the height 156 / 1.05, cut to 148.
  const int quickTile = (inner - 12 * (quickColumns - 1)) / quickColumns;
  QWidget* quick = reportGrid(tiles, quickColumns, static_cast<int>(quickTile / 1.05), 12);
  // Renames the box from the general name reportGrid gave it, so this grid can be told apart from
  // the metric grid on the same page.
  quick->setObjectName(QStringLiteral("reportsQuickGrid"));
  return quick;
}

// The sales or revenue of the range with its change and trend chart.
QWidget* ReportsScreen::salesOverview(const ViewReportsOverviewData& o, const QString& comparison, int inner) {
  const AppThemeExtension t = appThemeTokens();
  QPointer<ReportsScreen> self(this);
  // Any group other than "Total Revenue" counts as sales, so an unknown stored value still gives a
  // complete card. The one flag picks the amount, change, series, colour and empty text together,
  // which keeps them from mixing.
  const bool revenue = chartGroup_ == QLatin1String("Total Revenue");
  QFrame* overview = rhHomeCard(QStringLiteral("reportsSalesOverview"));
  auto* ov = new QVBoxLayout(overview);
  ov->setContentsMargins(20, 18, 20, 18);
  ov->setSpacing(12);
  auto* group = new QComboBox;
  group->setObjectName(QStringLiteral("reportsChartGroup"));
  // Each item carries its English key as data beside the translated text. The key is what gets
  // stored and compared with chartGroup_, so the choice survives a change of language.
  group->addItem(uiText("Total Sales"), QStringLiteral("Total Sales"));
  group->addItem(uiText("Total Revenue"), QStringLiteral("Total Revenue"));
  group->setCurrentIndex(revenue ? 1 : 0);
  // activated fires only when the user picks an item, unlike currentIndexChanged, so setting the
  // index while building cannot write the provider and start another rebuild.
  connect(group, &QComboBox::activated, this, [self, group](int index) {
    if (self && index >= 0) self->setChartGroup(group->itemData(index).toString());
  });
  ov->addWidget(rhCardHeader(QStringLiteral("Sales Overview"), group));
  const double amount = revenue ? o.totalCollected : o.totalSales;
  const double change = revenue ? o.collectedChange : o.salesChange;
  const auto& series = revenue ? o.collectionTrend : o.salesTrend;
  auto* amountRow = new QHBoxLayout;
  auto* amountText = new ReportFittedAmountText(CurrencyUtils::formatStatsAmount(amount), 26, 900, t.textPrimary,
                                                Qt::AlignLeft, CurrencyUtils::formatFull(amount));
  amountText->setObjectName(QStringLiteral("reportsOverviewAmount"));
  // Takes off the card's left and right margins of 20 each. From 360 upwards the amount may use at
  // most 62 percent, for example 248 of 400, which leaves room for the change and the comparison;
  // below that it takes a share of the stretch instead.
  const int cardInner = inner - 40;
  if (cardInner >= 360) amountText->setMaximumWidth(static_cast<int>(cardInner * 0.62));
  amountRow->addWidget(amountText, cardInner >= 360 ? 0 : 1);
  amountRow->addWidget(reportPlainLabel(reportArrowChangeText(change), 13, 700, reportArrowChangeColor(change), false));
  amountRow->addWidget(reportLabel(comparison, 12, 500, t.textSecondary), 1);
  ov->addLayout(amountRow);
  // Tells the chart whether some value lies below zero. An empty series leaves it false.
  bool anyNegative = false;
  for (const auto& p : series) anyNegative = anyNegative || p.value < 0;
  ov->addWidget(makeReportTrendLineChart(series, revenue ? QColor(0x059669) : QColor(0x2563EB), 240,
                                         revenue ? QStringLiteral("No revenue data available for this date range.")
                                                 : QStringLiteral("No sales data available for this date range."),
                                         anyNegative));
  return overview;
}

// Lists the products in the order the report gives them and numbers them from 1; nothing is sorted
// here, so the rank is right only if the report is already ordered. An empty list gets a text of
// fixed height in place of the rows.
QWidget* ReportsScreen::bestSellers(const ViewReportsOverviewData& o,
                                    const std::shared_ptr<NetworkImageCache>& images) {
  const AppThemeExtension t = appThemeTokens();
  QPointer<ReportsScreen> self(this);
  QFrame* sellers = rhHomeCard(QStringLiteral("reportsBestSellers"));
  auto* sv = new QVBoxLayout(sellers);
  sv->setContentsMargins(20, 18, 20, 18);
  sv->setSpacing(12);
  QPushButton* productsAll = rhTextButton(QStringLiteral("View All"), QStringLiteral("reportsProductsViewAll"));
  connect(productsAll, &QPushButton::clicked, this, [self] {
    if (self) RouteBackSource::pushWithSource(self, QStringLiteral("/inventory"));
  });
  sv->addWidget(rhCardHeader(QStringLiteral("Best Selling Products"), productsAll));
  if (o.topProducts.empty()) {
    sv->addWidget(reportCentredText(QStringLiteral("No product sales recorded in this range."), 200));
  } else {
    for (std::size_t i = 0; i < o.topProducts.size(); ++i) {
      const BestSellingProductReport& p = o.topProducts[i];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("reportsBestSellerRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(12);
      QLabel* rank = reportPlainLabel(QString::number(i + 1), 14, 700, QColor(0xBDBDBD), false);
      rank->setFixedWidth(18);
      h->addWidget(rank);
      h->addWidget(reportProductImage(images, p.imageUrl, ReportIcons::basket));
      auto* names = new QVBoxLayout;
      names->setSpacing(1);
      names->addWidget(reportPlainLabel(p.productName, 13, 700, t.textPrimary));
      names->addWidget(reportPlainLabel(QString::number(p.quantitySold) + uiText(" Qty"), 11, 500, t.textSecondary));
      h->addLayout(names, 1);
      h->addWidget(rhAmountColumn(p.revenue));
      sv->addWidget(row);
    }
  }
  // Keeps the rows at the top when the card beside this one is taller.
  sv->addStretch(1);
  return sellers;
}

// Built to match bestSellers, with the same margins and closing stretch, because buildBody sets
// the two side by side from 900 and stacks them below that.
QWidget* ReportsScreen::topCustomers(const ViewReportsOverviewData& o) {
  const AppThemeExtension t = appThemeTokens();
  QPointer<ReportsScreen> self(this);
  QFrame* customers = rhHomeCard(QStringLiteral("reportsTopCustomers"));
  auto* cv = new QVBoxLayout(customers);
  cv->setContentsMargins(20, 18, 20, 18);
  cv->setSpacing(12);
  QPushButton* customersAll = rhTextButton(QStringLiteral("View All"), QStringLiteral("reportsCustomersViewAll"));
  connect(customersAll, &QPushButton::clicked, this, [self] {
    if (self) RouteBackSource::pushWithSource(self, QStringLiteral("/customers"));
  });
  cv->addWidget(rhCardHeader(QStringLiteral("Top Customers"), customersAll));
  if (o.topCustomers.empty()) {
    cv->addWidget(reportCentredText(QStringLiteral("No customer transactions in this range."), 200));
  } else {
    for (const TopCustomerReport& c : o.topCustomers) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("reportsTopCustomerRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(12);
      QLabel* avatar = reportPlainLabel(c.initials, 13, 700, getCustomerAvatarTextColor(c.initials), false);
      avatar->setFixedSize(40, 40);
      avatar->setAlignment(Qt::AlignCenter);
      // A radius of 20 on a 40 by 40 label draws a circle. Both colours are derived from the
      // initials, so customers with equal initials look alike.
      avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 20px;")
                                .arg(getCustomerAvatarBgColor(c.initials).name(),
                                     getCustomerAvatarTextColor(c.initials).name()));
      h->addWidget(avatar);
      auto* names = new QVBoxLayout;
      names->setSpacing(1);
      // A bill without a customer counts under the report's own name for it, shown in the language.
      const QString name = c.name == QLatin1String("Anonymous") ? uiText("Anonymous") : c.name;
      names->addWidget(reportPlainLabel(name, 13, 700, t.textPrimary));
      auto* changeRow = new QHBoxLayout;
      changeRow->setSpacing(2);
      const QColor color = reportArrowChangeColor(c.changePercent);
      // The sign is shown by the arrow alone, and the number drops it: -12.34 gives a down arrow
      // and "12.3%". Zero counts as a rise and gets the up arrow.
      changeRow->addWidget(new IconLabel(c.changePercent >= 0 ? ReportIcons::arrowUp : ReportIcons::arrowDown, 13, color));
      changeRow->addWidget(reportPlainLabel(formatFixedDecimal(std::fabs(c.changePercent), 1) + QStringLiteral("%"), 11,
                                            600, color, false));
      changeRow->addStretch(1);
      names->addLayout(changeRow);
      h->addLayout(names, 1);
      h->addWidget(rhAmountColumn(c.totalSpend));
      cv->addWidget(row);
    }
  }
  cv->addStretch(1);
  return customers;
}

// The call to export the overview PDF of the range.
QWidget* ReportsScreen::generateReportBanner(const ViewReportsOverviewData& o, int w) {
  const AppThemeExtension t = appThemeTokens();
  QPointer<ReportsScreen> self(this);
  const bool narrow = w < 600;
  QFrame* banner = rhHomeCard(QStringLiteral("reportsGenerateBanner"), 14);
  auto* bv = new QVBoxLayout(banner);
  const int pad = narrow ? 12 : 16;
  bv->setContentsMargins(pad, pad, pad, pad);
  bv->setSpacing(12);
  const QDateTime start = o.startDate.toLocal().toQDateTime();
  // The report's end is exclusive, so one day is taken off to name the last day covered: an end of
  // 1 May at midnight local time is shown as 30 April. Both dates are turned into local time
  // first, as the calendar day could differ otherwise.
  const QDateTime end = o.endDate.toLocal().toQDateTime().addDays(-1);
  const QString rangeText = formatReportDateRange({start.date(), end.date()});
  auto* copy = new QHBoxLayout;
  copy->setSpacing(12);
  copy->addWidget(reportIconTile(ReportIcons::analytics, t.primary, withOpacity(t.primary, 0.1), 40, 20, 20), 0,
                  Qt::AlignTop);
  auto* copyText = new QVBoxLayout;
  copyText->addWidget(reportLabel(QStringLiteral("Generate Detailed PDF Report"), 15, 800, t.textPrimary));
  // The sentence is joined from a translated part and the formatted range, so it goes in as plain
  // text; the whole of it would match no translation. It needs word wrap to fit narrow screens.
  QLabel* sentence = reportPlainLabel(
      uiText("Export a print-ready report covering key business metrics, sales trends, top customers, and top products "
             "for ") +
          rangeText + QStringLiteral("."),
      12, 500, t.textSecondary, false);
  sentence->setWordWrap(true);
  copyText->addWidget(sentence);
  copy->addLayout(copyText, 1);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  // Adds its chip to the chips row directly, so the order of the calls is the order on screen, and
  // the stretch must follow the last call to keep the chips at the left.
  auto chip = [&](char16_t icon, const QString& text) {
    auto* c = new QFrame;
    c->setObjectName(QStringLiteral("reportsStatChip"));
    c->setStyleSheet(QStringLiteral("#reportsStatChip { background: white; border: 1px solid #E2E8F0; border-radius: 14px; }"));
    auto* h = new QHBoxLayout(c);
    h->setContentsMargins(10, 4, 10, 4);
    h->setSpacing(4);
    h->addWidget(new IconLabel(icon, 14, QColor(0x475569)));
    QLabel* l = reportPlainLabel(text, 11, 700, QColor(0x334155), false);
    l->setObjectName(QStringLiteral("reportsStatChipText"));
    h->addWidget(l);
    chips->addWidget(c);
  };
  chip(ReportIcons::pointOfSale, QString::number(o.totalOrders) + uiText(" Invoices"));
  // Counts the entries in the report's top lists, not all the products or customers of the range.
  chip(ReportIcons::inventory, QString::number(o.topProducts.size()) + uiText(" Top Products"));
  chip(ReportIcons::people, QString::number(o.topCustomers.size()) + uiText(" Top Customers"));
  chips->addStretch(1);
  auto* generate = new QPushButton(materialIcon(ReportIcons::pdf, 18, Qt::white), uiText("Generate PDF"));
  generate->setObjectName(QStringLiteral("reportsGeneratePdf"));
  generate->setCursor(Qt::PointingHandCursor);
  generate->setFixedHeight(42);
  generate->setStyleSheet(QStringLiteral("QPushButton { background: #2563EB; color: white; border: none; "
                                         "border-radius: 10px; padding: 0 18px; font-weight: 700; }"));
  connect(generate, &QPushButton::clicked, this, [self] {
    if (self) self->exportOverview();
  });
  // The same three pieces are placed in either branch, so each is added to a layout exactly once.
  // Stacked, the button takes the full width; side by side, the texts take the stretch and the
  // button keeps its natural width.
  if (narrow) {
    bv->addLayout(copy);
    bv->addLayout(chips);
    bv->addWidget(generate);
  } else {
    auto* h = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addLayout(copy);
    left->addLayout(chips);
    h->addLayout(left, 1);
    h->addWidget(generate, 0, Qt::AlignVCenter);
    bv->addLayout(h);
  }
  return banner;
}

}  // namespace zk
