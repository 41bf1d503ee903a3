/*
 * Draws a retailer's past purchases from two sources, the order list and its summary figures, and
 * rebuilds the whole body when either of them or the connectivity changes. Tabs and the filter
 * menu set page_ back to 1 and pass the change to the controller, whose new state returns through
 * the listeners. The date filter is held only as a start date, from which the active preset is
 * worked out again for the menu, the button and the summary. Invoice and reorder actions run as
 * coroutines that check an AsyncGuard after a wait before touching the screen.
 */
#include "features/orders/presentation/screens/purchase_history_screen.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrlQuery>

#include "core/connectivity/connectivity_providers.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/marketplace_cart_provider.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/order_screen_banners.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/orders/data/services/order_invoice_pdf_service.h"
#include "features/orders/presentation/widgets/order_list_body.h"
#include "features/orders/presentation/widgets/orders_page_footer.h"
#include "features/orders/presentation/widgets/purchase_history_order_card.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"

namespace zk {

namespace {

// The status values are the filter given to the controller, and totalFor compares against the same
// words. A tab added here without a case there would take its page count from the total of all
// orders.
const std::vector<OrderListBody::Tab>& historyTabs() {
  static const std::vector<OrderListBody::Tab> tabs{{"All Orders", std::nullopt},
                                            {"Delivered", QStringLiteral("delivered")},
                                            {"Processing", QStringLiteral("processing")},
                                            {"Cancelled", QStringLiteral("cancelled")},
                                            {"Returned", QStringLiteral("returned")}};
  return tabs;
}

// A plain function, so that goToPage can pass its address to loadForPage.
bool loadingNow(const OrdersState& s) { return s.isLoading; }

const QColor kHistoryGreen(0x107B40);
const QColor kHistoryRed(0xD32F2F);

// The captions are string literals, so the returned pointer stays valid for as long as the program
// runs.
const char* presetCaption(PurchaseHistoryScreen::DatePreset p) {
  switch (p) {
    case PurchaseHistoryScreen::DatePreset::thisMonth:
      return "This Month";
    case PurchaseHistoryScreen::DatePreset::last3Months:
      return "Last 3 Months";
    case PurchaseHistoryScreen::DatePreset::all:
      break;
  }
  return "All Time";
}

// Rethrows the stored exception to sort it by type. AppException is tried first so that its own
// message is used. Something that isn't a standard exception gives an empty text. The pointer must
// not be null, which holds for callers that pass current_exception from inside a catch block.
QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QString();
}

}  // namespace

PurchaseHistoryScreen::PurchaseHistoryScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("PurchaseHistoryScreen"));
  new BackPressScope(QStringLiteral("/dashboard"), this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  OrderListBody::Search search{QStringLiteral("purchaseHistorySearchField"),
                               QStringLiteral("Search order ID / wholesaler name"), [this] { page_ = 1; },
                               [this](const QString& text) {
                                 fireAndForget(controller()->search(text), QStringLiteral("Purchase history search"));
                               }};
  // Has to exist before the listeners below, because each of them ends in rebuild, which uses
  // body_ without a check.
  body_ = new OrderListBody(std::move(search));
  root->addWidget(body_->inPage(container_));

  container_.listen(purchaseHistoryProvider, this, [this](const OrdersState&) { rebuild(); });
  container_.listen(purchaseHistorySummaryProvider, this,
                    [this](const AsyncValue<PurchaseHistorySummary>&) { rebuild(); });
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuild(); });
  // The listeners only report later changes, so the first drawing is done by hand.
  rebuild();
}

PurchaseHistoryScreen::~PurchaseHistoryScreen() = default;

QLineEdit* PurchaseHistoryScreen::searchField() const { return body_->searchField(); }

// Read on each call, so that a replaced controller is picked up instead of a stored one being used
// on.
std::shared_ptr<PurchaseHistoryController> PurchaseHistoryScreen::controller() const {
  return container_.read(purchaseHistoryProvider);
}

