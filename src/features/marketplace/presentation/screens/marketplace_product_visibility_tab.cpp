/*
 * Draws a search field over a summary card and a paged product list, both built anew from a
 * controller state each time render runs. Typing goes through a debounce timer to runSearch, which
 * returns to page 1 and asks the controller to search; a toggle in a row asks it to change one
 * product's visibility. Paging is done locally over the products loaded so far, and goToPage
 * fetches more when the wanted page reaches beyond them. currentPage_ and online_ carry over from
 * one render to the next, so goToPage can redraw by itself.
 */
#include "features/marketplace/presentation/screens/marketplace_product_visibility_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/constants/product_units.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// A product row that shows the SKU and the stock and price columns only when it is wide enough.
class VisibilityRowFrame : public QFrame {
 public:
  using QFrame::QFrame;
  // Children shown from the wide limit on, and below it the ones in narrowOnly. productRow fills
  // both lists while it builds the row; the frame does not own them through these lists, since
  // they are ordinary child widgets.
  QList<QWidget*> wideOnly;
  QList<QWidget*> narrowOnly;
  // The row takes the width it is given; below 560 points it drops columns to fit.
  QSize minimumSizeHint() const override { return {0, QFrame::minimumSizeHint().height()}; }

 protected:
  // Visibility is decided from the row's own new width, not the window's, so a row 559 wide hides
  // the SKU line and the metric columns while one 560 wide shows them. The zero minimum width
  // above lets the row shrink past the width its columns ask for.
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    const bool wide = MarketplaceProductVisibilityTab::isWideRow(e->size().width());
    for (QWidget* w : wideOnly) w->setVisible(wide);
    for (QWidget* w : narrowOnly) w->setVisible(!wide);
  }
};

// The product name on one line, cut with an ellipsis when the row has no room for all of it.
class VisibilityNameLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // A plain label asks for the full width of its text, which would keep the row from narrowing.
  // With 40 as the minimum the layout can squeeze the name, and paintEvent shortens what is drawn.
  QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

 protected:
  // Draws the text itself and does not call QLabel's painting, so the full name stays in text()
  // while only the drawn copy is cut. The font and colour must come from font() and the palette's
  // WindowText, which is why productRow sets a palette on this label and not a style sheet.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
  }
};

// The product's picture in a rounded square, its stock status on top.
QWidget* visibilityThumbnail(const Product& p, const MarketplaceStockStatus& stock,
                             std::shared_ptr<NetworkImageCache> images, QWidget* parent) {
  // The box has no layout: the picture and the badge are placed by fixed coordinates in a 58 by 58
  // square. The badge is created after the picture, so it is stacked above it.
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("productVisibilityThumb_") + p.productId);
  box->setFixedSize(58, 58);
  auto* picture = new StoredImage(std::move(images), SellerIcons::inventory, box);
  picture->setCornerRadius(12);
  picture->setGeometry(0, 0, 58, 58);
  // A missing image URL becomes an empty source, and blanks around a stored one are removed.
  picture->setSource(p.imageUrl.value_or(QString()).trimmed());
  // The same test as the In Stock case of stockStatus, so the two must change together. With an
  // alert level of 5, a stock of 6 gets the small check mark and a stock of 5 or 0 gets the text
  // badge.
  if (p.currentStock != 0 && p.currentStock > p.minimumStockAlert) {
    auto* badge = new QLabel(box);
    badge->setObjectName(QStringLiteral("productVisibilityInStock"));
    badge->setFixedSize(16, 16);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(materialIconPixmap(MaterialIcons::check, 11, Qt::white));
    // The radius of 8 is half the badge's 16, which makes it a circle. The move below puts it at x
    // = 42, flush with the top right corner of the box.
    badge->setStyleSheet(QStringLiteral("background:%1; border:1.5px solid %2; border-radius:8px;")
                             .arg(stock.foreground.name(), t.surface.name()));
    badge->move(58 - 16, 0);
  } else {
    auto* badge = new QLabel(stock.label, box);
    badge->setObjectName(QStringLiteral("productVisibilityStockBadge"));
    QFont f = badge->font();
    f.setPixelSize(8);
    f.setBold(true);
    badge->setFont(f);
    badge->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the alpha that stockStatus gives the background; the plain name() form would
    // drop it and paint the badge in the full colour.
    badge->setStyleSheet(QStringLiteral("color:%1; background:%2; border-radius:3px;")
                             .arg(stock.foreground.name(QColor::HexArgb), stock.background.name(QColor::HexArgb)));
    // 54 wide from x = 2 leaves 2 on both sides of the 58 wide box.
    badge->setGeometry(2, 2, 54, 13);
  }
  return box;
}

