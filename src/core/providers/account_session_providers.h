// The account session as providers: the controller, the ready scope, the
// guard of every account-scoped provider, and the active business.
#pragma once

#include "core/providers/account_session.h"
#include "core/providers/business_providers.h"
#include "core/providers/service_providers.h"
#include "platform/state/async_value.h"
#include "shared/models/app_exception.h"

namespace zk {

inline const Provider<std::shared_ptr<AccountSessionController>> accountSessionProvider{
    QStringLiteral("accountSession"), [](Ref&) { return std::make_shared<AccountSessionController>(); }};

inline const Provider<std::optional<AccountScope>> readyAccountScopeProvider{
    QStringLiteral("readyAccountScope"), [](Ref& ref) -> std::optional<AccountScope> {
      const AccountSessionState state = ref.watchState(accountSessionProvider);
      return state.phase == AccountSessionPhase::ready ? state.scope : std::nullopt;
    }};

// For account-scoped providers: the ready scope, or AppException
// "account-session-not-ready". Watching it rebuilds the caller whenever the
// scope changes.
inline AccountScope requireAccountScope(Ref& ref) {
  const auto scope = ref.watch(readyAccountScopeProvider);
  if (!scope)
    throw AppException(QStringLiteral("Your account session is not ready yet."),
                       QStringLiteral("account-session-not-ready"));
  return *scope;
}

// Loads the active business of the ready scope (none without one); a scope
// that lacks category or type reads the business profile and stores the
// business context.
QCoro::Task<std::optional<ActiveBusinessContext>> loadActiveBusinessContext(
    std::optional<AccountScope> scope, std::shared_ptr<BusinessRepository> businesses,
    std::shared_ptr<LocalStorageService> storage);

inline const Provider<std::shared_ptr<AsyncState<std::optional<ActiveBusinessContext>>>> activeBusinessContextProvider{
    QStringLiteral("activeBusinessContext"),
    [](Ref& ref) {
      auto storage = ref.watch(localStorageServiceProvider);
      const auto scope = ref.watch(readyAccountScopeProvider);
      return asyncStateOf(loadActiveBusinessContext(scope, ref.read(businessRepositoryProvider), storage));
    },
    Lifetime::AutoDispose};

}  // namespace zk
