/*
 * Shows the invoice list with its search, period and sort menu, status tabs, optional metrics and
 * paged rows. The header and the search row are built once, while the part under them is cleared
 * and rebuilt from the controller's state, so the search field keeps its text and focus. Apart
 * from the metrics switch, choices do not redraw anything themselves: they go to the controller,
 * and the new state comes back through the listener. Results of deleting an invoice or recording a
 * payment arrive through a separate action controller, whose state is compared with the last one
 * seen.
 */
#include "features/billing/presentation/screens/billing_screen.h"
#include "core/widgets/layout_clearing.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/constants/route_constants.h"
#include "core/localization/app_ui_copy.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/billing/domain/services/invoice_delete_policy.h"
#include "features/billing/presentation/widgets/bill_list_widgets.h"
#include "features/billing/presentation/widgets/bill_payment_entry.h"
#include "core/widgets/order_screen_banners.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"

namespace zk {

namespace {

const QColor kListBlue("#0A2EC4");

// (this − last) / last × 100; 100 when last is 0 and this is not.
double listChangePercent(double current, double previous) {
  // Keeps the division away from zero. For example, 150 after 100 gives 50, 70 after 80 gives
  // −12.5, 5 after 0 gives 100, and 0 after 0 gives 0.
  if (previous == 0) return current != 0 ? 100.0 : 0.0;
  return (current - previous) / previous * 100.0;
}

QToolButton* makeListToolButton(char16_t icon, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(materialIcon(icon, 20, appThemeTokens().textPrimary));
  button->setToolTip(tooltip);
  button->setFixedSize(44, 44);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The width of the icon column: the icon tile's 60, or the widest status badge of the shown
// language with its padding, so that every row's badge shows whole and the rows stay aligned.
constexpr int kBadgePadding = 4;
// Measures the translated words, because the longest badge differs between languages. The font
// must be the badge's own, or the width will not match what is drawn.
int statusColumnWidth(const QFont& badgeFont) {
  const QFontMetrics metrics(badgeFont);
  int widest = 0;
  for (const char* status : {"Draft", "Overdue", "Paid", "Partial", "Unpaid"})
    widest = std::max(widest, metrics.horizontalAdvance(uiText(QString::fromLatin1(status))));
  // buildRow() takes the same padding and the 2 pixels off again to find the room for text: a
  // widest word of 58 makes a column of 68, which leaves 58. With a widest word of 40 the sum is
  // 50, so the minimum of 60 applies.
  return std::max(60, widest + 2 * kBadgePadding + 2);
}

}  // namespace

// Builds the fixed parts, then subscribes, then draws. render() writes to filterButton_ and
// bodyLayout_, so the search row and the body host must exist before the listener or the last line
// calls it.
BillingScreen::BillingScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("billingScreen"));
  controller_ = container_.read(billingControllerProvider);
  actions_ = container_.read(billingActionProvider);
  // Remembering the present state stops a result from before the screen opened, such as an earlier
  // deletion, from being announced again.
  lastAction_ = actions_->state();
  (new BackPressScope(RouteConstants::dashboard, this))->hide();

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("billingScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  column->addWidget(buildHeader(content));
  column->addWidget(buildSearchRow(content));
  bodyHost_ = new QWidget(content);
  bodyLayout_ = new QVBoxLayout(bodyHost_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(16);
  column->addWidget(bodyHost_);
  column->addStretch(1);
  scroll->setWidget(content);

  ResponsiveScaffoldOptions options;
  options.maxContentWidth = 1280;
  options.constrainContent = true;
  options.backgroundColor = appThemeTokens().background;
  options.topBanner = [this] { return new SyncStatusBanner(container_); };
  auto* scaffold = new ResponsiveScaffold(scroll, options, this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(scaffold);

  // Each keystroke restarts the timer, so it fires once typing has paused for 300 ms and a quickly
  // typed word causes one search, not one per letter.
  debounce_.setSingleShot(true);
  debounce_.setInterval(300);
  connect(&debounce_, &QTimer::timeout, this, [this] {
    const QString text = search_->text().trimmed();
    // A single character starts no search and leaves the list as it is. An empty field is passed
    // on, so that clearing the text also clears the search. The length is taken after trimming.
    if (text.isEmpty() || text.size() >= 2) fireAndForget(controller_->search(text), QStringLiteral("Invoice search"));
  });

  // The container may hand out a new controller after an invalidation, such as the one the preview
  // screen makes when a bill is finalised. controller_ is read again first, so later clicks reach
  // the current one.
  container_.listen(billingControllerProvider, this, [this](const BillingState& state) {
    controller_ = container_.read(billingControllerProvider);
    render(state);
  });
  container_.listen(billingActionProvider, this, [this](const BillingActionState& state) { onActionState(state); });
  render(controller_->state());
}

DateTime BillingScreen::now() const {
  return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
}

QWidget* BillingScreen::buildHeader(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  auto* title = makeBillLabel(uiText("Invoices"), 24, 800, t.textPrimary, header);
  title->setObjectName(QStringLiteral("billingTitle"));
  titles->addWidget(title);
  titles->addWidget(makeBillLabel(uiText("Manage and track all your invoices"), 14, 400, t.textSecondary, header));
  row->addLayout(titles, 1);
  auto* create = new AppButton(uiText("Create Invoice"),
                               [this] { RouteBackSource::pushWithSource(this, RouteConstants::createBill); },
                               MaterialIcons::add, AppButtonVariant::primary, false, false, kListBlue,
                               QColor(Qt::white), header);
  create->setObjectName(QStringLiteral("createInvoiceButton"));
  row->addWidget(create, 0, Qt::AlignVCenter);
  return header;
}

QWidget* BillingScreen::buildSearchRow(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  search_ = new QLineEdit(box);
  search_->setObjectName(QStringLiteral("billingSearchField"));
  search_->setPlaceholderText(uiText("Search invoices by number, customer..."));
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->addAction(materialIcon(MaterialIcons::search, 18, t.textSecondary), QLineEdit::LeadingPosition);
  search_->setMinimumHeight(44);
  connect(search_, &QLineEdit::textChanged, this, &BillingScreen::handleSearch);
  row->addWidget(search_, 1);

  metricsButton_ = makeListToolButton(MaterialIcons::visibility, uiText("Show metrics"), box);
  metricsButton_->setObjectName(QStringLiteral("billingMetricsButton"));
  // The switch is a member of the screen and not controller state, so the slot has to redraw by
  // itself. The button stands outside the rebuilt body, which is why its icon and tooltip are
  // changed by hand.
  connect(metricsButton_, &QToolButton::clicked, this, [this] {
    metricsShown_ = !metricsShown_;
    metricsButton_->setIcon(materialIcon(metricsShown_ ? MaterialIcons::visibilityOff : MaterialIcons::visibility, 20,
                                         appThemeTokens().textPrimary));
    metricsButton_->setToolTip(uiText(metricsShown_ ? "Hide metrics" : "Show metrics"));
    render(controller_->state());
  });
  row->addWidget(metricsButton_);

  filterButton_ = new QToolButton(box);
  filterButton_->setObjectName(QStringLiteral("billingFilterButton"));
  filterButton_->setToolTip(uiText("Filter and sort invoices"));
  filterButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  filterButton_->setIcon(materialIcon(MaterialIcons::tune, 20, t.textPrimary));
  filterButton_->setMinimumHeight(44);
  filterButton_->setCursor(Qt::PointingHandCursor);
  connect(filterButton_, &QToolButton::clicked, this, &BillingScreen::openFilterMenu);
  row->addWidget(filterButton_);
  return box;
}

// The argument is ignored, because the text is read when the timer fires and may have changed by
// then. Calling start() on a running timer begins the interval afresh.
void BillingScreen::handleSearch(const QString&) { debounce_.start(); }

// Builds a new menu on each opening, so the tick mark shows the sort mode in force at that time.
void BillingScreen::openFilterMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("billingFilterMenu"));
  // popup() returns at once, so the menu has to outlive this function; closing it is what frees
  // it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSection(uiText("Period"));
  menu->addAction(uiText("All invoices"), this,
                  [this] { controller_->updatePeriodFilter(InvoicePeriodFilter::allTime()); });
  menu->addAction(uiText("This week"), this,
                  [this] { controller_->updatePeriodFilter(InvoicePeriodFilter::thisWeek()); });
  menu->addAction(uiText("Select month"), this, [this] { fireAndForget(pickPeriod(true), QStringLiteral("Month")); });
  menu->addAction(uiText("Select year"), this, [this] { fireAndForget(pickPeriod(false), QStringLiteral("Year")); });
  menu->addSeparator();
  menu->addSection(uiText("Sort by"));
  const std::vector<std::pair<const char*, InvoiceSortMode>> sorts = {{"Newest first", InvoiceSortMode::newest},
                                                                     {"Oldest first", InvoiceSortMode::oldest},
                                                                     {"Amount high to low", InvoiceSortMode::amountHigh},
                                                                     {"Amount low to high", InvoiceSortMode::amountLow}};
  for (const auto& [label, mode] : sorts) {
    QAction* action = menu->addAction(uiText(label), this, [this, mode = mode] { controller_->updateSort(mode); });
    action->setCheckable(true);
    action->setChecked(controller_->state().sortMode == mode);
  }
  menu->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
}

// Opens a bottom sheet of months or years and waits for the choice. The answer is an index into
// options, which stays in the coroutine frame, so the list shown and the list looked up are the
// same even if the month changes meanwhile.
QCoro::Task<void> BillingScreen::pickPeriod(bool months) {
  const AsyncGuard guard(this);
  const std::vector<InvoicePeriodFilter> options =
      months ? InvoicePeriodFilter::monthOptions(now()) : InvoicePeriodFilter::yearOptions(now());
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::bottom, true);
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("billingPeriodSheet"));
  sheet->setAttribute(Qt::WA_StyledBackground, true);
  sheet->setStyleSheet(QStringLiteral("#billingPeriodSheet { background:%1; border-top-left-radius:20px;"
                                      " border-top-right-radius:20px; }")
                           .arg(t.surface.name()));
  sheet->setMaximumHeight(420);
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(20, 12, 20, 20);
  auto* handle = new QFrame;
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;").arg(t.border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  column->addWidget(makeBillLabel(uiText(months ? "Select month" : "Select year"), 18, 700, t.textPrimary, sheet));
  auto* list = new QScrollArea(sheet);
  list->setFrameShape(QFrame::NoFrame);
  list->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* entries = new QVBoxLayout(inner);
  for (std::size_t i = 0; i < options.size(); ++i) {
    auto* entry = new QToolButton(inner);
    entry->setObjectName(QStringLiteral("periodOption_%1").arg(i));
    entry->setText(options[i].label());
    entry->setIcon(materialIcon(MaterialIcons::calendarToday, 18, t.textSecondary));
    entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    entry->setAutoRaise(true);
    entry->setMinimumHeight(40);
    entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(entry, &QToolButton::clicked, overlay, [overlay, i] { overlay->finish(static_cast<int>(i)); });
    entries->addWidget(entry);
  }
  entries->addStretch(1);
  list->setWidget(inner);
  column->addWidget(list, 1);
  overlay->setSurface(sheet);
  overlay->open();
  const int chosen = co_await overlay->waitForResult();
  // The guard comes first, since the screen may be gone after the wait. A result outside the list,
  // negative ones included, leaves the filter as it was.
  if (!guard || chosen < 0 || chosen >= static_cast<int>(options.size())) co_return;
  controller_->updatePeriodFilter(options[static_cast<std::size_t>(chosen)]);
}

