// The retailer's own orders to wholesalers, newest first: tabs by status
// group, a date range and payment filter, a search, four summary cards and
// client-side pages of six cards with the invoice and reorder actions.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/orders/presentation/providers/purchase_history_providers.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"


namespace zk {

class OrderListBody;

class PurchaseHistoryScreen : public QWidget {
  Q_OBJECT
 public:
  enum class DatePreset { all, thisMonth, last3Months };
  enum class FilterMenuAction {
    dateAll,
    dateThisMonth,
    dateLast3Months,
    paymentAll,
    paymentUpi,
    paymentCash,
    paymentCredit,
    clearAll
  };

  explicit PurchaseHistoryScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~PurchaseHistoryScreen() override;

  // The preset a created-from date stands for, seen at `now` (local time).
  static DatePreset activeDatePreset(const std::optional<DateTime>& from, const QDateTime& now);
  // The total the pages count: the rows themselves while searching or
  // without a summary, else the summary's count of the tab.
  static int totalFor(const OrdersState& state, const std::optional<PurchaseHistorySummary>& summary);

  void applyFilter(FilterMenuAction action);
  QCoro::Task<void> goToPage(int page);
  int currentPage() const { return page_; }
  QLineEdit* searchField() const;

  QCoro::Task<void> downloadInvoice(Order order);
  QCoro::Task<void> shareInvoice(Order order);
  QCoro::Task<void> reorder(Order order);

 private:
  std::shared_ptr<PurchaseHistoryController> controller() const;
  void rebuild();
  void openFilterMenu(QWidget* anchor);
  QWidget* buildSummaryRow();
  void openDetails(const QString& orderId);

  ProviderContainer& container_;
  OrderListBody* body_ = nullptr;
  int page_ = 1;
  bool summaryShown_ = false;
};

}  // namespace zk
