// The one logout use case every logout button calls: the account session is
// signed out first (so any processing still running goes stale), then the
// push token, then the repository's ordered clean-up.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "features/auth/data/repositories/auth_repository.h"
#include "features/business_setup/domain/providers/business_setup_controller.h"
#include "platform/async/clock.h"

namespace zk {

class LogoutController {
 public:
  struct Dependencies {
    std::shared_ptr<AuthRepository> repository;
    std::function<QCoro::Task<bool>()> hasLocalDrafts;   // bill or order drafts
    std::function<QCoro::Task<void>()> markPushTokenInactive;
    std::shared_ptr<SignInAccountSession> accountSession;
    Clock* clock = nullptr;  // defaultClock() when null
  };

  explicit LogoutController(Dependencies dependencies) : deps_(std::move(dependencies)) {}

  // Fails only when the repository's logout fails.
  QCoro::Task<void> call(QString logoutReason = logout_reason::kUserLogout);
  QCoro::Task<bool> hasLocalDrafts();

 private:
  Dependencies deps_;
};

}  // namespace zk
