// The providers of the settings of the active business.
#pragma once

#include <memory>

#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "features/settings/data/repositories/settings_repository_impl.h"

namespace zk {

// The settings repository of the ready account scope's business.
inline const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider{
    QStringLiteral("settingsRepository"),
    [](Ref& ref) -> std::shared_ptr<SettingsRepository> {
      const AccountScope scope = requireAccountScope(ref);
      return std::make_shared<SettingsRepositoryImpl>(ref.watch(documentStoreProvider), scope.businessId);
    },
    Lifetime::AutoDispose};

}  // namespace zk
