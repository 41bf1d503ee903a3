/*
 * Runs the program's server inside the test process and builds remote stores that call it over
 * TLS. One certificate, made on first use, is both what the server presents and what the stores
 * pin, so no certificate authority is needed. The server shares one SessionTokens object with the
 * token callbacks of openStore and openDetachedStore, so their tokens come from the object the
 * server was given. TestRsaKey stands apart, signing tokens for a test identity provider.
 */
#include "support/test_server.h"

#include <QJsonDocument>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

#include "platform/backend/auth/local_token_signer.h"
#include "server/functions_api.h"
#include "server/store_backing.h"

namespace zk::test {

namespace {

EVP_PKEY* newRsaKey() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  if (!key) throw std::runtime_error("RSA key generation failed");
  return key;
}

// Copies the bytes out: the memory BIO_get_mem_data points to belongs to the BIO, so call this
// before BIO_free.
QByteArray bioText(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return QByteArray(data, static_cast<qsizetype>(n));
}

TestCertificate makeCertificate() {
  EVP_PKEY* key = newRsaKey();
  X509* cert = X509_new();
  // Version numbers count from zero, so 2 means X.509 v3, which the extension below needs.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts an hour in the past, so a small clock difference does not make the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  // X509_add_ext stores a copy, so this one is freed right after.
  X509_add_ext(cert, san, -1);
  X509_EXTENSION_free(san);
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would invalidate it.
  X509_sign(cert, key, EVP_sha256());

  BIO* certBio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(certBio, cert);
  BIO* keyBio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
  TestCertificate out;
  out.certificatePem = bioText(certBio);
  out.keyPem = bioText(keyBio);
  BIO_free(certBio);
  BIO_free(keyBio);
  X509_free(cert);
  EVP_PKEY_free(key);
  out.certificate = QSslCertificate(out.certificatePem, QSsl::Pem);
  out.key = QSslKey(out.keyPem, QSsl::Rsa, QSsl::Pem);
  return out;
}

// Gives the number as big-endian bytes without leading zeros, the form a JWK encodes: an exponent
// of 65537 becomes 01 00 01, in base64url AQAB. OpenSSL allocates bn because it starts null, so it
// is freed here.
QByteArray bigNumberParam(EVP_PKEY* key, const char* name) {
  BIGNUM* bn = nullptr;
  EVP_PKEY_get_bn_param(key, name, &bn);
  QByteArray out(BN_num_bytes(bn), Qt::Uninitialized);
  BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
  BN_free(bn);
  return out;
}

}  // namespace

const TestCertificate& testCertificate() {
  static const TestCertificate made = makeCertificate();
  return made;
}

struct TestRsaKey::Key {
  EVP_PKEY* pkey = newRsaKey();
  ~Key() { EVP_PKEY_free(pkey); }
};

TestRsaKey::TestRsaKey(QString keyId) : key_(std::make_unique<Key>()), keyId_(std::move(keyId)) {}
// Defined here, where Key is complete, because unique_ptr needs the full type to delete it.
TestRsaKey::~TestRsaKey() = default;

QJsonObject TestRsaKey::jwk() const {
  return QJsonObject{{QStringLiteral("kty"), QStringLiteral("RSA")},
                     {QStringLiteral("kid"), keyId_},
                     {QStringLiteral("use"), QStringLiteral("sig")},
                     {QStringLiteral("alg"), QStringLiteral("RS256")},
                     {QStringLiteral("n"), QString::fromLatin1(base64UrlNoPadding(bigNumberParam(key_->pkey, OSSL_PKEY_PARAM_RSA_N)))},
                     {QStringLiteral("e"), QString::fromLatin1(base64UrlNoPadding(bigNumberParam(key_->pkey, OSSL_PKEY_PARAM_RSA_E)))}};
}

QString TestRsaKey::sign(const QJsonObject& claims) const {
  const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("RS256")},
                           {QStringLiteral("typ"), QStringLiteral("JWT")},
                           {QStringLiteral("kid"), keyId_}};
  // The signature covers exactly this text, so the returned token reuses these bytes instead of
  // serializing the claims again.
  const QByteArray input = base64UrlNoPadding(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                           base64UrlNoPadding(QJsonDocument(claims).toJson(QJsonDocument::Compact));
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t length = 0;
  EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_->pkey);
  // Without an output buffer this call only reports the room needed; the second one signs and sets
  // the real length, to which the buffer is then cut. A 2048-bit key gives 256 bytes, 342
  // characters in base64url.
  EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(input.constData()),
                 static_cast<size_t>(input.size()));
  QByteArray signature(static_cast<qsizetype>(length), Qt::Uninitialized);
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(input.constData()), static_cast<size_t>(input.size()));
  EVP_MD_CTX_free(ctx);
  signature.resize(static_cast<qsizetype>(length));
  return QString::fromLatin1(input + '.' + base64UrlNoPadding(signature));
}

