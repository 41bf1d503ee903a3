/*
 * Draws the order list from provider state and redraws it whenever that state changes. The
 * business context picks between a shimmer, an error, a setup prompt and the list, and once the
 * list stands, changes to the orders, the running action or the connectivity lead to rebuildList.
 * User input goes the other way, through coroutines to the controllers, whose new state comes back
 * by the same listeners. Page, sort and the counter toggle live in the screen, so changing them
 * calls rebuildList directly. After a wait a coroutine checks its AsyncGuard before it touches the
 * screen, which may be gone by then.
 */
#include "features/orders/presentation/screens/orders_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/account_session_providers.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/order_screen_banners.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/orders/domain/order_statuses.h"
#include "features/orders/presentation/widgets/order_action_bar.h"
#include "features/orders/presentation/widgets/order_list_body.h"
#include "features/orders/presentation/widgets/order_reason_dialog.h"
#include "features/orders/presentation/widgets/order_snapshot_cards.h"
#include "features/orders/presentation/widgets/order_ui.h"
#include "features/orders/presentation/widgets/orders_page_footer.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// Built once, on first use. The entry without a status is the "All" tab and matches a state whose
// status filter is empty; the other values are compared with the stored order status, so they must
// stay spelled as the orders spell them.
const std::vector<OrderListBody::Tab>& statusTabs() {
  static const std::vector<OrderListBody::Tab> tabs{{"All", std::nullopt},
                                           {"Pending", QStringLiteral("pending")},
                                           {"Accepted", QStringLiteral("accepted")},
                                           {"Dispatched", QStringLiteral("dispatched")},
                                           {"Delivered", QStringLiteral("delivered")},
                                           {"Cancelled", QStringLiteral("cancelled")},
                                           {"Rejected", QStringLiteral("rejected")}};
  return tabs;
}

// Sums quantities, not lines: an order with one line of 3 and one of 5 counts 8 units, and an
// order without items counts 0.
std::int64_t unitsIn(const Order& o) {
  std::int64_t n = 0;
  for (const OrderItem& i : o.items) n += i.quantity;
  return n;
}

// A plain function, so that goToPage can hand its address to loadForPage.
bool searchingNow(const OrdersState& s) { return s.isSearching(); }

// Connectivity that isn't known yet, or failed to load, counts as online, so the cards don't start
// out in their offline form while the first check is still running.
bool onlineNow(ProviderContainer& c) {
  const auto state = c.read(connectivityProvider)->state();
  return !state.hasValue() || state.value();
}

}  // namespace

