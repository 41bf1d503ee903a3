// The khata dashboard at /khata-ledger: the customers as credit accounts with
// a search, totals that can be shown, a sort, four tabs and the accounts with
// what each owes; an account opens its ledger.
#pragma once

#include <QWidget>

#include <memory>

#include "core/widgets/customer_widgets.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class ListScreenBody;

class KhataLedgerDashboardScreen : public QWidget {
  Q_OBJECT
 public:
  explicit KhataLedgerDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

  CustomerSearchBar* searchBar() const { return search_; }
  CustomerTotalsRow* totals() const { return totals_; }
  UnderlineTabs* tabs() const { return tabs_; }
  PullToRefreshArea* scrollArea() const { return scroll_; }
  QWidget* rowFor(const QString& customerId) const;
  QString emptyText() const;
  bool isShowingSpinner() const;

  // The tooltip of the sort button for a sort key.
  static QString sortTooltip(const QString& sortBy);
  void openSortSheet();

 private:
  void render(const CustomerState& state);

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
