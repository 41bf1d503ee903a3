/*
 * Shows the product list and keeps it in step with the inventory controller. Each state from the
 * controller's provider is copied into state_, and refresh() then rebuilds the area under the tabs
 * from that copy plus the search text, tab and sort order. Search, tab and sort changes end in the
 * same refresh(), so they work on the products already held. Cards are built on demand by index
 * into view_, so view_ and the row count given to cardRows_ have to change together. The add,
 * edit, delete and sort coroutines can outlive the screen and reach it through a QPointer.
 */
#include "features/inventory/presentation/screens/inventory_screen.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/order_screen_banners.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/viewport_rows.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/inventory/presentation/widgets/delete_product_confirmation_dialog.h"
#include "features/inventory/presentation/widgets/inventory_stats_cards.h"
#include "features/inventory/presentation/widgets/inventory_visuals.h"
#include "features/inventory/presentation/widgets/product_card.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

// The three tabs of equal width over a thin rule; the chosen one underlined.
class InventoryTabsBar : public QWidget {
 public:
  InventoryTabsBar(std::function<void(InventoryTab)> onSelect, QWidget* parent)
      : QWidget(parent), onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("inventoryTabs"));
    setFixedHeight(46);
    setCursor(Qt::PointingHandCursor);
  }
  void setSelected(InventoryTab tab) {
    selected_ = tab;
    update();
  }
  // Painting and hit testing both index this array, so its order is the order on screen from left
  // to right.
  static constexpr InventoryTab kTabs[3] = {InventoryTab::all, InventoryTab::lowStock, InventoryTab::outOfStock};

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rule is painted first so that the 3-pixel line under the chosen tab covers it.
    p.fillRect(QRectF(0, height() - 1, width(), 1), t.divider);
    const double slot = width() / 3.0;
    for (int i = 0; i < 3; ++i) {
      const bool chosen = kTabs[i] == selected_;
      const QRectF area(slot * i, 0, slot, height() - 3);
      p.setFont(AppTheme::font(14, chosen ? 700 : 500));
      p.setPen(chosen ? t.primary : t.textSecondary);
      p.drawText(area, Qt::AlignCenter, uiText(inventoryTabLabel(kTabs[i])));
      // At a width of 360 each slot is 120, so the second tab's line starts at x = 132 and is 96
      // pixels long.
      if (chosen) p.fillRect(QRectF(slot * i + 12, height() - 3, slot - 24, 3), t.primary);
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only the release position picks the tab: at a width of 300, x = 150 gives 1.5, cut to index
    // 1. A drag that ends at x = 300 or beyond would give 3 or more, so the clamp keeps the index
    // inside kTabs.
    const int index = std::clamp(static_cast<int>(e->position().x() / (width() / 3.0)), 0, 2);
    if (onSelect_) onSelect_(kTabs[index]);
  }

 private:
  std::function<void(InventoryTab)> onSelect_;
  InventoryTab selected_ = InventoryTab::all;
};

namespace {

// The sort sheet: a handle, "Sort", and the seven orders with the current one checked.
class InventorySortSheet : public QWidget {
 public:
  // Reports the tapped order through onChosen and leaves closing the sheet to that callback. The
  // order already in use can be tapped too and is reported like the others.
  InventorySortSheet(InventorySort current, std::function<void(InventorySort)> onChosen) {
    setObjectName(QStringLiteral("inventorySortSheet"));
    setMaximumWidth(640);
    const AppThemeExtension t = appThemeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 20);
    column->setSpacing(4);
    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;").arg(t.border.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(makeInventoryLabel(uiText("Sort"), 18, 700, false, this));
    column->addSpacing(4);
    for (InventorySort sort : allInventorySorts()) {
      // sort is captured by value, because the loop variable is gone by the time a button is
      // pressed.
      auto* option = new AppButton(uiText(inventorySortLabel(sort)), [onChosen, sort] { onChosen(sort); },
                                   sort == current ? MaterialIcons::check : char16_t{0}, AppButtonVariant::text,
                                   false, true, std::nullopt, sort == current ? t.primary : t.textPrimary, this);
      option->setObjectName(QStringLiteral("sortOption_%1").arg(static_cast<int>(sort)));
      option->setButtonHeight(44);
      column->addWidget(option);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 20 pixels below the sheet, so its lower rounded corners fall outside the
    // clip and the bottom edge comes out square.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    p.setClipRect(rect());
    p.fillPath(path, appThemeTokens().surface);
  }
};

// One loading card: a square and three bars.
QWidget* skeletonCard(QWidget* parent) {
  QVBoxLayout* body = nullptr;
  QFrame* card = makeInventoryCard(parent, &body, 12);
  card->setFixedHeight(104);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(new ShimmerBox(58, 58, 10, card));
  auto* bars = new QVBoxLayout;
  bars->setSpacing(8);
  for (int w : {180, 140, 110}) bars->addWidget(new ShimmerBox(w, 12, 6, card));
  row->addLayout(bars);
  row->addStretch(1);
  body->addLayout(row);
  return card;
}

}  // namespace

