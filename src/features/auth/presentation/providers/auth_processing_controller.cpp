/*
 * Runs the steps between a sign-in and the first page, publishing progress as observable state.
 * processCurrentUser starts a run, hands it to runSteps and turns whatever that throws into a
 * failure on the screen. The run carries the generation it was started with, and after its waits
 * canContinue compares that with the account session, so an outdated run ends without publishing.
 * The step name, the generation and the ending are shared through pointers, which lets the caller
 * log how far the run came even after an exception.
 */
#include "features/auth/presentation/providers/auth_processing_controller.h"

#include <QtDebug>

#include "core/errors/error_handler.h"
#include "platform/error_text.h"
#include "platform/errors.h"

namespace zk {

// Without an account session there are no generations to compare, so only dispose() can make a run
// stale.
bool AuthProcessingController::canContinue(int generation) const {
  return *mounted_ && (!deps_.accountSession || deps_.accountSession->isCurrentGeneration(generation));
}

void AuthProcessingController::record(const QString& step) {
  if (deps_.recordStep) deps_.recordStep(step);
}

// Starts from a copy of the current state, so that a new message leaves the loading flag, route
// and error as they are.
void AuthProcessingController::setMessage(const QString& message) {
  AuthProcessingState next = state();
  next.currentMessage = message;
  setState(std::move(next));
}

// Clears the flag that turns away a second run. A run already waiting is not cancelled by this: it
// goes stale only through mounted_ or the generation.
void AuthProcessingController::reset() {
  running_ = false;
  setState(AuthProcessingState{});
}

QCoro::Task<void> AuthProcessingController::cleanupFailedProcessing() {
  // Swallowed, and never held up for long: the failure is what the screen
  // shows next.
  try {
    // Each follow-up has its own limit of 15 seconds, so the two hold up the failure for about 30
    // at most. The results are ignored: when stopping the sync is dropped as late, the clearing
    // still starts.
    QCoro::Task<bool> stopping = followUpInTime(deps_.cleanup->stopSync(), clock());
    co_await stopping;
    QCoro::Task<bool> clearing = followUpInTime(deps_.localState->clearAuthData(), clock());
    co_await clearing;
  } catch (...) {
  }
}

QCoro::Task<void> AuthProcessingController::processCurrentUser() {
  if (running_) co_return;
  running_ = true;
  const auto mounted = mounted_;
  // The 0 is a placeholder; canContinue ignores the generation when there is no session.
  int generation = deps_.accountSession ? deps_.accountSession->beginInitialization() : 0;
  {
    AuthProcessingState running;
    running.isLoading = true;
    running.currentMessage = QStringLiteral("Signing you in...");
    // Publishes a new state, not a changed copy, so the route and error of an earlier run
    // disappear.
    setState(running);
  }
  record(QStringLiteral("start"));
  QString step;
  std::optional<QString> route;
  std::exception_ptr failure;
  try {
    QCoro::Task<void> steps = runSteps(&generation, &step, &route);
    co_await steps;
  } catch (...) {
    failure = std::current_exception();
  }
  // Logged before inSignInWords can replace the error, and also for a stale run whose failure is
  // never shown.
  if (failure) logFailedStep(step, failure);
  // A stale run keeps its failure to itself, since the session and the screen may already belong
  // to a newer attempt.
  if (failure && canContinue(generation)) {
    if (deps_.repository) failure = deps_.repository->inSignInWords(failure);
    QCoro::Task<void> cleaning = cleanupFailedProcessing();
    co_await cleaning;
    // Checked again because the clean-up waits, and a sign-out or a new attempt may have come in
    // between.
    if (canContinue(generation)) {
      if (deps_.accountSession) deps_.accountSession->markFailed(failure, generation);
      AuthProcessingState failed = state();
      failed.isLoading = false;
      failed.error = ErrorHandler::handle(failure);
      failed.currentMessage = QStringLiteral("Authentication could not be completed.");
      failed.successRoute.reset();
      setState(std::move(failed));
      // An empty route is what logEnding takes for a stale run, so a shown failure needs text too,
      // such as "the failure of create device session".
      route = QStringLiteral("the failure of ") + step;
    }
  }
  logEnding(route, step);
  // A stale run clears the flag as well, so a new attempt can start once it has ended. After
  // dispose() the flag is left as it is.
  if (*mounted) running_ = false;
}

// One line for each step that failed or ran out of time, and one for the way
// each run ended, so that the log tells a finished sign-in from one that
// stopped, and where.
void AuthProcessingController::logFailedStep(const QString& step, std::exception_ptr failure) {
  // Rethrown just to read its code: a step past its limit is logged as out of time, other errors
  // with their own text.
  bool late = false;
  try {
    std::rethrow_exception(failure);
  } catch (const AppException& e) {
    late = e.code() == kSignInTimeoutCode;
  } catch (...) {
  }
  qInfo().noquote() << "Auth processing failed during" << step + QStringLiteral(":")
                     << (late ? QStringLiteral("it ran out of time") : errorText(failure));
}

void AuthProcessingController::logEnding(const std::optional<QString>& endedAt, const QString& step) {
  if (endedAt) {
    qInfo().noquote() << "Auth processing run ended at" << *endedAt;
  } else {
    // A sign-out, a newer attempt or the screen closing moved on past it.
    qInfo().noquote() << "Auth processing run stopped, no longer current, during" << step;
  }
}

// Each step ends the run quietly once it has gone stale (a newer attempt, a
// sign-out or the screen closing); a failure, a step past its limit among
// them, is thrown to the caller.
QCoro::Task<void> AuthProcessingController::runSteps(int* generation, QString* step, std::optional<QString>* endedAt) {
  // Reads the generation through the pointer, so a change made by adoptOwnSignOut counts from the
  // next check on.
  auto check = [this, generation] { return canContinue(*generation); };
  // Publishes an ending in one setState, so that observers see loading end and the route arrive
  // together. Setting endedAt tells the caller that the run was finished and not stale.
  auto finish = [this, endedAt](const QString& message, std::optional<QString> route) {
    *endedAt = route;
    AuthProcessingState done = state();
    done.isLoading = false;
    done.currentMessage = message;
    done.successRoute = std::move(route);
    done.error.reset();
    setState(std::move(done));
  };
  *step = QStringLiteral("read Firebase user");
  record(*step);
  const auto user = deps_.repository->currentUser();
  if (!user) {
    // Having no user is an ending, not a failure, but the clearing is a required step here: if it
    // throws or runs late, the run fails.
    QCoro::Task<void> clearing = this->step(deps_.localState->clearAuthData());
    co_await clearing;
    if (!check()) co_return;
    finish(QStringLiteral("Please sign in to continue."), QStringLiteral("/login"));
    co_return;
  }
  setMessage(QStringLiteral("Checking business profile..."));
  *step = QStringLiteral("get or create user profile");
  record(*step);
  QCoro::Task<AppUser> profile = deps_.repository->getOrCreateUserProfile(*user);
  const AppUser appUser = co_await profile;
  if (!check()) co_return;

  *step = QStringLiteral("read account status");
  record(*step);
  {
    // Without a status callback the default snapshot is judged by the same tests.
    AccountStatusSnapshot status;
    if (deps_.accountStatus) {
      QCoro::Task<AccountStatusSnapshot> reading = this->step(deps_.accountStatus(user->uid));
      status = co_await reading;
    }
    if (!check()) co_return;
    // Both cases clean up first. A deleted account then ends with its own route, also when it is
    // blocked too, while a blocked one throws and ends as a failure.
    if (status.isDeletedAccount() || status.isBlocked()) {
      // Has to be read before the clean-up, which moves the session's generation; adoptOwnSignOut
      // measures that move from here. Without the adoption, the exception below would be dropped
      // as stale.
      const int before = *generation;
      QCoro::Task<void> cleaning = this->step(deps_.cleanup->prepareForUserLogout(
          deps_.localState->readString(QStringLiteral("activeBusinessId")),
          status.isDeletedAccount() ? SignInCleanupReason::accountDeleted : SignInCleanupReason::accountDisabled,
          user->uid, false));
      co_await cleaning;
      adoptOwnSignOut(before, generation);
      if (!check()) co_return;
      if (status.isDeletedAccount()) {
        finish(QStringLiteral("Account deactivated."), QStringLiteral("/account-deleted"));
        co_return;
      }
      throw AppException(QStringLiteral("Your account is blocked. Please contact ZorviKavro support."),
                         QStringLiteral("user-blocked"));
    }
  }
  *step = QStringLiteral("read business setup status");
  record(*step);
  {
    QCoro::Task<bool> setup = deps_.repository->isBusinessProfileCompleted(user->uid);
    const bool completed = co_await setup;
    if (!check()) co_return;
    setMessage(QStringLiteral("Validating device session..."));
    *step = QStringLiteral("create device session");
    record(*step);
    QCoro::Task<DeviceSession> registering = deps_.repository->createOrReplaceDeviceSession(user->uid);
    const DeviceSession session = co_await registering;
    if (!check()) co_return;
    *step = QStringLiteral("update session heartbeat");
    record(*step);
    // The heartbeat is optional: a standard exception is logged and the run goes on.
    try {
      QCoro::Task<void> beating = deps_.repository->updateSessionHeartbeat(user->uid, session.sessionId);
      co_await beating;
    } catch (const std::exception& e) {
      qDebug().noquote() << "Auth session heartbeat skipped:" << e.what();
    }
    if (!check()) co_return;
    setMessage(QStringLiteral("Syncing essential data..."));

    bool withBusiness = false;
    // Read before saveBusinessContext below can overwrite it, because the scope switch needs the
    // previous business.
    const QString activeId = deps_.localState->readString(QStringLiteral("activeBusinessId")).value_or(QString());
    const QString businessId = appUser.activeBusinessId.value_or(QString());
    // A completed setup without a business id counts as no business and leads to
    // "/business-setup".
    if (completed && !businessId.isEmpty()) {
      *step = QStringLiteral("load active business profile");
      record(*step);
      std::optional<BusinessProfile> business;
      try {
        QCoro::Task<std::optional<BusinessProfile>> loading = deps_.repository->getBusinessProfile(businessId);
        business = co_await loading;
      } catch (const BackendException& e) {
        // Being refused access is treated like a missing profile: the local business context is
        // cleared and setup opens. Other errors still fail the run.
        if (e.code() != QLatin1String("permission-denied")) throw;
        qDebug().noquote() << "Auth business profile inaccessible for" << businessId << ":" << e.what();
      }
      if (!check()) co_return;
      if (!business) {
        qDebug().noquote() << "Auth business profile unavailable; clearing active business context for"
                           << businessId << ".";
        QCoro::Task<void> clearing = this->step(deps_.localState->clearBusinessContext());
        co_await clearing;
        if (!check()) co_return;
      } else {
        // The order is switch, save, sync. With "A" stored and "B" in the profile, the callback
        // gets "B" and "A" while the store still holds "A"; with nothing stored, it gets no
        // previous business.
        if (deps_.businessScopeChanged) {
          const std::optional<QString> previous =
              activeId.isEmpty() ? std::nullopt : std::optional<QString>(activeId);
          QCoro::Task<void> switching = this->step(deps_.businessScopeChanged(business->businessId, previous));
          co_await switching;
          if (!check()) co_return;
        }
        QCoro::Task<void> saving = this->step(deps_.localState->saveBusinessContext(
            business->businessId, business->category, business->currencyCode, business->businessName,
            business->businessType));
        co_await saving;
        if (!check()) co_return;
        *step = QStringLiteral("start sync manager");
        record(*step);
        if (deps_.startSync) {
          QCoro::Task<void> syncing = this->step(deps_.startSync(user->uid, business->businessId, session.sessionId));
          co_await syncing;
        }
        if (!check()) co_return;
        // Marked ready only after the context is saved and the sync start has been awaited, so a
        // failure in either leaves the session unready.
        if (deps_.accountSession) {
          deps_.accountSession->markReady(user->uid, session.sessionId, business->businessId, business->category,
                                          business->businessType, *generation);
        }
        withBusiness = true;
      }
    } else {
      QCoro::Task<void> clearing = this->step(deps_.localState->clearBusinessContext());
      co_await clearing;
      if (!check()) co_return;
    }
    if (!check()) co_return;
    record(QStringLiteral("prepare dashboard"));
    setMessage(QStringLiteral("Preparing dashboard..."));
    finish(QStringLiteral("Preparing dashboard..."),
           withBusiness ? QStringLiteral("/dashboard") : QStringLiteral("/business-setup"));
    record(QStringLiteral("completed"));
  }
}

// The local clean-up of a deleted or blocked account marks the account
// session signed out on this device, one generation on. That move is the
// run's own doing, so the run takes the new generation and still reaches its
// ending ("/account-deleted", or the failure with its retry) instead of
// stopping as stale and leaving the screen waiting for good. Any further move
// (a sign-out or a new attempt meanwhile) still makes it stale.
void AuthProcessingController::adoptOwnSignOut(int before, int* generation) const {
  // Accepts exactly one move. With before at 4, a signed-out session at 5 is adopted; at 6
  // something else has moved it too, so the run keeps 4 and its next check fails.
  if (!deps_.accountSession || *generation != before) return;
  if (deps_.accountSession->phase() == SignInAccountSession::Phase::signedOut &&
      deps_.accountSession->generation() == before + 1) {
    *generation = before + 1;
  }
}

}  // namespace zk