// Recovers the preset from the stored start date, as the preset itself isn't kept. It has to
// recognise the dates that applyFilter writes, so the two must be changed together.
PurchaseHistoryScreen::DatePreset PurchaseHistoryScreen::activeDatePreset(const std::optional<DateTime>& from,
                                                                           const QDateTime& now) {
  if (!from) return DatePreset::all;
  const QDateTime local = from->toLocal().toQDateTime();
  // Both dates are taken in local time, because applyFilter puts the start of the month at local
  // midnight.
  const QDate nowDate = now.toLocalTime().date();
  if (local.date().year() == nowDate.year() && local.date().month() == nowDate.month() && local.date().day() <= 2)
    return DatePreset::thisMonth;
  // Whole days, with the rest cut off. A start at midnight 90 days ago, looked at in the
  // afternoon, is about 90.6 days back and gives 90. The range of 85 to 95 leaves room for a
  // screen that stays open for some days; 96 days would read as all time.
  const qint64 days = local.msecsTo(now) / (24LL * 3600 * 1000);
  if (days >= 85 && days <= 95) return DatePreset::last3Months;
  return DatePreset::all;
}

// Gives the number of orders behind the current tab, which sets the page count. The summary can
// know of more orders than are loaded: with 14 delivered orders and six to a page the footer
// offers 3 pages even if only the first rows are here, and goToPage loads the others.
int PurchaseHistoryScreen::totalFor(const OrdersState& state, const std::optional<PurchaseHistorySummary>& summary) {
  const int rows = static_cast<int>(state.visibleOrders().size());
  // The summary has no figure for a search, so the matching rows are counted. The same count
  // serves until the summary has loaded.
  if (state.isSearching() || !summary) return rows;
  const QString status = state.status.value_or(QString());
  if (status == QLatin1String("delivered")) return static_cast<int>(summary->deliveredOrders);
  if (status == QLatin1String("processing")) return static_cast<int>(summary->processingOrders);
  if (status == QLatin1String("cancelled")) return static_cast<int>(summary->cancelledOrders);
  if (status == QLatin1String("returned")) return static_cast<int>(summary->returnedOrders);
  // No status, or one that isn't named above, takes the count of all orders.
  return static_cast<int>(summary->totalOrders);
}

// Turns a menu choice into a controller call. Dates and payment are separate filters, so choosing
// one leaves the other in place; only clearAll resets both, along with the search.
void PurchaseHistoryScreen::applyFilter(FilterMenuAction action) {
  page_ = 1;
  auto c = controller();
  const QDateTime now = defaultClock().now().toLocalTime();
  const QDate today = now.date();
  switch (action) {
    case FilterMenuAction::dateAll:
      fireAndForget(c->updateDateRange(std::nullopt), QStringLiteral("Purchase history dates"));
      break;
    case FilterMenuAction::dateThisMonth:
      // Local midnight on the first of the month: on 20 May the list starts at 1 May, 00:00.
      fireAndForget(c->updateDateRange(DateTime(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)))),
                    QStringLiteral("Purchase history dates"));
      break;
    case FilterMenuAction::dateLast3Months:
      // Counts 90 days back from today's midnight, not three calendar months. On 31 May that gives
      // 2 March.
      fireAndForget(c->updateDateRange(DateTime(QDateTime(today, QTime(0, 0)).addDays(-90))),
                    QStringLiteral("Purchase history dates"));
      break;
    case FilterMenuAction::paymentAll:
      fireAndForget(c->updatePaymentStatusFilter(std::nullopt), QStringLiteral("Purchase history payment"));
      break;
    case FilterMenuAction::paymentUpi:
      fireAndForget(c->updatePaymentStatusFilter(QStringLiteral("upi")), QStringLiteral("Purchase history payment"));
      break;
    case FilterMenuAction::paymentCash:
      fireAndForget(c->updatePaymentStatusFilter(QStringLiteral("cash")), QStringLiteral("Purchase history payment"));
      break;
    case FilterMenuAction::paymentCredit:
      fireAndForget(c->updatePaymentStatusFilter(QStringLiteral("credit")), QStringLiteral("Purchase history payment"));
      break;
    case FilterMenuAction::clearAll:
      // Empties the field on screen; the controller's own search term is reset by the search call
      // below.
      body_->searchField()->clear();
      // The controller comes in as a parameter and not as a capture. Captures live in the lambda
      // object, which is gone after this statement, whereas parameters are kept in the coroutine's
      // frame, so the controller stays alive across both waits.
      fireAndForget([](std::shared_ptr<PurchaseHistoryController> ctl) -> QCoro::Task<void> {
        co_await ctl->clearExtraFilters();
        // Starts once the filters are cleared, so the two updates follow each other instead of
        // overlapping.
        co_await ctl->search(QString());
      }(c), QStringLiteral("Purchase history filters"));
      break;
  }
}