// Updates the filter button, which stands outside the body but depends on the state, and then
// rebuilds the body. The arrows after the period show that a sort other than newest first is
// active.
void BillingScreen::render(const BillingState& state) {
  filterButton_->setText(state.periodFilter.label());
  if (state.sortMode != InvoiceSortMode::newest) {
    filterButton_->setText(state.periodFilter.label() + QStringLiteral("  ⇅"));
  }
  renderBody(state);
}

// Draws one of three pictures: a shimmer for a first load, an error page when there is nothing
// else to show, or the tabs, list and footer. The order of the checks decides which one wins.
void BillingScreen::renderBody(const BillingState& state) {
  clearLayoutItems(bodyLayout_);
  // footer_ points at a label of the body just cleared, and the early returns below make no new
  // one. Without the reset, footerText() would read a stale pointer.
  footer_ = nullptr;
  const bool nothing = state.bills.empty() && state.drafts.empty();
  // A search that has no rows yet keeps the tabs and shows the progress ring inside the card, so
  // the page does not switch to the shimmer while the user is searching.
  if (state.isLoading && state.searchQuery.isEmpty() && nothing) {
    auto* shimmer = new PageLoadingShimmer(220, 320, 6, bodyHost_);
    shimmer->setObjectName(QStringLiteral("billingShimmer"));
    bodyLayout_->addWidget(shimmer);
    return;
  }
  // An error takes over the page only when there are neither bills nor drafts. With something
  // loaded, the list stays in view.
  if (state.error && nothing) {
    auto* error = new AppErrorView(state.error->message, [this] {
      fireAndForget(controller_->loadInitial(), QStringLiteral("Invoice list retry"));
    }, bodyHost_);
    error->setObjectName(QStringLiteral("billingErrorView"));
    bodyLayout_->addWidget(error);
    return;
  }
  if (metricsShown_) bodyLayout_->addWidget(buildMetrics(state, bodyHost_));
  bodyLayout_->addWidget(buildTabs(state, bodyHost_));

  auto* card = makeBillCard(bodyHost_);
  card->setObjectName(QStringLiteral("billCard"));
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(12, 12, 12, 12);
  rows->setSpacing(6);
  const std::vector<Bill> visible = state.visibleBills();
  // Tested before the empty case, so that "No invoices found" does not appear while an answer is
  // still on its way. The ring also stands in for the rows while another page loads.
  if (state.isLoading || state.isLoadingMore) {
    auto* busy = new QWidget(card);
    busy->setObjectName(QStringLiteral("billingListProgress"));
    busy->setFixedHeight(220);
    auto* centre = new QVBoxLayout(busy);
    centre->addWidget(new CircularProgress(36, 4, std::nullopt, busy), 0, Qt::AlignCenter);
    rows->addWidget(busy);
  } else if (visible.empty()) {
    auto* empty = new EmptyStateView(uiText("No invoices found"), uiText("Create or adjust filters to view invoices."),
                                     MaterialIcons::receipt, std::nullopt, {}, card);
    empty->setObjectName(QStringLiteral("billingEmptyState"));
    empty->setMinimumHeight(260);
    rows->addWidget(empty);
  } else {
    for (const Bill& bill : visible) rows->addWidget(buildRow(bill, card));
  }
  bodyLayout_->addWidget(card);
  bodyLayout_->addWidget(buildFooter(state, bodyHost_));
}

