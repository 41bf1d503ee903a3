// What the session checks need of the sign-in: who is signed in, and the sign-out once the
// session ended elsewhere. The sign-in feature's repository is one; the composition root hands
// it to the session checks (see app_feature_hooks.h), so core knows no feature.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "platform/backend/auth/auth_backend.h"

namespace zk {

class SessionSignOut {
 public:
  virtual ~SessionSignOut() = default;
  virtual std::optional<AuthUser> currentUser() const = 0;
  // Every clean-up step runs; the first failure is rethrown at the end.
  virtual QCoro::Task<void> logout(bool markSessionLoggedOut, QString logoutReason) = 0;
};

}  // namespace zk
