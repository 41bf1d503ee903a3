// The marketplace settings of the ready account scope: the repository, and
// the live settings of a business as an observable.
#pragma once

#include <memory>

#include "features/marketplace/domain/repositories/marketplace_settings_repository.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

namespace zk {

std::shared_ptr<MarketplaceSettingsRepository> makeMarketplaceSettingsRepository(Ref& ref);
std::shared_ptr<AsyncState<MarketplaceSettings>> followMarketplaceSettings(Ref& ref, const QString& businessId);

inline const Provider<std::shared_ptr<MarketplaceSettingsRepository>> marketplaceSettingsRepositoryProvider{
    QStringLiteral("marketplaceSettingsRepository"), [](Ref& ref) { return makeMarketplaceSettingsRepository(ref); },
    Lifetime::AutoDispose};

inline const ProviderFamily<std::shared_ptr<AsyncState<MarketplaceSettings>>, QString> marketplaceSettingsProvider{
    QStringLiteral("marketplaceSettings"),
    [](Ref& ref, const QString& businessId) { return followMarketplaceSettings(ref, businessId); },
    Lifetime::AutoDispose};

}  // namespace zk