// Makes four cards from the summary. The large figure covers the whole summary, whereas the line
// under it compares this month with last month, so the two need not move together.
QWidget* BillingScreen::buildMetrics(const BillingState& state, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const BillingSummary& s = state.summary;
  struct Metric {
    const char* label;
    char16_t icon;
    QColor accent;
    QColor background;
    QString value;
    QString tooltip;
    double current;
    double previous;
  };
  const std::vector<Metric> metrics = {
      {"Total Invoices", MaterialIcons::requestQuote, QColor("#0A2EC4"), QColor("#EAF0FF"),
       CurrencyUtils::formatStatsCount(s.totalCount), CurrencyUtils::formatFullCount(s.totalCount),
       double(s.thisMonth.count), double(s.lastMonth.count)},
      {"Total Amount", MaterialIcons::receipt, QColor("#0A9F3D"), QColor("#E5F7EA"),
       CurrencyUtils::formatStatsAmount(s.totalAmount), CurrencyUtils::formatFull(s.totalAmount),
       s.thisMonth.totalAmount, s.lastMonth.totalAmount},
      {"Paid Amount", MaterialIcons::accountBalanceWallet, QColor("#7C3AED"), QColor("#F0E7FF"),
       CurrencyUtils::formatStatsAmount(s.paidAmount), CurrencyUtils::formatFull(s.paidAmount),
       s.thisMonth.paidAmount, s.lastMonth.paidAmount},
      {"Outstanding", MaterialIcons::balance, QColor("#FF5B0A"), QColor("#FFEEE5"),
       CurrencyUtils::formatStatsAmount(s.outstandingAmount), CurrencyUtils::formatFull(s.outstandingAmount),
       s.thisMonth.outstandingAmount, s.lastMonth.outstandingAmount},
  };
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("billingMetrics"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // The theme background's lightness, from 0 to 255, decides. On a dark one the pastel tile gives
  // way to the accent colour at 18 % opacity.
  const bool dark = t.background.lightness() < 128;
  for (const Metric& m : metrics) {
    auto* card = makeBillCard(box);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    auto* tile = new QLabel(card);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(materialIconPixmap(m.icon, 20, m.accent, 2.0));
    const QColor tileColor = dark ? withOpacity(m.accent, 0.18) : m.background;
    tile->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(tileColor.name(QColor::HexArgb)));
    col->addWidget(tile);
    auto* label = makeBillLabel(uiText(m.label), 13, 500, t.textSecondary, card);
    label->setWordWrap(true);
    col->addWidget(label);
    auto* value = makeBillLabel(m.value, 22, 800, t.textPrimary, card);
    value->setObjectName(QStringLiteral("metricValue"));
    value->setToolTip(m.tooltip);
    col->addWidget(value);
    const double change = listChangePercent(m.current, m.previous);
    const bool down = change < 0;
    auto* changeLine = new QHBoxLayout;
    changeLine->setSpacing(4);
    const QColor changeColor = down ? QColor("#D32F2F") : QColor("#0AA83F");
    changeLine->addWidget(makeBillIcon(down ? MaterialIcons::arrowDownward : MaterialIcons::arrowUpward, 16, changeColor, card));
    // The arrow carries the sign and the number is rounded half away from zero: 70 after 80 is
    // −12.5 and appears as 13% with a downward arrow. No change at all shows 0% with an upward
    // arrow.
    auto* percent =
        makeBillLabel(QString::number(std::llround(std::fabs(change))) + QLatin1Char('%'), 12, 700, changeColor, card);
    percent->setObjectName(QStringLiteral("metricChange"));
    changeLine->addWidget(percent);
    changeLine->addWidget(makeBillLabel(uiText("vs last month"), 12, 400, t.textSecondary, card));
    changeLine->addStretch(1);
    col->addLayout(changeLine);
    row->addWidget(card, 1);
  }
  return box;
}

