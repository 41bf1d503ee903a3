#include "features/customer/presentation/screens/customer_list_screen.h"
#include "core/widgets/layout_clearing.h"

#include <QHBoxLayout>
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
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

struct ListStatusColors {
  QColor text;
  QColor background;
};

ListStatusColors listStatusColors(CustomerDisplay::RowStatus status) {
  switch (status) {
    case CustomerDisplay::RowStatus::overdue:
      return {QColor("#C5221F"), QColor("#FCE8E6")};
    case CustomerDisplay::RowStatus::due:
      return {QColor("#B06000"), QColor("#FEF7E0")};
    case CustomerDisplay::RowStatus::paid:
      break;
  }
  return {QColor("#137333"), QColor("#E6F4EA")};
}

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
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new PullToRefreshArea(this);
  scroll_->setObjectName(QStringLiteral("customerListScroll"));
  outer->addWidget(scroll_);
  auto* page = new QWidget(scroll_);
  page->setObjectName(QStringLiteral("customerListPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(16);

  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  auto* title = makeCustomerLabel(uiText("Customers"), 24, 700, t.textPrimary, page);
  title->setObjectName(QStringLiteral("customerListTitle"));
  titles->addWidget(title);
  titles->addWidget(makeCustomerLabel(uiText("Manage your customers and balances"), 14, 400, t.textSecondary, page));
  header->addLayout(titles, 1);
  auto* add = new AppButton(uiText("Add Customer"), [this] {
    RouteBackSource::pushWithSource(this, RouteConstants::addCustomer);
  }, CustomerIcons::add, AppButtonVariant::primary, false, false, QColor("#2563EB"), QColor(Qt::white), page);
  add->setObjectName(QStringLiteral("addCustomerButton"));
  header->addWidget(add, 0, Qt::AlignVCenter);
  column->addLayout(header);

  search_ = new CustomerSearchBar(page);
  column->addWidget(search_);
  connect(search_, &CustomerSearchBar::searchChanged, this, [this](const QString& text) {
    controller_->setSearchQuery(text);
    render(controller_->state());
  });
  connect(search_, &CustomerSearchBar::summaryToggled, this, [this] {
    totals_->setShown(!totals_->isShown());
    search_->setSummaryShown(totals_->isShown());
  });
  connect(search_, &CustomerSearchBar::sortClicked, this, &CustomerListScreen::openSortSheet);

  totals_ = new CustomerTotalsRow(page);
  column->addWidget(totals_);

  auto* tabsScroll = new QScrollArea(page);
  tabsScroll->setFrameShape(QFrame::NoFrame);
  tabsScroll->setWidgetResizable(true);
  tabsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabsScroll->setFixedHeight(48);
  tabsScroll->setStyleSheet(QStringLiteral("QScrollArea { background:transparent; border:none;"
                                           " border-bottom:1px solid %1; }")
                                .arg(t.divider.name()));
  tabs_ = new UnderlineTabs(false, tabsScroll);
  tabsScroll->setWidget(tabs_);
  connect(tabs_, &UnderlineTabs::tabChosen, this, [this](const QString& value) { controller_->setSelectedTab(value); });
  column->addWidget(tabsScroll);

  bodyHost_ = new QWidget(page);
  body_ = new QVBoxLayout(bodyHost_);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(10);
  column->addWidget(bodyHost_);
  column->addSpacing(16);
  column->addStretch(1);
  scroll_->setWidget(page);
  connect(scroll_, &PullToRefreshArea::refreshRequested, this,
          [this] { fireAndForget(refreshCustomers(), QStringLiteral("Customer refresh")); });

  container_.listen(customerControllerProvider, this, [this](const CustomerState& state) { render(state); });
  render(controller_->state());
  syncCustomersOnOpen(this, container_);
}

QWidget* CustomerListScreen::rowFor(const QString& customerId) const {
  return bodyHost_->findChild<QWidget*>(QStringLiteral("customerRow_") + customerId);
}

QString CustomerListScreen::emptyText() const { return empty_ ? empty_->text() : QString(); }

bool CustomerListScreen::isShowingSpinner() const { return spinner_ != nullptr; }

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

  clearLayoutItems(body_);
  empty_ = nullptr;
  spinner_ = nullptr;
  const AppThemeExtension t = appThemeTokens();
  if (state.isLoading) {
    spinner_ = makeCustomerSpinner(bodyHost_);
    body_->addWidget(spinner_, 0, Qt::AlignHCenter);
    return;
  }
  if (state.filteredCustomers.empty()) {
    auto* box = new QWidget(bodyHost_);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 40, 0, 40);
    column->addWidget(makeIconLabel(CustomerIcons::people, 48, t.textSecondary, box), 0, Qt::AlignHCenter);
    const QString typed = search_->field()->text();
    const QString message = typed.trimmed().isEmpty()
                                ? uiText("No customers available in this category.")
                                : uiText("No customers found for ") + QLatin1Char('"') + typed + QLatin1Char('"');
    empty_ = makeCustomerLabel(message, 14, 500, t.textSecondary, box);
    empty_->setObjectName(QStringLiteral("customerListEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    column->addWidget(empty_);
    body_->addWidget(box);
    return;
  }
  for (const Customer& c : state.filteredCustomers) body_->addWidget(buildRow(c));
}

QWidget* CustomerListScreen::buildRow(const Customer& c) {
  const AppThemeExtension t = appThemeTokens();
  const QString id = c.customerId;
  auto* row = new ClickableCard(
      [this, id] { RouteBackSource::pushWithSource(this, RouteConstants::customerDetailsLocation(id)); }, bodyHost_);
  row->setObjectName(QStringLiteral("customerRow_") + id);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(12);
  auto* avatar = new CustomerAvatar(22, images_, row);
  avatar->setInitials(CustomerDisplay::initials(c.name), CustomerDisplay::pickColors(c.name, CustomerDisplay::listPalette()));
  avatar->setImage(c.imageUrl.value_or(QString()));
  layout->addWidget(avatar);

  auto* middle = new QVBoxLayout();
  middle->setSpacing(2);
  auto* name = makeCustomerLabel(c.name, 15, 700, t.textPrimary, row);
  name->setObjectName(QStringLiteral("customerName"));
  name->setMinimumWidth(40);
  name->setText(name->fontMetrics().elidedText(c.name, Qt::ElideRight, 420));
  middle->addWidget(name);
  middle->addWidget(makeCustomerLabel(c.phone, 13, 400, t.textSecondary, row));
  if (c.address && !c.address->trimmed().isEmpty()) {
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    line->addWidget(makeIconLabel(CustomerIcons::locationOn, 14, t.textSecondary, row));
    auto* address = makeCustomerLabel(c.address->simplified(), 12, 400, t.textSecondary, row);
    address->setText(address->fontMetrics().elidedText(c.address->simplified(), Qt::ElideRight, 420));
    line->addWidget(address, 1);
    middle->addLayout(line);
  }
  layout->addLayout(middle, 1);

  const CustomerDisplay::RowStatus status = CustomerDisplay::rowStatus(c);
  const ListStatusColors colors = listStatusColors(status);
  auto* right = new QVBoxLayout();
  right->setSpacing(4);
  auto* amount = makeCustomerLabel(CurrencyUtils::formatWhole(CustomerDisplay::rowAmount(c)), 16, 700, colors.text, row);
  amount->setObjectName(QStringLiteral("customerRowAmount"));
  amount->setAlignment(Qt::AlignRight);
  right->addWidget(amount, 0, Qt::AlignRight);
  auto* badge = new StatusBadge(uiText(CustomerDisplay::rowLabel(status)), colors.text, colors.background, row);
  right->addWidget(badge, 0, Qt::AlignRight);
  layout->addLayout(right);
  layout->addWidget(makeIconLabel(CustomerIcons::chevronRight, 22, t.textSecondary, row));
  return row;
}

QCoro::Task<void> CustomerListScreen::refreshCustomers() {
  QPointer<CustomerListScreen> self(this);
  ProviderContainer& container = container_;
  auto controller = controller_;
  scroll_->setRefreshing(true);
  bool failed = false;
  try {
    const CustomerSyncAction sync = container.read(customerSyncActionProvider);
    const std::function<QCoro::Task<void>()> action = [sync]() { return sync(true); };
    auto refreshing = controller->refreshFromRemote(action);
    co_await refreshing;
  } catch (...) {
    failed = true;
  }
  if (!failed) co_await reloadCustomerList(container);
  if (!self) co_return;
  scroll_->setRefreshing(false);
  if (failed) {
    const auto& error = controller->state().error;
    showSnackBar(this, error ? AppUiCopy::errorMessage(error->code, error->message)
                             : uiText("Could not refresh customers. Please try again."),
                 appColorScheme().error);
  }
}

void CustomerListScreen::openSortSheet() {
  QPointer<CustomerListScreen> self(this);
  auto controller = controller_;
  auto run = [](QPointer<CustomerListScreen> screen, std::shared_ptr<CustomerController> c) -> QCoro::Task<void> {
    std::vector<SheetOption> options{{CustomerIcons::sortByAlpha, QStringLiteral("Sort A-Z"), false},
                                     {CustomerIcons::arrowDownward, QStringLiteral("High Dues First"), false},
                                     {CustomerIcons::starBorder, QStringLiteral("Frequently Contacted"), false}};
    const int chosen = co_await showCustomerOptionSheet(screen, QStringLiteral("Sort & Filter Customers"), options);
    if (!screen) co_return;
    // No record of how often a customer is contacted exists: the third option only closes the sheet.
    if (chosen == 0) c->setSortBy(CustomerSortKeys::name);
    if (chosen == 1) c->setSortBy(CustomerSortKeys::duesDesc);
  };
  fireAndForget(run(self, controller), QStringLiteral("Customer sort sheet"));
}

}  // namespace zk
