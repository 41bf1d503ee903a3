// The program's side of a shared backend: backend.json, and signing in at the
// server with the identity provider's ID token.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../store/store_test_support.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/backend_settings.h"
#include "platform/backend/remote/remote_auth_backend.h"
#include "server/id_token_verifier.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::backend::remote {
namespace {

using backend::test::await;
using backend::test::errorCodeOf;

// Opening for writing truncates, so a second call replaces the whole file. The bytes are flushed
// when f goes out of scope, before the caller reads them back. A failed ASSERT leaves this helper
// but not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(BackendSettingsTest, ReadsTheFileAndRefusesOneThatCannotBeUsed) {
  QTemporaryDir dir;
  // A missing file is a normal state and gives nullopt; a file that is present but unusable
  // throws, as the loop below shows.
  EXPECT_EQ(readBackendSettings(dir.path()), std::nullopt);

  const QJsonObject idp{{"authorizationEndpoint", "https://id.example/authorize"},
                        {"tokenEndpoint", "https://id.example/token"},
                        {"clientId", "zorvikavro"}};
  const QString file = QDir(dir.path()).filePath(kBackendSettingsFile);
  // The settings name the certificate relative to their own folder. It is stored as PEM but comes
  // back as DER, which is why the check below compares with toDer().
  writeFile(QDir(dir.path()).filePath("server.pem"), zk::test::testCertificate().certificatePem);
  writeFile(file, QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example:8443"},
                                            {"pinnedCertificate", "server.pem"},
                                            {"identityProvider", idp}})
                      .toJson());
  const auto settings = readBackendSettings(dir.path());
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->serverUrl, QUrl("https://backend.example:8443"));
  EXPECT_EQ(settings->pinnedCertificate, zk::test::testCertificate().certificate.toDer());
  EXPECT_EQ(settings->identityProvider.clientId, "zorvikavro");
  // Zero stands for a port that was not given. Written out in the file, the same zero is refused,
  // see withPort(0) below.
  EXPECT_EQ(settings->redirectPort, 0);
  QJsonObject fixedPort = idp;
  fixedPort.insert("redirectPort", 53682);
  writeFile(file, QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"}, {"identityProvider", fixedPort}}).toJson());
  EXPECT_EQ(readBackendSettings(dir.path())->redirectPort, 53682);

  QJsonObject noClient = idp;
  noClient.remove("clientId");
  // Builds settings that are valid except for the port. Taking a QJsonValue lets the cases pass a
  // fraction or a string as well as a number.
  const auto withPort = [&](const QJsonValue& port) {
    QJsonObject o = idp;
    o.insert("redirectPort", port);
    return QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"}, {"identityProvider", o}}).toJson();
  };
  // Each entry spoils one thing: the syntax, the https scheme, the client id, the certificate
  // file, then the port. 0 and 65536 lie just outside 1 to 65535, 80.5 is not whole, and "53682"
  // has the digits accepted above but is a string.
  for (const QByteArray& broken :
       {QByteArray("{not json"),
        QJsonDocument(QJsonObject{{"serverUrl", "http://backend.example"}, {"identityProvider", idp}}).toJson(),
        QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"}, {"identityProvider", noClient}}).toJson(),
        QJsonDocument(QJsonObject{{"serverUrl", "https://backend.example"},
                                  {"pinnedCertificate", "missing.pem"},
                                  {"identityProvider", idp}})
            .toJson(),
        withPort(0), withPort(65536), withPort(80.5), withPort("53682")}) {
    writeFile(file, broken);
    EXPECT_EQ(errorCodeOf([&] { readBackendSettings(dir.path()); }), "failed-precondition") << broken.toStdString();
  }
}

