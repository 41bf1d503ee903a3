#include "platform/backend/remote/remote_auth_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

#include "platform/backend/remote/remote_http.h"
#include "platform/async/fire_and_forget.h"
#include "platform/errors.h"

namespace zk::backend::remote {

namespace {

// The profile claims of an ID token the server has just accepted. Read only
// for display: the uid is the one the server answered with.
QJsonObject unverifiedClaims(const QString& idToken) {
  const QStringList parts = idToken.split(QLatin1Char('.'));
  if (parts.size() != 3) return {};
  const auto payload = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
  if (!payload) return {};
  return QJsonDocument::fromJson(*payload).object();
}

std::optional<QString> textClaim(const QJsonObject& o, const char* key) {
  const QString v = o.value(QLatin1String(key)).toString();
  if (v.isEmpty()) return std::nullopt;
  return v;
}

std::optional<QDateTime> timeField(const QJsonObject& o, const char* key) {
  const QDateTime t = QDateTime::fromString(o.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t.toUTC();
}

// Whether the server's error refuses the credential itself, rather than
// tells that the server (or something in front of it) could not answer.
bool refusesCredential(const BackendException& e) {
  return e.code() == QLatin1String("unauthenticated") || e.code() == QLatin1String("permission-denied") ||
         e.code() == QLatin1String("invalid-argument");
}

// Errors that say nothing about the credential: the server is starting,
// overloaded or behind a proxy that answered in its place ("unknown" is an
// answer without the server's error in it).
bool serverNotAnswering(const BackendException& e) {
  static const QStringList codes{QStringLiteral("unavailable"), QStringLiteral("deadline-exceeded"),
                                 QStringLiteral("aborted"), QStringLiteral("resource-exhausted"),
                                 QStringLiteral("unknown")};
  return codes.contains(e.code());
}

[[noreturn]] void unreachableForSignIn() {
  throw BackendException(auth_error::kNetworkRequestFailed, QStringLiteral("The shared backend cannot be reached."),
                         auth_error::kComponent);
}

// The sign-in error for a failed session call: a refused credential, a
// server that could not be reached or read, or a fault of the server's own.
[[noreturn]] void signInFailed(const BackendException& e) {
  if (e.component() == auth_error::kComponent) throw e;
  if (refusesCredential(e)) throw BackendException(auth_error::kInvalidCredential, e.message(), auth_error::kComponent);
  if (serverNotAnswering(e)) unreachableForSignIn();
  throw BackendException(auth_error::kInternalError, e.message(), auth_error::kComponent);
}

[[noreturn]] void noSession() {
  throw BackendException(QStringLiteral("unauthenticated"), QStringLiteral("Sign in again to reach the shared backend."));
}

}  // namespace

RemoteAuthBackend::RemoteAuthBackend(Options options, QObject* parent) : AuthBackend(parent), options_(std::move(options)) {
  if (!options_.now) options_.now = [] { return QDateTime::currentDateTimeUtc(); };
  restore();
}

QString RemoteAuthBackend::sessionFile() const {
  return QDir(options_.dataDir).filePath(QStringLiteral("auth/remote_session.json"));
}

void RemoteAuthBackend::restore() {
  QFile file(sessionFile());
  if (!file.open(QIODevice::ReadOnly)) return;
  const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
  const QString uid = o.value(QStringLiteral("uid")).toString();
  if (uid.isEmpty()) return;
  AuthUser user;
  user.uid = uid;
  user.email = textClaim(o, "email");
  user.displayName = textClaim(o, "displayName");
  user.photoUrl = textClaim(o, "photoUrl");
  user.lastSignInAt = timeField(o, "lastSignInAt");
  current_ = user;
  token_ = o.value(QStringLiteral("sessionToken")).toString();
  expiresAt_ = QDateTime::fromString(o.value(QStringLiteral("expiresAt")).toString(), Qt::ISODate);
  deviceSession_ = o.value(QStringLiteral("deviceSession")).toString();
}

CallSettings RemoteAuthBackend::sessionCall() const {
  return CallSettings{options_.serverUrl, options_.pinnedCertificate, 15'000};
}

QCoro::Task<RemoteAuthBackend::Exchanged> RemoteAuthBackend::exchange(QString idToken, QString deviceSession,
                                                                      QString renewed) {
  const CallSettings settings = sessionCall();
  QJsonObject body{{QStringLiteral("idToken"), idToken}};
  if (!deviceSession.isEmpty()) body.insert(QStringLiteral("deviceSession"), deviceSession);
  if (!renewed.isEmpty()) body.insert(QStringLiteral("renewsSession"), renewed);
  QCoro::Task<QJsonObject> post = postJson(network_, settings, QStringLiteral("/v1/session"), body, QString());
  const QJsonObject answer = co_await post;
  co_return sessionIn(answer);
}

RemoteAuthBackend::Exchanged RemoteAuthBackend::sessionIn(const QJsonObject& answer) {
  Exchanged out;
  out.uid = answer.value(QStringLiteral("uid")).toString();
  out.token = answer.value(QStringLiteral("sessionToken")).toString();
  out.expiresIn = answer.value(QStringLiteral("expiresIn")).toInteger(0);
  out.lastSignInAt = timeField(answer, "lastSignInAt");
  if (out.uid.isEmpty() || out.token.isEmpty()) {
    throw BackendException(auth_error::kInternalError, QStringLiteral("The server sent no session."),
                           auth_error::kComponent);
  }
  return out;
}

void RemoteAuthBackend::keepSession(const Exchanged& session) {
  token_ = session.token;
  expiresAt_ = options_.now().addSecs(session.expiresIn);
  QDir().mkpath(QFileInfo(sessionFile()).absolutePath());
  QSaveFile file(sessionFile());
  if (!file.open(QIODevice::WriteOnly)) return;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QJsonObject saved{{QStringLiteral("uid"), session.uid},
                    {QStringLiteral("sessionToken"), token_},
                    {QStringLiteral("expiresAt"), expiresAt_.toUTC().toString(Qt::ISODate)}};
  if (!deviceSession_.isEmpty()) saved.insert(QStringLiteral("deviceSession"), deviceSession_);
  if (current_ && current_->uid == session.uid) {
    if (current_->email) saved.insert(QStringLiteral("email"), *current_->email);
    if (current_->displayName) saved.insert(QStringLiteral("displayName"), *current_->displayName);
    if (current_->photoUrl) saved.insert(QStringLiteral("photoUrl"), *current_->photoUrl);
    if (current_->lastSignInAt)
      saved.insert(QStringLiteral("lastSignInAt"), current_->lastSignInAt->toString(Qt::ISODateWithMs));
  }
  file.write(QJsonDocument(saved).toJson(QJsonDocument::Indented));
  file.commit();
}

QCoro::Task<AuthUser> RemoteAuthBackend::signInWithCredential(QString idToken, QString accessToken) {
  Q_UNUSED(accessToken);
  bool unreachable = false;
  std::optional<BackendException> failure;
  Exchanged session;
  try {
    QCoro::Task<Exchanged> exchanged = exchange(idToken, QString(), QString());
    session = co_await exchanged;
  } catch (const ServerUnreachable&) {
    unreachable = true;
  } catch (const BackendException& e) {
    failure = e;
  }
  if (unreachable) unreachableForSignIn();
  if (failure) signInFailed(*failure);
  const QJsonObject claims = unverifiedClaims(idToken);
  // A new sign-in: the program names its device record again.
  deviceSession_.clear();
  AuthUser user;
  user.uid = session.uid;
  user.email = textClaim(claims, "email");
  user.displayName = textClaim(claims, "name");
  user.photoUrl = textClaim(claims, "picture");
  user.lastSignInAt = session.lastSignInAt;
  const bool changed = current_ != user;
  current_ = user;
  idToken_ = idToken;
  keepSession(session);
  if (changed) Q_EMIT authStateChanged();
  co_return user;
}

QCoro::Task<void> RemoteAuthBackend::signOut() {
  QFile::remove(sessionFile());
  token_.clear();
  idToken_.clear();
  deviceSession_.clear();
  const bool changed = current_.has_value();
  current_.reset();
  if (changed) Q_EMIT authStateChanged();
  co_return;
}

QCoro::Task<void> RemoteAuthBackend::bindDeviceSession(QString uid, QString sessionId) {
  QCoro::Task<QString> live = sessionToken(uid);
  const QString token = co_await live;
  const CallSettings settings = sessionCall();
  const QJsonObject body{{QStringLiteral("deviceSession"), sessionId}};
  QCoro::Task<QJsonObject> post = postJson(network_, settings, QStringLiteral("/v1/session/device"), body, token);
  const QJsonObject answer = co_await post;
  const Exchanged session = sessionIn(answer);
  if (!current_ || current_->uid != uid || session.uid != uid) noSession();
  deviceSession_ = sessionId;
  keepSession(session);
}

QCoro::Task<void> RemoteAuthBackend::endOtherSessions(QString uid) {
  QCoro::Task<QString> live = sessionToken(uid);
  const QString token = co_await live;
  const CallSettings settings = sessionCall();
  QCoro::Task<QJsonObject> post = postJson(network_, settings, QStringLiteral("/v1/session/end-others"), QJsonObject(), token);
  co_await post;
}

bool RemoteAuthBackend::sessionLive() const {
  return !token_.isEmpty() && expiresAt_.isValid() && expiresAt_ > options_.now();
}

QCoro::Task<QString> RemoteAuthBackend::sessionToken(QString uid) {
  if (!current_ || current_->uid != uid) noSession();
  if (!sessionLive()) {
    QCoro::Task<QString> renewed = renewSession(uid, token_);
    co_return co_await renewed;
  }
  // A copy: co_return hands its operand to the task by moving it.
  const QString token = token_;
  co_return token;
}

QCoro::Task<QString> RemoteAuthBackend::renewSession(QString uid, QString refused) {
  if (!current_ || current_->uid != uid) noSession();
  if (sessionLive() && token_ != refused) {
    const QString token = token_;
    co_return token;
  }
  Completer<QString> pending;
  if (renewal_) {
    pending = *renewal_;
  } else {
    renewal_ = pending;
    // Once it is settled, the next refusal may try again.
    QPointer<RemoteAuthBackend> self(this);
    pending.whenDone([self] {
      if (self) self->renewal_.reset();
    });
    fireAndForget(settleInto(renewOnce(uid), pending), QStringLiteral("Session renewal"));
  }
  co_return co_await pending;
}

QCoro::Task<QString> RemoteAuthBackend::renewOnce(QString uid) {
  QPointer<RemoteAuthBackend> self(this);
  const QString idToken = idToken_;
  // Nothing to renew with: the session that ran out was restored from disk,
  // or the user signed out meanwhile.
  if (idToken.isEmpty()) noSession();
  // The session that ran out or was refused shows the server that this is
  // the device it belongs to: after "Logout other devices" here, the ID
  // token alone renews nothing, since anyone could have copied it.
  const QString renewed = token_;
  bool refused = false;
  Exchanged session;
  try {
    QCoro::Task<Exchanged> exchanged = exchange(idToken, deviceSession_, renewed);
    session = co_await exchanged;
  } catch (const BackendException& e) {
    // A server that could not answer now may take the same token later:
    // only a refusal ends the sign-in.
    if (!refusesCredential(e)) throw;
    refused = true;
  }
  if (!self || !current_ || current_->uid != uid || idToken_ != idToken) noSession();
  if (refused || session.uid != uid) {
    // The issuer's token is no longer accepted: only a new sign-in helps.
    idToken_.clear();
    token_.clear();
    noSession();
  }
  keepSession(session);
  const QString token = token_;
  co_return token;
}

}  // namespace zk::backend::remote
