/*
 * Builds the customer list page once in the constructor and redraws it from CustomerState each
 * time the controller's provider notifies. Search text, tab taps and sort choices go to the
 * controller first, and render then copies the resulting state into the tabs, totals and rows.
 * Pull-to-refresh and the sort sheet run as coroutines that can still be waiting when the screen
 * is destroyed, so they hold a QPointer to it and their own share of the controller.
 */
#include "features/customer/presentation/screens/customer_list_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPointer>
#include <QTimer>

#include "core/constants/route_constants.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/list_screen_body.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

// Paid leaves the switch and takes the green pair after it, which also gives a value outside the
// enum a colour.
ColorPair listStatusColors(CustomerDisplay::RowStatus status) {
  switch (status) {
    case CustomerDisplay::RowStatus::overdue:
      return {QColor("#FCE8E6"), QColor("#C5221F")};
    case CustomerDisplay::RowStatus::due:
      return {QColor("#FEF7E0"), QColor("#B06000")};
    case CustomerDisplay::RowStatus::paid:
      break;
  }
  return {QColor("#E6F4EA"), QColor("#137333")};
}

// The test is a plain function pointer, so only lambdas that capture nothing can be passed.
int countWhere(const std::vector<Customer>& list, bool (*keep)(const Customer&)) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), keep));
}

}  // namespace

CustomerListScreen::CustomerListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("customerListScreen"));
  controller_ = container_.read(customerControllerProvider);
  images_ = container_.read(networkImageCacheProvider);
  (new BackPressScope(RouteConstants::dashboard, this))->hide();

  const AppThemeExtension t = appThemeTokens();
  scroll_ = new PullToRefreshArea(this);
  scroll_->setObjectName(QStringLiteral("customerListScroll"));
  body_ = new ListScreenBody(scroll_, {QStringLiteral("customerListPage"), QMargins(24, 20, 24, 16), 10, 16}, this);

  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  auto* title = makeCustomerLabel(uiText("Customers"), 24, 700, t.textPrimary, body_);
  title->setObjectName(QStringLiteral("customerListTitle"));
  titles->addWidget(title);
  titles->addWidget(makeCustomerLabel(uiText("Manage your customers and balances"), 14, 400, t.textSecondary, body_));
  header->addLayout(titles, 1);
  auto* add = new AppButton(uiText("Add Customer"), [this] {
    RouteBackSource::pushWithSource(this, RouteConstants::addCustomer);
  }, CustomerIcons::add, AppButtonVariant::primary, false, false, QColor("#2563EB"), QColor(Qt::white), body_);
  add->setObjectName(QStringLiteral("addCustomerButton"));
  header->addWidget(add, 0, Qt::AlignVCenter);
  body_->addControl(header);

  search_ = new CustomerSearchBar(body_);
  body_->addControl(search_);
  // Runs before the first render, so whatever it changes in the controller is already in the state
  // drawn first.
  startWithEmptySearch(*controller_);
  // The direct render is there because the rows depend on the text in the box as well as on the
  // state, so they are redrawn even if the controller does not notify.
  connect(search_, &CustomerSearchBar::searchChanged, this, [this](const QString& text) {
    controller_->setSearchQuery(text);
    render(controller_->state());
  });
  connect(search_, &CustomerSearchBar::sortClicked, this, &CustomerListScreen::openSortSheet);

  totals_ = new CustomerTotalsRow(body_);
  body_->addControl(totals_);
  connectSummaryToggle(search_, totals_);

  auto* tabsScroll = new QScrollArea(body_);
  tabsScroll->setFrameShape(QFrame::NoFrame);
  tabsScroll->setWidgetResizable(true);
  tabsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The height is fixed and vertical scrolling is off, so tabs wider than the screen can only
  // scroll sideways.
  tabsScroll->setFixedHeight(48);
  tabsScroll->setStyleSheet(QStringLiteral("QScrollArea { background:transparent; border:none;"
                                           " border-bottom:1px solid %1; }")
                                .arg(t.divider.name()));
  tabs_ = new UnderlineTabs(false, tabsScroll);
  tabsScroll->setWidget(tabs_);
  // Only the controller is told; the new selection reaches the tabs through the listener below.
  connect(tabs_, &UnderlineTabs::tabChosen, this, [this](const QString& value) { controller_->setSelectedTab(value); });
  body_->addControl(tabsScroll);
  connect(scroll_, &PullToRefreshArea::refreshRequested, this,
          [this] { fireAndForget(refreshCustomers(), QStringLiteral("Customer refresh")); });

  // Must stay below the creation of the tabs, totals and body, because render uses those pointers
  // without checking them. The listener covers later changes, the direct call draws the current
  // state, and the sync starts last so that its results find a finished page.
  container_.listen(customerControllerProvider, this, [this](const CustomerState& state) { render(state); });
  render(controller_->state());
  syncCustomersOnOpen(this, container_);
}

// The prefix has to match the one given to the row look in render; a customer with id c7 is looked
// up as customerRow_c7.
QWidget* CustomerListScreen::rowFor(const QString& customerId) const {
  return body_->row(QStringLiteral("customerRow_") + customerId);
}

