/*
 * Turns a loaded InventoryReport into the scrolling body of the inventory screen and starts its
 * PDF export. buildBody reads the report once and passes it by reference to the card builders, so
 * the cards all describe the same data. Ranking is kept apart in topMovingProducts, which needs no
 * widgets and feeds the top products card. The button made in recentActivity leads back to
 * exportReport, which works on its own copy of the report. Width matters in two places that have
 * to agree: the thresholds in layoutKey and the column choices in buildBody.
 */
#include "features/reports/presentation/screens/inventory_report_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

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
#include "shared/models/money_rounding.h"

namespace zk {

namespace inventory_screen_detail {

// Returns a widget without a parent; the caller has to put it in a layout, which then takes
// ownership.
QWidget* ivMiniLegend(const QString& label, const QColor& color) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("inventoryTrendLegend"));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  auto* bar = new QLabel;
  bar->setFixedSize(12, 3);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(color.name()));
  h->addWidget(bar);
  // Not elided: the name is short and takes the room it needs.
  h->addWidget(reportPlainLabel(uiText(label), 11, 600, appThemeTokens().textSecondary, false));
  return box;
}

// The colours repeat after six, so index 7 gives 7 % 6 = 1, the same green as index 1. The donut
// and its legend both call this with the category's position, which is what keeps their colours
// matched. The QColor constructor ignores the alpha byte of a QRgb, so the six-digit values come
// out opaque.
QColor ivCategoryColor(std::size_t i) {
  static const QRgb cycle[] = {0x2563EB, 0x10B981, 0xF97316, 0x8B5CF6, 0x06B6D4, 0xEF4444};
  return QColor(cycle[i % 6]);
}

}  // namespace inventory_screen_detail

using namespace inventory_screen_detail;

// Adds up units per product in a map while a separate vector remembers the order in which products
// first appear, since the map itself is ordered by id. For sales of A 2, B 5 and A 3 the totals
// are A 5 and B 5, and A stays first because it was seen first. A report without sale movements
// gives an empty list.
std::vector<std::pair<QString, std::int64_t>> topMovingProducts(const InventoryReport& report) {
  std::map<QString, std::int64_t> units;
  std::vector<QString> order;
  for (const StockMovement& m : report.stockMovements) {
    if (m.type != QLatin1String("sale")) continue;
    // This test has to come before the sum on the next line, because operator[] inserts the id and
    // the product would then never enter the order list.
    if (!units.count(m.productId)) order.push_back(m.productId);
    // The sign is dropped, so a sale recorded as -3 and one recorded as 3 both count as three
    // units.
    units[m.productId] += std::abs(m.quantity);
  }
  std::vector<std::pair<QString, std::int64_t>> out;
  for (const QString& id : order) out.emplace_back(id, units[id]);
  // A stable sort keeps products with equal units in order of first appearance, so the list does
  // not shuffle between rebuilds of the same report.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // Shrinks only: without the size test, resize would pad a shorter list with blank entries.
  if (out.size() > 5) out.resize(5);
  return out;
}

InventoryReportScreen::InventoryReportScreen(ProviderContainer& container, QWidget* parent)
    : ReportScreen<InventoryReport>(container, inventoryReportProvider, QStringLiteral("InventoryReportScreen"),
                                    QStringLiteral("/dashboard"), QStringLiteral("inventory"), parent) {
  // A virtual call made from this point reaches this class's buildBody and layoutKey, which it
  // would not do while the base constructor is still running.
  start();
}

// Packs two width tests into one number, so crossing either threshold changes the key: 759 gives
// 0, 760 and 900 give 1, 901 gives 3. The 900 test has to stay the same as the one buildBody uses
// for the metric grid and the paired cards.
int InventoryReportScreen::layoutKey(int width) const { return (width > 900 ? 2 : 0) + (width >= 760 ? 1 : 0); }

// Does nothing until a report is present. The service and the report copy are captured by value,
// so the export does not read the screen's report again once it has been started.
void InventoryReportScreen::exportReport() {
  const InventoryReport* shown = report();
  if (!shown) return;
  // Copied before the asynchronous work starts, because the pointer refers to the screen's own
  // report and may not outlast a reload or the screen itself.
  InventoryReport copy = *shown;
  auto service = container_.read(reportExportServiceProvider);
  fireAndForget(exportWithDialog(
                    [service, copy](std::optional<BusinessProfile> profile) {
                      return service->exportInventoryPdf(copy, std::move(profile));
                    },
                    copy.businessProfile),
                QStringLiteral("Inventory report export"));
}

