// The sync preferences and the local drafts count of the sync and cache
// screen, over the settings repository of the accessible business.
#pragma once

#include <memory>

#include "features/settings/domain/providers/settings_provider.h"
#include "shared/models/sync_settings.h"

namespace zk {

inline const Provider<std::shared_ptr<AsyncState<SyncSettings>>> syncSettingsProvider{
    QStringLiteral("syncSettings"),
    [](Ref& ref) {
      return watchResolvedSettings<SyncSettings>(
          ref, [](SettingsRepository& repository, std::function<void(const SyncSettings&)> onNext,
                  backend::ErrorListener onError) {
            return repository.watchSyncSettings(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<AsyncState<int>>> pendingDraftsCountProvider{
    QStringLiteral("pendingDraftsCount"),
    [](Ref& ref) {
      return readResolvedSettings<int>(ref, [](SettingsRepository& repository) { return repository.getPendingDraftsCount(); });
    },
    Lifetime::AutoDispose};

}  // namespace zk