// Equal counts give the short form: 5 of 5 reads "Showing 5 products", while 2 of 5 reads "Showing
// 2 of 5 products".
QString InventoryScreen::footerText(std::size_t shown, std::size_t total) {
  if (shown == total) return uiText("Showing ") + QString::number(total) + uiText(" products");
  return uiText("Showing ") + QString::number(shown) + uiText(" of ") + QString::number(total) + uiText(" products");
}

// Builds all the widgets before it subscribes, because the first state leads straight into
// refresh(), which uses the scroll area, the body layout, the card rows and the footer.
InventoryScreen::InventoryScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("inventoryScreen"));
  setFocusPolicy(Qt::StrongFocus);
  new BackPressScope(RouteConstants::dashboard, this);
  try {
    // A failure leaves controller_ null and its message in unavailable_, which refresh() tests
    // before anything else. The rest of the screen is still built around the error view.
    controller_ = container_.read(inventoryControllerProvider);
  } catch (...) {
    unavailable_ = ErrorHandler::handle(std::current_exception()).message;
  }
  images_ = container_.read(networkImageCacheProvider);

  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("inventoryScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setProperty("zkTransparent", true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("inventoryContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  column->addWidget(buildHeader(content));
  column->addWidget(buildSearchRow(content));
  stats_ = new InventoryStatsCards(content);
  // Starts hidden to agree with statsShown_, which is false until the toggle is pressed.
  stats_->setVisible(false);
  column->addWidget(stats_);
  tabs_ = new InventoryTabsBar([this](InventoryTab tab) { selectTab(tab); }, content);
  column->addWidget(tabs_);
  bodyLayout_ = new QVBoxLayout;
  bodyLayout_->setSpacing(10);
  column->addLayout(bodyLayout_);
  cardRows_ = new ViewportRows(content);
  cardRows_->setObjectName(QStringLiteral("inventoryCards"));
  cardRows_->hide();
  footer_ = makeInventoryLabel(QString(), 13, 500, true, content);
  footer_->setObjectName(QStringLiteral("inventoryFooter"));
  footer_->setAlignment(Qt::AlignCenter);
  column->addWidget(footer_);
  column->addStretch(1);
  scroll_->setWidget(content);

  ResponsiveScaffoldOptions options;
  options.maxContentWidth = 1280;
  options.constrainContent = true;
  options.backgroundColor = appThemeTokens().background;
  options.topBanner = [this] { return new SyncStatusBanner(container_); };
  auto* scaffold = new ResponsiveScaffold(scroll_, options, this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(scaffold);

  if (controller_) {
    container_.listen(
        inventoryControllerProvider, this,
        [this](const InventoryState& state) {
          // Read again with each state, so that F5 and the retry button act on the controller the
          // provider holds now.
          controller_ = container_.read(inventoryControllerProvider);
          onState(state);
        },
        Fire::Immediately);
  } else {
    // Without a controller nothing is subscribed, so the error view has to be drawn from here.
    refresh();
  }
}

InventoryScreen::~InventoryScreen() = default;

QWidget* InventoryScreen::buildHeader(QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  auto* title = makeInventoryLabel(uiText("Inventory"), 26, 700, false, header);
  title->setObjectName(QStringLiteral("inventoryTitle"));
  titles->addWidget(title);
  titles->addWidget(makeInventoryLabel(uiText("Manage your stock and products"), 14, 400, true, header));
  row->addLayout(titles, 1);
  auto* add = new AppButton(uiText("Add Product"), [this] { fireAndForget(openAddProduct(), QStringLiteral("Add product")); },
                            MaterialIcons::add, AppButtonVariant::primary, false, false, std::nullopt, std::nullopt,
                            header);
  add->setObjectName(QStringLiteral("inventoryAddProduct"));
  add->setButtonHeight(44);
  row->addWidget(add, 0, Qt::AlignVCenter);
  return header;
}

QWidget* InventoryScreen::buildSearchRow(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  search_ = new QLineEdit(box);
  search_->setObjectName(QStringLiteral("inventorySearch"));
  search_->setPlaceholderText(uiText("Search products by name, brand, SKU..."));
  search_->setMinimumHeight(46);
  search_->addAction(materialIcon(MaterialIcons::search, 20, t.textSecondary), QLineEdit::LeadingPosition);
  bindInputFormatters(search_, FieldInputFormatters::searchQuery());
  // The text is read from the field and not from the signal's argument, so a change made to it by
  // an earlier slot is taken into account.
  connect(search_, &QLineEdit::textChanged, this, [this] { handleSearch(search_->text()); });
  row->addWidget(search_, 1);
  statsToggle_ = new AppButton(QString(), [this] { toggleStatsCards(); }, MaterialIcons::visibility,
                               AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, box);
  statsToggle_->setObjectName(QStringLiteral("inventoryStatsToggle"));
  statsToggle_->setButtonHeight(46);
  row->addWidget(statsToggle_);
  auto* sort = new AppButton(uiText("Sort"), [this] { fireAndForget(openSortSheet(), QStringLiteral("Sort sheet")); },
                             MaterialIcons::sort, AppButtonVariant::secondary, false, false, std::nullopt,
                             std::nullopt, box);
  sort->setObjectName(QStringLiteral("inventorySort"));
  sort->setButtonHeight(46);
  row->addWidget(sort);
  return box;
}

// The state is kept as a copy because search, tab and sort changes rebuild the list later, when no
// new state has come.
void InventoryScreen::onState(const InventoryState& state) {
  state_ = state;
  refresh();
}

// Compares trimmed text, so going from "milk" to "milk " does not rebuild the list.
void InventoryScreen::handleSearch(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == searchText_) return;
  searchText_ = trimmed;
  refresh();
}

