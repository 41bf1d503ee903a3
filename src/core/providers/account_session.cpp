/*
 * Moves the session through its phases by replacing the whole state, so a scope is present only
 * with ready and an error only with failed. The begin methods hand out a generation that comes
 * back through markReady or markFailed, where an outdated one changes nothing.
 */
#include "core/providers/account_session.h"

namespace zk {

int AccountSessionController::beginAuthentication() {
  const int generation = state().generation + 1;
  setState({AccountSessionPhase::authenticating, generation, std::nullopt, nullptr});
  return generation;
}

int AccountSessionController::beginInitialization() {
  // Continues an attempt that is authenticating or has failed: if beginAuthentication returned 5,
  // this returns 5 as well. From any other phase it moves on to 6, and results still carrying 5
  // are then ignored.
  const auto phase = state().phase;
  const bool keep = phase == AccountSessionPhase::authenticating || phase == AccountSessionPhase::failed;
  const int generation = keep ? state().generation : state().generation + 1;
  setState({AccountSessionPhase::initializing, generation, std::nullopt, nullptr});
  return generation;
}

void AccountSessionController::markReady(const AccountScope& scope) {
  if (scope.generation != state().generation || state().phase != AccountSessionPhase::initializing) return;
  setState({AccountSessionPhase::ready, scope.generation, scope, nullptr});
}

void AccountSessionController::markFailed(std::any error, int generation) {
  if (generation != state().generation) return;
  // States compare errors by pointer, so two failures are different states even when their errors
  // read alike.
  setState({AccountSessionPhase::failed, generation, std::nullopt, std::make_shared<const std::any>(std::move(error))});
}

int AccountSessionController::markSignedOut() {
  // Raised so that a sign-in still under way cannot mark the session ready afterwards.
  const int generation = state().generation + 1;
  setState({AccountSessionPhase::signedOut, generation, std::nullopt, nullptr});
  return generation;
}

void AccountSessionController::restoreReady(const QString& userId, const QString& sessionId,
                                            const QString& businessId, const QString& businessCategory,
                                            const QString& businessType) {
  if (state().isReady()) return;
  // State and scope must carry the same number.
  const int generation = state().generation + 1;
  setState({AccountSessionPhase::ready, generation,
            AccountScope{userId, sessionId, businessId, businessCategory, businessType, generation}, nullptr});
}

}  // namespace zk
