// The screens' way to move an order to its next status, one action at a
// time: a busy flag, the last failure and the label of the status reached.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "features/orders/data/orders_providers.h"
#include "platform/async/generation.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

// One snapshot of the action's course. runAction clears error and success when it starts and sets
// exactly one of them when it finishes.
struct OrderActionState {
  bool isBusy = false;
  std::optional<Failure> error;
  std::optional<QString> success;

  // Failures are equal when message and code match; their remaining content is not compared. The
  // presence test comes first, so neither error is dereferenced unless both exist.
  friend bool operator==(const OrderActionState& a, const OrderActionState& b) {
    const bool sameError = a.error.has_value() == b.error.has_value() &&
                           (!a.error || (a.error->message == b.error->message && a.error->code == b.error->code));
    return a.isBusy == b.isBusy && sameError && a.success == b.success;
  }
};

class OrderActionController : public Observable<OrderActionState> {
 public:
  explicit OrderActionController(std::shared_ptr<OrdersRepository> repository)
      : repository_(std::move(repository)) {}

  // The actions take their arguments by value because a coroutine may resume after the caller's
  // own objects are gone.
  QCoro::Task<void> acceptOrder(Order order);
  QCoro::Task<void> markOrderDispatched(Order order);
  QCoro::Task<void> markOrderDelivered(Order order);
  QCoro::Task<void> rejectOrder(Order order, QString reason);
  QCoro::Task<void> cancelOrder(Order order, std::optional<QString> reason);

 private:
  QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action, QString status);
  void refuseReason(const QString& message);

  // Each action copies this pointer into its callable, which keeps the repository alive until the
  // call has finished.
  std::shared_ptr<OrdersRepository> repository_;
};

inline const Provider<std::shared_ptr<OrderActionController>> orderActionProvider{
    QStringLiteral("orderAction"),
    [](Ref& ref) { return std::make_shared<OrderActionController>(ref.watch(ordersRepositoryProvider)); },
    Lifetime::AutoDispose};

}  // namespace zk