// The placeholder of one product row while the first page loads.
QWidget* visibilityRowSkeleton(QWidget* parent) {
  // Follows the shape of a real row, with a picture square, three text bars and a switch, so the
  // list keeps roughly its form when the products replace the placeholders.
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QFrame(parent);
  row->setObjectName(QStringLiteral("productVisibilityRowSkeleton"));
  row->setStyleSheet(QStringLiteral("QFrame#productVisibilityRowSkeleton { background:%1; border:1px solid %2;"
                                    " border-radius:14px; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 12, 12, 12);
  line->setSpacing(12);
  line->addWidget(new ShimmerBox(50, 50, 12, row), 0, Qt::AlignVCenter);
  auto* text = new QWidget(row);
  auto* bars = new QVBoxLayout(text);
  bars->setContentsMargins(0, 0, 0, 0);
  bars->setSpacing(6);
  bars->addWidget(sellerShimmerBar(62, 14, text));
  bars->addWidget(sellerShimmerBar(84, 10, text));
  bars->addWidget(sellerShimmerBar(58, 10, text));
  line->addWidget(text, 1);
  line->addWidget(new ShimmerBox(58, 28, 14, row), 0, Qt::AlignVCenter);
  return row;
}

}  // namespace

// The single limit for the row form; VisibilityRowFrame asks it at each resize.
bool MarketplaceProductVisibilityTab::isWideRow(int width) { return width >= 560; }

// Builds the parts that last as long as the tab: the search field, the timer and two empty host
// layouts. The summary and the list appear with the first render call. The container is held by
// reference and must outlive the tab.
MarketplaceProductVisibilityTab::MarketplaceProductVisibilityTab(ProviderContainer& container, QString businessId,
                                                                 std::shared_ptr<MarketplaceVisibilityController> controller,
                                                                 QWidget* parent)
    : QWidget(parent), container_(container), businessId_(std::move(businessId)), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("productVisibilityTab"));
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(20, 16, 20, 30);
  auto* inner = new QWidget(this);
  inner->setMaximumWidth(1180);
  outer->addWidget(inner);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  summaryHost_ = new QVBoxLayout();
  col->addLayout(summaryHost_);
  search_ = new QLineEdit(inner);
  search_->setObjectName(QStringLiteral("productVisibilitySearch"));
  search_->setPlaceholderText(uiText("Search products, barcode, SKU"));
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->addAction(materialIcon(SellerIcons::search, 18, t.textSecondary), QLineEdit::LeadingPosition);
  search_->setStyleSheet(QStringLiteral("QLineEdit { border:1px solid %1; border-radius:10px; padding:8px; background:%2; }")
                             .arg(t.border.name(), t.surface.name()));
  col->addWidget(search_);
  debounce_ = new QTimer(this);
  debounce_->setSingleShot(true);
  debounce_->setInterval(220);
  // textChanged also reports changes made by code. An emptied field skips the delay: the timer is
  // stopped first, so a search waiting from earlier typing cannot run afterwards, and the full
  // list is asked for at once.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.isEmpty()) {
      debounce_->stop();
      runSearch(QString());
      return;
    }
    scheduleSearch(text);
  });
  // The text is read when the timer fires, so the search uses what the field holds then.
  connect(debounce_, &QTimer::timeout, this, [this] { runSearch(search_->text()); });
  listHost_ = new QVBoxLayout();
  col->addLayout(listHost_);
  col->addStretch(1);
}

// Starting a running timer restarts it, so the search waits until 220 ms have passed without a
// change. The text argument is not needed because the timeout reads the field.
void MarketplaceProductVisibilityTab::scheduleSearch(const QString&) { debounce_->start(); }

