/*
 * Issues and checks the session tokens. A token starts in issue, renew or bind, which all end in
 * sign, and comes back through verify or verifySession, which rest on verifySignature. Signature
 * and claims are checked in verifySignature alone, while expiry is checked only in verifySession,
 * so a caller that uses verifySignature directly must look at the end itself. Threads share the
 * cache of verified tokens under one mutex; the key and the clock are set at construction and only
 * read by the methods here.
 */
#include "server/session_tokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include "platform/backend/auth/local_token_signer.h"
#include "server/compact_jwt.h"
#include "platform/backend/document_store.h"

namespace zk::server {

namespace {
const QString kSessionIssuer = QStringLiteral("zorvikavro-server");
const QString kSessionUse = QStringLiteral("session");
const QString kDeviceSessionClaim = QStringLiteral("sid");
// "iat" counts whole seconds, as every reader of JWTs expects; a sign-out
// needs to know whether a session came before it to the millisecond.
const QString kIssuedAtMsClaim = QStringLiteral("iatMs");
const QString kLineageClaim = QStringLiteral("lineage");

// Sixteen random bytes become 22 characters of unpadded base64. The byte count must stay a
// multiple of four, because the generator fills whole 32-bit words.
QString newLineage() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                       reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
  return QString::fromLatin1(base64UrlNoPadding(bytes));
}

// Qt's hash takes the message first and the key second, the reverse of this function's parameters.
// Swapped, it would still return 32 bytes, but no token issued earlier would verify.
QByteArray sessionSignature(const QByteArray& key, const QByteArray& signingInput) {
  return QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256);
}
}  // namespace

SessionTokens::SessionTokens(QByteArray key, Clock now) : key_(std::move(key)), now_(std::move(now)) {
  // An empty clock is replaced here, so now_ can be called everywhere else without a check.
  if (!now_) now_ = [] { return QDateTime::currentDateTimeUtc(); };
}

QByteArray SessionTokens::loadOrCreateKey(const QString& path) {
  QFile file(path);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      backend::throwStoreError(backend::ErrorCode::Unavailable, QStringLiteral("The session key cannot be read."));
    }
    const QByteArray key = file.readAll();
    // A short key file is an error and is not replaced: a new key would end every session signed
    // with the old one.
    if (key.size() < 32) {
      backend::throwStoreError(backend::ErrorCode::Unavailable, QStringLiteral("The session key is too short."));
    }
    return key;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray key(32, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                       reinterpret_cast<quint32*>(key.data() + key.size()));
  // NewOnly makes opening fail when the file already exists, so a key that another process has
  // just created is never overwritten.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    // Another server process made it first: use that one.
    if (QFile::exists(path)) return loadOrCreateKey(path);
    backend::throwStoreError(backend::ErrorCode::Unavailable, QStringLiteral("The session key cannot be written."));
  }
  // The permissions are narrowed while the file is still empty, before the key is in it.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(key);
  return key;
}

QString SessionTokens::issue(const QString& uid, qint64 lifetimeSeconds, const QString& deviceSession) const {
  return renew(uid, lifetimeSeconds, deviceSession, QString());
}

QString SessionTokens::renew(const QString& uid, qint64 lifetimeSeconds, const QString& deviceSession,
                             const QString& lineage) const {
  // The clock is read once, so that both times describe the same instant. At 1000.700 s with a
  // lifetime of 43200 s, the issue time is 1000700 ms and the end 44200 s.
  const QDateTime now = now_();
  return sign(uid, now.toMSecsSinceEpoch(), now.toSecsSinceEpoch() + lifetimeSeconds, deviceSession,
              lineage.isEmpty() ? newLineage() : lineage);
}

// The end is passed on unchanged, so binding a device session never lengthens a session. A session
// without a lineage gets a fresh one at each binding.
QString SessionTokens::bind(const Session& session, const QString& deviceSession) const {
  return sign(session.uid, session.issuedAtMs, session.expiresAt, deviceSession,
              session.lineage.isEmpty() ? newLineage() : session.lineage);
}

