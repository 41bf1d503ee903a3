// The sign-in service of the backend: signs a person in with an identity
// provider's tokens, keeps the signed-in user, tells listeners when that
// changes, and signs out. Errors are BackendException with the component
// "firebase_auth" and one of the codes below.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

namespace auth_error {
inline const QString kComponent = QStringLiteral("firebase_auth");
inline const QString kInvalidCredential = QStringLiteral("invalid-credential");
inline const QString kUserDisabled = QStringLiteral("user-disabled");
inline const QString kUserNotFound = QStringLiteral("user-not-found");
inline const QString kNetworkRequestFailed = QStringLiteral("network-request-failed");
inline const QString kInternalError = QStringLiteral("internal-error");
}  // namespace auth_error

// The signed-in user as the backend knows it. The optional fields are missing
// when the identity provider did not tell them.
struct AuthUser {
  QString uid;
  std::optional<QString> email;
  std::optional<QString> displayName;
  std::optional<QString> photoUrl;
  std::optional<QString> phoneNumber;
  // When this user last signed in, as the sign-in service recorded it.
  std::optional<QDateTime> lastSignInAt;

  friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

// Whether a time an identity provider gave can be shown as a sign-in time:
// some providers send 0 for "not known", and a wrong clock sends any year.
// A time before 2000 or more than a day after now is not one.
bool isPlausibleSignInTime(const QDateTime& at, const QDateTime& now);

// A listener on the auth state. Dropping (or cancelling) it stops delivery at
// once, including a first delivery that is still pending.
class AuthStateSubscription {
 public:
  AuthStateSubscription() = default;
  AuthStateSubscription(std::shared_ptr<bool> active, QMetaObject::Connection connection);
  AuthStateSubscription(AuthStateSubscription&& other) noexcept;
  AuthStateSubscription& operator=(AuthStateSubscription&& other) noexcept;
  AuthStateSubscription(const AuthStateSubscription&) = delete;
  AuthStateSubscription& operator=(const AuthStateSubscription&) = delete;
  ~AuthStateSubscription() { cancel(); }

  void cancel();
  bool isActive() const { return active_ && *active_; }

 private:
  std::shared_ptr<bool> active_;
  QMetaObject::Connection connection_;
};

class AuthBackend : public QObject {
  Q_OBJECT
 public:
  using AuthStateCallback = std::function<void(const std::optional<AuthUser>&)>;

  explicit AuthBackend(QObject* parent = nullptr) : QObject(parent) {}
  ~AuthBackend() override = default;

  // Signs in with the identity provider's ID token and access token. Throws
  // BackendException("invalid-credential") for a token that is forged,
  // tampered with, expired or meant for another client, and
  // "user-disabled" for an account an operator has switched off.
  virtual QCoro::Task<AuthUser> signInWithCredential(QString idToken, QString accessToken) = 0;

  // The signed-in user, or none; answered without waiting.
  virtual std::optional<AuthUser> currentUser() const = 0;
  // The signed-in user's id, empty when nobody is signed in (what access
  // rules check).
  QString currentUid() const;

  virtual QCoro::Task<void> signOut() = 0;

  // Tells the backend which of the program's device records
  // (users/{uid}/sessions/{sessionId}) this sign-in is, so that a record
  // marked signed out from another device ends the sign-in at the backend
  // as well. Nothing to do for a backend inside this process.
  virtual QCoro::Task<void> bindDeviceSession(QString uid, QString sessionId);

  // Ends every session of uid the backend handed out until now but this
  // device's, those never tied to a device record too: the backend's half of
  // signing out other devices, which marking their records cannot reach.
  // Nothing to do for a backend inside this process.
  virtual QCoro::Task<void> endOtherSessions(QString uid);

  // The auth-state stream: the current state on the next turn of the event
  // loop, then every change.
  AuthStateSubscription authStateChanges(QObject* context, AuthStateCallback callback);

 Q_SIGNALS:
  // Emitted after every sign-in and sign-out that changes the current user.
  void authStateChanged();
};

}  // namespace zk
