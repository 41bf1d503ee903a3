/*
 * Builds the settings repository for the current account scope and republishes the settings stream
 * of a given business as an observable state. The repository is watched through its provider, and
 * the stream's data and errors both end up in the one returned state.
 */
#include "features/marketplace/presentation/providers/marketplace_settings_providers.h"

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "features/marketplace/data/repositories/marketplace_settings_repository_impl.h"

namespace zk {

std::shared_ptr<MarketplaceSettingsRepository> makeMarketplaceSettingsRepository(Ref& ref) {
  const AccountScope scope = requireAccountScope(ref);
  ref.watch(firebaseServiceProvider);
  auto store = ref.watch(documentStoreProvider);
  auto service = std::make_shared<MarketplaceSettingsFirestoreService>(store, scope.businessId, scope.userId);
  auto network = ref.watch(networkStatusServiceProvider);
  return std::make_shared<MarketplaceSettingsRepositoryImpl>(service, network, scope.businessId, scope.userId);
}

std::shared_ptr<AsyncState<MarketplaceSettings>> followMarketplaceSettings(Ref& ref, const QString& businessId) {
  auto state = std::make_shared<AsyncState<MarketplaceSettings>>();
  // A strong pointer here would let the stream's handlers keep the state alive; with a weak one,
  // late events find nothing and do nothing.
  std::weak_ptr<AsyncState<MarketplaceSettings>> weak = state;
  auto repository = ref.watch(marketplaceSettingsRepositoryProvider);
  MarketplaceSettingsStreamHandlers sink;
  sink.onData = [weak](const MarketplaceSettings& settings) {
    if (auto live = weak.lock()) live->setState(AsyncValue<MarketplaceSettings>::data(settings));
  };
  sink.onError = [weak](std::exception_ptr error) {
    if (auto live = weak.lock()) live->setState(AsyncValue<MarketplaceSettings>::error(error));
  };
  try {
    // A throw while subscribing is stored as an error value, so callers handle it like an error
    // from the stream.
    ref.own(repository->watchSettings(businessId, std::move(sink)));
  } catch (...) {
    state->setState(AsyncValue<MarketplaceSettings>::error(std::current_exception()));
  }
  return state;
}

}  // namespace zk