// Needs a loaded report, since the pointer is dereferenced straight away. The cards are added from
// top to bottom in the order in which they appear.
QWidget* InventoryReportScreen::buildBody() {
  const InventoryReport& r = *report();
  const int w = width();
  std::shared_ptr<NetworkImageCache> images;
  // Pictures are optional here: if the provider throws, the pointer stays null and the rest of the
  // report is still built.
  try {
    images = container_.read(networkImageCacheProvider);
  } catch (...) {
  }
  QVBoxLayout* col = nullptr;
  // The call sets col, which is null until then, so nothing can be added to the column before this
  // line.
  QWidget* body = reportBodyColumn(col);
  col->addWidget(headerRow(QStringLiteral("Inventory Report"),
                           offline_ ? QStringLiteral("Offline mode: showing cached inventory records.")
                                    : QStringLiteral("Track stock movement and inventory performance")));

  const QString label = _getPreviousPeriodLabel(rangeOption_, r.filter.startDate);
  // Captures by reference, which is fine because the lambda is used only inside this call. The
  // caller passes both the short and the full text, as amounts and counts are formatted
  // differently.
  auto card = [&](const char* title, double now, double start, const QString& value, const QString& full,
                  char16_t icon, QRgb fg, QRgb bg, bool lower) -> QWidget* {
    ReportMetricCardLook tileLook;
    tileLook.variant = ReportMetricVariant::inventory;
    tileLook.title = QString::fromUtf8(title);
    tileLook.valueText = value;
    tileLook.fullValueText = full;
    tileLook.icon = icon;
    tileLook.iconColor = QColor(fg);
    tileLook.iconBackground = QColor(bg);
    tileLook.changePercent = reportMetricChange(ReportMetricVariant::sales, now, start);
    tileLook.lowerIsBetter = lower;
    tileLook.comparisonLabel = label;
    return new ReportMetricCard(tileLook);
  };
  // The text is made from the integers; the conversion to double serves only the percentage
  // change, so it cannot alter the number shown.
  auto count = [&](const char* title, std::int64_t now, std::int64_t start, char16_t icon, QRgb fg, QRgb bg,
                   bool lower) {
    return card(title, static_cast<double>(now), static_cast<double>(start), CurrencyUtils::formatStatsCount(now),
                CurrencyUtils::formatFullCount(now), icon, fg, bg, lower);
  };
  // Four tiles in one row above 900 pixels, otherwise two by two. The last flag of each tile is
  // true for low stock and out of stock, where a fall is the good direction.
  col->addWidget(reportGrid(
      {count("Total Products", r.totalProducts, r.previousTotalProducts, ReportIcons::inventory, 0x2563EB, 0xEFF6FF,
             false),
       card("Total Stock Value", r.totalStockValue, r.previousStockValue,
            CurrencyUtils::formatStatsAmount(r.totalStockValue), CurrencyUtils::formatFull(r.totalStockValue),
            ReportIcons::rupee, 0x10B981, 0xECFDF5, false),
       count("Low Stock Items", r.lowStockCount, r.previousLowStockCount, ReportIcons::warning, 0xF97316, 0xFFF7ED,
             true),
       count("Out of Stock", r.outOfStockCount, r.previousOutOfStockCount, ReportIcons::cancel, 0xEF4444, 0xFEF2F2,
             true)},
      w > 900 ? 4 : 2, 112, 12));

  // The legend colours are written here and are not passed to _stockMovementSeries, so a new
  // colour for a series has to be repeated in this legend.
  auto* legends = new QWidget;
  auto* lh = new QHBoxLayout(legends);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->setSpacing(12);
  lh->addWidget(ivMiniLegend(QStringLiteral("Stock In"), QColor(0x2563EB)));
  lh->addWidget(ivMiniLegend(QStringLiteral("Stock Out"), QColor(0xEF4444)));
  col->addWidget(new ReportChartCard(QStringLiteral("Stock Movement Trend"),
                                     QStringLiteral("Stock in and stock out for the selected range"), legends,
                                     makeReportMultiLineChart(_stockMovementSeries(r), 210,
                                                              QStringLiteral("No stock movement data available for this range."))));

  QWidget* categoryCard = categoryBreakdown(r);
  QWidget* moving = topMovingCard(r);
  col->addWidget(reportPair(categoryCard, moving, w > 900, 20));

  col->addWidget(stockHealth(r));

  col->addWidget(recentActivity(r, images));
  // The stretch takes up spare height, so a short report stays at the top instead of spreading its
  // cards apart.
  col->addStretch(1);
  return body;
}

