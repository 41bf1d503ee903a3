// The state behind every list of orders: the rows read so far, the local
// drafts, the side of the trade, the filters and the paging cursors. The
// orders screen uses it as it is, the purchase history as the retailer's.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/orders/data/orders_providers.h"
#include "platform/async/generation.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct OrdersState {
  std::vector<Order> orders;
  std::vector<Order> drafts;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool hasMore = true;
  QString viewType;
  std::optional<QString> status;
  QString searchQuery;
  std::optional<QString> paymentStatus;
  std::optional<DateTime> dateFrom;
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<LocalPageCursor> localCursor;
  std::optional<Failure> error;

  static OrdersState initial(QString viewType, std::optional<QString> status);

  bool isSearching() const { return !searchQuery.trimmed().isEmpty(); }
  // The drafts first on the retailer's unfiltered (or pending) list.
  std::vector<Order> visibleOrders() const;
};

// The client-side orderings of loaded rows.
enum class OrdersSort { recent, oldest, amountHigh, amountLow, itemsHigh };

struct OrdersSortOption {
  static const std::vector<OrdersSort>& all();
  static QString label(OrdersSort sort);
  // Whether a sorts before b; equal keys have no further order.
  static bool compare(OrdersSort sort, const Order& a, const Order& b);
  static void sort(OrdersSort sort, std::vector<Order>& orders);
};

class OrdersController : public Observable<OrdersState> {
 public:
  static constexpr int pageSize = 20;

  OrdersController(std::shared_ptr<OrdersRepository> repository, QString viewType,
                   std::optional<QString> status = std::nullopt);

  QCoro::Task<void> loadInitial();
  QCoro::Task<void> loadMore();
  QCoro::Task<void> search(QString query);
  QCoro::Task<void> updateStatusFilter(std::optional<QString> status);
  QCoro::Task<void> updatePaymentStatusFilter(std::optional<QString> mode);
  QCoro::Task<void> updateDateRange(std::optional<DateTime> from);
  QCoro::Task<void> clearExtraFilters();
  QCoro::Task<void> updateRole(QString role);
  QCoro::Task<void> deleteDraft(QString draftId);
  // Reads the first page again and takes in what changed there: an order
  // not shown yet goes to the top, one shown is replaced where it stands
  // (and leaves a status tab it no longer matches); the rows further down
  // and the cursor to the next page stay. Nothing while a load runs.
  QCoro::Task<void> refreshFirstPage();

 protected:
  void replace(OrdersState next) { setState(std::move(next)); }

 private:
  QCoro::Task<void> restart(OrdersState next);

  std::shared_ptr<OrdersRepository> repository_;
  Generation loads_;
};

class PurchaseHistoryController : public OrdersController {
 public:
  explicit PurchaseHistoryController(std::shared_ptr<OrdersRepository> repository)
      : OrdersController(std::move(repository), QStringLiteral("retailer")) {}
};

// The side a business works from: "wholesaler" for a wholesaler, else "retailer".
QString ordersRoleFor(const std::optional<QString>& businessType);

std::shared_ptr<OrdersController> makeOrdersController(Ref& ref);

inline const Provider<std::shared_ptr<OrdersController>> ordersControllerProvider{
    QStringLiteral("ordersController"), [](Ref& ref) { return makeOrdersController(ref); }, Lifetime::AutoDispose};

}  // namespace zk