// Compares trimmed text, so adding a blank after "rice" starts no second search. An equal query is
// still sent while products are loading. The page is reset before the search starts, because the
// old page number belongs to the old result.
void MarketplaceProductVisibilityTab::runSearch(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == lastSearchQuery_ && !controller_->state().isLoadingProducts) return;
  lastSearchQuery_ = trimmed;
  currentPage_ = 1;
  fireAndForget(controller_->search(businessId_, trimmed), QStringLiteral("Marketplace product search"));
}

// Rounds up to whole pages and gives at least one, even for no products. When the server has more,
// one further page is counted so that the footer offers a way to load it: 13 loaded products make
// 3 pages, or 4 with more to come. Cached data gets no extra page, as goToPage loads nothing then.
int MarketplaceProductVisibilityTab::totalPages(const MarketplaceVisibilityState& s) {
  const int loaded = static_cast<int>(s.products.size());
  int pages = std::max(1, (loaded + rowsPerPage - 1) / rowsPerPage);
  if (s.hasMore && !s.isFromCache) ++pages;
  return pages;
}

// The first row number is page * 6 - 5, which is right only for six rows a page, so the 5 has to
// follow rowsPerPage. Page 2 with 6 rows and 14 loaded gives "Showing 7 to 12 of 14 products";
// hasMore turns the 14 into "14+". Nothing loaded gives 0 to 0.
QString MarketplaceProductVisibilityTab::footerText(int page, int rowsOnPage, int loaded, bool hasMore) {
  const int from = loaded > 0 ? page * rowsPerPage - 5 : 0;
  const int to = rowsOnPage > 0 ? from + rowsOnPage - 1 : std::min(page * rowsPerPage, loaded);
  return uiText("Showing ") + QString::number(from) + uiText(" to ") + QString::number(to) + uiText(" of ") +
         QString::number(loaded) + (hasMore ? QStringLiteral("+") : QString()) + uiText(" products");
}

// Up to four pages are listed in full. Beyond that, a page from 4 up to the one before the last is
// framed by the first and last page: page 5 of 9 gives 1, 0, 5, 0, 9. Pages 1 to 3 and the last
// page give 1, 2, 3, 0, 9.
std::vector<int> MarketplaceProductVisibilityTab::pageItems(int page, int total) {
  std::vector<int> items;
  if (total <= 4) {
    for (int i = 1; i <= total; ++i) items.push_back(i);
    return items;
  }
  if (page >= 4 && page < total) return {1, 0, page, 0, total};
  return {1, 2, 3, 0, total};
}

MarketplaceStockStatus MarketplaceProductVisibilityTab::stockStatus(const Product& p) {
  const AppThemeExtension t = appThemeTokens();
  const auto tint = [](QColor c, double a) {
    c.setAlphaF(a);
    return c;
  };
  // Zero is tested before the alert level, since a stock of 0 would also pass the low stock test
  // when the alert level is 0 or more. A stock equal to the alert level counts as low.
  if (p.currentStock == 0) return {uiText("Out of Stock"), t.error, tint(t.error, 0.12)};
  if (p.currentStock <= p.minimumStockAlert) return {uiText("Low Stock"), t.warning, tint(t.warning, 0.14)};
  return {uiText("In Stock"), t.success, tint(t.success, 0.12)};
}