OrdersScreen::OrdersScreen(ProviderContainer& container, Inputs inputs, QWidget* parent)
    : QWidget(parent), container_(container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("OrdersScreen"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  new BackPressScope(QStringLiteral("/dashboard"), this);
  // Fires at once, so the first content is put up during construction. That call adds widgets to
  // root_, which is why the layout has to be created above it.
  container_.listen(activeBusinessContextProvider, this,
                    [this](const AsyncValue<std::optional<ActiveBusinessContext>>&) { showBusinessState(); },
                    Fire::Immediately);
}

OrdersScreen::~OrdersScreen() = default;

// Null while the shimmer, the error or the setup prompt stands in for the list, so a caller has to
// check it.
QLineEdit* OrdersScreen::searchField() const { return body_ ? body_->searchField() : nullptr; }

// Read from the container on each call instead of being kept: the retry below invalidates the
// provider, and a stored pointer would go on serving the old controller.
std::shared_ptr<OrdersController> OrdersScreen::controller() const {
  return container_.read(ordersControllerProvider);
}

// Each branch that takes the list away also clears bodyBuilt_, so the next usable context builds
// it again. Moving from loading to a business thus runs buildForBusiness once, and a later change
// of context that still has a business leaves the list alone.
void OrdersScreen::showBusinessState() {
  const auto context = container_.read(activeBusinessContextProvider)->state();
  auto replace = [this](QWidget* w) {
    // Deleted later, not at once, because the old view may hold the very button whose click led
    // here.
    if (content_) content_->deleteLater();
    content_ = w;
    root_->addWidget(w);
  };
  if (context.isLoading()) {
    bodyBuilt_ = false;
    replace(new PageLoadingShimmer(220, 320, 5));
    return;
  }
  if (context.hasError()) {
    bodyBuilt_ = false;
    const QString message = businessContextFailureText(context.error());
    replace(new AppErrorView(message, [this] {
      // The repository and the controller are dropped along with the context, so the retry doesn't
      // carry on with objects made while the context was failing.
      container_.invalidate(activeBusinessContextProvider);
      container_.invalidate(ordersRepositoryProvider);
      container_.invalidate(ordersControllerProvider);
    }));
    return;
  }
  if (!context.value()) {
    bodyBuilt_ = false;
    replace(new EmptyStateView(uiText("Business setup required"),
                               uiText("Complete your business profile before using orders."), OrderIcons::storefront,
                               uiText("Complete Setup"), [this] {
                                 if (auto* router = routing::Router::of(this)) router->go(QStringLiteral("/business-setup"));
                               }));
    return;
  }
  // The list is already up and follows its own providers, so a refreshed context must not replace
  // it and lose the search text or the scroll position.
  if (bodyBuilt_) return;
  bodyBuilt_ = true;
  buildForBusiness();
}

// Puts the list in place of the current content, starts following the providers and draws the
// first rows. The caller sets bodyBuilt_ beforehand and calls this only with a business present.
void OrdersScreen::buildForBusiness() {
  OrderListBody::Search search{QStringLiteral("ordersSearchField"), QStringLiteral("Search orders by number, customer..."),
                               [this] { page_ = 1; },
                               [this](const QString& text) {
                                 fireAndForget(controller()->search(text), QStringLiteral("Orders search"));
                               }};
  body_ = new OrderListBody(std::move(search));
  body_->setObjectName(QStringLiteral("ordersBody"));
  QWidget* scaffold = body_->inPage(container_);
  if (content_) content_->deleteLater();
  content_ = scaffold;
  root_->addWidget(scaffold);

  // These listeners are tied to the screen, not to the body, so they can fire after the body was
  // destroyed; rebuildList returns early on the null body_ in that case.
  container_.listen(ordersControllerProvider, this, [this](const OrdersState&) { rebuildList(); });
  container_.listen(orderActionProvider, this, [this](const OrderActionState& s) { onActionState(s); });
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuildList(); });
  // Starts from the present action state, so an error or success left from before this screen
  // opened isn't announced as if it had just happened.
  lastAction_ = container_.read(orderActionProvider)->state();
  rebuildList();
  // Waits for the next turn of the event loop, when construction is over, before the inputs change
  // the controller. With the screen as the timer's context, nothing runs if it is destroyed first.
  QTimer::singleShot(0, this, [this] { fireAndForget(applyInputs(), QStringLiteral("Orders inputs")); });
}

// Brings the controller in line with the side and status the screen was opened with. Values that
// already match are skipped, which spares a needless update.
QCoro::Task<void> OrdersScreen::applyInputs() {
  const AsyncGuard guard(this);
  page_ = 1;
  auto c = controller();
  // A missing or blank side keeps the one the controller already has.
  const QString view = inputs_.viewType.value_or(QString()).trimmed();
  if (!view.isEmpty() && view != c->state().viewType) {
    co_await c->updateRole(view);
    if (!guard) co_return;
  }
  std::optional<QString> status = inputs_.status;
  // Blank text means no status. An absent status is still applied below: if the controller is left
  // on "pending" and the screen opens without one, the filter goes back to all orders.
  if (status && status->trimmed().isEmpty()) status.reset();
  if (status) status = status->trimmed();
  // Read again because the provider may have been given a new controller during the wait for the
  // role.
  auto now = controller();
  if (status != now->state().status) co_await now->updateStatusFilter(status);
}

// Works out the page from the controller's current state without changing page_, clamping a page
// number that has become too high only for the result.
std::vector<Order> OrdersScreen::pageOrders() const {
  std::vector<Order> rows = controller()->state().visibleOrders();
  // The whole list is sorted before the page is cut from it; sorting afterwards would only order
  // the rows within one page.
  OrdersSortOption::sort(sort_, rows);
  const int pages = OrdersPageFooter::pageCountFor(static_cast<int>(rows.size()));
  return OrderListBody::pageOf(rows, std::clamp(page_, 1, pages));
}