InProcessServer::InProcessServer(const QString& dataFolder, server::StoreForUser storeForUser, Settings settings) {
  sessions_ = std::make_shared<server::SessionTokens>(QByteArray(32, 'k'), settings.now);
  server::Server::Options o;
  o.certificate = testCertificate().certificate;
  o.privateKey = testCertificate().key;
  // This default and the device sessions below depend on storeForUser being empty, so both are
  // decided before it is moved from. A caller that brings its own stores gets neither from the
  // folder.
  if (!settings.functions && !storeForUser)
    settings.functions = server::serverFunctions(server::embeddedBackendStoreIn(dataFolder));
  if (!storeForUser) o.deviceSessions = server::embeddedBackendStoreIn(dataFolder);
  o.deviceSessionCheckMs = settings.deviceSessionCheckMs;
  o.listenerCheckMs = settings.listenerCheckMs;
  o.storeForUser = storeForUser ? std::move(storeForUser) : server::embeddedStoresIn(dataFolder);
  o.dataFolder = dataFolder;
  o.functions = std::move(settings.functions);
  o.maxFileBytes = settings.maxFileBytes;
  o.sessions = sessions_;
  o.idTokens = std::move(settings.idTokens);
  o.port = settings.port;
  o.maxBodyBytes = settings.maxBodyBytes;
  o.sessionLifetimeSeconds = settings.sessionLifetimeSeconds;
  o.keptStores = settings.keptStores;
  o.maxIdlePerClient = settings.maxIdlePerClient;
  o.maxIdle = settings.maxIdle;
  o.maxHandshakesPerClient = settings.maxHandshakesPerClient;
  o.maxHandshakes = settings.maxHandshakes;
  o.handshakeTimeoutMs = settings.handshakeTimeoutMs;
  o.idleTimeoutMs = settings.idleTimeoutMs;
  server_ = std::make_unique<server::Server>(std::move(o));
  QString error;
  // A constructed object is therefore already listening; a failure reaches the test as an
  // exception with the server's message.
  if (!server_->listen(&error)) throw std::runtime_error(error.toStdString());
}

InProcessServer::~InProcessServer() = default;

QUrl InProcessServer::url() const {
  // Asks the server for its port, because settings.port may be 0, which stands for any free one.
  return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server_->port()));
}

std::unique_ptr<backend::RemoteDocumentStore> InProcessServer::openStore(std::shared_ptr<InProcessServer> server,
                                                                         Clock* clock) {
  backend::RemoteDocumentStore::Options o;
  o.clock = clock;
  o.serverUrl = server->url();
  o.pinnedCertificate = testCertificate().certificate.toDer();
  o.sessionToken = [server](QString uid) -> QCoro::Task<QString> { co_return server->sessions().issue(uid); };
  return std::make_unique<backend::RemoteDocumentStore>(std::move(o));
}

std::unique_ptr<backend::RemoteDocumentStore> InProcessServer::openDetachedStore() const {
  backend::RemoteDocumentStore::Options o;
  o.serverUrl = url();
  o.pinnedCertificate = testCertificate().certificate.toDer();
  // Captures the token object alone, so tokens can still be issued after this server is destroyed.
  // The address was read above, so a server that comes back must take the same port.
  o.sessionToken = [sessions = sessions_](QString uid) -> QCoro::Task<QString> { co_return sessions->issue(uid); };
  return std::make_unique<backend::RemoteDocumentStore>(std::move(o));
}

std::unique_ptr<backend::RemoteDocumentStore> InProcessServer::openStoreWithSession(const QUrl& url, const QString& token,
                                                                                 const QString& uid) {
  backend::RemoteDocumentStore::Options o;
  o.serverUrl = url;
  o.pinnedCertificate = testCertificate().certificate.toDer();
  // Ignores the user asked for and returns the same token on each call, so an expired one is not
  // replaced.
  o.sessionToken = [token](QString) -> QCoro::Task<QString> { co_return token; };
  auto store = std::make_unique<backend::RemoteDocumentStore>(std::move(o));
  store->setCurrentUserProvider([uid] { return uid; });
  return store;
}

}  // namespace zk::test