// Builds a new menu on each opening, so its marks always come from the controller's state at that
// moment.
void PurchaseHistoryScreen::openFilterMenu(QWidget* anchor) {
  const OrdersState s = controller()->state();
  const DatePreset preset = activeDatePreset(s.dateFrom, defaultClock().now());
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("purchaseHistoryFilterMenu"));
  // The menu is a child of the screen and would otherwise stay until the screen closes, one more
  // for each opening.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Headings are disabled actions, so they can be read but not chosen.
  auto heading = [menu](const char* text) { menu->addAction(uiText(text))->setEnabled(false); };
  auto entry = [this, menu](const char* text, FilterMenuAction a, bool marked) {
    QAction* action = menu->addAction(uiText(text));
    // Named after the untranslated caption, which stays the same whatever language is shown.
    action->setObjectName(QString::fromLatin1(text));
    action->setCheckable(true);
    action->setChecked(marked);
    connect(action, &QAction::triggered, this, [this, a] { applyFilter(a); });
  };
  heading("DATE RANGE");
  entry("All Time", FilterMenuAction::dateAll, preset == DatePreset::all);
  entry("This Month", FilterMenuAction::dateThisMonth, preset == DatePreset::thisMonth);
  entry("Last 3 Months", FilterMenuAction::dateLast3Months, preset == DatePreset::last3Months);
  menu->addSeparator();
  heading("PAYMENT MODE");
  const QString mode = s.paymentStatus.value_or(QString());
  entry("All Payments", FilterMenuAction::paymentAll, mode.isEmpty());
  entry("UPI", FilterMenuAction::paymentUpi, mode == QLatin1String("upi"));
  entry("Cash / COD", FilterMenuAction::paymentCash, mode == QLatin1String("cash"));
  entry("Credit", FilterMenuAction::paymentCredit, mode == QLatin1String("credit"));
  menu->addSeparator();
  entry("Clear Filters", FilterMenuAction::clearAll, false);
  // Opens just below the button, aligned with its left edge. popup returns at once, which is why
  // the menu lives on the heap and deletes itself when closed.
  menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Gives a line of text on failure, four placeholders while loading, and otherwise the four