void OrdersScreen::rebuildList() {
  if (!body_) return;
  QScrollArea* scroll = body_->scroll();
  QVBoxLayout* listArea = body_->area();
  // A rebuild (an order arrived, a status changed) leaves the reader where
  // they were: the scroll is put back once the new rows are laid out.
  struct KeepScroll {
    // Guarded because the second attempt runs a turn later, when the scroll area may have been
    // destroyed.
    QPointer<QScrollArea> area;
    int value;
    ~KeepScroll() {
      if (!area || value == 0) return;
      if (QWidget* inner = area->widget(); inner && inner->layout()) inner->layout()->activate();
      // A scroll bar bounds a value to its current range. If the reader was at 900 and the range
      // is still 400, this lands on 400, and the delayed call reaches 900 once the range has
      // grown.
      area->verticalScrollBar()->setValue(value);
      // The scroll range follows the new rows' size a turn later.
      QTimer::singleShot(0, area, [area = area, value = value] {
        if (area) area->verticalScrollBar()->setValue(value);
      });
    }
  } keep{scroll, scroll->verticalScrollBar()->value()};
  body_->clear();
  const OrdersState state = controller()->state();
  const std::vector<Order> visible = state.visibleOrders();
  const bool retailerSide = state.viewType == QLatin1String("retailer");
  const bool online = onlineNow(container_);
  const bool busy = container_.read(orderActionProvider)->state().isBusy;

  // Only an empty list gives way to the shimmer. A reload with rows on display keeps them, and the
  // same holds for the error below.
  if (state.isLoading && visible.empty()) {
    body_->searchField()->hide();
    listArea->addWidget(new PageLoadingShimmer(220, 320, 6));
    return;
  }
  if (state.error && visible.empty()) {
    body_->searchField()->hide();
    listArea->addWidget(new AppErrorView(state.error->message, [this] {
      fireAndForget(controller()->loadInitial(), QStringLiteral("Orders reload"));
    }));
    return;
  }

  // Header.
  const auto context = container_.read(activeBusinessContextProvider)->state();
  // The button needs both a retailer business and the retailer view; a wholesaler looking at the
  // retailer view doesn't get it.
  const bool businessIsRetailer =
      context.hasValue() && context.value() && context.value()->businessType == QLatin1String("retailer");
  AppButton* newOrder = nullptr;
  if (retailerSide && businessIsRetailer) {
    newOrder = new AppButton(uiText("New Order"), [this] { fireAndForget(openMarketplace(), QStringLiteral("New order")); },
                             OrderIcons::add);
    newOrder->setObjectName(QStringLiteral("newOrderButton"));
  }
  body_->addHeader(inputs_.title, inputs_.subtitle, QStringLiteral("ordersTitle"), newOrder);

  if (!retailerSide) {
    // Counted over the loaded orders and not over the visible ones, so the reminder doesn't hang
    // on what visibleOrders leaves out.
    const int pending = static_cast<int>(std::count_if(state.orders.begin(), state.orders.end(),
                                                       [](const Order& o) { return o.status == QLatin1String("pending"); }));
    if (pending > 0) listArea->addWidget(new PendingOrderReminderBanner(pending));
  }

  // Search, show or hide, sort.
  auto* sortButton = new AppButton(uiText("Sort"), [this] { fireAndForget(openSortSheet(), QStringLiteral("Sort")); },
                                   OrderIcons::sort, AppButtonVariant::secondary);
  sortButton->setObjectName(QStringLiteral("ordersSortButton"));
  body_->addSearchRow(countersShown_, "Show", QStringLiteral("ordersCountersToggle"), [this] {
    countersShown_ = !countersShown_;
    rebuildList();
  }, sortButton);

  if (countersShown_) {
    // Counts over the visible orders. With 3 pending, 2 packed and 1 dispatched, Confirmed shows
    // 5, Shipped 1 and Total Orders 6. A status that appears in none of the lists is counted in
    // the total alone.
    auto count = [&](const QStringList& statuses) {
      return static_cast<int>(std::count_if(visible.begin(), visible.end(),
                                            [&](const Order& o) { return statuses.contains(o.status); }));
    };
    const std::pair<const char*, int> counters[] = {
        {"Total Orders", static_cast<int>(visible.size())},
        {"Confirmed", count({QStringLiteral("pending"), QStringLiteral("accepted"), QStringLiteral("packed")})},
        {"Shipped", count({QStringLiteral("dispatched")})},
        {"Delivered", count({QStringLiteral("delivered")})},
        {"Cancelled", count({QStringLiteral("cancelled"), QStringLiteral("rejected")})}};
    QHBoxLayout* row = nullptr;
    QWidget* strip = OrderListBody::figureStrip(QStringLiteral("ordersCounters"), row);
    for (const auto& [label, value] : counters) {
      // The spaces are dropped for the object name, so "Total Orders" becomes counter_TotalOrders.
      const QString name = QStringLiteral("counter_") + QString::fromLatin1(label).remove(QLatin1Char(' '));
      row->addWidget(OrderListBody::figureCard({label, QString::number(value), name, {}}, 116, QMargins(14, 12, 14, 12)),
                     1);
    }
    listArea->addWidget(strip);
  }

  body_->addStatusTabs(statusTabs(), QStringLiteral("statusTab_"), state.status,
                       [this](const std::optional<QString>& status) {
                         // Back to the first page before the filter changes, since page 3 of one
                         // tab means nothing in another.
                         page_ = 1;
                         fireAndForget(controller()->updateStatusFilter(status), QStringLiteral("Orders tab"));
                       });

  // The page of cards.
  std::vector<Order> sorted = visible;
  OrdersSortOption::sort(sort_, sorted);
  const int pages = OrdersPageFooter::pageCountFor(static_cast<int>(sorted.size()));
  // Written back so that currentPage and the footer agree with the rows. With six to a page, 13
  // orders make 3 pages; if one leaves the list while page 3 is open, the reader moves to page 2.
  // The page count must be at least 1 even for no rows, because clamp needs an upper bound that
  // isn't below its lower one.
  page_ = std::clamp(page_, 1, pages);
  const std::vector<Order> rows = pageOrders();
  if (rows.empty()) {
    QString titleText;
    // A search is named before the status, because with both active the search text is the
    // likelier cause of an empty list.
    if (state.isSearching()) {
      titleText = uiText("No matching orders");
    } else if (state.status) {
      titleText = uiText("No ") + uiText(OrderStatuses::getStatusLabel(*state.status)).toLower() + uiText(" orders");
    } else {
      titleText = uiText("No orders");
    }
    auto* empty = new EmptyStateView(titleText,
                                     retailerSide ? uiText("Open the marketplace to place wholesale orders.")
                                                  : uiText("Incoming retailer orders will appear here."),
                                     OrderIcons::inventory);
    empty->setObjectName(QStringLiteral("ordersEmptyState"));
    empty->setMinimumHeight(300);
    listArea->addWidget(empty);
  } else {
    for (const Order& o : rows) {
      // A draft is one that is listed among the drafts and has no order number. An order that has
      // received its number therefore opens as a real order even while its draft entry is still
      // listed.
      const bool isDraft = std::any_of(state.drafts.begin(), state.drafts.end(),
                                       [&](const Order& d) { return d.orderId == o.orderId; }) &&
                           !o.orderNumber;
      listArea->addWidget(buildCard(o, isDraft, state.viewType, online, busy));
    }
  }
  body_->addListEnd(state.isLoadingMore, page_, pages, static_cast<int>(rows.size()), static_cast<int>(sorted.size()),
                    [this](int p) { fireAndForget(goToPage(p), QStringLiteral("Orders page")); });
}