// Highlights the tab that matches state.filter and keeps no selection of its own. A click only
// tells the controller, and the highlight moves when the new state is drawn.
QWidget* BillingScreen::buildTabs(const BillingState& state, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("billingTabs"));
  box->setStyleSheet(QStringLiteral("QFrame#billingTabs { background:%1; border-radius:12px; }")
                         .arg(t.surfaceVariant.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  const std::vector<std::pair<const char*, InvoiceListFilter>> tabs = {{"All Invoices", InvoiceListFilter::all},
                                                                      {"Paid", InvoiceListFilter::paid},
                                                                      {"Unpaid", InvoiceListFilter::unpaid},
                                                                      {"Overdue", InvoiceListFilter::overdue}};
  int index = 0;
  for (const auto& [label, filter] : tabs) {
    auto* tab = new QToolButton(box);
    tab->setObjectName(QStringLiteral("billingTab_%1").arg(index++));
    tab->setText(uiText(label));
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tab->setMinimumHeight(40);
    tab->setCursor(Qt::PointingHandCursor);
    const bool selected = state.filter == filter;
    // The deep list blue disappears on the dark theme's card surface; there the chosen tab takes the
    // theme's own blue.
    const QColor selectedText = appColorScheme().isDark() ? t.primary : kListBlue;
    tab->setStyleSheet(selected ? QStringLiteral("QToolButton { background:%1; color:%2; font-weight:700;"
                                                 " border:none; border-radius:10px; }")
                                      .arg(t.surface.name(), selectedText.name())
                                : QStringLiteral("QToolButton { background:transparent; color:%1; border:none; }")
                                      .arg(t.textSecondary.name()));
    if (selected) {
      auto* shadow = new QGraphicsDropShadowEffect(tab);
      shadow->setBlurRadius(8);
      shadow->setOffset(0, 1);
      shadow->setColor(QColor(0, 0, 0, 40));
      tab->setGraphicsEffect(shadow);
    }
    connect(tab, &QToolButton::clicked, this, [this, filter = filter] { controller_->updateFilter(filter); });
    row->addWidget(tab, 1);
  }
  return box;
}

// Viewing is always offered. Payment needs a finalised bill with an amount due; deletion is open
// to drafts at any time and to invoices as long as the policy permits. An invoice with 200 due
// that may still be deleted gets all three, a paid one past the limit only "view".
QStringList BillingScreen::rowActions(const Bill& bill) const {
  QStringList out{QStringLiteral("view")};
  if (!bill.isDraft() && bill.dueAmount > 0) out << QStringLiteral("record_payment");
  if (bill.isDraft() || InvoiceDeletePolicy::canDelete(bill, now())) out << QStringLiteral("delete");
  return out;
}

// Takes the names produced by rowActions(); any other name just opens the bill. Drafts are deleted
// through the list controller and invoices through the action controller, hence the two
// coroutines.
void BillingScreen::runRowAction(const Bill& bill, const QString& action) {
  if (action == QLatin1String("record_payment")) {
    recordPayment(bill);
  } else if (action == QLatin1String("delete")) {
    if (bill.isDraft()) {
      fireAndForget(deleteDraft(bill), QStringLiteral("Delete draft"));
    } else {
      fireAndForget(deleteFinalizedInvoice(bill), QStringLiteral("Delete invoice"));
    }
  } else {
    openBill(bill);
  }
}

QWidget* BillingScreen::buildRow(const Bill& bill, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new BillTapCard([this, bill] { openBill(bill); }, parent);
  // rowFor() finds rows by this name, and the stylesheet uses it to confine the bottom line to the
  // row. QLabel is a QFrame as well, so a plain QFrame rule would underline the labels too.
  row->setObjectName(QStringLiteral("billRow_") + bill.billId);
  row->setStyleSheet(QStringLiteral("QFrame#%1 { background:transparent; border-bottom:1px solid %2; }")
                         .arg(row->objectName(), t.divider.name()));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 10, 8, 10);
  layout->setSpacing(12);

  // Worked out at drawing time from now(). The untranslated status selects the colours, and it is
  // translated only for the badge text.
  const QString status = billDisplayStatus(bill, now());
  const BillStatusColors tile = billIconTileColors(status);
  const BillStatusColors badge = billStatusBadgeColors(status);
  // iconBox has no layout. The badge overlaps the tile, which a box layout would not allow, so
  // both are placed by calculation below.
  auto* iconBox = new QWidget(row);
  auto* iconTile = new QLabel(iconBox);
  iconTile->setAlignment(Qt::AlignCenter);
  iconTile->setPixmap(materialIconPixmap(MaterialIcons::description, 22, tile.foreground, 2.0));
  iconTile->setStyleSheet(QStringLiteral("background:%1; border-radius:10px;").arg(tile.background.name()));
  auto* badgeLabel = makeBillLabel(uiText(status), 10, 700, badge.foreground, iconBox);
  badgeLabel->setObjectName(QStringLiteral("billStatusBadge"));
  badgeLabel->setAlignment(Qt::AlignCenter);
  badgeLabel->setStyleSheet(QStringLiteral("color:%1; background:%2; border-radius:6px; padding:1px %3px;")
                                .arg(badge.foreground.name(), badge.background.name())
                                .arg(kBadgePadding));
  // A stored status outside the known ones may still be longer: it is cut with "…".
  const int column = statusColumnWidth(badgeLabel->font());
  // The room for text is the column less both paddings and the 2 spare pixels, so a column of 60
  // leaves 50. If the word is cut, the tooltip keeps it whole.
  const QString shown = badgeLabel->fontMetrics().elidedText(badgeLabel->text(), Qt::ElideRight,
                                                             column - 2 * kBadgePadding - 2);
  if (shown != badgeLabel->text()) {
    badgeLabel->setToolTip(badgeLabel->text());
    badgeLabel->setText(shown);
  }
  badgeLabel->adjustSize();
  iconBox->setFixedSize(column, 58);
  // In a column of 60 the tile starts at x 8 and ends at y 44. A badge 50 wide starts at x 5 and y
  // 38, so it covers the tile's lowest 6 pixels.
  iconTile->setGeometry((column - 44) / 2, 0, 44, 44);
  badgeLabel->move((column - badgeLabel->width()) / 2, 38);
  layout->addWidget(iconBox);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(2);
  auto* numberLine = new QHBoxLayout;
  numberLine->setSpacing(6);
  const QString number = bill.invoiceNumber.value_or(QString()).trimmed();
  auto* numberLabel =
      makeBillLabel(number.isEmpty() ? uiText("Local draft") : number, 15, 700, t.textPrimary, row);
  numberLabel->setObjectName(QStringLiteral("billNumber"));
  numberLine->addWidget(numberLabel);
  if (bill.billMode == QLatin1String("fast_bill")) {
    auto* chip = makeBillLabel(QStringLiteral("⚡ ") + uiText("FAST"), 10, 700, QColor("#FF6F00"), row);
    chip->setObjectName(QStringLiteral("fastBillChip"));
    chip->setStyleSheet(QStringLiteral("color:#FF6F00; background:#FFF3E0; border-radius:6px; padding:1px 6px;"));
    numberLine->addWidget(chip);
  }
  numberLine->addStretch(1);
  middle->addLayout(numberLine);
  const QString customer = bill.customerName.value_or(QString()).trimmed();
  middle->addWidget(
      makeBillLabel(customer.isEmpty() ? uiText("Walk-in customer") : customer, 13, 500, t.textSecondary, row));
  middle->addWidget(makeBillLabel(DateTimeUtils::formatDateTime(bill.createdAt.toLocal().toQDateTime()), 12, 400,
                                  t.textSecondary, row));
  layout->addLayout(middle, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  auto* total = makeBillLabel(CurrencyUtils::formatWhole(bill.grandTotal), 15, 700, t.textPrimary, row);
  total->setAlignment(Qt::AlignRight);
  right->addWidget(total);
  QLabel* second = nullptr;
  if (bill.dueAmount > 0) {
    second = makeBillLabel(uiText("Due: ") + CurrencyUtils::formatWhole(bill.dueAmount), 12, 600, QColor("#D32F2F"), row);
  } else {
    second = makeBillLabel(uiText("Paid on ") + DateTimeUtils::formatDate(bill.updatedAt.toLocal().toQDateTime()), 12,
                           400, t.textSecondary, row);
  }
  second->setObjectName(QStringLiteral("billSecondLine"));
  second->setAlignment(Qt::AlignRight);
  right->addWidget(second);
  layout->addLayout(right);

  auto* more = makeListToolButton(MaterialIcons::moreVert, uiText("Invoice actions"), row);
  more->setObjectName(QStringLiteral("billActions"));
  // Covers rows drawn while an action is running; onActionState() switches the rows already on
  // screen.
  more->setEnabled(!actions_->state().isBusy);
  // rowActions() runs when the menu opens and not when the row is drawn, so an invoice whose
  // delete window has closed in the meantime no longer offers deletion. The menu belongs to the
  // screen and not to the row, so a redraw of the list does not destroy it while it is open.
  connect(more, &QToolButton::clicked, this, [this, bill, more] {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& action : rowActions(bill)) {
      QString label = uiText("View details");
      if (action == QLatin1String("record_payment")) label = uiText("Record payment");
      if (action == QLatin1String("delete")) label = uiText(bill.isDraft() ? "Delete draft" : "Delete invoice");
      menu->addAction(label, this, [this, bill, action] { runRowAction(bill, action); });
    }
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
  });
  layout->addWidget(more);
  return row;
}

