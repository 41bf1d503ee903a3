// The business repository over the application's document store, and the live business profiles.
#pragma once

#include "core/providers/backend_providers.h"
#include "core/providers/live_state.h"
#include "core/services/business_repository.h"

namespace zk {

inline const Provider<std::shared_ptr<BusinessRepository>> businessRepositoryProvider{
    QStringLiteral("businessRepository"),
    [](Ref& ref) { return std::make_shared<BusinessRepositoryImpl>(ref.watch(documentStoreProvider)); }};

// The live profile of one business, keyed by its id: none while its document does not exist.
inline const ProviderFamily<std::shared_ptr<AsyncState<std::optional<BusinessProfile>>>, QString>
    businessProfileProvider{
        QStringLiteral("businessProfile"),
        [](Ref& ref, const QString& businessId) {
          auto repository = ref.watch(businessRepositoryProvider);
          return liveAsyncState<std::optional<BusinessProfile>>(
              ref, [repository, businessId](std::function<void(const std::optional<BusinessProfile>&)> onNext,
                                            backend::ErrorListener onError) {
                return repository->watchBusinessProfile(businessId, std::move(onNext), std::move(onError));
              });
        },
        Lifetime::AutoDispose};

}  // namespace zk
