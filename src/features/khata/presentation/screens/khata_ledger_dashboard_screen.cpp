#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"
#include "core/widgets/layout_clearing.h"

#include <QHBoxLayout>
#include <QPointer>

#include "core/constants/route_constants.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

struct AccountBadge {
  QColor text;
  QColor background;
};

AccountBadge accountBadge(CustomerDisplay::RowStatus status) {
  switch (status) {
    case CustomerDisplay::RowStatus::overdue:
      return {QColor("#DC2626"), QColor("#FEF2F2")};
    case CustomerDisplay::RowStatus::due:
      return {QColor("#EA580C"), QColor("#FFF7ED")};
    case CustomerDisplay::RowStatus::paid:
      break;
  }
  return {QColor("#137333"), QColor("#E6F4EA")};
}

struct KhataSortOption {
  char16_t icon;
  const char* label;
  const QString* value;
};

const std::vector<KhataSortOption>& khataSortOptions() {
  static const std::vector<KhataSortOption> options{
      {CustomerIcons::accessTime, "Recently Active", &CustomerSortKeys::updated},
      {CustomerIcons::sortByAlpha, "Name (A - Z)", &CustomerSortKeys::name},
      {CustomerIcons::arrowDownward, "High Dues First", &CustomerSortKeys::duesDesc},
      {CustomerIcons::warning, "High Overdue First", &CustomerSortKeys::overdueDesc},
      {CustomerIcons::checkCircle, "High Paid This Month First", &CustomerSortKeys::paidDesc},
  };
  return options;
}

}  // namespace

QString KhataLedgerDashboardScreen::sortTooltip(const QString& sortBy) {
  if (sortBy == CustomerSortKeys::name) return QStringLiteral("Sort A-Z");
  if (sortBy == CustomerSortKeys::duesDesc) return QStringLiteral("High Dues");
  if (sortBy == CustomerSortKeys::overdueDesc) return QStringLiteral("High Overdue");
  if (sortBy == CustomerSortKeys::paidDesc) return QStringLiteral("High Paid");
  return QStringLiteral("Sort");
}

KhataLedgerDashboardScreen::KhataLedgerDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("khataLedgerDashboardScreen"));
  controller_ = container_.read(customerControllerProvider);
  images_ = container_.read(networkImageCacheProvider);
  (new BackPressScope(RouteConstants::dashboard, this))->hide();
  const AppThemeExtension t = appThemeTokens();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new PullToRefreshArea(this);
  scroll_->setObjectName(QStringLiteral("khataDashboardScroll"));
  outer->addWidget(scroll_);
  auto* page = new QWidget(scroll_);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 20, 24, 0);
  column->setSpacing(16);
  auto* title = makeCustomerLabel(uiText("Khata / Ledger"), 24, 700, t.textPrimary, page);
  title->setObjectName(QStringLiteral("khataDashboardTitle"));
  column->addWidget(title);
  column->addWidget(makeCustomerLabel(uiText("Manage customer accounts and track balances"), 14, 400, t.textSecondary,
                                      page));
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
  connect(search_, &CustomerSearchBar::sortClicked, this, &KhataLedgerDashboardScreen::openSortSheet);
  totals_ = new CustomerTotalsRow(page);
  column->addWidget(totals_);
  tabs_ = new UnderlineTabs(true, page);
  tabs_->setTabs({{uiText("All Accounts"), CustomerTabs::all},
                  {uiText("Receivable"), CustomerTabs::receivable},
                  {uiText("Overdue"), CustomerTabs::overdue},
                  {uiText("Paid"), CustomerTabs::paid}});
  connect(tabs_, &UnderlineTabs::tabChosen, this, [this](const QString& value) { controller_->setSelectedTab(value); });
  auto* tabsBox = new QVBoxLayout();
  tabsBox->setSpacing(0);
  tabsBox->addWidget(tabs_);
  auto* divider = new QFrame(page);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
  tabsBox->addWidget(divider);
  column->addLayout(tabsBox);
  bodyHost_ = new QWidget(page);
  body_ = new QVBoxLayout(bodyHost_);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(1);
  column->addWidget(bodyHost_);
  column->addSpacing(80);
  column->addStretch(1);
  scroll_->setWidget(page);
  // The list comes again from the mirror; nothing is fetched from the backend here.
  connect(scroll_, &PullToRefreshArea::refreshRequested, this,
          [this] { container_.invalidate(customerRealtimeProvider); });

  container_.listen(customerControllerProvider, this, [this](const CustomerState& state) { render(state); });
  render(controller_->state());
  syncCustomersOnOpen(this, container_);
}

