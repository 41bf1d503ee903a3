// The account session: whether the signed-in account is ready, and for which
// business. A generation, raised whenever a new attempt begins, lets a slow
// step find out that a newer sign-in or a sign-out overtook it.
#pragma once

#include <QString>

#include <any>
#include <memory>
#include <optional>

#include "platform/state/observable.h"

namespace zk {

enum class AccountSessionPhase { signedOut, authenticating, initializing, ready, failed };

struct AccountScope {
  QString userId;
  QString sessionId;
  QString businessId;
  QString businessCategory;
  QString businessType;
  int generation = 0;
  friend bool operator==(const AccountScope&, const AccountScope&) = default;
};

struct AccountSessionState {
  AccountSessionPhase phase = AccountSessionPhase::signedOut;
  int generation = 0;
  std::optional<AccountScope> scope;       // only when ready
  std::shared_ptr<const std::any> error;   // only when failed

  bool isReady() const { return phase == AccountSessionPhase::ready && scope.has_value(); }
  friend bool operator==(const AccountSessionState& a, const AccountSessionState& b) {
    return a.phase == b.phase && a.generation == b.generation && a.scope == b.scope && a.error == b.error;
  }
};

class AccountSessionController : public Observable<AccountSessionState> {
 public:
  AccountSessionController() = default;

  int beginAuthentication();
  int beginInitialization();
  // Ignored unless the scope's generation is the current one and the phase
  // is initializing.
  void markReady(const AccountScope& scope);
  // Ignored unless generation is the current one.
  void markFailed(std::any error, int generation);
  int markSignedOut();
  bool isCurrentGeneration(int generation) const { return generation == state().generation; }
  // Ready at once with a fresh generation, unless already ready with a scope.
  void restoreReady(const QString& userId, const QString& sessionId, const QString& businessId,
                    const QString& businessCategory, const QString& businessType);
};

struct ActiveBusinessContext {
  QString businessId;
  QString businessType;
  friend bool operator==(const ActiveBusinessContext&, const ActiveBusinessContext&) = default;
};

}  // namespace zk
