// A zorvikavro-server inside the test process, on 127.0.0.1 with a
// certificate made for the test, and remote stores that talk to it. Also the
// keys tests sign with: a certificate for TLS and an RSA key for a test
// identity provider.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <memory>

#include "platform/backend/remote/remote_document_store.h"
#include "server/server.h"
#include "server/session_tokens.h"

namespace zk::test {

struct TestCertificate {
  QSslCertificate certificate;
  QSslKey key;
  QByteArray certificatePem;
  QByteArray keyPem;
};
// A self-signed certificate for localhost and 127.0.0.1, made once per process.
const TestCertificate& testCertificate();

// An RSA key of a test identity provider: its public JWK, and RS256 tokens.
class TestRsaKey {
 public:
  explicit TestRsaKey(QString keyId = QStringLiteral("test-key"));
  ~TestRsaKey();
  TestRsaKey(const TestRsaKey&) = delete;
  TestRsaKey& operator=(const TestRsaKey&) = delete;

  QJsonObject jwk() const;
  QJsonObject jwks() const { return QJsonObject{{QStringLiteral("keys"), QJsonArray{jwk()}}}; }
  QString sign(const QJsonObject& claims) const;  // alg RS256 with this key's kid

 private:
  struct Key;
  std::unique_ptr<Key> key_;
  QString keyId_;
};

class InProcessServer {
 public:
  // Serves the folder's documents; storeForUser defaults to the server's own
  // stores with the application's rules.
  struct Settings {
    quint16 port = 0;  // any free port
    qint64 maxBodyBytes = 16 * 1024 * 1024;
    std::shared_ptr<server::IdTokenVerifier> idTokens;
    qint64 sessionLifetimeSeconds = server::SessionTokens::kDefaultLifetimeSeconds;
    // The clock the sessions are issued and checked by; the wall clock when empty.
    server::SessionTokens::Clock now;
    int keptStores = 256;
    // The application's functions over the folder's documents when empty
    // and the folder's own stores serve.
    std::shared_ptr<EmbeddedCloudFunctions> functions;
    qint64 maxFileBytes = 10 * 1024 * 1024;
    // The folder's device sessions are checked when the folder's own stores
    // serve, their state trusted this long.
    int deviceSessionCheckMs = 3'000;
    int listenerCheckMs = server::Server::Options().listenerCheckMs;
    int maxIdlePerClient = server::Server::Options().maxIdlePerClient;
    int maxIdle = server::Server::Options().maxIdle;
    int maxHandshakesPerClient = server::Server::Options().maxHandshakesPerClient;
    int maxHandshakes = server::Server::Options().maxHandshakes;
    int handshakeTimeoutMs = server::Server::Options().handshakeTimeoutMs;
    int idleTimeoutMs = server::Server::Options().idleTimeoutMs;
  };
  explicit InProcessServer(const QString& dataFolder, server::StoreForUser storeForUser = {})
      : InProcessServer(dataFolder, std::move(storeForUser), Settings()) {}
  InProcessServer(const QString& dataFolder, server::StoreForUser storeForUser, Settings settings);
  ~InProcessServer();

  QUrl url() const;
  server::Server& server() { return *server_; }
  server::SessionTokens& sessions() { return *sessions_; }

  // A remote store whose session tokens this server signs for whoever the
  // store's current user is; keep is held by the store (for lifetimes).
  // clock: the one its pauses before looking for the server again run on.
  static std::unique_ptr<backend::RemoteDocumentStore> openStore(std::shared_ptr<InProcessServer> server,
                                                                 Clock* clock = nullptr);
  // The same, without keeping the server alive (it may go and come back).
  std::unique_ptr<backend::RemoteDocumentStore> openDetachedStore() const;
  // A remote store of the server at url that calls as uid with this one session token.
  static std::unique_ptr<backend::RemoteDocumentStore> openStoreWithSession(const QUrl& url, const QString& token,
                                                                          const QString& uid);

 private:
  std::shared_ptr<server::SessionTokens> sessions_;
  std::unique_ptr<server::Server> server_;
};

}  // namespace zk::test