QWidget* KhataLedgerDashboardScreen::rowFor(const QString& customerId) const {
  return bodyHost_->findChild<QWidget*>(QStringLiteral("khataRow_") + customerId);
}

QString KhataLedgerDashboardScreen::emptyText() const { return empty_ ? empty_->text() : QString(); }

void KhataLedgerDashboardScreen::render(const CustomerState& state) {
  tabs_->setSelected(state.selectedTab);
  totals_->setStats(state.stats);
  search_->sortButton()->setToolTip(uiText(sortTooltip(state.sortBy)));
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
    column->addWidget(makeIconLabel(CustomerIcons::inbox, 48, t.textSecondary, box), 0, Qt::AlignHCenter);
    const QString typed = search_->field()->text();
    empty_ = makeCustomerLabel(typed.trimmed().isEmpty()
                                   ? uiText("No accounts in this category.")
                                   : uiText("No accounts match ") + QLatin1Char('"') + typed + QLatin1Char('"'),
                               14, 500, t.textSecondary, box);
    empty_->setObjectName(QStringLiteral("khataDashboardEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_);
    body_->addWidget(box);
    return;
  }
  for (const Customer& c : state.filteredCustomers) body_->addWidget(buildRow(c));
}

QWidget* KhataLedgerDashboardScreen::buildRow(const Customer& c) {
  const AppThemeExtension t = appThemeTokens();
  const QString id = c.customerId;
  auto* row = new ClickableCard(
      [this, id] { RouteBackSource::pushWithSource(this, RouteConstants::khataLedgerTransactionsLocation(id)); },
      bodyHost_);
  row->setObjectName(QStringLiteral("khataRow_") + id);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(12);
  auto* avatar = new CustomerAvatar(20, images_, row);
  avatar->setInitials(CustomerDisplay::initials(c.name), CustomerDisplay::pickColors(c.name, CustomerDisplay::khataPalette()));
  avatar->setImage(c.imageUrl.value_or(QString()));
  layout->addWidget(avatar);
  auto* middle = new QVBoxLayout();
  middle->setSpacing(2);
  auto* name = makeCustomerLabel(QString(), 15, 700, t.textPrimary, row);
  name->setText(name->fontMetrics().elidedText(c.name, Qt::ElideRight, 420));
  middle->addWidget(name);
  middle->addWidget(makeCustomerLabel(c.phone, 13, 400, t.textSecondary, row));
  layout->addLayout(middle, 1);
  const CustomerDisplay::RowStatus status = CustomerDisplay::rowStatus(c);
  const AccountBadge colors = accountBadge(status);
  auto* right = new QVBoxLayout();
  right->setSpacing(4);
  auto* amount = makeCustomerLabel(CurrencyUtils::formatWhole(CustomerDisplay::rowAmount(c)), 16, 700,
                                   colors.text, row);
  amount->setObjectName(QStringLiteral("khataRowAmount"));
  right->addWidget(amount, 0, Qt::AlignRight);
  right->addWidget(new StatusBadge(uiText(CustomerDisplay::rowLabel(status)), colors.text, colors.background, row), 0,
                   Qt::AlignRight);
  layout->addLayout(right);
  layout->addWidget(makeIconLabel(CustomerIcons::chevronRight, 22, t.textSecondary, row));
  return row;
}

void KhataLedgerDashboardScreen::openSortSheet() {
  QPointer<KhataLedgerDashboardScreen> self(this);
  auto run = [](QPointer<KhataLedgerDashboardScreen> screen,
                std::shared_ptr<CustomerController> controller) -> QCoro::Task<void> {
    std::vector<SheetOption> options;
    for (const KhataSortOption& o : khataSortOptions())
      options.push_back({o.icon, QString::fromUtf8(o.label), *o.value == controller->state().sortBy});
    const int chosen = co_await showCustomerOptionSheet(screen, QStringLiteral("Sort Accounts By"), options);
    if (!screen || chosen < 0) co_return;
    controller->setSortBy(*khataSortOptions()[static_cast<std::size_t>(chosen)].value);
  };
  fireAndForget(run(self, controller_), QStringLiteral("Khata sort sheet"));
}

}  // namespace zk
