// The identity provider the program serves itself on the loopback address, so
// that sign-in runs the real OAuth 2.0 authorization-code flow with PKCE
// without the internet:
//   GET  /authorize  the account chooser (pick a local account or create one)
//   POST /authorize  the choice; answered with a redirect to the client's
//                    loopback redirect URI carrying the code and the state
//   POST /token      exchanges the code (with its PKCE verifier) for an ID
//                    token and an access token signed with the local key
// Codes are single-use and short-lived; tokens, codes and the key never reach
// the log.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include "platform/backend/auth/identity_provider_settings.h"
#include "platform/backend/auth/local_account_store.h"
#include "platform/backend/auth/local_token_signer.h"
#include "platform/backend/auth/loopback_http.h"

namespace zk {

namespace modules {
class LoopbackServer;
class LoopbackSocket;
}  // namespace modules

class LocalIdentityProvider : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString dataDir;
    QString clientId = kLocalIdentityProviderClientId;
    quint16 port = 0;  // 0: the system chooses a free port
    LocalTokenSigner::Clock now;
    int codeLifetimeSeconds = 120;
    int tokenLifetimeSeconds = 3600;
    int pendingLifetimeSeconds = 600;  // how long an open chooser page stays usable
    int requestTimeoutMs = 10'000;     // a connection that sends no full request is closed
    int maxConnections = 16;  // beyond it, the longest-waiting connection is dropped
  };

  explicit LocalIdentityProvider(Options options, QObject* parent = nullptr);
  ~LocalIdentityProvider() override;

  // Starts listening on 127.0.0.1. Throws BackendException
  // ("internal-error", "firebase_auth") when the port cannot be bound, and
  // ModuleUnavailableException without the network module.
  void start();
  void stop();
  bool isListening() const;
  quint16 port() const;

  // The endpoints and client id for the sign-in flow (valid once started).
  IdentityProviderSettings settings() const;

  LocalAccountStore& accounts() { return accounts_; }

  // A redirect URI this provider will send a code to: http on 127.0.0.1 or
  // localhost with an explicit port, no user part and no fragment.
  static bool isAllowedRedirectUri(const QString& uri);

 private:
  struct PendingAuthorization {
    QString redirectUri;
    QString state;
    QString codeChallenge;
    QString scope;
    QDateTime expiresAt;
  };
  struct IssuedCode {
    QString uid;
    QString clientId;
    QString redirectUri;
    QString codeChallenge;
    QString scope;
    QDateTime expiresAt;
  };
  struct Connection;

  void onNewConnection();
  void dropOldestConnection();
  void onReadyRead(modules::LoopbackSocket* socket);
  void respond(modules::LoopbackSocket* socket, const http::Response& response);
  http::Response handle(const http::Request& request);
  http::Response handleAuthorizePage(const http::Request& request);
  http::Response handleAuthorizeChoice(const http::Request& request);
  http::Response handleToken(const http::Request& request);
  http::Response redirectWithCode(const PendingAuthorization& pending, const QString& uid);
  http::Response chooserPage(const QString& requestId, const QString& error, int status,
                             const QString& name = {}, const QString& email = {});
  void forgetExpired();
  QDateTime now() const;

  Options options_;
  LocalTokenSigner signer_;
  LocalAccountStore accounts_;
  modules::LoopbackServer* server_ = nullptr;
  QHash<modules::LoopbackSocket*, std::shared_ptr<Connection>> connections_;
  quint64 connectionsOpened_ = 0;
  QHash<QString, PendingAuthorization> pending_;
  QHash<QString, IssuedCode> codes_;
};

}  // namespace zk
