// The active business's profile as the shell, the dashboard, the reports and the marketplace read it.
#pragma once

#include "core/providers/account_session_providers.h"
#include "core/providers/business_providers.h"
#include "core/providers/live_state.h"

namespace zk {

// The profile of the ready scope's business, read once per scope (none without a ready scope, or
// when the document is missing; a failed read is its error). Invalidating it reads it again.
inline const Provider<std::shared_ptr<AsyncState<std::optional<BusinessProfile>>>> navigationBusinessProfileProvider{
    QStringLiteral("navigationBusinessProfile"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<std::optional<BusinessProfile>>> {
      const std::optional<AccountScope> scope = ref.watch(readyAccountScopeProvider);
      if (!scope) {
        auto none = std::make_shared<AsyncState<std::optional<BusinessProfile>>>();
        none->setState(AsyncValue<std::optional<BusinessProfile>>::data(std::nullopt));
        return none;
      }
      return asyncStateOf(ref.watch(businessRepositoryProvider)->getBusinessProfile(scope->businessId));
    },
    Lifetime::AutoDispose};

// The marketplace reads the buying business's profile through the very same provider.
inline const auto& marketplaceCurrentBusinessProfileProvider = navigationBusinessProfileProvider;

}  // namespace zk