// The stock value of each category, the product count in the hole.
QWidget* InventoryReportScreen::categoryBreakdown(const InventoryReport& r) {
  const AppThemeExtension t = appThemeTokens();
  auto* categoryCard = new ReportCard(QStringLiteral("inventoryCategoryCard"), QStringLiteral("Inventory by Category"));
  std::vector<ReportPieEntry> slices;
  // Categories without a positive value get no slice, but the colour still follows the position in
  // categoryValues, not in slices. With values 500, 0 and 300 the ring has two slices, blue and
  // orange, and the legend gives green to the middle row, so the other two still match.
  for (std::size_t i = 0; i < r.categoryValues.size(); ++i)
    if (r.categoryValues[i].stockValue > 0)
      slices.push_back({uiText(reportCategoryLabel(r.categoryValues[i].name)), r.categoryValues[i].stockValue,
                        ivCategoryColor(i)});
  // With no positive value at all, one pale grey slice of size 1 keeps a full ring on screen.
  if (slices.empty()) slices.push_back({QString(), 1, QColor(0xF5F5F5)});
  auto* centre = new QWidget;
  auto* cc = new QVBoxLayout(centre);
  cc->setContentsMargins(0, 0, 0, 0);
  cc->setSpacing(0);
  // This is the report's product total, not a sum of the counts in the legend rows, so the two are
  // independent figures.
  QLabel* countText = reportPlainLabel(CurrencyUtils::formatStatsCount(r.totalProducts), 20, 900, t.textPrimary, false);
  countText->setAlignment(Qt::AlignCenter);
  cc->addWidget(countText);
  QLabel* items = reportLabel(QStringLiteral("Items"), 11, 500, t.textSecondary);
  items->setAlignment(Qt::AlignCenter);
  cc->addWidget(items);
  auto* donut = makeReportDonut(slices, 140, 16, 42, 3, centre);
  auto* legend = new QWidget;
  auto* lc = new QVBoxLayout(legend);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(8);
  // Tests the categories, not the slices: a report whose categories are all worth zero still lists
  // them beside the grey ring.
  if (r.categoryValues.empty()) {
    lc->addWidget(reportLabel(QStringLiteral("No categories found"), 13, 500, t.textSecondary));
  } else {
    for (std::size_t i = 0; i < r.categoryValues.size(); ++i) {
      const CategoryValueItem& c = r.categoryValues[i];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("inventoryCategoryRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      auto* dot = new QLabel;
      dot->setFixedSize(8, 8);
      dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(ivCategoryColor(i).name()));
      h->addWidget(dot);
      h->addWidget(reportPlainLabel(uiText(reportCategoryLabel(c.name)) + QStringLiteral(" (") + QString::number(c.productCount) + QStringLiteral(")"),
                                    12, 600, t.textPrimary),
                   1);
      auto* value = new ReportFittedAmountText(CurrencyUtils::formatCompact(c.stockValue), 12, 700, t.textPrimary,
                                               Qt::AlignRight, CurrencyUtils::formatFull(c.stockValue));
      // One width for the amounts in all rows keeps them in a column, and the category name takes
      // what is left through its stretch of 1.
      value->setFixedWidth(86);
      h->addWidget(value);
      lc->addWidget(row);
    }
  }
  lc->addStretch(1);
  // The flag is fixed at true where buildBody passes a width test, so this pair does not change
  // its arrangement with the screen width.
  categoryCard->body()->addWidget(reportPair(donut, legend, true, 20, 0, 1));
  return categoryCard;
}

