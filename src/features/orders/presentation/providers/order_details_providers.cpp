/*
 * Turns the callbacks of an order stream into an observable state, with the subscription owned by
 * the Ref.
 */
#include "features/orders/presentation/providers/order_details_providers.h"

namespace zk {

std::shared_ptr<OrderStreamState> followOrderStream(Ref& ref,
                                                    const std::function<Subscription(OrderStreamHandlers)>& open) {
  auto state = std::make_shared<OrderStreamState>();
  // The handlers hold the state weakly, so the stream cannot keep it alive and late deliveries are
  // dropped.
  std::weak_ptr<OrderStreamState> weak = state;
  OrderStreamHandlers sink;
  sink.onData = [weak](const std::optional<Order>& order) {
    if (auto live = weak.lock()) live->setState(AsyncValue<std::optional<Order>>::data(order));
  };
  sink.onError = [weak](std::exception_ptr error) {
    if (auto live = weak.lock()) live->setState(AsyncValue<std::optional<Order>>::error(error));
  };
  ref.own(open(std::move(sink)));
  return state;
}

}  // namespace zk