// Builds one card from a snapshot of the order. The handlers keep copies of the ids or of the
// order, because the reference is no longer valid when a click arrives.
QWidget* OrdersScreen::buildCard(const Order& order, bool isDraft, const QString& viewType, bool online, bool busy) {
  const bool retailerSide = viewType == QLatin1String("retailer");
  const QString orderId = order.orderId;
  const QString wholesalerId = order.wholesalerBusinessId;
  auto* card = new OrderClickableCard([this, isDraft, orderId, wholesalerId, viewType] {
    if (isDraft) {
      QUrlQuery q;
      // A draft goes back to the create screen of its wholesaler with its own id as draftId, while
      // a placed order opens its details with the side it was viewed from.
      q.addQueryItem(QStringLiteral("draftId"), orderId);
      RouteBackSource::pushWithSource(this, QStringLiteral("/orders/create/") + wholesalerId + QLatin1Char('?') +
                                                q.toString(QUrl::FullyEncoded));
    } else {
      QUrlQuery q;
      q.addQueryItem(QStringLiteral("viewType"), viewType);
      RouteBackSource::pushWithSource(this, QStringLiteral("/orders/") + orderId + QLatin1Char('?') +
                                                q.toString(QUrl::FullyEncoded));
    }
  });
  card->setObjectName(QStringLiteral("orderCard_") + orderId);
  const AppThemeExtension t = appThemeTokens();
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  // An order without a number shows its id instead.
  auto* number = orderLabel(isDraft ? uiText("Draft Order") : order.orderNumber.value_or(order.orderId), 16, 700);
  number->setObjectName(QStringLiteral("orderCardNumber"));
  left->addWidget(number);
  // The card names the other side of the trade: the wholesaler for a retailer, the retailer for a
  // wholesaler.
  const QString party = retailerSide ? order.wholesalerBusinessName : order.retailerBusinessName;
  // Wrapped: a business name as long as a profile takes stays inside the card.
  auto* partyLabel = orderLabel(party.isEmpty() ? uiText("Business pending") : party, 14, 500, t.textSecondary, true);
  partyLabel->setObjectName(QStringLiteral("orderCardParty"));
  left->addWidget(partyLabel);
  // The order's own date, as its details give it: a status change moves
  // updatedAt, never the day the order was placed.
  auto* date = orderLabel(DateTimeUtils::formatDateTime(order.createdAt.toLocal().toQDateTime()), 12, 400, t.textSecondary);
  date->setObjectName(QStringLiteral("orderCardDate"));
  left->addWidget(date);
  top->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  const OrderStatusTone badge = orderListBadge(order.status);
  auto* chip = new OrderChip(badge.text, badge.foreground, badge.background);
  chip->setObjectName(QStringLiteral("orderCardBadge"));
  right->addWidget(chip, 0, Qt::AlignRight);
  const std::int64_t units = unitsIn(order);
  right->addWidget(orderLabel(QString::number(units) + (units == 1 ? uiText(" Item") : uiText(" Items")), 13, 500,
                              t.textSecondary),
                   0, Qt::AlignRight);
  right->addWidget(orderLabel(orderMoney(order.totalAmount), 17, 800), 0, Qt::AlignRight);
  top->addLayout(right);
  column->addLayout(top);

  if (isDraft) {
    auto* del = new AppButton(uiText("Delete draft"), [this, orderId] {
      fireAndForget(deleteDraft(orderId), QStringLiteral("Delete draft"));
    }, OrderIcons::deleteOutline, AppButtonVariant::secondary, false, false, std::nullopt, QColor(0xD32F2F));
    del->setObjectName(QStringLiteral("deleteDraftButton"));
    column->addWidget(del, 0, Qt::AlignLeft);
  } else if (!retailerSide && !OrderStatuses::isTerminal(order.status) &&
             (order.status == QLatin1String("pending") || OrderStatuses::isAcceptedLike(order.status) ||
              order.status == QLatin1String("dispatched"))) {
    // Reached only off the retailer side, for an order that isn't a draft or finished and is
    // pending, accepted-like or dispatched. Other cards carry no action bar.
    OrderActionBar::Handlers h;
    h.onAccept = [this, order] { fireAndForget(runAction(order, OrderStatuses::accepted), QStringLiteral("Accept")); };
    h.onReject = [this, order] { fireAndForget(runAction(order, OrderStatuses::rejected), QStringLiteral("Reject")); };
    h.onDispatch = [this, order] {
      fireAndForget(runAction(order, OrderStatuses::dispatched), QStringLiteral("Dispatch"));
    };
    h.onDeliver = [this, order] {
      fireAndForget(runAction(order, OrderStatuses::delivered), QStringLiteral("Deliver"));
    };
    // busy and online are fixed when the card is built. They stay current because rebuildList runs
    // on every change of the action state or the connectivity and makes new cards.
    auto* bar = new OrderActionBar(order, order.wholesalerBusinessId, busy, online, h);
    bar->setMaximumWidth(380);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(bar);
    column->addLayout(actions);
  }
  return card;
}

