// The auth repository, so far with what session security and the session
// restore need: the signed-in user and the sign-out with its clean-up. The
// sign-in feature grows it (Google sign-in, the device session record).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "core/services/local_storage_service.h"
#include "platform/async/clock.h"

namespace zk {

class AuthRepository {
 public:
  // stopSync: stops the sync manager during the clean-up.
  AuthRepository(std::shared_ptr<AuthBackend> auth, std::shared_ptr<backend::DocumentStore> store,
                 std::shared_ptr<LocalStorageService> storage, std::function<QCoro::Task<void>()> stopSync,
                 Clock& clock = defaultClock());
  virtual ~AuthRepository() = default;

  std::optional<AuthUser> currentUser() const { return auth_->currentUser(); }

  // Runs the sign-out clean-up (stop sync, clear the session keys); when
  // markSessionInactive and the ids are known, marks the device session
  // inactive (errors ignored); then signs out. The first clean-up error is
  // rethrown at the end.
  virtual QCoro::Task<void> logout(bool markSessionInactive, QString logoutReason = QStringLiteral("user_logout"));

 private:
  std::shared_ptr<AuthBackend> auth_;
  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<LocalStorageService> storage_;
  std::function<QCoro::Task<void>()> stopSync_;
  Clock& clock_;
};

}  // namespace zk