void InventoryScreen::selectTab(InventoryTab tab) {
  tab_ = tab;
  tabs_->setSelected(tab);
  refresh();
  if (scroll_->verticalScrollBar()->value() > 0) {
    // No start value is set, so the animation runs from wherever the bar stands when it starts.
    auto* anim = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
    anim->setDuration(240);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(0);
    playAppAnimation(*anim, QAbstractAnimation::DeleteWhenStopped);
  }
}

// The flag has to flip before refreshStats(), which does nothing while the cards are hidden.
// Figures are therefore brought up to date at the moment the cards appear.
void InventoryScreen::toggleStatsCards() {
  statsShown_ = !statsShown_;
  stats_->setVisible(statsShown_);
  statsToggle_->setIconCode(statsShown_ ? MaterialIcons::visibilityOff : MaterialIcons::visibility);
  refreshStats();
}

void InventoryScreen::refreshStats() {
  if (!statsShown_) return;
  InventoryStatsFigures f;
  // The summary's figures win when there is one; otherwise they are worked out from the products
  // held in state_.
  if (state_.summary) {
    f = {state_.summary->totalProducts, state_.summary->lowStockCount, state_.summary->outOfStockCount,
         state_.summary->totalValue};
  } else {
    f.totalProducts = state_.productCount();
    f.lowStock = state_.lowStockCount();
    // Two products with stock 0 and 4 and stock values 0 and 80 give outOfStock 1 and totalValue
    // 80.
    for (const Product& p : state_.products) {
      if (p.currentStock == 0) ++f.outOfStock;
      f.totalValue += p.stockValue;
    }
  }
  // The loading flag is set only while there is no summary, so a reload does not hide figures
  // already known.
  stats_->setFigures(f, state_.isLoading && !state_.summary);
}

