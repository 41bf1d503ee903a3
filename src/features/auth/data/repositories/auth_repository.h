// The one gateway to the sign-in service and to the user's own records:
// users/{uid} and users/{uid}/sessions/{sessionId}. Keeps at most one active
// session per device type, and runs the logout clean-up.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

#include "core/security/session_sign_out.h"
#include "features/auth/data/services/windows_google_oauth_service.h"
#include "features/auth/domain/auth_dependencies.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "platform/async/clock.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/document_store.h"
#include "shared/models/app_exception.h"
#include "shared/models/app_user.h"
#include "shared/models/business_profile.h"
#include "shared/models/device_session.h"

namespace zk {

namespace logout_reason {
inline const QString kUserLogout = QStringLiteral("user_logout");
inline const QString kAdminAction = QStringLiteral("admin_action");
inline const QString kSessionInvalid = QStringLiteral("session_invalid");
inline const QString kReplacedByNewLogin = QStringLiteral("replaced_by_new_login");
}  // namespace logout_reason

// The clean-up reason of a stored logout reason; unknown texts count as the
// user's own logout.
SignInCleanupReason cleanupReasonForLogout(const QString& logoutReason);

class AuthRepository : public SessionSignOut {
 public:
  struct Dependencies {
    std::shared_ptr<AuthBackend> auth;
    std::shared_ptr<backend::DocumentStore> store;
    std::shared_ptr<AuthLocalState> localState;
    std::shared_ptr<AuthCleanup> cleanup;
    std::shared_ptr<SignInDeviceInfoSource> deviceInfo;
    std::shared_ptr<SessionSecurityNotices> notices;  // may be null
    std::shared_ptr<const WindowsGoogleOAuthService> oauth;
    Clock* clock = nullptr;  // defaultClock() when null
    std::function<QString()> newSessionId;  // a version-4 UUID when null
    // The shared server's host and port, as the sign-in's sentences name it;
    // empty for the built-in backend.
    QString serverAddress;
  };

  explicit AuthRepository(Dependencies dependencies);
  ~AuthRepository() override = default;

  std::optional<AuthUser> currentUser() const override { return deps_.auth->currentUser(); }
  // Throws only AppException.
  virtual QCoro::Task<AuthUser> signInWithGoogle();
  virtual QCoro::Task<AppUser> getOrCreateUserProfile(AuthUser user);
  virtual QCoro::Task<DeviceSession> createOrReplaceDeviceSession(QString uid);
  virtual QCoro::Task<void> updateSessionHeartbeat(QString uid, QString sessionId);
  virtual QCoro::Task<bool> isBusinessProfileCompleted(QString uid);
  virtual QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile(QString businessId);
  // Every clean-up step runs; the first failure is rethrown at the end.
  QCoro::Task<void> logout(bool markSessionLoggedOut, QString logoutReason = logout_reason::kUserLogout) override;

  // The failure table of the sign-in, public for the tests. A failure of the
  // shared server at serverAddress is said in the sign-in's own words.
  static AppException mapSignInFailure(std::exception_ptr error, const QString& serverAddress = {});
  // An error of the account processing: the shared server's in the sign-in's
  // own words (sign_in_failures.h), any other as it is.
  std::exception_ptr inSignInWords(std::exception_ptr error) const;

 protected:
  AuthRepository() = default;  // for fakes

 private:
  QCoro::Task<void> prepareForFreshGoogleSignIn();
  QCoro::Task<void> notifySessionSecurityEvent(QString deviceType, QString uid, bool newDevice, int replaced);
  QDateTime nowUtc() const;
  // Every awaited step of the sign-in within its limit (sign_in_time_limits.h).
  template <typename T>
  QCoro::Task<T> step(QCoro::Task<T> task) {
    return withinSignInLimit(std::move(task), kSignInStepLimit, *deps_.clock);
  }
  QCoro::Task<bool> followUp(QCoro::Task<void> task);

  Dependencies deps_;
  // The device session this program wrote, or may have written, for a user:
  // kept from just before its write, so that a logout ends it even when the
  // sign-in gave up before the id was stored (a write whose answer never
  // came) or its failure's clean-up cleared it.
  struct OpenedSession {
    QString uid;
    QString sessionId;
  };
  std::optional<OpenedSession> opened_;
};

}  // namespace zk
