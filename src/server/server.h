// zorvikavro-server's network side: HTTPS calls and the WebSocket of live
// listeners on one TLS port. Every call names its user with a session token;
// the store that answers it checks the user against the access rules.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>

#include "server/document_api.h"
#include "server/session_tokens.h"

namespace zk {
class EmbeddedCloudFunctions;
}

namespace zk::server {

class IdTokenVerifier;

class Server : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;  // 0: any free port
    QSslCertificate certificate;
    QSslKey privateKey;
    // Larger request bodies and listener messages are refused unread.
    qint64 maxBodyBytes = 16 * 1024 * 1024;
    // Listeners one connection may hold at once.
    int maxListenersPerConnection = 1000;
    // A connection idle this long is closed.
    int idleTimeoutMs = 120'000;
    // A TLS handshake not done by then is dropped.
    int handshakeTimeoutMs = 5'000;
    // Connections still in the TLS handshake, and connections waiting for
    // their next request, that all clients together may hold, and the share
    // of one client address once they are all taken. A new one past the total
    // pushes out the oldest of its kind of the client past its share (its
    // own client first, then the busiest), so the server always hears a
    // newcomer; while there is room, many programs behind one address keep
    // their connections.
    int maxHandshakesPerClient = 16;
    int maxHandshakes = 256;
    int maxIdlePerClient = 64;
    int maxIdle = 1024;
    StoreForUser storeForUser;
    // Users whose stores stay open between their calls (see user_stores.h).
    int keptStores = 256;
    std::shared_ptr<SessionTokens> sessions;
    // How long the sessions /v1/session hands out last.
    qint64 sessionLifetimeSeconds = SessionTokens::kDefaultLifetimeSeconds;
    // Checks the identity provider's ID tokens for /v1/session; without one
    // the server issues no sessions.
    std::shared_ptr<IdTokenVerifier> idTokens;
    // The server's data folder: stored files and remote_config.json. Without
    // one the server keeps no files and serves an empty configuration.
    QString dataFolder;
    // Larger stored files are refused.
    qint64 maxFileBytes = 10 * 1024 * 1024;
    // The callable functions; without them every name is "not-found".
    std::shared_ptr<EmbeddedCloudFunctions> functions;
    // Reads the programs' own records of their signed-in devices
    // (users/{uid}/sessions/{id}) for the server, past the access rules.
    // With it, a session naming a device session that was marked signed out
    // ("isActive" false) is refused; without it, no such mark is checked.
    std::function<std::shared_ptr<backend::DocumentStore>()> deviceSessions;
    // How long a device session's state is trusted before it is read again.
    int deviceSessionCheckMs = 3'000;
    // How often the sessions of open listeners are checked again (0: never),
    // so that a listener ends with its session.
    int listenerCheckMs = 10'000;
  };

  explicit Server(Options options, QObject* parent = nullptr);
  ~Server() override;

  // Starts listening; false with the reason in error when it cannot.
  bool listen(QString* error = nullptr);
  quint16 port() const;

  // The store for a user, shared by that user's calls and listeners.
  std::shared_ptr<backend::DocumentStore> storeFor(const QString& uid);

  // The connections' view of the server (defined with them).
  struct Impl;

 private:
  std::unique_ptr<Impl> d;
};

}  // namespace zk::server