// Empties the body layout before refresh() fills it. Deleting a layout item does not delete its
// widget, so the skeleton and cardRows_ survive to be added again.
void InventoryScreen::clearBody() {
  // Deleted later and not at once, because refresh() can be running inside a press of a button in
  // this very view.
  if (messageView_) messageView_->deleteLater();
  messageView_ = nullptr;
  if (skeleton_) skeleton_->hide();
  while (QLayoutItem* item = bodyLayout_->takeAt(0)) delete item;
}

QWidget* InventoryScreen::messageBox(QWidget* view) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("inventoryMessageBox"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  // Takes 52% of the visible height but at least 300: a viewport of 1000 gives 520, one of 500
  // would give 260 and so gets 300. resizeEvent() repeats this formula, so the two must be changed
  // together.
  box->setFixedHeight(std::max(300, static_cast<int>(scroll_->viewport()->height() * 0.52)));
  return box;
}

// Picks one of four bodies in order: controller unavailable, first load, failed load, list.
// Loading and errors take over the body only while there are no products, so a reload or a failed
// reload leaves the list standing. Each path either runs hideCards() or gives cardRows_ the new
// count.
void InventoryScreen::refresh() {
  clearBody();
  refreshStats();
  const auto hideCards = [this] {
    cardRows_->setRows(0, 1, 0, {});
    cardRows_->hide();
  };
  if (unavailable_) {
    hideCards();
    messageView_ = messageBox(new AppErrorView(*unavailable_));
    bodyLayout_->addWidget(messageView_);
    footer_->hide();
    return;
  }
  if (state_.isLoading && state_.products.empty()) {
    hideCards();
    // Built on first need and then reused; clearBody() only hides it.
    if (!skeleton_) {
      skeleton_ = new QWidget;
      skeleton_->setObjectName(QStringLiteral("inventorySkeleton"));
      auto* column = new QVBoxLayout(skeleton_);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(10);
      for (int i = 0; i < 5; ++i) column->addWidget(skeletonCard(skeleton_));
    }
    bodyLayout_->addWidget(skeleton_);
    skeleton_->show();
    view_.clear();
    footer_->hide();
    return;
  }
  if (state_.error && state_.products.empty()) {
    hideCards();
    view_.clear();
    // Held weakly, so the retry button does not keep a replaced controller alive.
    std::weak_ptr<InventoryController> controller = controller_;
    messageView_ = messageBox(new AppErrorView(state_.error->message, [controller] {
      if (auto live = controller.lock()) live->loadInitial();
    }));
    bodyLayout_->addWidget(messageView_);
    footer_->hide();
    return;
  }
  view_ = applyInventoryLocalView(state_.products, searchText_, tab_, sort_);
  // A card for each product in or near the view, not for every product.
  if (view_.empty()) {
    hideCards();
  } else {
    // Measured once from the first product and used for all rows, which relies on every card
    // having the same height.
    if (cardHeight_ == 0) {
      // Measured under the list, so that it is styled as the cards will be.
      std::unique_ptr<ProductCard> probe(makeCard(view_.front()));
      probe->setParent(cardRows_);
      // Applies the style sheet now, so that the size hint below is computed with the final fonts.
      probe->ensurePolished();
      cardHeight_ = std::max(probe->minimumHeight(), probe->sizeHint().height());
    }
    bodyLayout_->addWidget(cardRows_);
    cardRows_->show();
    // The builder indexes view_ at the time a row is needed, so the count passed here has to equal
    // view_.size() until the next setRows().
    cardRows_->setRows(
        static_cast<int>(view_.size()), cardHeight_, bodyLayout_->spacing(),
        [this](int i) -> QWidget* {
          ProductCard* card = makeCard(view_[static_cast<std::size_t>(i)]);
          // Lets cardFor() find the card by product id; the second callback takes the entry out
          // again, after which cardFor() gives null.
          cards_.insert(card->product().productId, card);
          return card;
        },
        [this](int, QWidget* row) { cards_.remove(static_cast<ProductCard*>(row)->product().productId); });
  }
  if (view_.empty()) {
    const bool searching = !searchText_.isEmpty();
    QPointer<InventoryScreen> self(this);
    auto* empty = new EmptyStateView(
        searching ? QStringLiteral("No matching products") : QStringLiteral("No products yet"),
        searching ? QStringLiteral("Try a different name, barcode, SKU or brand.")
                  : QStringLiteral("Add your first product to start tracking stock."),
        MaterialIcons::inventory2, QStringLiteral("Add Product"), [self] {
          if (self) fireAndForget(self->openAddProduct(), QStringLiteral("Add product"));
        });
    empty->setObjectName(QStringLiteral("inventoryEmpty"));
    messageView_ = messageBox(empty);
    bodyLayout_->addWidget(messageView_);
  }
  // Hidden only when there are no products at all. A search without matches among 5 products still
  // shows "Showing 0 of 5 products".
  footer_->setVisible(!state_.products.empty());
  footer_->setText(footerText(view_.size(), state_.products.size()));
}