// Takes its arguments by value, since the card and its handlers may be destroyed by a rebuild
// while the dialog is open. A rejection asks for a reason first; the other targets go through the
// shared confirmation.
QCoro::Task<void> OrdersScreen::runAction(Order order, QString target) {
  const AsyncGuard guard(this);
  auto actions = container_.read(orderActionProvider);
  if (target == OrderStatuses::rejected) {
    const std::optional<QString> reason = co_await RejectOrderDialog::show(this);
    // Closing the dialog or giving only blanks leaves the order as it is. The trimming is for this
    // test only; the reason is passed on as typed.
    if (!guard || !reason || reason->trimmed().isEmpty()) co_return;
    co_await actions->rejectOrder(order, *reason);
  } else {
    auto confirming = confirmStatusChange(this, actions, order, target, uiText("No"));
    const bool done = co_await confirming;
    if (!done) co_return;
  }
  if (!guard) co_return;
  // Reloads the list after the action. A rejection gets here whether or not it succeeded, as its
  // outcome is reported through onActionState.
  co_await controller()->loadInitial();
}

QCoro::Task<void> OrdersScreen::deleteDraft(QString orderId) {
  const AsyncGuard guard(this);
  // A draft lives only on this device; losing it by a stray click is final.
  const bool yes = co_await showConfirmationDialog(this, uiText("Delete draft?"),
                                                   uiText("This draft order will be removed from this device."),
                                                   uiText("Delete"), uiText("Cancel"), true);
  // Cancelling, or the screen closing behind the dialog, keeps the draft.
  if (!guard || !yes) co_return;
  co_await controller()->deleteDraft(orderId);
}