// figures. The failure stays inside this strip, so the order list below can still be used.
QWidget* PurchaseHistoryScreen::buildSummaryRow() {
  const AsyncValue<PurchaseHistorySummary> summary = container_.read(purchaseHistorySummaryProvider)->state();
  const AppThemeExtension t = appThemeTokens();
  QHBoxLayout* row = nullptr;
  QWidget* strip = OrderListBody::figureStrip(QStringLiteral("purchaseHistorySummary"), row);
  if (summary.hasError()) {
    row->addWidget(orderLabel(uiText("Could not load summary statistics."), 13, 500, t.error));
    return strip;
  }
  if (!summary.hasValue()) {
    // As many placeholders as there are figures, so the strip keeps its shape when they arrive.
    for (int i = 0; i < 4; ++i) row->addWidget(new PageLoadingShimmer(120, 80, 1), 1);
    return strip;
  }
  const PurchaseHistorySummary& s = summary.value();
  // Captions the order count with the date range in force. The pointer can be kept in the tile
  // because it refers to a literal.
  const char* preset = presetCaption(activeDatePreset(controller()->state().dateFrom, defaultClock().now()));
  const OrderListBody::Figure tiles[] = {
      {"Total Orders", CurrencyUtils::formatStatsCount(s.totalOrders), {}, CurrencyUtils::formatFullCount(s.totalOrders),
       preset},
      {"Total Spend", CurrencyUtils::formatStatsAmount(s.deliveredSpend), {}, CurrencyUtils::formatFull(s.deliveredSpend),
       "Delivered only"},
      {"Delivered", CurrencyUtils::formatStatsCount(s.deliveredOrders), {},
       CurrencyUtils::formatFullCount(s.deliveredOrders), "Completed"},
      {"Pending/Returned", CurrencyUtils::formatStatsCount(s.openOrders), {}, CurrencyUtils::formatFullCount(s.openOrders),
       "Active/Cancelled"}};
  // Copied on purpose, since the array is const and the name is filled in here. Only spaces are
  // removed: "Total Spend" becomes summary_TotalSpend, and "Pending/Returned" keeps its slash.
  for (OrderListBody::Figure tile : tiles) {
    tile.objectName = QStringLiteral("summary_") + QString::fromLatin1(tile.title).remove(QLatin1Char(' '));
    row->addWidget(OrderListBody::figureCard(tile, 150, QMargins(16, 12, 16, 12)), 1);
  }
  return strip;
}