// The callbacks carry their own copy of the id or the product, because view_ is replaced by each
// refresh. The QPointer turns a press into nothing once the screen is gone.
ProductCard* InventoryScreen::makeCard(const Product& p) {
  const QString id = p.productId;
  QPointer<InventoryScreen> self(this);
  return new ProductCard(
      p, images_, [self, id] { if (self) self->openDetails(id); },
      [self, id] {
        if (self) fireAndForget(self->openEditProduct(id), QStringLiteral("Edit product"));
      },
      [self, p] {
        if (self) fireAndForget(self->confirmDelete(p), QStringLiteral("Delete product"));
      });
}

QCoro::Task<void> InventoryScreen::openSortSheet() {
  QPointer<InventoryScreen> self(this);
  auto* overlay = new ModalOverlay(window(), ModalOverlay::Placement::bottom, true);
  // Shared between the sheet's callback and this coroutine, so it lives as long as either of them
  // needs it.
  auto chosen = std::make_shared<std::optional<InventorySort>>();
  auto* sheet = new InventorySortSheet(sort_, [overlay, chosen](InventorySort sort) {
    *chosen = sort;
    // The choice is stored before this call, since the waiting coroutine reads it when it resumes.
    overlay->finish(1);
  });
  overlay->setSurface(sheet);
  overlay->open();
  const int answer = co_await overlay->waitForResult();
  // self is tested first because the screen may have been destroyed during the wait. Choosing the
  // current order again ends here without a rebuild.
  if (!self || answer != 1 || !*chosen || **chosen == self->sort_) co_return;
  self->sort_ = **chosen;
  self->refresh();
}

void InventoryScreen::openDetails(const QString& productId) {
  RouteBackSource::pushWithSource(this, RouteConstants::productDetailsLocation(productId));
}

QCoro::Task<void> InventoryScreen::openAddProduct() {
  QPointer<InventoryScreen> self(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  // The guarded action only answers true; the navigation itself happens below, after the screen is
  // known to be alive.
  auto answerTrue = []() -> QCoro::Task<bool> { co_return true; };
  auto guard = guardOnlineAction(this, connectivity, answerTrue, uiText("Internet is required to add products."));
  const std::optional<bool> online = co_await guard;
  if (!online || !self) co_return;
  RouteBackSource::pushWithSource(self, RouteConstants::addProduct);
}

// productId is taken by value so that it lives in the coroutine frame; a reference could dangle
// after the first suspension.
QCoro::Task<void> InventoryScreen::openEditProduct(QString productId) {
  QPointer<InventoryScreen> self(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  auto answerTrue = []() -> QCoro::Task<bool> { co_return true; };
  auto guard = guardOnlineAction(this, connectivity, answerTrue, uiText("Internet is required to edit products."));
  const std::optional<bool> online = co_await guard;
  if (!online || !self) co_return;
  RouteBackSource::pushWithSource(self, RouteConstants::editProductLocation(productId));
}

// The flow gets its own product and a guarded pointer to the screen, so a refresh or a closed
// screen does not leave it with dangling data.
QCoro::Task<void> InventoryScreen::confirmDelete(Product product) {
  auto flow = runProductDeleteFlow(QPointer<QWidget>(this), &container_, std::move(product), ProductDeleteOrigin::list);
  co_await flow;
}

void InventoryScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull-to-refresh.
  if (event->key() == Qt::Key_F5 && controller_) {
    controller_->loadInitial();
    return;
  }
  QWidget::keyPressEvent(event);
}

void InventoryScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // messageView_ is a QPointer and reads as null once the old view has been deleted.
  if (messageView_) messageView_->setFixedHeight(std::max(300, static_cast<int>(scroll_->viewport()->height() * 0.52)));
}

}  // namespace zk