QCoro::Task<void> OrdersScreen::openMarketplace() {
  const AsyncGuard guard(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  // Asks for a fresh check instead of using the last known state, which onlineNow would treat as
  // online while still unknown.
  const ConnectivityState state = co_await connectivity->checkStatus();
  if (!guard) co_return;
  if (state.isOfflineOrUnstable() || !state.hasInternet) {
    showSnackBar(this, uiText("Internet is required to open the marketplace."), QColor(0xF57C00));
    co_return;
  }
  RouteBackSource::pushWithSource(this, QStringLiteral("/orders/marketplace"));
}

// Compares the new action state with the last one, so that a message appears when it changes and
// not on every notification that still carries it. The list is rebuilt in any case, since busy may
// have changed.
void OrdersScreen::onActionState(const OrderActionState& next) {
  const OrderActionState previous = lastAction_;
  lastAction_ = next;
  if (next.error && (!previous.error || previous.error->message != next.error->message))
    showSnackBar(this, next.error->message, appThemeTokens().error);
  if (next.success && next.success != previous.success)
    showSnackBar(this, uiText("Order marked ") + uiText(*next.success).toLower(), appColorScheme().snackBarBackground);
  rebuildList();
}

// Loads what the page needs before turning to it, so page_ and the rows on display stay together
// during the wait and remain unchanged if the load doesn't deliver the page. Too high a number is
// clamped in rebuildList.
QCoro::Task<void> OrdersScreen::goToPage(int page) {
  const AsyncGuard guard(this);
  if (page < 1) co_return;
  auto loading = OrderListBody::loadForPage(this, [this] { return controller(); }, page, &searchingNow);
  const bool shown = co_await loading;
  if (!shown || !guard) co_return;
  page_ = page;
  rebuildList();
  if (body_) body_->scrollToTop();
}

void OrdersScreen::setSort(OrdersSort sort) {
  sort_ = sort;
  // Another order puts other rows on every page, so reading starts over at the first.
  page_ = 1;
  rebuildList();
}

// Shows the sort choices in a sheet at the bottom and waits for a pick. The result is the index
// into the list of sorts, and a negative one means that the sheet was closed without a choice.
QCoro::Task<void> OrdersScreen::openSortSheet() {
  const AsyncGuard guard(this);
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::bottom, true);
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("ordersSortSheet"));
  sheet->setAttribute(Qt::WA_StyledBackground, true);
  sheet->setStyleSheet(QStringLiteral("#ordersSortSheet { background: %1; border-top-left-radius: 20px; "
                                      "border-top-right-radius: 20px; }")
                           .arg(appThemeTokens().surface.name()));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(20, 12, 20, 20);
  auto* handle = new QFrame;
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(appThemeTokens().border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  column->addWidget(orderLabel(uiText("Sort"), 18, 700));
  const auto& sorts = OrdersSortOption::all();
  for (std::size_t i = 0; i < sorts.size(); ++i) {
    auto* row = new QToolButton;
    row->setObjectName(QStringLiteral("sortOption_%1").arg(i));
    row->setText(uiText(OrdersSortOption::label(sorts[i])));
    row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Only the sort in force carries the check mark.
    if (sorts[i] == sort_) row->setIcon(materialIcon(OrderIcons::check, 18, appThemeTokens().primary));
    row->setAutoRaise(true);
    row->setMinimumHeight(44);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(row, &QToolButton::clicked, overlay, [overlay, i] { overlay->finish(static_cast<int>(i)); });
    column->addWidget(row);
  }
  overlay->setSurface(sheet);
  overlay->open();
  const int chosen = co_await overlay->waitForResult();
  if (!guard || chosen < 0) co_return;
  setSort(sorts[static_cast<std::size_t>(chosen)]);
}

}  // namespace zk
