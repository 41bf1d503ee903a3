#include "features/auth/presentation/providers/auth_processing_controller.h"

#include <QtDebug>

#include "core/errors/error_handler.h"
#include "platform/errors.h"

namespace zk {

bool AuthProcessingController::canContinue(int generation) const {
  return *mounted_ && (!deps_.accountSession || deps_.accountSession->isCurrentGeneration(generation));
}

void AuthProcessingController::record(const QString& step) {
  if (deps_.recordStep) deps_.recordStep(step);
}

void AuthProcessingController::setMessage(const QString& message) {
  AuthProcessingState next = state();
  next.currentMessage = message;
  setState(std::move(next));
}

void AuthProcessingController::reset() {
  running_ = false;
  setState(AuthProcessingState{});
}

QCoro::Task<void> AuthProcessingController::cleanupFailedProcessing() {
  try {
    co_await deps_.cleanup->stopSync();
    co_await deps_.localState->clearAuthData();
  } catch (...) {
  }
}

QCoro::Task<void> AuthProcessingController::processCurrentUser() {
  if (running_) co_return;
  running_ = true;
  const auto mounted = mounted_;
  const int generation = deps_.accountSession ? deps_.accountSession->beginInitialization() : 0;
  {
    AuthProcessingState running;
    running.isLoading = true;
    running.currentMessage = QStringLiteral("Signing you in...");
    setState(running);
  }
  record(QStringLiteral("start"));
  QString step;
  std::exception_ptr failure;
  bool stale = false;
  auto check = [&]() {
    if (!canContinue(generation)) stale = true;
    return !stale;
  };
  auto finish = [&](const QString& message, std::optional<QString> route) {
    AuthProcessingState done = state();
    done.isLoading = false;
    done.currentMessage = message;
    done.successRoute = std::move(route);
    done.error.reset();
    setState(std::move(done));
  };
  try {
    step = QStringLiteral("read Firebase user");
    record(step);
    const auto user = deps_.repository->currentUser();
    if (!user) {
      co_await deps_.localState->clearAuthData();
      if (!check()) goto end;
      finish(QStringLiteral("Please sign in to continue."), QStringLiteral("/login"));
      goto end;
    }
    setMessage(QStringLiteral("Checking business profile..."));
    step = QStringLiteral("get or create user profile");
    record(step);
    const AppUser appUser = co_await deps_.repository->getOrCreateUserProfile(*user);
    if (!check()) goto end;

    step = QStringLiteral("read account status");
    record(step);
    {
      const AccountStatusSnapshot status =
          deps_.accountStatus ? co_await deps_.accountStatus(user->uid) : AccountStatusSnapshot{};
      if (!check()) goto end;
      if (status.isDeletedAccount() || status.isBlocked()) {
        co_await deps_.cleanup->prepareForUserLogout(
            deps_.localState->readString(QStringLiteral("activeBusinessId")),
            status.isDeletedAccount() ? SignInCleanupReason::accountDeleted : SignInCleanupReason::accountDisabled,
            user->uid, false);
        if (!check()) goto end;
        if (status.isDeletedAccount()) {
          finish(QStringLiteral("Account deactivated."), QStringLiteral("/account-deleted"));
          goto end;
        }
        throw AppException(QStringLiteral("Your account is blocked. Please contact ZorviKavro support."),
                           QStringLiteral("user-blocked"));
      }
    }
    step = QStringLiteral("read business setup status");
    record(step);
    {
      const bool completed = co_await deps_.repository->isBusinessProfileCompleted(user->uid);
      if (!check()) goto end;
      setMessage(QStringLiteral("Validating device session..."));
      step = QStringLiteral("create device session");
      record(step);
      const DeviceSession session = co_await deps_.repository->createOrReplaceDeviceSession(user->uid);
      if (!check()) goto end;
      step = QStringLiteral("update session heartbeat");
      record(step);
      try {
        co_await deps_.repository->updateSessionHeartbeat(user->uid, session.sessionId);
      } catch (const std::exception& e) {
        qDebug().noquote() << "Auth session heartbeat skipped:" << e.what();
      }
      if (!check()) goto end;
      setMessage(QStringLiteral("Syncing essential data..."));

      bool withBusiness = false;
      const QString activeId = deps_.localState->readString(QStringLiteral("activeBusinessId")).value_or(QString());
      const QString businessId = appUser.activeBusinessId.value_or(QString());
      if (completed && !businessId.isEmpty()) {
        step = QStringLiteral("load active business profile");
        record(step);
        std::optional<BusinessProfile> business;
        try {
          business = co_await deps_.repository->getBusinessProfile(businessId);
        } catch (const BackendException& e) {
          if (e.code() != QLatin1String("permission-denied")) throw;
          qDebug().noquote() << "Auth business profile inaccessible for" << businessId << ":" << e.what();
        }
        if (!check()) goto end;
        if (!business) {
          qDebug().noquote() << "Auth business profile unavailable; clearing active business context for"
                             << businessId << ".";
          co_await deps_.localState->clearBusinessContext();
          if (!check()) goto end;
        } else {
          if (deps_.businessScopeChanged) {
            co_await deps_.businessScopeChanged(business->businessId,
                                                activeId.isEmpty() ? std::nullopt : std::optional<QString>(activeId));
            if (!check()) goto end;
          }
          co_await deps_.localState->saveBusinessContext(business->businessId, business->category,
                                                         business->currencyCode, business->businessName,
                                                         business->businessType);
          if (!check()) goto end;
          step = QStringLiteral("start sync manager");
          record(step);
          if (deps_.startSync) co_await deps_.startSync(user->uid, business->businessId, session.sessionId);
          if (!check()) goto end;
          if (deps_.accountSession) {
            deps_.accountSession->markReady(user->uid, session.sessionId, business->businessId, business->category,
                                            business->businessType, generation);
          }
          withBusiness = true;
        }
      } else {
        co_await deps_.localState->clearBusinessContext();
        if (!check()) goto end;
      }
      if (!check()) goto end;
      record(QStringLiteral("prepare dashboard"));
      setMessage(QStringLiteral("Preparing dashboard..."));
      finish(QStringLiteral("Preparing dashboard..."),
             withBusiness ? QStringLiteral("/dashboard") : QStringLiteral("/business-setup"));
      record(QStringLiteral("completed"));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && check()) {
    qDebug().noquote() << "Auth processing failed during" << step;
    co_await cleanupFailedProcessing();
    if (check()) {
      if (deps_.accountSession) deps_.accountSession->markFailed(failure, generation);
      AuthProcessingState failed = state();
      failed.isLoading = false;
      failed.error = ErrorHandler::handle(failure);
      failed.currentMessage = QStringLiteral("Authentication could not be completed.");
      failed.successRoute.reset();
      setState(std::move(failed));
    }
  }
end:
  if (*mounted) running_ = false;
}

}  // namespace zk
