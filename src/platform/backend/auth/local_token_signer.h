// Signs and checks the local identity provider's tokens: compact JWTs
// (base64url header.payload.signature) with HMAC-SHA256. The key is 32 random
// bytes kept in the data folder (auth/signing.key, owner-only), made on first
// use and never logged.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace zk {

QByteArray base64UrlNoPadding(const QByteArray& bytes);
// base64url(sha256(verifier)) without padding, as PKCE S256 defines it.
QString pkceS256Challenge(const QByteArray& verifier);
// Comparison whose time does not depend on where the inputs differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

class LocalTokenSigner {
 public:
  using Clock = std::function<QDateTime()>;

  // Loads (or creates) the key under dataDir. Throws BackendException
  // ("internal-error", component "firebase_auth") when it cannot.
  explicit LocalTokenSigner(const QString& dataDir, Clock now = {});

  static QString keyFilePath(const QString& dataDir);

  // A token for these claims; "iat" and "exp" are added from the clock.
  QString sign(QJsonObject claims, qint64 lifetimeSeconds) const;

  // The claims of a token this key signed, still valid now, whose "iss" is the
  // local issuer, whose "aud" is audience and whose "token_use" is tokenUse.
  // Throws BackendException("invalid-credential") otherwise.
  QJsonObject verify(const QString& token, const QString& audience, const QString& tokenUse) const;

  QDateTime now() const { return now_(); }

 private:
  QByteArray key_;
  Clock now_;
};

}  // namespace zk