// The range's sale movements, the most units first.
QWidget* InventoryReportScreen::topMovingCard(const InventoryReport& r) {
  const AppThemeExtension t = appThemeTokens();
  auto* moving = new ReportCard(QStringLiteral("inventoryTopProductsCard"), QStringLiteral("Top Moving Products"));
  const auto top = topMovingProducts(r);
  if (top.empty()) {
    moving->body()->addWidget(reportCentredText(QStringLiteral("No product movements recorded."), 140));
  } else {
    // The list is sorted with the most units first, so its front is the largest value and the
    // scale for the bars. With 40 and 10 units the bars are filled to 1 and 0.25.
    const double first = static_cast<double>(top.front().second);
    for (const auto& [productId, units] : top) {
      // A movement can name a product that is not in productsById. The pointer is then null, and
      // the row falls back to a generic name and to "units" instead of being dropped.
      const auto found = r.productsById->constFind(productId);
      const Product* product = found == r.productsById->constEnd() ? nullptr : &found.value();
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("inventoryMovingRow"));
      auto* rc = new QVBoxLayout(row);
      rc->setContentsMargins(0, 0, 0, 0);
      rc->setSpacing(5);
      auto* h = new QHBoxLayout;
      h->addWidget(product ? reportPlainLabel(product->name, 13, 600, t.textPrimary)
                           : reportLabel(QStringLiteral("Unknown Product"), 13, 600, t.textPrimary),
                   1);
      h->addWidget(reportPlainLabel(QString::number(units) + QStringLiteral(" ") +
                                        (product && !product->unit.isEmpty() ? product->unit : QStringLiteral("units")),
                                    12, 700, t.textSecondary, false));
      rc->addLayout(h);
      // The guard covers sales whose quantities are all zero, where the division would be zero by
      // zero.
      rc->addWidget(new ReportProgressBar(first > 0 ? units / first : 0, QColor(0x2563EB), 6));
      moving->body()->addWidget(row);
    }
  }
  moving->body()->addStretch(1);
  return moving;
}

QWidget* InventoryReportScreen::stockHealth(const InventoryReport& r) {
  const AppThemeExtension t = appThemeTokens();
  auto* health = new ReportCard(QStringLiteral("inventoryHealthCard"), QStringLiteral("Stock Health Overview"));
  health->body()->setSpacing(14);
  // The split into rows, with their labels, colours and shares, comes from stockHealthSplit; this
  // method only lays them out.
  for (const StockHealthRow& row : stockHealthSplit(r.totalProducts, r.lowStockCount, r.outOfStockCount)) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("inventoryHealthRow"));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto* dot = new QLabel;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(row.color.name()));
    h->addWidget(dot);
    QLabel* name = reportLabel(row.label, 12, 600, t.textPrimary);
    name->setObjectName(QStringLiteral("inventoryHealthLabel"));
    // A fixed column: an eliding label's ignored width let the bar run over the text.
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The same width in each row also makes the bars start at the same place.
    name->setFixedWidth(90);
    h->addWidget(name);
    // The share is a fraction here and is multiplied by 100 for the text below, so 0.125 fills an
    // eighth of the bar and reads 12.5%.
    h->addWidget(new ReportProgressBar(row.share, row.color, 6), 1);
    h->addWidget(reportPlainLabel(QString::number(row.count), 12, 700, t.textPrimary, false));
    QLabel* share = reportPlainLabel(QStringLiteral("(") + formatFixedDecimal(row.share * 100, 1) + QStringLiteral("%)"),
                                     11, 500, t.textSecondary, false);
    share->setObjectName(QStringLiteral("inventoryHealthShare"));
    h->addWidget(share);
    health->body()->addWidget(line);
  }
  return health;
}

