// Checks the ID tokens of the OpenID Connect issuer the server trusts:
// RS256 signatures under the issuer's published keys (JWKS), the issuer, the
// audience and the expiry. The uid is the token's subject.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk::server {

class IdTokenVerifier {
 public:
  struct Options {
    QString issuer;
    QString audience;
    // {"keys": [{"kty": "RSA", "kid", "n", "e"}, ...]}
    QJsonObject jwks;
    std::function<QDateTime()> now;
    // Clock difference tolerated between the issuer and this server.
    qint64 leewaySeconds = 60;
  };

  explicit IdTokenVerifier(Options options);
  ~IdTokenVerifier();
  IdTokenVerifier(const IdTokenVerifier&) = delete;
  IdTokenVerifier& operator=(const IdTokenVerifier&) = delete;

  // How many usable RSA keys the key set held.
  int keyCount() const;

  // The subject of a token that passes every check; nullopt otherwise.
  std::optional<QString> verify(const QString& idToken) const;

 private:
  struct Keys;
  Options options_;
  std::unique_ptr<Keys> keys_;
};

}  // namespace zk::server