// Empties the body and builds it again from the current state. The header, the search row and the
// tabs come before the early returns, so the reader can still change a filter or tab while the
// list is loading or has failed.
void PurchaseHistoryScreen::rebuild() {
  body_->clear();
  QVBoxLayout* area = body_->area();
  const OrdersState state = controller()->state();
  const std::vector<Order> visible = state.visibleOrders();

  auto* market = new AppButton(uiText("Marketplace"), [this] {
    RouteBackSource::pushWithSource(this, QStringLiteral("/orders/marketplace"));
  }, OrderIcons::storefront, AppButtonVariant::secondary);
  market->setObjectName(QStringLiteral("purchaseHistoryMarketplaceButton"));
  body_->addHeader(QStringLiteral("Purchase History"), QStringLiteral("Track your past wholesale purchases"),
                   QStringLiteral("purchaseHistoryTitle"), market);

  // Search, stats toggle, filters.
  const bool filtered = activeDatePreset(state.dateFrom, defaultClock().now()) != DatePreset::all ||
                        state.paymentStatus.has_value();
  // The highlighted form tells that a date preset or a payment mode is active. A status tab or a
  // search doesn't count, as those show elsewhere on the page.
  auto* filters = new AppButton(uiText("Filters"), {}, OrderIcons::filter,
                                filtered ? AppButtonVariant::primary : AppButtonVariant::secondary);
  filters->setObjectName(QStringLiteral("purchaseHistoryFiltersButton"));
  filters->setProperty("active", filtered);
  // Set after construction because the handler needs the button itself, as the anchor for the
  // menu.
  filters->setOnPressed([this, filters] { openFilterMenu(filters); });
  body_->addSearchRow(summaryShown_, "Stats", QStringLiteral("purchaseHistoryStatsToggle"), [this] {
    summaryShown_ = !summaryShown_;
    rebuild();
  }, filters);

  if (summaryShown_) area->addWidget(buildSummaryRow());

  body_->addStatusTabs(historyTabs(), QStringLiteral("historyTab_"), state.status,
                       [this](const std::optional<QString>& status) {
                         page_ = 1;
                         fireAndForget(controller()->updateStatusFilter(status), QStringLiteral("Purchase history tab"));
                       });

  const auto online = container_.read(connectivityProvider)->state();
  // Shown only when the connection is known to be down; an unknown state shows nothing. It stands
  // ahead of the loading and error branches, so it appears above those as well.
  if (online.hasValue() && !online.value()) {
    auto* offline = orderLabel(uiText("You are offline. Showing cached orders."), 13, 600, QColor(0xB26A00));
    offline->setObjectName(QStringLiteral("purchaseHistoryOfflineBanner"));
    offline->setStyleSheet(QStringLiteral("background: #FFF4E5; border-radius: 8px; padding: 10px;"));
    area->addWidget(offline);
  }

  // Rows that are already here stay during a reload; only an empty list shows the placeholders or
  // the error.
  if (state.isLoading && visible.empty()) {
    area->addWidget(new PageLoadingShimmer(220, 320, 5));
    return;
  }
  if (state.error && visible.empty()) {
    area->addWidget(new AppErrorView(state.error->message, [this] {
      // The summary is dropped too, so that one retry refreshes both the figures and the list.
      container_.invalidate(purchaseHistorySummaryProvider);
      fireAndForget(controller()->loadInitial(), QStringLiteral("Purchase history reload"));
    }));
    return;
  }

  const auto summaryState = container_.read(purchaseHistorySummaryProvider)->state();
  // A summary that is loading or failed becomes an empty value, which makes totalFor count the
  // loaded rows instead.
  const std::optional<PurchaseHistorySummary> summary =
      summaryState.hasValue() ? std::optional(summaryState.value()) : std::nullopt;
  const int total = totalFor(state, summary);
  const int pages = OrdersPageFooter::pageCountFor(total);
  // Keeps the page within range when the total shrinks. The page count must be at least 1 even for
  // a total of 0, as clamp needs an upper bound that isn't below its lower one.
  page_ = std::clamp(page_, 1, pages);
  // Cut from the loaded rows in the order in which the controller gives them; nothing is sorted
  // here.
  const std::vector<Order> rows = OrderListBody::pageOf(visible, page_);

  if (rows.empty()) {
    auto* empty = new EmptyStateView(uiText("No purchase history yet"),
                                     uiText("Delivered marketplace orders will appear here."), OrderIcons::inventory,
                                     uiText("Open Marketplace"), [this] {
                                       RouteBackSource::pushWithSource(this, QStringLiteral("/orders/marketplace"));
                                     });
    empty->setObjectName(QStringLiteral("purchaseHistoryEmptyState"));
    // About half the height of the screen, but at least 300: a height of 1000 gives 520, while 500
    // would give 260 and is raised to 300.
    empty->setMinimumHeight(std::max(300, static_cast<int>(height() * 0.52)));
    area->addWidget(empty);
  } else {
    for (const Order& o : rows) {
      // The id and the order are copied into the handlers, which outlive both the loop and the
      // local list of rows.
      const QString id = o.orderId;
      PurchaseHistoryOrderCard::Actions actions;
      actions.onDownloadInvoice = [this, o] { fireAndForget(downloadInvoice(o), QStringLiteral("Invoice download")); };
      actions.onShareInvoice = [this, o] { fireAndForget(shareInvoice(o), QStringLiteral("Invoice share")); };
      actions.onReorder = [this, o] { fireAndForget(reorder(o), QStringLiteral("Reorder")); };
      area->addWidget(new PurchaseHistoryOrderCard(o, [this, id] { openDetails(id); }, actions));
    }
  }
  body_->addListEnd(state.isLoadingMore, page_, pages, static_cast<int>(rows.size()), total,
                    [this](int p) { fireAndForget(goToPage(p), QStringLiteral("Purchase history page")); });
}

// Opens the details from the retailer's side in every case, since this list holds purchases. For
// an id of 42 the route is /orders/42?viewType=retailer&source=purchase-history.
void PurchaseHistoryScreen::openDetails(const QString& orderId) {
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("viewType"), QStringLiteral("retailer"));
  q.addQueryItem(QStringLiteral("source"), QStringLiteral("purchase-history"));
  RouteBackSource::pushWithSource(this, QStringLiteral("/orders/") + orderId + QLatin1Char('?') +
                                            q.toString(QUrl::FullyEncoded));
}