TEST(RemoteAuthBackendTest, SignsInAtTheServerAndKeepsTheSessionAcrossRestarts) {
  QTemporaryDir serverDir;
  QTemporaryDir programDir;
  zk::test::TestRsaKey issuerKey;
  // The verifier gets the issuer's public keys, so tokens signed by issuerKey pass the signature
  // check and the claims decide the rest.
  server::IdTokenVerifier::Options oidc;
  oidc.issuer = QStringLiteral("https://id.example.test");
  oidc.audience = QStringLiteral("zorvikavro");
  oidc.jwks = issuerKey.jwks();
  zk::test::InProcessServer::Settings settings;
  settings.idTokens = std::make_shared<server::IdTokenVerifier>(oidc);
  auto server = std::make_shared<zk::test::InProcessServer>(serverDir.path(), server::StoreForUser{}, settings);
  {
    // Writes the user's document straight into the server's folder, without a sign-in. The block
    // destroys this second store before the client starts its work.
    EmbeddedDocumentStore::Options o;
    o.dataFolder = serverDir.path();
    o.uncheckedAdminAccess = true;
    EmbeddedDocumentStore seed(std::move(o));
    await(seed.doc("users/sub-42").set({{"name", "Divya"}}));
  }

  // All the RemoteAuthBackend objects in this test share these options, so programDir is what
  // carries the session from one to the next.
  const RemoteAuthBackend::Options options{programDir.path(), server->url(), zk::test::testCertificate().certificate.toDer(), {}};
  auto auth = std::make_unique<RemoteAuthBackend>(options);
  EXPECT_FALSE(auth->currentUser().has_value());
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Signed with the right key and valid for 600 seconds; the audience is the one claim that
  // differs from the accepted token below, so it must be the reason for the refusal.
  const QString wrongAudience = issuerKey.sign(
      {{"iss", oidc.issuer}, {"aud", "other"}, {"sub", "sub-42"}, {"iat", now}, {"exp", now + 600}});
  EXPECT_EQ(errorCodeOf([&] { await(auth->signInWithCredential(wrongAudience, {})); }), auth_error::kInvalidCredential);

  const QString idToken = issuerKey.sign({{"iss", oidc.issuer}, {"aud", oidc.audience}, {"sub", "sub-42"},
                                          {"email", "divya@example.test"}, {"iat", now}, {"exp", now + 600}});
  const AuthUser user = await(auth->signInWithCredential(idToken, {}));
  EXPECT_EQ(user.uid, "sub-42");
  EXPECT_EQ(user.email, std::optional<QString>("divya@example.test"));

  // A restarted program is still signed in, and its store reads as that user.
  auth = std::make_unique<RemoteAuthBackend>(options);
  // The new object was built before the assignment destroyed the old one. The session must
  // therefore have been saved at sign-in; saving it on destruction would be too late.
  ASSERT_TRUE(auth->currentUser().has_value());
  RemoteDocumentStore::Options storeOptions;
  storeOptions.serverUrl = server->url();
  storeOptions.pinnedCertificate = zk::test::testCertificate().certificate.toDer();
  // The store's callbacks keep this raw pointer, so auth must not be replaced while the store is
  // in use. Being declared earlier, auth is also destroyed after the store.
  RemoteAuthBackend* live = auth.get();
  storeOptions.sessionToken = [live](QString uid) { return live->sessionToken(std::move(uid)); };
  RemoteDocumentStore store(std::move(storeOptions));
  store.setCurrentUserProvider([live] { return live->currentUid(); });
  // The name was put there by the seeding store, so reading it proves that the restored session is
  // accepted by the server.
  EXPECT_EQ(await(store.doc("users/sub-42").get()).data["name"], Value("Divya"));

  await(auth->signOut());
  // Signing out ends the session in the live object, and the next line shows that it is gone from
  // the folder too: a fresh object finds no user.
  EXPECT_EQ(errorCodeOf([&] { await(auth->sessionToken(QStringLiteral("sub-42"))); }), "unauthenticated");
  EXPECT_FALSE(RemoteAuthBackend(options).currentUser().has_value());
}

// A plain HTTP server that answers every call with the bytes in `answer`,
// then closes the connection.
class CannedAnswerServer : public QTcpServer {
 public:
  // Read when a request is complete, not when the connection opens, so a test can change it
  // between calls.
  QByteArray answer;

  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }

 protected:
  // Takes the descriptor directly instead of queueing a pending connection. The socket belongs to
  // the server but deletes itself on disconnect, so finished connections do not pile up.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    // A request may arrive in several pieces. The buffer is shared with the lambda, keeps them
    // between signals and goes away with the connection.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QIODevice::readyRead, socket, [this, socket, received] {
      *received += socket->readAll();
      const qsizetype end = received->indexOf("\r\n\r\n");
      if (end < 0) return;
      // Header names ignore case, so the head is lowered before the search.
      const QByteArray head = received->left(end).toLower();
      const qsizetype at = head.indexOf("content-length:");
      // "content-length:" has 15 characters. For "content-length: 12" the rest starts at " 12", is
      // cut at the carriage return and trimmed to 12. Without the header the body counts as empty.
      const qsizetype length = at < 0 ? 0 : head.mid(at + 15).split('\r').value(0).trimmed().toLongLong();
      // The 4 is the blank line after the head: with end at 100 and a length of 12, the answer
      // waits for 116 bytes. Closing with part of the body unread could reset the connection
      // before the client has its answer.
      if (received->size() < end + 4 + length) return;
      socket->write(answer);
      // Closes after the pending bytes are written; abort() would drop them.
      socket->disconnectFromHost();
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  }
};

