// The parts of a compact JWT (base64url header.payload.signature), for the
// server's checks of session tokens and of the identity provider's ID tokens.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace zk::server {

struct CompactJwt {
  QJsonObject header;
  QJsonObject claims;
  QByteArray signingInput;  // header.payload as sent
  QByteArray signature;
};

// Tokens longer than this are refused unread.
inline constexpr int kMaxTokenLength = 16 * 1024;

// nullopt for anything that is not three well-formed parts with JSON objects.
std::optional<CompactJwt> parseCompactJwt(const QString& token);
std::optional<QByteArray> decodeBase64UrlStrict(const QByteArray& text);

}  // namespace zk::server
