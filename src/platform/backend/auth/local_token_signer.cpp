#include "platform/backend/auth/local_token_signer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QThread>

#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/auth/identity_provider_settings.h"
#include "platform/errors.h"

namespace zk {

namespace {

constexpr int kKeyBytes = 32;
// Tolerated difference between the clocks of the signer and the checker.
constexpr qint64 kClockSkewSeconds = 60;

[[noreturn]] void invalidCredential(const QString& why) {
  throw BackendException(auth_error::kInvalidCredential,
                         QStringLiteral("The supplied auth credential is malformed or has expired (%1).")
                             .arg(why),
                         auth_error::kComponent);
}

[[noreturn]] void keyFailure(const QString& why) {
  throw BackendException(auth_error::kInternalError, why, auth_error::kComponent);
}

std::optional<QByteArray> decodeBase64Url(const QByteArray& text) {
  if (text.isEmpty()) return std::nullopt;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return std::nullopt;
  }
  auto result = QByteArray::fromBase64Encoding(
      text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return *result;
}

std::optional<QJsonObject> decodeJsonSegment(const QByteArray& segment) {
  const auto bytes = decodeBase64Url(segment);
  if (!bytes) return std::nullopt;
  QJsonParseError error{};
  const auto doc = QJsonDocument::fromJson(*bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

QByteArray readKey(const QString& path) {
  // Another copy of the program may be writing the file at this moment: a
  // short file is read again a few times before it counts as damaged.
  for (int attempt = 0; attempt < 20; ++attempt) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) keyFailure(QStringLiteral("The sign-in key cannot be read."));
    const QByteArray hex = file.readAll().trimmed();
    file.close();
    const QByteArray key = QByteArray::fromHex(hex);
    if (hex.size() == kKeyBytes * 2 && key.size() == kKeyBytes) return key;
    QThread::msleep(10);
  }
  keyFailure(QStringLiteral("The sign-in key file is damaged."));
}

QByteArray loadOrCreateKey(const QString& path) {
  if (QFileInfo::exists(path)) return readKey(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  quint32 words[kKeyBytes / 4];
  QRandomGenerator::system()->fillRange(words);
  const QByteArray key(reinterpret_cast<const char*>(words), kKeyBytes);
  QFile file(path);
  // NewOnly: when two copies start together, exactly one writes the key and
  // the other reads it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    if (QFileInfo::exists(path)) return readKey(path);
    keyFailure(QStringLiteral("The sign-in key cannot be created."));
  }
  const QByteArray hex = key.toHex();
  if (file.write(hex) != hex.size() || !file.flush()) {
    file.close();
    file.remove();
    keyFailure(QStringLiteral("The sign-in key cannot be written."));
  }
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return key;
}

QByteArray hmac(const QByteArray& key, const QByteArray& data) {
  return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

}  // namespace

QByteArray base64UrlNoPadding(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString pkceS256Challenge(const QByteArray& verifier) {
  return QString::fromLatin1(
      base64UrlNoPadding(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)));
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

QString LocalTokenSigner::keyFilePath(const QString& dataDir) {
  return QDir(dataDir).filePath(QStringLiteral("auth/signing.key"));
}

LocalTokenSigner::LocalTokenSigner(const QString& dataDir, Clock now)
    : key_(loadOrCreateKey(keyFilePath(dataDir))),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {}

QString LocalTokenSigner::sign(QJsonObject claims, qint64 lifetimeSeconds) const {
  const qint64 issuedAt = now_().toSecsSinceEpoch();
  claims.insert(QStringLiteral("iat"), issuedAt);
  claims.insert(QStringLiteral("exp"), issuedAt + lifetimeSeconds);
  const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")},
                           {QStringLiteral("typ"), QStringLiteral("JWT")}};
  const QByteArray signingInput =
      base64UrlNoPadding(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
      base64UrlNoPadding(QJsonDocument(claims).toJson(QJsonDocument::Compact));
  return QString::fromLatin1(signingInput + '.' + base64UrlNoPadding(hmac(key_, signingInput)));
}

QJsonObject LocalTokenSigner::verify(const QString& token, const QString& audience,
                                     const QString& tokenUse) const {
  if (token.isEmpty() || token.size() > 16 * 1024) invalidCredential(QStringLiteral("no token"));
  const QByteArray raw = token.toLatin1();
  const QList<QByteArray> parts = raw.split('.');
  if (parts.size() != 3) invalidCredential(QStringLiteral("not a signed token"));

  const auto header = decodeJsonSegment(parts[0]);
  // Only our own algorithm: "none" or anything else is refused outright.
  if (!header || header->value(QStringLiteral("alg")).toString() != QStringLiteral("HS256"))
    invalidCredential(QStringLiteral("unsupported token"));
  const auto signature = decodeBase64Url(parts[2]);
  const QByteArray expected = hmac(key_, parts[0] + '.' + parts[1]);
  if (!signature || !constantTimeEquals(*signature, expected))
    invalidCredential(QStringLiteral("bad signature"));

  const auto claims = decodeJsonSegment(parts[1]);
  if (!claims) invalidCredential(QStringLiteral("unreadable claims"));
  const qint64 now = now_().toSecsSinceEpoch();
  const QJsonValue exp = claims->value(QStringLiteral("exp"));
  const QJsonValue iat = claims->value(QStringLiteral("iat"));
  if (!exp.isDouble() || !iat.isDouble()) invalidCredential(QStringLiteral("no validity period"));
  if (static_cast<qint64>(exp.toDouble()) <= now) invalidCredential(QStringLiteral("expired"));
  if (static_cast<qint64>(iat.toDouble()) > now + kClockSkewSeconds)
    invalidCredential(QStringLiteral("issued in the future"));
  if (claims->value(QStringLiteral("iss")).toString() != kLocalIdentityProviderIssuer)
    invalidCredential(QStringLiteral("unknown issuer"));
  if (claims->value(QStringLiteral("aud")).toString() != audience)
    invalidCredential(QStringLiteral("wrong audience"));
  if (claims->value(QStringLiteral("token_use")).toString() != tokenUse)
    invalidCredential(QStringLiteral("wrong kind of token"));
  if (claims->value(QStringLiteral("sub")).toString().isEmpty())
    invalidCredential(QStringLiteral("no subject"));
  return *claims;
}

}  // namespace zk