// Pages count from 0 inside and from 1 on screen. If the page size were 20, 7 rows on page index 2
// would read 41 to 47: 2 × 20 + 1 and 2 × 20 + 7. A page without rows gives 0 for both ends.
QWidget* BillingScreen::buildFooter(const BillingState& state, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const int visible = static_cast<int>(state.visibleBills().size());
  const int first = visible == 0 ? 0 : state.pageIndex * BillingState::kPageSize + 1;
  const int last = visible == 0 ? 0 : state.pageIndex * BillingState::kPageSize + visible;
  const int total = state.visibleTotalCount();
  const QString text = total != 0 ? uiText("Showing ") + QString::number(first) + uiText(" to ") +
                                        QString::number(last) + uiText(" of ") + QString::number(total) +
                                        uiText(" invoices")
                                  : uiText("Showing 0 invoices");
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  footer_ = makeBillLabel(text, 13, 500, t.textSecondary, box);
  footer_->setObjectName(QStringLiteral("billingFooter"));
  row->addWidget(footer_, 1);
  // Both arrows are blocked during a load, so quick clicks cannot ask for several pages at once.
  const bool loading = state.isLoading || state.isLoadingMore;
  auto* previous = makeListToolButton(MaterialIcons::chevronLeft, QString(), box);
  previous->setObjectName(QStringLiteral("billingPreviousPage"));
  previous->setEnabled(state.pageIndex > 0 && !loading);
  connect(previous, &QToolButton::clicked, this,
          [this] { fireAndForget(controller_->previousPage(), QStringLiteral("Previous page")); });
  auto* page = new QLabel(box);
  page->setObjectName(QStringLiteral("billingPageBox"));
  page->setFixedSize(36, 36);
  page->setAlignment(Qt::AlignCenter);
  page->setText(loading && state.isLoadingMore ? QStringLiteral("…") : QString::number(state.pageIndex + 1));
  page->setStyleSheet(QStringLiteral("background:%1; color:white; border-radius:8px; font-weight:700;")
                          .arg(kListBlue.name()));
  auto* next = makeListToolButton(MaterialIcons::chevronRight, QString(), box);
  next->setObjectName(QStringLiteral("billingNextPage"));
  next->setEnabled(state.hasMore && !loading);
  connect(next, &QToolButton::clicked, this, [this] { fireAndForget(controller_->nextPage(), QStringLiteral("Next page")); });
  row->addWidget(previous);
  row->addWidget(page);
  row->addWidget(next);
  return box;
}

