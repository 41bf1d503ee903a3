// The processing screen's controller over the application's providers. It is the screens' own:
// the sign-in's data builds no controller of its screens.
#pragma once

#include <memory>

#include "core/auth/account_status_service.h"
#include "core/crash/crash_providers.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/providers/auth_processing_controller.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/provider_container.h"

namespace zk {

// A fresh controller for each processing screen.
inline std::shared_ptr<AuthProcessingController> makeAuthProcessingController(ProviderContainer& ref) {
  AuthProcessingController::Dependencies deps;
  deps.repository = ref.read(authRepositoryProvider);
  deps.localState = ref.read(authLocalStateProvider);
  deps.cleanup = ref.read(authCleanupProvider);
  std::weak_ptr<AccountStatusService> status = ref.read(accountStatusServiceProvider);
  deps.accountStatus = [status](QString uid) -> QCoro::Task<AccountStatusSnapshot> {
    auto live = status.lock();
    if (!live) co_return AccountStatusSnapshot{};
    const AccountStatusSnapshot snapshot = co_await live->getStatus(uid);
    co_return snapshot;
  };
  deps.businessScopeChanged = businessScopeSwitcher(ref);
  deps.startSync = syncStarter(ref);
  deps.accountSession = ref.read(signInAccountSessionProvider);
  std::weak_ptr<AppCrashlyticsService> crash = ref.read(crashlyticsServiceProvider);
  deps.recordStep = [crash](const QString& step) {
    if (auto live = crash.lock()) fireAndForget(live->setAuthProcessingStep(step), QStringLiteral("Processing step"));
  };
  return std::make_shared<AuthProcessingController>(std::move(deps));
}

}  // namespace zk
