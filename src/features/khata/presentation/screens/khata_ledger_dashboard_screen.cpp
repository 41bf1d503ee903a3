/*
 * Builds the account list's widgets once in the constructor and afterwards only refills them:
 * render() copies a CustomerState into the tabs, totals, sort tooltip and rows. User actions go to
 * the CustomerController, and its new state comes back through the listener on
 * customerControllerProvider; the search handler also calls render() itself. Sorting runs as a
 * coroutine that may outlive the screen, so it holds the controller by shared_ptr and the screen
 * by QPointer.
 */
#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPointer>

#include "core/constants/route_constants.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/list_screen_body.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

// The pale colour comes first and the strong one second. paid breaks out to the last return, which
// also serves a value outside the three cases, so there is a pair for every input.
ColorPair accountBadge(CustomerDisplay::RowStatus status) {
  switch (status) {
    case CustomerDisplay::RowStatus::overdue:
      return {QColor("#FEF2F2"), QColor("#DC2626")};
    case CustomerDisplay::RowStatus::due:
      return {QColor("#FFF7ED"), QColor("#EA580C")};
    case CustomerDisplay::RowStatus::paid:
      break;
  }
  return {QColor("#E6F4EA"), QColor("#137333")};
}

// One line of the sort sheet. value points at a CustomerSortKeys string instead of copying it, so
// the key that is compared and set is that very string.
struct KhataSortOption {
  char16_t icon;
  const char* label;
  const QString* value;
};

// The order here is the order on the sheet, and openSortSheet() uses the chosen position as an
// index into this list: 2 means "High Dues First" and sets duesDesc.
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

// The updated key and any key not tested here fall through to the plain "Sort".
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

  scroll_ = new PullToRefreshArea(this);
  scroll_->setObjectName(QStringLiteral("khataDashboardScroll"));
  body_ = new ListScreenBody(scroll_, {QString(), QMargins(24, 20, 24, 0), 1, 80}, this);
  auto* title = makeCustomerLabel(uiText("Khata / Ledger"), 24, 700, t.textPrimary, body_);
  title->setObjectName(QStringLiteral("khataDashboardTitle"));
  body_->addControl(title);
  body_->addControl(makeCustomerLabel(uiText("Manage customer accounts and track balances"), 14, 400, t.textSecondary,
                                      body_));
  search_ = new CustomerSearchBar(body_);
  body_->addControl(search_);
  // Runs before the first render(), which pairs the controller's filtered list with the text of
  // this new field.
  startWithEmptySearch(*controller_);
  connect(search_, &CustomerSearchBar::searchChanged, this, [this](const QString& text) {
    controller_->setSearchQuery(text);
    // render() takes the search text from the field itself, so the rows and the wording for an
    // empty result change together.
    render(controller_->state());
  });
  connect(search_, &CustomerSearchBar::sortClicked, this, &KhataLedgerDashboardScreen::openSortSheet);
  totals_ = new CustomerTotalsRow(body_);
  body_->addControl(totals_);
  connectSummaryToggle(search_, totals_);
  tabs_ = new UnderlineTabs(true, body_);
  tabs_->setTabs({{uiText("All Accounts"), CustomerTabs::all},
                  {uiText("Receivable"), CustomerTabs::receivable},
                  {uiText("Overdue"), CustomerTabs::overdue},
                  {uiText("Paid"), CustomerTabs::paid}});
  connect(tabs_, &UnderlineTabs::tabChosen, this, [this](const QString& value) { controller_->setSelectedTab(value); });
  auto* tabsBox = new QVBoxLayout();
  tabsBox->setSpacing(0);
  tabsBox->addWidget(tabs_);
  auto* divider = new QFrame(body_);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
  tabsBox->addWidget(divider);
  body_->addControl(tabsBox);
  // The list comes again from the mirror; nothing is fetched from the backend here.
  connect(scroll_, &PullToRefreshArea::refreshRequested, this,
          [this] { container_.invalidate(customerRealtimeProvider); });

  // render() uses the search bar, totals, tabs and body without a null check, so the listener and
  // the first call come after all of them are built.
  container_.listen(customerControllerProvider, this, [this](const CustomerState& state) { render(state); });
  render(controller_->state());
  syncCustomersOnOpen(this, container_);
}

// The prefix must equal the one given to the look in render(): the account with id 42 is the row
// khataRow_42.
QWidget* KhataLedgerDashboardScreen::rowFor(const QString& customerId) const {
  return body_->row(QStringLiteral("khataRow_") + customerId);
}

QString KhataLedgerDashboardScreen::emptyText() const { return body_->emptyText(); }

bool KhataLedgerDashboardScreen::isShowingSpinner() const { return body_->isShowingLoading(); }

void KhataLedgerDashboardScreen::render(const CustomerState& state) {
  tabs_->setSelected(state.selectedTab);
  totals_->setStats(state.stats);
  search_->sortButton()->setToolTip(uiText(sortTooltip(state.sortBy)));
  // Built on the first call and then shared by later calls and other instances, so it must hold
  // nothing that belongs to one screen or one state.
  static const CustomerListLook look{{QStringLiteral("khataRow_"), QString(), 0, QStringLiteral("khataRowAmount"), 20,
                                      &CustomerDisplay::khataPalette(), QMargins(14, 10, 14, 10), false, &accountBadge},
                                     CustomerIcons::inbox,
                                     "No accounts in this category.",
                                     "No accounts match ",
                                     QStringLiteral("khataDashboardEmpty"),
                                     false};
  showCustomerAccounts(body_, look, state.isLoading, state.filteredCustomers, search_->field()->text(), images_,
                       [this](const QString& id) {
                         RouteBackSource::pushWithSource(this, RouteConstants::khataLedgerTransactionsLocation(id));
                       });
}

void KhataLedgerDashboardScreen::openSortSheet() {
  QPointer<KhataLedgerDashboardScreen> self(this);
  // The lambda captures nothing on purpose of lifetime: parameters are copied into the coroutine's
  // frame, while captures would die with the closure as soon as openSortSheet() returns.
  auto run = [](QPointer<KhataLedgerDashboardScreen> screen,
                std::shared_ptr<CustomerController> controller) -> QCoro::Task<void> {
    std::vector<SheetOption> options;
    for (const KhataSortOption& o : khataSortOptions())
      options.push_back({o.icon, QString::fromUtf8(o.label), *o.value == controller->state().sortBy});
    const int chosen = co_await showCustomerOptionSheet(screen, QStringLiteral("Sort Accounts By"), options);
    // The screen may be gone by the time the sheet answers, and a negative result names no option;
    // either way the sort stays as it was.
    if (!screen || chosen < 0) co_return;
    controller->setSortBy(*khataSortOptions()[static_cast<std::size_t>(chosen)].value);
  };
  fireAndForget(run(self, controller_), QStringLiteral("Khata sort sheet"));
}

}  // namespace zk