// Replaces the summary and the list as a whole instead of updating them, so no widget in them may
// be kept across calls. The connection flag is stored for the redraw goToPage does later.
void MarketplaceProductVisibilityTab::render(const MarketplaceVisibilityState& s, bool isOnline) {
  online_ = isOnline;
  const AppThemeExtension t = appThemeTokens();
  const int loaded = static_cast<int>(s.products.size());
  const int visible = static_cast<int>(
      std::count_if(s.products.begin(), s.products.end(), [](const Product& p) { return p.marketplaceVisible; }));

  // Deleted later and not at once, because render can run inside the click of a footer button that
  // belongs to the old list, through goToPage.
  if (summary_) summary_->deleteLater();
  summary_ = new QFrame(this);
  summary_->setObjectName(QStringLiteral("productVisibilitySummaryCard"));
  summary_->setStyleSheet(QStringLiteral("QFrame#productVisibilitySummaryCard { background:%1; border:1px solid %2;"
                                         " border-radius:14px; }")
                              .arg(t.surface.name(), t.border.name()));
  auto* sc = new QVBoxLayout(summary_);
  sc->setContentsMargins(16, 14, 16, 14);
  const QString line = loaded > 0 ? QString::number(visible) + uiText(" of ") + QString::number(loaded) +
                                        uiText(" products visible to retailers")
                                  : uiText("Choose products retailers can order");
  QWidget* head = sellerRow(SellerIcons::inventory, t.primary, uiText("Product visibility"), line,
                            sellerPill(QString::number(visible) + uiText(" visible"), t.primary));
  head->setObjectName(QStringLiteral("productVisibilityHeadline"));
  head->layout()->setContentsMargins(0, 0, 0, 0);
  sc->addWidget(head);
  auto* bar = new QProgressBar(summary_);
  bar->setObjectName(QStringLiteral("productVisibilityShare"));
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  bar->setRange(0, 1000);
  // In thousandths, which moves the bar more finely than percent: 3 visible of 7 gives 428. The
  // check for zero products avoids a division by zero.
  bar->setValue(loaded > 0 ? std::clamp(visible * 1000 / loaded, 0, 1000) : 0);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background:%1; border:none; border-radius:3px; }"
                                    " QProgressBar::chunk { background:%2; border-radius:3px; }")
                         .arg(t.surfaceVariant.name(), t.primary.name()));
  sc->addWidget(bar);
  summaryHost_->addWidget(summary_);

  if (list_) list_->deleteLater();
  list_ = new QWidget(this);
  list_->setObjectName(QStringLiteral("productVisibilityList"));
  auto* lc = new QVBoxLayout(list_);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(10);
  // The notice stands above whichever of the three list forms follows.
  if (s.isFromCache) {
    lc->addWidget(sellerGroup({sellerNoticeRow(SellerIcons::cached, QColor(0xFFB45309), uiText("Cached products"),
                                               uiText("Showing saved product data until the network returns."))}));
  }
  if (s.isLoadingProducts) {
    for (int i = 0; i < 4; ++i) lc->addWidget(visibilityRowSkeleton(list_));
  } else if (s.products.empty()) {
    auto* empty = new AppEmptyState(uiText("No products found"), uiText("Add products or change your search."),
                                    SellerIcons::inventory, std::nullopt, {}, list_);
    empty->setObjectName(QStringLiteral("productVisibilityEmpty"));
    empty->setMinimumHeight(260);
    lc->addWidget(empty);
  } else {
    const int total = totalPages(s);
    // Only the page drawn is clamped; currentPage_ keeps its value. This covers a product list
    // that got shorter since the page was chosen.
    const int page = std::clamp(currentPage_, 1, total);
    const int from = (page - 1) * rowsPerPage;
    // The last page may be partly filled: page 2 of 8 loaded products runs over indexes 6 and 7,
    // and rows ends at 2 for the footer text.
    const int to = std::min(page * rowsPerPage, loaded);
    int rows = 0;
    for (int i = from; i < to; ++i, ++rows)
      lc->addWidget(productRow(s.products[i], online_, s.busyProductIds.contains(s.products[i].productId)));
    lc->addWidget(footer(page, total, rows, loaded, s.hasMore && !s.isFromCache, s.isLoadingMore));
    if (s.isLoadingMore) lc->addWidget(new CircularProgress(22, 2.5, std::nullopt, list_), 0, Qt::AlignHCenter);
  }
  listHost_->addWidget(list_);
}