QString BillingScreen::footerText() const { return footer_ ? footer_->text() : QString(); }

// Null when the bill is not among the rows drawn at the moment. The pointer should not be kept, as
// the next state rebuilds the rows.
QWidget* BillingScreen::rowFor(const QString& billId) const {
  return bodyHost_->findChild<QWidget*>(QStringLiteral("billRow_") + billId);
}

void BillingScreen::openBill(const Bill& bill) {
  RouteBackSource::pushWithSource(this, bill.isDraft() ? RouteConstants::billPreviewLocation(bill.billId)
                                                       : RouteConstants::billDetailsLocation(bill.billId));
}

// Repeats the condition from rowActions(), so a call from elsewhere cannot open a payment for a
// draft or a settled bill. Written as !(x > 0), the test also turns away NaN.
void BillingScreen::recordPayment(const Bill& bill) {
  if (bill.isDraft() || !(bill.dueAmount > 0)) return;
  openRecordPaymentForBill(this, container_, bill);
}

// Asks, deletes, and reports success only if the draft has left the list. The bill is a copy,
// because the row it came from may be rebuilt while the dialog is open.
QCoro::Task<void> BillingScreen::deleteDraft(Bill bill) {
  const AsyncGuard guard(this);
  const bool yes = co_await showConfirmationDialog(
      this, uiText("Delete draft?"), uiText("This local draft will be removed from this device. Stock will not change."),
      uiText("Delete Draft"), uiText("Cancel"), true);
  // The screen can be closed during a wait, so guard is tested after each co_await before a member
  // is touched.
  if (!guard || !yes) co_return;
  // The listener may replace controller_ while the deletion is running. With a local copy, the
  // drafts checked afterwards belong to the controller that did the deleting.
  auto controller = controller_;
  co_await controller->deleteDraft(bill.billId);
  if (!guard) co_return;
  const auto& drafts = controller->state().drafts;
  const bool gone = std::none_of(drafts.begin(), drafts.end(), [&](const Bill& d) { return d.billId == bill.billId; });
  if (gone) showSnackBar(this, uiText("Draft deleted."), appThemeTokens().success);
}

