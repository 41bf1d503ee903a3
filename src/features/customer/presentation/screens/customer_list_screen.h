// The customers of the business at /customers: what each owes, four totals
// that can be shown, tabs by account state, a search, and the ways to add a
// customer and to open one.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/widgets/customer_widgets.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class ListScreenBody;

class CustomerListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CustomerListScreen(ProviderContainer& container, QWidget* parent = nullptr);

  CustomerSearchBar* searchBar() const { return search_; }
  CustomerTotalsRow* totals() const { return totals_; }
  UnderlineTabs* tabs() const { return tabs_; }
  PullToRefreshArea* scrollArea() const { return scroll_; }
  // The row of a customer, or null when it is not shown.
  QWidget* rowFor(const QString& customerId) const;
  // The text shown in place of rows, empty while rows show.
  QString emptyText() const;
  bool isShowingSpinner() const;

  // The pull-to-refresh: the customer sync, then the list again.
  QCoro::Task<void> refreshCustomers();

 private:
  void render(const CustomerState& state);
  void openSortSheet();

  ProviderContainer& container_;
  std::shared_ptr<CustomerController> controller_;
  std::shared_ptr<NetworkImageCache> images_;
  CustomerSearchBar* search_;
  CustomerTotalsRow* totals_;
  UnderlineTabs* tabs_;
  PullToRefreshArea* scroll_;
  ListScreenBody* body_;
};

}  // namespace zk
