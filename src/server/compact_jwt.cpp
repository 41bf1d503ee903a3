/*
 * Turns a token's text into its decoded parts by splitting at the dots and decoding strictly; one
 * bad part refuses the whole token. The signature is only decoded here, not verified against
 * signingInput.
 */
#include "server/compact_jwt.h"

#include <QJsonDocument>
#include <QList>

namespace zk::server {

std::optional<QByteArray> decodeBase64UrlStrict(const QByteArray& text) {
  if (text.isEmpty()) return std::nullopt;
  // The alphabet is checked first so that padding is refused too: "YWI" gives "ab", "YWI=" gives
  // nullopt.
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_';
    if (!ok) return std::nullopt;
  }
  auto result =
      QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return *result;
}

namespace {
std::optional<QJsonObject> jwtSegmentObject(const QByteArray& segment) {
  const auto bytes = decodeBase64UrlStrict(segment);
  if (!bytes) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}
}  // namespace

std::optional<CompactJwt> parseCompactJwt(const QString& token) {
  if (token.isEmpty() || token.size() > kMaxTokenLength) return std::nullopt;
  const QByteArray bytes = token.toLatin1();
  const QList<QByteArray> parts = bytes.split('.');
  if (parts.size() != 3) return std::nullopt;
  auto header = jwtSegmentObject(parts[0]);
  auto claims = jwtSegmentObject(parts[1]);
  auto signature = decodeBase64UrlStrict(parts[2]);
  if (!header || !claims || !signature) return std::nullopt;
  // Joined from the parts as they came, since JSON written out anew could differ in bytes from
  // what was signed.
  return CompactJwt{*header, *claims, parts[0] + '.' + parts[1], *signature};
}

}  // namespace zk::server