QCoro::Task<void> BillingScreen::deleteFinalizedInvoice(Bill bill) {
  const AsyncGuard guard(this);
  // The menu may have stood open past the time limit, so the policy is asked again before the
  // dialog. If it refuses, the user is told why and nothing is asked.
  if (!InvoiceDeletePolicy::canDelete(bill, now())) {
    showSnackBar(this, uiText("Invoices can only be deleted within 30 minutes of creation."), appThemeTokens().error);
    co_return;
  }
  const QString number = bill.invoiceNumber.value_or(QString()).trimmed();
  const QString message = uiText("Invoice ") + (number.isEmpty() ? bill.billId : number) +
                          uiText(" will be removed from reports, stock will be restored, and the invoice number will "
                                 "not be reused.");
  const bool yes = co_await showConfirmationDialog(this, uiText("Delete invoice?"), message, uiText("Delete Invoice"),
                                                   uiText("Cancel"), true);
  if (!guard || !yes) co_return;
  auto actions = actions_;
  // No message follows here: onActionState() sees the deleted id or the error and reports it.
  co_await actions->deleteFinalizedBill(bill.billId);
}

// The checks are independent, so one state can bring both an error and a change of the busy flag.
// Each looks for a difference from the previous state, because an id or error already reported may
// still be in the next one.
void BillingScreen::onActionState(const BillingActionState& state) {
  const BillingActionState previous = lastAction_;
  lastAction_ = state;
  if (state.error && (!previous.error || previous.error->message != state.error->message)) {
    showSnackBar(this, AppUiCopy::errorMessage(state.error->code, state.error->message),
                 appThemeTokens().error);
  }
  if (state.deletedBillId && state.deletedBillId != previous.deletedBillId) {
    // The deletion ran through the action controller, so the list controller has to be told to
    // drop the bill.
    controller_->removeBillFromView(*state.deletedBillId);
    showSnackBar(this, uiText("Invoice deleted and stock restored."), appThemeTokens().success);
  }
  if (state.paymentRecordedBillId && state.paymentRecordedBillId != previous.paymentRecordedBillId) {
    showSnackBar(this, uiText("Payment recorded."), appThemeTokens().success);
  }
  if (state.isBusy != previous.isBusy) {
    // The busy flag belongs to the action controller and does not lead to render(), so the buttons
    // on screen are found by name and switched in place.
    for (auto* more : bodyHost_->findChildren<QToolButton*>(QStringLiteral("billActions"))) more->setEnabled(!state.isBusy);
  }
}

}  // namespace zk