// The footer can offer pages whose rows aren't loaded yet, so they are fetched first. page_ moves
// only when the page can be shown, and the old rows stay up until then.
QCoro::Task<void> PurchaseHistoryScreen::goToPage(int page) {
  const AsyncGuard guard(this);
  if (page < 1) co_return;
  auto loading = OrderListBody::loadForPage(this, [this] { return controller(); }, page, &loadingNow);
  const bool shown = co_await loading;
  if (!shown || !guard) co_return;
  page_ = page;
  rebuild();
  body_->scrollToTop();
}

// Opens the invoice of an order and then tells whether it was already saved. The order is taken by
// value, because a rebuild during the wait destroys the card it came from.
QCoro::Task<void> PurchaseHistoryScreen::downloadInvoice(Order order) {
  const AsyncGuard guard(this);
  showSnackBar(this, uiText("Generating & opening invoice..."), appColorScheme().snackBarBackground);
  auto service = container_.read(orderInvoicePdfServiceProvider);
  std::optional<QString> failure;
  bool existed = false;
  try {
    // Asked before opening, because the closing message has to tell an invoice saved earlier from
    // one saved just now.
    existed = co_await service->isInvoiceDownloaded(order);
    co_await service->openInvoice(order);
  } catch (...) {
    // Only the text is kept here. The message waits until after the guard, so success and failure
    // share one check that the screen still exists.
    failure = failureText(std::current_exception());
  }
  if (!guard) co_return;
  if (failure) showSnackBar(this, uiText("Could not open invoice: ") + *failure, kHistoryRed);
  else
    showSnackBar(this, existed ? uiText("Opening saved invoice...") : uiText("Invoice saved and opened"),
                 kHistoryGreen);
}

QCoro::Task<void> PurchaseHistoryScreen::shareInvoice(Order order) {
  const AsyncGuard guard(this);
  showSnackBar(this, uiText("Preparing invoice to share..."), appColorScheme().snackBarBackground);
  auto service = container_.read(orderInvoicePdfServiceProvider);
  std::optional<QString> failure;
  try {
    co_await service->shareInvoice(order);
  } catch (...) {
    failure = failureText(std::current_exception());
  }
  if (!guard) co_return;
  if (failure) showSnackBar(this, uiText("Could not share invoice: ") + *failure, kHistoryRed);
  else showSnackBar(this, uiText("Invoice ready to share"), kHistoryGreen);
}

// Fills the cart from a past order and opens it. Putting the items in replaces the cart, so a cart
// that belongs to another wholesaler is only given up after a question.
QCoro::Task<void> PurchaseHistoryScreen::reorder(Order order) {
  const AsyncGuard guard(this);
  auto cart = container_.read(marketplaceCartProvider);
  // A copy of the cart as it was before the question, used for both the comparison and the name in
  // the message.
  const MarketplaceCart current = cart->state();
  if (current.isNotEmpty() && current.wholesalerBusinessId != order.wholesalerBusinessId) {
    const QString message = uiText("Your cart already contains items from ") + current.wholesalerBusinessName +
                            uiText(". Reordering will clear those items. Do you want to continue?");
    const bool yes = co_await showConfirmationDialog(this, uiText("Replace cart items?"), message,
                                                     uiText("Yes, Reorder"), uiText("Cancel"), true);
    // A refusal, or a screen closed behind the dialog, leaves the cart as it was.
    if (!guard || !yes) co_return;
  }
  cart->replaceCart(reorderCartFor(order, DateTime(defaultClock().now())));
  if (!guard) co_return;
  showSnackBar(this, uiText("Items added to cart. Opening cart..."), appColorScheme().snackBarBackground);
  RouteBackSource::pushWithSource(this, QStringLiteral("/marketplace/cart"));
}

}  // namespace zk