QString SessionTokens::sign(const QString& uid, qint64 issuedAtMs, qint64 expiresAt, const QString& deviceSession,
                            const QString& lineage) const {
  const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}};
  QJsonObject claims{{QStringLiteral("iss"), kSessionIssuer},
                     {QStringLiteral("sub"), uid},
                     {QStringLiteral("use"), kSessionUse},
                     {QStringLiteral("iat"), issuedAtMs / 1000},
                     {kIssuedAtMsClaim, issuedAtMs},
                     {QStringLiteral("exp"), expiresAt},
                     {kLineageClaim, lineage}};
  // Without a device session the claim is left out, and verifySignature reads a missing claim back
  // as an empty string.
  if (!deviceSession.isEmpty()) claims.insert(kDeviceSessionClaim, deviceSession);
  const QByteArray input = base64UrlNoPadding(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                           base64UrlNoPadding(QJsonDocument(claims).toJson(QJsonDocument::Compact));
  return QString::fromLatin1(input + '.' + base64UrlNoPadding(sessionSignature(key_, input)));
}

std::optional<QString> SessionTokens::verify(const QString& token) const {
  const std::optional<Session> session = verifySession(token);
  if (!session) return std::nullopt;
  return session->uid;
}

std::optional<SessionTokens::Session> SessionTokens::verifySession(const QString& token) const {
  {
    // This lock ends with its block. The signature is then checked without holding up other
    // threads, and the second lock below would deadlock if this one were still held, since QMutex
    // is not recursive.
    QMutexLocker lock(&verifiedLock_);
    const auto kept = verified_.constFind(token);
    if (kept != verified_.constEnd()) {
      // A session ends at its expiry second: with expiresAt 5000 it is good at 4999 and refused at
      // 5000. The check after verifySignature draws the same line.
      if (kept->expiresAt > now_().toSecsSinceEpoch()) return *kept;
      verified_.erase(kept);
      return std::nullopt;
    }
  }
  const std::optional<Session> session = verifySignature(token);
  if (!session || session->expiresAt <= now_().toSecsSinceEpoch()) return std::nullopt;
  QMutexLocker lock(&verifiedLock_);
  // Expired entries leave only when their token is looked up again, so the size needs a bound.
  // Clearing everything costs no more than checking each live token once more.
  if (verified_.size() >= kVerifiedKept) verified_.clear();
  verified_.insert(token, *session);
  return session;
}

std::optional<SessionTokens::Session> SessionTokens::verifySignature(const QString& token) const {
  const auto jwt = parseCompactJwt(token);
  if (!jwt) return std::nullopt;
  // The signature comes before any claim is looked at. It is always computed with HMAC-SHA256,
  // whatever algorithm the header names.
  if (!constantTimeEquals(jwt->signature, sessionSignature(key_, jwt->signingInput))) return std::nullopt;
  if (jwt->header.value(QStringLiteral("alg")).toString() != QLatin1String("HS256")) return std::nullopt;
  const QJsonObject& claims = jwt->claims;
  if (claims.value(QStringLiteral("iss")).toString() != kSessionIssuer) return std::nullopt;
  if (claims.value(QStringLiteral("use")).toString() != kSessionUse) return std::nullopt;
  const QString uid = claims.value(QStringLiteral("sub")).toString();
  if (uid.isEmpty()) return std::nullopt;
  Session session;
  session.uid = uid;
  session.deviceSession = claims.value(kDeviceSessionClaim).toString();
  // A missing end becomes 0, which verifySession treats as long expired.
  session.expiresAt = claims.value(QStringLiteral("exp")).toInteger(0);
  // A token from before the milliseconds were kept: the start of its second.
  const qint64 issuedAtSeconds = claims.value(QStringLiteral("iat")).toInteger(0);
  session.issuedAtMs = claims.value(kIssuedAtMsClaim).toInteger(issuedAtSeconds * 1000);
  session.lineage = claims.value(kLineageClaim).toString();
  return session;
}

}  // namespace zk::server