// The length is taken from the body, so even the broken JSON case arrives as a complete HTTP
// answer and fails in parsing, not in transfer.
QByteArray httpAnswer(const QByteArray& statusLine, const QByteArray& contentType, const QByteArray& body) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + contentType +
         "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray jsonAnswer(const QByteArray& statusLine, const QJsonObject& body) {
  return httpAnswer(statusLine, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// The error shape the client recognises. Proxy pages and the 504 case lack it, which is how they
// are told from the server's own refusals.
QByteArray serverError(const QByteArray& statusLine, const QString& code, const QString& message) {
  return jsonAnswer(statusLine, {{"error", QJsonObject{{"code", code}, {"message", message}}}});
}

TEST(RemoteAuthBackendTest, TellsARefusedCredentialFromAServerThatCannotBeReachedOrRead) {
  CannedAnswerServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // Borrows a free port and releases it, giving an address where connections are refused. The
  // canned server is already listening, so the two ports differ.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl refusedUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
  closed.close();

  struct Case {
    const char* what;
    QByteArray answer;  // empty: nothing listens at the server's address
    QString code;
    QString message;
  };
  const QString unreachable = QStringLiteral("The shared backend cannot be reached.");
  // The server's message reaches the user when the server itself refused: 401 becomes an invalid
  // credential and failed-precondition an internal error. The rest share one network error and
  // text, including the 503, although its body is a well-formed server error, and the 200 whose
  // JSON is cut short.
  const std::vector<Case> cases{
      {"401 refusal", serverError("401 Unauthorized", "unauthenticated", "The ID token was refused."),
       auth_error::kInvalidCredential, "The ID token was refused."},
      {"502 page of a proxy",
       httpAnswer("502 Bad Gateway", "text/html", "<html><body><h1>502 Bad Gateway</h1></body></html>"),
       auth_error::kNetworkRequestFailed, unreachable},
      {"connection refused", {}, auth_error::kNetworkRequestFailed, unreachable},
      {"bad JSON", httpAnswer("200 OK", "application/json", "{\"uid\": \"sub-42\", "),
       auth_error::kNetworkRequestFailed, unreachable},
      {"503 while the server restarts", serverError("503 Service Unavailable", "unavailable", "Starting."),
       auth_error::kNetworkRequestFailed, unreachable},
      {"JSON without the server's error", jsonAnswer("504 Gateway Timeout", {{"status", 504}}),
       auth_error::kNetworkRequestFailed, unreachable},
      {"the server's own fault",
       serverError("400 Bad Request", "failed-precondition", "This server has no identity provider configured."),
       auth_error::kInternalError, "This server has no identity provider configured."},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no session can carry over from the one before.
    QTemporaryDir programDir;
    server.answer = c.answer;
    const QUrl url = c.answer.isEmpty() ? refusedUrl : server.url();
    RemoteAuthBackend auth(RemoteAuthBackend::Options{programDir.path(), url, QByteArray(), {}});
    try {
      await(auth.signInWithCredential(QStringLiteral("a.b.c"), {}));
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": signed in";
    } catch (const BackendException& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
      EXPECT_EQ(e.message(), c.message) << c.what;
      EXPECT_EQ(e.component(), auth_error::kComponent) << c.what;
    }
    // A failed sign-in must not leave a user behind, whatever the reason for the failure.
    EXPECT_FALSE(auth.currentUser().has_value()) << c.what;
  }
}

TEST(RemoteAuthBackendTest, ARenewalTheServerCouldNotAnswerKeepsTheSignIn) {
  CannedAnswerServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QTemporaryDir programDir;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The clock stands still at now. With expiresIn 0 the session expires at that same moment, so
  // the calls to sessionToken below have to renew it.
  RemoteAuthBackend auth(
      RemoteAuthBackend::Options{programDir.path(), server.url(), QByteArray(), [now] { return now; }});
  // A session that has run out as soon as it came.
  const QByteArray session =
      jsonAnswer("200 OK", {{"uid", "sub-42"}, {"sessionToken", "token-1"}, {"expiresIn", 0}});
  server.answer = session;
  await(auth.signInWithCredential(QStringLiteral("a.b.c"), {}));

  server.answer = httpAnswer("502 Bad Gateway", "text/html", "<html>502</html>");
  // The same 502 that gives a network error at sign-in is "unavailable" here. The ID token is
  // kept, which the successful renewal two lines down depends on.
  EXPECT_EQ(errorCodeOf([&] { await(auth.sessionToken(QStringLiteral("sub-42"))); }), "unavailable");
  server.answer = session;
  EXPECT_EQ(await(auth.sessionToken(QStringLiteral("sub-42"))), "token-1");

  server.answer = serverError("401 Unauthorized", "unauthenticated", "The ID token was refused.");
  // A clear refusal differs from an outage: it ends the sign-in for good.
  EXPECT_EQ(errorCodeOf([&] { await(auth.sessionToken(QStringLiteral("sub-42"))); }), "unauthenticated");
  // Refused once, the ID token is not sent again.
  server.answer = session;
  // The server would now grant a session, so the error shows that the client has given up the ID
  // token.
  EXPECT_EQ(errorCodeOf([&] { await(auth.sessionToken(QStringLiteral("sub-42"))); }), "unauthenticated");
}

}  // namespace
}  // namespace zk::backend::remote
