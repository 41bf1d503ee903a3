/*
 * Builds the coupon repository for the current account scope and turns its coupon stream into an
 * observable state. followMarketplaceCoupons gets the repository through its provider, so both
 * share the scope that makeMarketplaceCouponRepository resolved.
 */
#include "features/marketplace/presentation/providers/marketplace_coupon_providers.h"

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "features/marketplace/data/repositories/marketplace_coupon_repository_impl.h"

namespace zk {

std::shared_ptr<MarketplaceCouponRepository> makeMarketplaceCouponRepository(Ref& ref) {
  const AccountScope scope = requireAccountScope(ref);
  ref.watch(firebaseServiceProvider);
  auto store = ref.watch(documentStoreProvider);
  auto service = std::make_shared<MarketplaceCouponFirestoreService>(store, scope.businessId, scope.userId);
  return std::make_shared<MarketplaceCouponRepositoryImpl>(service, ref.watch(networkStatusServiceProvider),
                                                           scope.businessId);
}

std::shared_ptr<MarketplaceCouponsState> followMarketplaceCoupons(Ref& ref, const QString& businessId) {
  auto state = std::make_shared<MarketplaceCouponsState>();
  // The handlers hold only a weak pointer, so the subscription doesn't keep the state alive, and
  // an event arriving after the state is gone is ignored.
  std::weak_ptr<MarketplaceCouponsState> weak = state;
  auto repository = ref.watch(marketplaceCouponRepositoryProvider);
  MarketplaceCouponStreamHandlers sink;
  sink.onData = [weak](const std::vector<MarketplaceCoupon>& coupons) {
    if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<MarketplaceCoupon>>::data(coupons));
  };
  sink.onError = [weak](std::exception_ptr error) {
    if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<MarketplaceCoupon>>::error(error));
  };
  try {
    // The subscription is handed to ref. If starting it throws, the caller still gets a state, one
    // that holds the error.
    ref.own(repository->watchCoupons(businessId, std::move(sink)));
  } catch (...) {
    state->setState(AsyncValue<std::vector<MarketplaceCoupon>>::error(std::current_exception()));
  }
  return state;
}

}  // namespace zk