// Builds one row that holds both the wide and the narrow texts and registers them with the frame,
// which picks between them by width. enabled carries the online flag, so the switch cannot be used
// offline.
QWidget* MarketplaceProductVisibilityTab::productRow(const Product& p, bool enabled, bool busy) {
  const AppThemeExtension t = appThemeTokens();
  const MarketplaceStockStatus stock = stockStatus(p);
  auto* row = new VisibilityRowFrame(list_);
  row->setObjectName(QStringLiteral("productVisibilityRow_") + p.productId);
  row->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:14px; }")
                         .arg(row->objectName(), t.surface.name(), t.border.name()));
  auto* line = new QHBoxLayout(row);
  // Keeps the layout from forcing its own size limits on the row, in line with the frame's zero
  // minimum width.
  line->setSizeConstraint(QLayout::SetNoConstraint);
  line->setContentsMargins(12, 10, 12, 10);
  line->setSpacing(12);
  line->addWidget(visibilityThumbnail(p, stock, container_.read(networkImageCacheProvider), row), 0, Qt::AlignVCenter);
  auto* middle = new QVBoxLayout();
  middle->setSpacing(3);
  auto* nameLine = new QHBoxLayout();
  auto* name = new VisibilityNameLabel(p.name, row);
  name->setObjectName(QStringLiteral("productVisibilityName"));
  QFont nameFont = name->font();
  nameFont.setPixelSize(14);
  nameFont.setWeight(QFont::Bold);
  name->setFont(nameFont);
  QPalette namePalette = name->palette();
  namePalette.setColor(QPalette::WindowText, t.textPrimary);
  name->setPalette(namePalette);
  nameLine->addWidget(name);
  nameLine->addWidget(sellerPill(p.marketplaceVisible ? uiText("Visible") : uiText("Hidden"),
                                 p.marketplaceVisible ? t.info : t.textSecondary, row));
  nameLine->addStretch(1);
  middle->addLayout(nameLine);
  // Absent and blank values read the same, as N/A.
  const auto orNa = [](const std::optional<QString>& v) {
    return v && !v->trimmed().isEmpty() ? v->trimmed() : QStringLiteral("N/A");
  };
  auto* wideCodes = sellerLabel(uiText("SKU: ") + orNa(p.sku) + QStringLiteral(" | ") + uiText("Brand: ") + orNa(p.brand),
                                12, 400, t.textSecondary, row);
  wideCodes->setObjectName(QStringLiteral("productVisibilityCodes"));
  auto* narrowCodes = sellerLabel(uiText("Brand: ") + orNa(p.brand), 12, 400, t.textSecondary, row);
  narrowCodes->setObjectName(QStringLiteral("productVisibilityBrand"));
  middle->addWidget(wideCodes);
  middle->addWidget(narrowCodes);
  middle->addWidget(sellerLabel(uiText("Category: ") + uiText(ProductCategories::labelFor(p.category)), 12, 400,
                                t.textSecondary, row));
  line->addLayout(middle, 1);
  // Adds a column to the line and to wideOnly in one step, so a metric made here also disappears
  // in narrow rows.
  const auto metric = [&](const QString& key, const QString& label, const QString& value, const QColor& color,
                          const QString& caption) {
    auto* column = new QWidget(row);
    column->setObjectName(key);
    column->setMinimumWidth(72);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(sellerLabel(label, 11, 500, t.textSecondary, column));
    box->addWidget(sellerLabel(value, 17, 800, color, column));
    box->addWidget(sellerLabel(caption, 11, 400, t.textSecondary, column));
    line->addWidget(column);
    row->wideOnly << column;
  };
  metric(QStringLiteral("productVisibilityStock"), uiText("Stock"), QString::number(p.currentStock), stock.foreground,
         uiText(ProductUnits::labelFor(p.unit)));
  metric(QStringLiteral("productVisibilityPrice"), uiText("Price"), CurrencyUtils::formatWhole(p.sellingPrice),
         t.textPrimary, uiText("per unit"));
  row->wideOnly << wideCodes;
  row->narrowOnly << narrowCodes;
  // Until the first resize decides the form, only the wide line counts, so the two brand texts do
  // not show together.
  narrowCodes->hide();
  auto* right = new QVBoxLayout();
  right->setSpacing(2);
  // A product with a change under way shows a ring in place of its switch, so the row offers no
  // second change until a later render finds it no longer busy.
  if (busy) {
    auto* ring = new CircularProgress(28, 3, std::nullopt, row);
    ring->setObjectName(QStringLiteral("productVisibilityBusy_") + p.productId);
    right->addWidget(ring, 0, Qt::AlignHCenter);
  } else {
    // The callback keeps copies of the ids and its own share of the controller, because the
    // product reference belongs to the state being drawn and need not last until the user taps.
    const QString id = p.productId;
    const QString business = businessId_;
    auto controller = controller_;
    auto* toggle = new NeumorphicToggleSwitch(
        p.marketplaceVisible,
        [controller, business, id](bool v) {
          fireAndForget(controller->updateProductVisibility(business, id, v), QStringLiteral("Product visibility"));
        },
        false, enabled, row);
    toggle->setObjectName(QStringLiteral("productVisibilitySwitch_") + p.productId);
    right->addWidget(toggle, 0, Qt::AlignHCenter);
    right->addWidget(sellerLabel(p.marketplaceVisible ? uiText("Live") : uiText("Off"), 11, 600,
                                 p.marketplaceVisible ? t.success : t.textSecondary, row),
                     0, Qt::AlignHCenter);
  }
  line->addLayout(right);
  return row;
}

