#include "platform/backend/remote/remote_auth_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/backend/remote/remote_http.h"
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
  current_ = user;
  token_ = o.value(QStringLiteral("sessionToken")).toString();
  expiresAt_ = QDateTime::fromString(o.value(QStringLiteral("expiresAt")).toString(), Qt::ISODate);
}

QCoro::Task<AuthUser> RemoteAuthBackend::signInWithCredential(QString idToken, QString accessToken) {
  Q_UNUSED(accessToken);
  const CallSettings settings{options_.serverUrl, options_.pinnedCertificate, 15'000};
  const QJsonObject body{{QStringLiteral("idToken"), idToken}};
  bool unreachable = false;
  QJsonObject answer;
  try {
    QCoro::Task<QJsonObject> post = postJson(network_, settings, QStringLiteral("/v1/session"), body, QString());
    answer = co_await post;
  } catch (const ServerUnreachable&) {
    unreachable = true;
  } catch (const BackendException& e) {
    throw BackendException(auth_error::kInvalidCredential, e.message(), auth_error::kComponent);
  }
  if (unreachable) {
    throw BackendException(auth_error::kNetworkRequestFailed, QStringLiteral("The shared backend cannot be reached."),
                           auth_error::kComponent);
  }
  const QString uid = answer.value(QStringLiteral("uid")).toString();
  const QString token = answer.value(QStringLiteral("sessionToken")).toString();
  if (uid.isEmpty() || token.isEmpty()) {
    throw BackendException(auth_error::kInternalError, QStringLiteral("The server sent no session."),
                           auth_error::kComponent);
  }
  const QJsonObject claims = unverifiedClaims(idToken);
  AuthUser user;
  user.uid = uid;
  user.email = textClaim(claims, "email");
  user.displayName = textClaim(claims, "name");
  token_ = token;
  expiresAt_ = options_.now().addSecs(answer.value(QStringLiteral("expiresIn")).toInteger(0));

  QDir().mkpath(QFileInfo(sessionFile()).absolutePath());
  QSaveFile file(sessionFile());
  if (file.open(QIODevice::WriteOnly)) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QJsonObject saved{{QStringLiteral("uid"), uid},
                      {QStringLiteral("sessionToken"), token_},
                      {QStringLiteral("expiresAt"), expiresAt_.toUTC().toString(Qt::ISODate)}};
    if (user.email) saved.insert(QStringLiteral("email"), *user.email);
    if (user.displayName) saved.insert(QStringLiteral("displayName"), *user.displayName);
    file.write(QJsonDocument(saved).toJson(QJsonDocument::Indented));
    file.commit();
  }
  const bool changed = current_ != user;
  current_ = user;
  if (changed) Q_EMIT authStateChanged();
  co_return user;
}

QCoro::Task<void> RemoteAuthBackend::signOut() {
  QFile::remove(sessionFile());
  token_.clear();
  const bool changed = current_.has_value();
  current_.reset();
  if (changed) Q_EMIT authStateChanged();
  co_return;
}

QCoro::Task<QString> RemoteAuthBackend::sessionToken(QString uid) {
  if (!current_ || current_->uid != uid || token_.isEmpty() || !expiresAt_.isValid() ||
      expiresAt_ <= options_.now())
    noSession();
  co_return token_;
}

}  // namespace zk::backend::remote
