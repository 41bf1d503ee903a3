/*
 * Decides whether an ID token was signed by one of the issuer's keys and is meant for this server
 * now. The constructor turns the key set into OpenSSL keys once; verify then picks one by the
 * token's key id, checks the signature, and only after that trusts the claims. Each failed check
 * gives the same nullopt, so a caller cannot tell which one refused the token. The keys do not
 * change after construction.
 */
#include "server/id_token_verifier.h"

#include <QJsonArray>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <map>

#include "server/compact_jwt.h"

namespace zk::server {

namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// An RSA public key from a JWK's modulus and exponent; nullptr when unusable.
PkeyPtr rsaPublicKey(const QByteArray& n, const QByteArray& e) {
  BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(n.constData()), static_cast<int>(n.size()), nullptr);
  BIGNUM* be = BN_bin2bn(reinterpret_cast<const unsigned char*>(e.constData()), static_cast<int>(e.size()), nullptr);
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY_CTX* ctx = nullptr;
  EVP_PKEY* key = nullptr;
  // The chain stops at the first step that fails and leaves the later pointers null. The free
  // functions below accept null, so one cleanup serves each outcome. The builder refers to bn and
  // be until OSSL_PARAM_BLD_to_param has run, so they must live until then.
  if (bn && be && builder && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, bn) &&
      OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, be) && (params = OSSL_PARAM_BLD_to_param(builder)) &&
      (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) && EVP_PKEY_fromdata_init(ctx) > 0) {
    if (EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) <= 0) key = nullptr;
  }
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(builder);
  BN_free(bn);
  BN_free(be);
  // Keys shorter than 2048 bits are not trusted.
  if (key && EVP_PKEY_get_bits(key) < 2048) {
    EVP_PKEY_free(key);
    key = nullptr;
  }
  return PkeyPtr(key);
}

bool verifyRs256(EVP_PKEY* key, const QByteArray& input, const QByteArray& signature) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return false;
  // OpenSSL reports a mismatch as 0 and some errors as negative numbers, so only a result of
  // exactly 1 may count as success.
  bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                             static_cast<size_t>(signature.size()),
                             reinterpret_cast<const unsigned char*>(input.constData()),
                             static_cast<size_t>(input.size())) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

// A JWT may carry its audience as one string or as a list; in a list one match is enough. A
// missing claim matches nothing.
bool audienceMatches(const QJsonValue& aud, const QString& audience) {
  if (aud.isString()) return aud.toString() == audience;
  if (aud.isArray()) {
    for (const QJsonValue& a : aud.toArray()) {
      if (a.toString() == audience) return true;
    }
  }
  return false;
}

}  // namespace

struct IdTokenVerifier::Keys {
  std::map<QString, PkeyPtr> byId;  // key id -> key ("" for a key without one)
};

IdTokenVerifier::IdTokenVerifier(Options options) : options_(std::move(options)), keys_(std::make_unique<Keys>()) {
  if (!options_.now) options_.now = [] { return QDateTime::currentDateTimeUtc(); };
  for (const QJsonValue& v : options_.jwks.value(QStringLiteral("keys")).toArray()) {
    const QJsonObject jwk = v.toObject();
    if (jwk.value(QStringLiteral("kty")).toString() != QLatin1String("RSA")) continue;
    // A key that does not state its use counts as a signing key.
    const QString use = jwk.value(QStringLiteral("use")).toString(QStringLiteral("sig"));
    if (use != QLatin1String("sig")) continue;
    const auto n = decodeBase64UrlStrict(jwk.value(QStringLiteral("n")).toString().toLatin1());
    const auto e = decodeBase64UrlStrict(jwk.value(QStringLiteral("e")).toString().toLatin1());
    // An unusable entry is skipped, so it does not cost the set its other keys.
    if (!n || !e) continue;
    PkeyPtr key = rsaPublicKey(*n, *e);
    // When two entries share a key id, the later one replaces the earlier.
    if (key) keys_->byId[jwk.value(QStringLiteral("kid")).toString()] = std::move(key);
  }
}

// Defined here because unique_ptr needs the complete Keys type to delete it.
IdTokenVerifier::~IdTokenVerifier() = default;

int IdTokenVerifier::keyCount() const { return static_cast<int>(keys_->byId.size()); }

std::optional<QString> IdTokenVerifier::verify(const QString& idToken) const {
  const auto jwt = parseCompactJwt(idToken);
  if (!jwt) return std::nullopt;
  // Only RS256: a token naming "none" or an HMAC algorithm is never accepted.
  if (jwt->header.value(QStringLiteral("alg")).toString() != QLatin1String("RS256")) return std::nullopt;
  const QString kid = jwt->header.value(QStringLiteral("kid")).toString();
  EVP_PKEY* key = nullptr;
  // A token without a key id may use the set's only key: with just "k1" held, the lookup of ""
  // misses, the size is 1 and k1 is tried. With two keys it is refused, as is a token naming an
  // unknown id.
  if (auto it = keys_->byId.find(kid); it != keys_->byId.end()) {
    key = it->second.get();
  } else if (kid.isEmpty() && keys_->byId.size() == 1) {
    key = keys_->byId.begin()->second.get();
  }
  if (!key || !verifyRs256(key, jwt->signingInput, jwt->signature)) return std::nullopt;

  const QJsonObject& claims = jwt->claims;
  if (claims.value(QStringLiteral("iss")).toString() != options_.issuer) return std::nullopt;
  if (!audienceMatches(claims.value(QStringLiteral("aud")), options_.audience)) return std::nullopt;
  const qint64 now = options_.now().toSecsSinceEpoch();
  const QJsonValue exp = claims.value(QStringLiteral("exp"));
  // The expiry is required, while the two checks below apply only when their claim is a number.
  // With a leeway of 60, an exp of 1000 passes until 1059 and fails at 1060; an nbf of 1000 passes
  // from 940 on.
  if (!exp.isDouble() || static_cast<qint64>(exp.toDouble()) + options_.leewaySeconds <= now) return std::nullopt;
  const QJsonValue nbf = claims.value(QStringLiteral("nbf"));
  if (nbf.isDouble() && static_cast<qint64>(nbf.toDouble()) - options_.leewaySeconds > now) return std::nullopt;
  const QJsonValue iat = claims.value(QStringLiteral("iat"));
  if (iat.isDouble() && static_cast<qint64>(iat.toDouble()) - options_.leewaySeconds > now) return std::nullopt;
  const QString subject = claims.value(QStringLiteral("sub")).toString();
  // A uid becomes a path segment: nothing that could name another path.
  if (subject.isEmpty() || subject.size() > 128 || subject.contains(QLatin1Char('/')) ||
      subject.startsWith(QLatin1String("__")))
    return std::nullopt;
  return subject;
}

}  // namespace zk::server