QWidget* MarketplaceProductVisibilityTab::footer(int page, int total, int rowsOnPage, int loaded, bool hasMore,
                                                 bool loadingMore) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(list_);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(4, 4, 4, 4);
  auto* text = sellerLabel(footerText(page, rowsOnPage, loaded, hasMore), 12, 500, t.textSecondary, box);
  text->setObjectName(QStringLiteral("productVisibilityFooterText"));
  line->addWidget(text, 1);
  const auto button = [&](const QString& label, int target, bool enabled, bool selected, const QString& name) {
    auto* b = new QPushButton(label, box);
    b->setObjectName(name);
    b->setFixedSize(32, 32);
    // While more products load, the whole pager is disabled, so no further jump starts from here.
    b->setEnabled(enabled && !loadingMore);
    b->setStyleSheet(selected ? QStringLiteral("QPushButton { background:%1; color:white; border-radius:16px; border:none; }")
                                    .arg(t.primary.name())
                              : QStringLiteral("QPushButton { background:transparent; color:%1; border-radius:16px;"
                                               " border:1px solid %2; }")
                                    .arg(t.textPrimary.name(), t.border.name()));
    connect(b, &QPushButton::clicked, this, [this, target] { fireAndForget(goToPage(target), QStringLiteral("Product page")); });
    line->addWidget(b);
  };
  button(QStringLiteral("‹"), page - 1, page >= 2, false, QStringLiteral("productPagePrevious"));
  for (int item : pageItems(page, total)) {
    // A 0 from pageItems becomes a plain label, so a gap cannot be clicked.
    if (item == 0) {
      line->addWidget(sellerLabel(QStringLiteral("..."), 12, 600, t.textSecondary, box));
      continue;
    }
    button(QString::number(item), item, true, item == page, QStringLiteral("productPage_%1").arg(item));
  }
  button(QStringLiteral("›"), page + 1, page < total, false, QStringLiteral("productPageNext"));
  return box;
}

// Loads until the wanted page is filled, then shows it. Page 3 needs 18 products, so with 12
// loaded the loop calls loadMore and checks again. The tab may be destroyed during a wait, so self
// is tested after each one, and the controller and business id are held as locals that do not
// depend on the tab.
QCoro::Task<void> MarketplaceProductVisibilityTab::goToPage(int page) {
  if (page < 1) co_return;
  QPointer<MarketplaceProductVisibilityTab> self(this);
  auto controller = controller_;
  const QString business = businessId_;
  while (self) {
    const MarketplaceVisibilityState s = controller->state();
    // A load already running, cached data or the end of the list leaves nothing to fetch here; the
    // jump then goes on with what is loaded.
    if (s.isLoadingProducts || s.isLoadingMore || s.isFromCache || !s.hasMore) break;
    if (static_cast<int>(s.products.size()) >= page * rowsPerPage) break;
    const std::size_t before = s.products.size();
    co_await controller->loadMore(business);
    const MarketplaceVisibilityState after = controller->state();
    // Ends the loop when a load fails or adds nothing, which would otherwise repeat without end.
    if (after.error || after.products.size() <= before) break;
  }
  if (!self) co_return;
  // Fewer products than hoped for may have arrived, so the page is held to the pages that exist
  // now. The lower bound was checked on entry.
  currentPage_ = std::min(page, totalPages(controller->state()));
  render(controller->state(), online_);
}

}  // namespace zk