QString CustomerListScreen::emptyText() const { return body_->emptyText(); }

bool CustomerListScreen::isShowingSpinner() const { return body_->isShowingLoading(); }

// Counts come from allCustomers and not from the filtered list, so a search does not change them.
// With 10 customers, 4 owing and 1 of those overdue, the tabs read All Customers (10), Receivable
// (4) and Overdue (1); the overdue customer is counted in all three.
void CustomerListScreen::render(const CustomerState& state) {
  const auto& all = state.allCustomers;
  tabs_->setTabs({
      {uiText("All Customers") + QStringLiteral(" (%1)").arg(all.size()), CustomerTabs::all},
      {uiText("Receivable") + QStringLiteral(" (%1)").arg(countWhere(all, [](const Customer& c) {
         return c.dueAmount > 0;
       })),
       CustomerTabs::receivable},
      {uiText("Overdue") + QStringLiteral(" (%1)").arg(countWhere(all, [](const Customer& c) {
         return c.overdueAmount > 0;
       })),
       CustomerTabs::overdue},
      {uiText("Recently Added"), CustomerTabs::recent},
  });
  tabs_->setSelected(state.selectedTab);
  totals_->setStats(state.stats);

  // Built on the first render and then shared by every instance of this screen, so nothing that
  // belongs to one screen or changes between renders may go in here. Such values are passed as
  // arguments to the call below.
  static const CustomerListLook look{{QStringLiteral("customerRow_"), QStringLiteral("customerName"), 40,
                                      QStringLiteral("customerRowAmount"), 22, &CustomerDisplay::listPalette(),
                                      QMargins(14, 12, 14, 12), true, &listStatusColors},
                                     CustomerIcons::people,
                                     "No customers available in this category.",
                                     "No customers found for ",
                                     QStringLiteral("customerListEmpty"),
                                     true};
  showCustomerAccounts(body_, look, state.isLoading, state.filteredCustomers, search_->field()->text(), images_,
                       [this](const QString& id) {
                         RouteBackSource::pushWithSource(this, RouteConstants::customerDetailsLocation(id));
                       });
}

// Syncs, reloads the list, then updates the screen. The container reference and the controller are
// copied out of the members first, because the members are gone if the screen is destroyed during
// a wait. The container itself must outlive the whole refresh.
QCoro::Task<void> CustomerListScreen::refreshCustomers() {
  QPointer<CustomerListScreen> self(this);
  ProviderContainer& container = container_;
  auto controller = controller_;
  scroll_->setRefreshing(true);
  bool failed = false;
  try {
    const CustomerSyncAction sync = container.read(customerSyncActionProvider);
    // Binds the argument so that the sync fits the parameterless action the controller expects.
    // The action and the task are named locals, which keeps them alive in the coroutine frame
    // until the wait ends.
    const std::function<QCoro::Task<void>()> action = [sync]() { return sync(true); };
    auto refreshing = controller->refreshFromRemote(action);
    co_await refreshing;
  } catch (...) {
    // Only noted here; the message has to wait until the screen is known to exist.
    failed = true;
  }
  // Comes before the screen check on purpose of order: it needs only the container, so a completed
  // sync still reloads the list after the user has left.
  if (!failed) co_await reloadCustomerList(container);
  // Members may be used again only after this check.
  if (!self) co_return;
  scroll_->setRefreshing(false);
  if (failed) {
    // Prefers the error the controller recorded and falls back to the general text when it holds
    // none.
    const auto& error = controller->state().error;
    showSnackBar(this, error ? AppUiCopy::errorMessage(error->code, error->message)
                             : uiText("Could not refresh customers. Please try again."),
                 appColorScheme().error);
  }
}

void CustomerListScreen::openSortSheet() {
  QPointer<CustomerListScreen> self(this);
  auto controller = controller_;
  // The lambda captures nothing and takes the screen and controller as parameters. Parameters are
  // copied into the coroutine frame, while captures would live in the lambda object, which is
  // destroyed when openSortSheet returns with the sheet still open.
  auto run = [](QPointer<CustomerListScreen> screen, std::shared_ptr<CustomerController> c) -> QCoro::Task<void> {
    std::vector<SheetOption> options{{CustomerIcons::sortByAlpha, QStringLiteral("Sort A-Z"), false},
                                     {CustomerIcons::arrowDownward, QStringLiteral("High Dues First"), false},
                                     {CustomerIcons::starBorder, QStringLiteral("Frequently Contacted"), false}};
    // The result is matched below by position in the options list, so reordering the options means
    // changing those numbers too. Any value other than 0 or 1 leaves the sorting as it was.
    const int chosen = co_await showCustomerOptionSheet(screen, QStringLiteral("Sort & Filter Customers"), options);
    if (!screen) co_return;
    // No record of how often a customer is contacted exists: the third option only closes the sheet.
    if (chosen == 0) c->setSortBy(CustomerSortKeys::name);
    if (chosen == 1) c->setSortBy(CustomerSortKeys::duesDesc);
  };
  fireAndForget(run(self, controller), QStringLiteral("Customer sort sheet"));
}

}  // namespace zk
