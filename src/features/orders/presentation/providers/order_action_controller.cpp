/*
 * Runs one order action at a time and publishes its course as a single state. The public methods
 * bind the order's ids to a repository call and hand it to runAction, which sets the busy flag,
 * awaits the call and stores either a failure or the reached status's label. Rejecting and
 * cancelling check the reason first, so a refused reason never reaches the repository.
 */
#include "features/orders/presentation/providers/order_action_controller.h"

#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "features/orders/domain/order_statuses.h"

namespace zk {

// A call made while another action is busy ends quietly, with no error and no queueing. Exceptions
// end up in the state and are not passed to the caller, so read the outcome there: a successful
// accept leaves isBusy false, no error and success "Accepted".
QCoro::Task<void> OrderActionController::runAction(std::function<QCoro::Task<void>()> action, QString status) {
  if (state().isBusy) co_return;
  const AsyncGuard guard(this);
  setState(OrderActionState{true, std::nullopt, std::nullopt});
  std::optional<Failure> failure;
  try {
    co_await action();
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  // The guard is taken before the wait and tested after it, so no state is written once it has
  // lapsed.
  if (!guard) co_return;
  if (failure) setState(OrderActionState{false, failure, std::nullopt});
  else setState(OrderActionState{false, std::nullopt, OrderStatuses::getStatusLabel(status)});
}

// Changes only the error, so an action still running keeps its busy flag.
void OrderActionController::refuseReason(const QString& message) {
  OrderActionState next = state();
  next.error = Failure{message, QStringLiteral("invalid-reason"), {}};
  setState(next);
}

QCoro::Task<void> OrderActionController::acceptOrder(Order order) {
  auto repo = repository_;
  auto action = [repo, order] { return repo->acceptOrder(order.orderId, order.retailerBusinessId,
                                                              order.wholesalerBusinessId); };
  co_await runAction(action, OrderStatuses::accepted);
}

QCoro::Task<void> OrderActionController::markOrderDispatched(Order order) {
  auto repo = repository_;
  auto action = [repo, order] { return repo->markOrderDispatched(order.orderId, order.retailerBusinessId,
                                                                      order.wholesalerBusinessId); };
  co_await runAction(action, OrderStatuses::dispatched);
}

QCoro::Task<void> OrderActionController::markOrderDelivered(Order order) {
  auto repo = repository_;
  auto action = [repo, order] { return repo->markOrderDelivered(order.orderId, order.retailerBusinessId,
                                                                     order.wholesalerBusinessId); };
  co_await runAction(action, OrderStatuses::delivered);
}

// The reason is required here and limited to 500 characters; cancelOrder applies the same limit
// but accepts an absent reason.
QCoro::Task<void> OrderActionController::rejectOrder(Order order, QString reason) {
  if (const ValidationResult message = Validators::requiredTextLength(reason, QStringLiteral("Reason"), 500)) {
    refuseReason(*message);
    co_return;
  }
  auto repo = repository_;
  auto action = [repo, order, reason] { return repo->rejectOrder(order.orderId, reason, order.retailerBusinessId,
                                                                      order.wholesalerBusinessId); };
  co_await runAction(action, OrderStatuses::rejected);
}

QCoro::Task<void> OrderActionController::cancelOrder(Order order, std::optional<QString> reason) {
  if (const ValidationResult message = Validators::textLength(reason.value_or(QString()), QStringLiteral("Reason"), 500)) {
    refuseReason(*message);
    co_return;
  }
  auto repo = repository_;
  // The check treats an absent reason as empty text, but the repository still receives the
  // optional itself and can tell the two apart.
  auto action = [repo, order, reason] { return repo->cancelOrder(order.orderId, reason, order.retailerBusinessId,
                                                                      order.wholesalerBusinessId); };
  co_await runAction(action, OrderStatuses::cancelled);
}

}  // namespace zk