// The latest stock movements, with the export.
QWidget* InventoryReportScreen::recentActivity(const InventoryReport& r,
                                               const std::shared_ptr<NetworkImageCache>& images) {
  // Unlike the other card builders this one is not static: it connects the button to this screen
  // and asks for bodyWidth().
  const AppThemeExtension t = appThemeTokens();
  QPointer<InventoryReportScreen> self(this);
  auto* exportButton = new QPushButton(materialIcon(ReportIcons::download, 18, QColor(0x2563EB)), uiText("Export Report"));
  exportButton->setObjectName(QStringLiteral("inventoryExportButton"));
  exportButton->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; background: %1; border: 1px solid %2; "
                                             "border-radius: 8px; padding: 6px 12px; font-weight: 700; }")
                                  .arg(t.surface.name(), t.border.name()));
  // Passing the screen as context drops the connection when the screen is destroyed, and the
  // QPointer reads null from then on.
  connect(exportButton, &QPushButton::clicked, this, [self] {
    if (self) self->exportReport();
  });
  auto* activity = new ReportCard(QStringLiteral("inventoryActivityCard"), QStringLiteral("Recent Stock Activity"),
                                  exportButton);
  if (r.stockMovements.empty()) {
    activity->body()->addWidget(reportCentredText(QStringLiteral("No stock movement activity found."), 120));
  } else {
    auto* list = new QWidget;
    auto* lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(12);
    // Takes the first ten in the order given and does no sorting, so the card shows the latest
    // movements only if the report lists them newest first. The explicit size_t is needed because
    // the literal 10 is an int and std::min wants one type.
    for (std::size_t i = 0; i < std::min<std::size_t>(10, r.stockMovements.size()); ++i) {
      const StockMovement& m = r.stockMovements[i];
      if (i > 0) lv->addWidget(reportDivider());
      const auto found = r.productsById->constFind(m.productId);
      const Product* product = found == r.productsById->constEnd() ? nullptr : &found.value();
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("inventoryActivityRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(12);
      h->addWidget(reportProductImage(images, product ? product->imageUrl : std::nullopt, ReportIcons::inventory));
      auto* name = new QVBoxLayout;
      name->setSpacing(2);
      name->addWidget(product ? reportPlainLabel(product->name, 13, 700, t.textPrimary)
                              : reportLabel(QStringLiteral("Unknown Product"), 13, 700, t.textPrimary));
      // A missing product, a product without a SKU and a blank SKU all end up as an empty string
      // here and share the placeholder on the next line.
      const QString sku = product ? product->sku.value_or(QString()).trimmed() : QString();
      name->addWidget(reportPlainLabel(QStringLiteral("SKU: ") + (sku.isEmpty() ? QStringLiteral("SKU-NONE") : sku), 11,
                                       500, t.textSecondary));
      // Spare width is shared 4:3:3 between the name, the time and the stock change; the picture
      // and the badge have no stretch.
      h->addLayout(name, 4);
      auto* when = new QVBoxLayout;
      when->setSpacing(2);
      when->addWidget(reportPlainLabel(DateTimeUtils::formatLocal(m.createdAt.toQDateTime(), QStringLiteral("d MMM yyyy")), 11, 500,
                                       t.textSecondary));
      when->addWidget(reportPlainLabel(DateTimeUtils::formatTime(m.createdAt.toQDateTime().toLocalTime()), 11, 500,
                                       t.textSecondary));
      h->addLayout(when, 3);
      QLabel* badge = reportPill(stockMovementBadge(m.type), 10, 6);
      badge->setObjectName(QStringLiteral("inventoryActivityBadge"));
      h->addWidget(badge);
      auto* change = new QVBoxLayout;
      change->setSpacing(2);
      // Taken from the stock before and after, not from the quantity, so the colour does not
      // depend on how a movement type signs its quantity. Going from 12 to 9 gives -3 and red; an
      // unchanged stock gives 0 and counts as green.
      const std::int64_t delta = m.newStock - m.previousStock;
      QLabel* deltaText = reportPlainLabel(stockMovementChangeText(m, product), 13, 700,
                                           delta < 0 ? QColor(0xDC2626) : QColor(0x059669));
      deltaText->setObjectName(QStringLiteral("inventoryActivityChange"));
      deltaText->setAlignment(Qt::AlignRight);
      change->addWidget(deltaText);
      QLabel* current = reportPlainLabel(uiText("Current: ") + QString::number(m.newStock), 11, 500, t.textSecondary);
      current->setAlignment(Qt::AlignRight);
      change->addWidget(current);
      h->addLayout(change, 3);
      lv->addWidget(row);
    }
    activity->body()->addWidget(reportSideScroll(list, 720, bodyWidth() - 40));
  }
  return activity;
}

}  // namespace zk
