// zorvikavro-server against hostile input and bad tokens, and the remote
// store when the server goes away and comes back.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/local_token_signer.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/store/value_codec.h"
#include "../platform/backend/store/store_test_support.h"
#include "server/id_token_verifier.h"
#include "server/sign_in_times.h"
#include "server/store/postgres_database.h"
#include "server/store_backing.h"
#include "support/postgres_cluster.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::DocumentStore;
using backend::EmbeddedDocumentStore;
namespace ErrorCode = backend::ErrorCode;
using backend::Source;
using backend::test::await;
using backend::test::errorCodeOf;

struct RawAnswer {
  int status = 0;
  QString code;  // the error code, empty on success
  QJsonObject body;
};

RawAnswer postTo(const QUrl& base, const QString& path, const QByteArray& body, const QString& token = {}) {
  QNetworkAccessManager network;
  QUrl url = base;
  url.setPath(path);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
  QNetworkReply* reply = network.post(request, body);
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  RawAnswer answer;
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = QJsonDocument::fromJson(reply->readAll()).object();
  answer.code = answer.body.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
  reply->deleteLater();
  return answer;
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The ID tokens' issuer of a test, signing with key, for the program "zorvikavro".
IdTokenVerifier::Options testIssuer(const test::TestRsaKey& key) {
  IdTokenVerifier::Options o;
  o.issuer = QStringLiteral("https://id.example.test");
  o.audience = QStringLiteral("zorvikavro");
  o.jwks = key.jwks();
  return o;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    test::InProcessServer::Settings settings;
    settings.maxBodyBytes = 64 * 1024;
    server_ = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
    EmbeddedDocumentStore::Options o;
    o.dataFolder = dir_.path();
    o.uncheckedAdminAccess = true;
    admin_ = std::make_unique<EmbeddedDocumentStore>(std::move(o));
  }

  QTemporaryDir dir_;
  std::shared_ptr<test::InProcessServer> server_;
  std::unique_ptr<EmbeddedDocumentStore> admin_;
};

TEST_F(ServerTest, HostileRequestsGetClearErrorsAndTheServerKeepsServing) {
  await(admin_->doc("users/u1").set({{"name", "Asha"}}));
  const QString u1 = server_->sessions().issue(QStringLiteral("u1"));
  const QJsonObject query{{QStringLiteral("collection"), QStringLiteral("users")}};
  QJsonObject badCursor = query;
  badCursor.insert(QStringLiteral("start"), QJsonObject{{QStringLiteral("values"), QStringLiteral("!!not base64")}});
  QJsonArray tooMany;
  for (int i = 0; i < 501; ++i) {
    tooMany.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("delete")},
                               {QStringLiteral("path"), QStringLiteral("users/u1/x/d%1").arg(i)}});
  }
  const QByteArray truncatedRecord = backend::store::encodeDocument({{"a", "text"}}).left(3).toBase64();
  // A business naming two owners: which one counts would depend on the reader.
  ValueMap twoOwners;
  twoOwners.append(QStringLiteral("ownerUid"), Value(QStringLiteral("u1")));
  twoOwners.append(QStringLiteral("ownerUid"), Value(QStringLiteral("u2")));
  const QByteArray twoOwnersRecord = backend::store::encodeDocument(twoOwners).toBase64();

  struct Case {
    const char* what;
    QString path;
    QByteArray body;
    int status;
    QString code;
  };
  const std::vector<Case> cases{
      {"not JSON", "/v1/get", "{nope", 400, ErrorCode::InvalidArgument},
      {"not an object", "/v1/get", "[1,2]", 400, ErrorCode::InvalidArgument},
      {"unknown call", "/v1/drop", "{}", 404, "unimplemented"},
      {"path with an empty segment", "/v1/get", json({{"path", "users//u1"}}), 400, ErrorCode::InvalidArgument},
      {"collection path for a document", "/v1/get", json({{"path", "users"}}), 400, ErrorCode::InvalidArgument},
      {"bad cursor", "/v1/query", json({{"query", badCursor}}), 400, ErrorCode::InvalidArgument},
      {"unknown operator", "/v1/query",
       json({{"query", QJsonObject{{"collection", "users"},
                                   {"filters", QJsonArray{QJsonObject{{"field", QJsonArray{"a"}},
                                                                      {"op", "LIKE"},
                                                                      {"value", backend::wire::encodeValue(1)}}}}}}}),
       400, ErrorCode::InvalidArgument},
      {"damaged record", "/v1/commit",
       json({{"writes", QJsonArray{QJsonObject{{"kind", "set"}, {"path", "users/u1/x/a"}, {"data", QString::fromLatin1(truncatedRecord)}}}}}),
       400, ErrorCode::InvalidArgument},
      {"a key twice in one record", "/v1/commit",
       json({{"writes", QJsonArray{QJsonObject{{"kind", "set"}, {"path", "businesses/b1"}, {"data", QString::fromLatin1(twoOwnersRecord)}}}}}),
       400, ErrorCode::InvalidArgument},
      {"501 writes", "/v1/commit", json({{"writes", tooMany}}), 400, ErrorCode::InvalidArgument},
      {"oversize body", "/v1/get", QByteArray(70 * 1024, ' '), 413, ErrorCode::InvalidArgument},
  };
  for (const Case& c : cases) {
    const RawAnswer answer = postTo(server_->url(), c.path, c.body, u1);
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_EQ(answer.code, c.code) << c.what;
  }
  EXPECT_FALSE(await(admin_->doc("users/u1/x/a").get()).exists);
  EXPECT_FALSE(await(admin_->doc("businesses/b1").get()).exists);

  // Bytes that are not HTTP at all: an error status, then the connection ends.
  QSslSocket raw;
  raw.setPeerVerifyMode(QSslSocket::VerifyNone);
  raw.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_->url().port());
  ASSERT_TRUE(test::waitUntil([&] { return raw.isEncrypted(); }, 5000));
  raw.write("\x01\x02 garbage\n\n");
  ASSERT_TRUE(test::waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 5000));
  EXPECT_TRUE(raw.readAll().startsWith("HTTP/1.1 400"));

  const RawAnswer ok = postTo(server_->url(), "/v1/get", json({{"path", "users/u1"}}), u1);
  ASSERT_EQ(ok.status, 200);
  EXPECT_TRUE(backend::wire::decodeSnapshot(ok.body.value("doc")).exists);
}

TEST_F(ServerTest, SocketsThatNeverAskAnythingDoNotStopTheServerAccepting) {
  // The server's totals no larger than one client's shares.
  test::InProcessServer::Settings settings;
  settings.maxHandshakes = settings.maxHandshakesPerClient;
  settings.maxIdle = settings.maxIdlePerClient;
  server_ = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  await(admin_->doc("users/u1").set({{"name", "Asha"}}));
  const QString u1 = server_->sessions().issue(QStringLiteral("u1"));
  const QByteArray get = json({{"path", "users/u1"}});
  const quint16 port = static_cast<quint16>(server_->url().port());

  // Fifty that never start TLS, and seventy that finish it and then say
  // nothing: past both bounds.
  std::vector<std::unique_ptr<QTcpSocket>> silent;
  for (int i = 0; i < 50; ++i) {
    silent.push_back(std::make_unique<QTcpSocket>());
    silent.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
  }
  ASSERT_TRUE(test::waitUntil(
      [&] {
        return std::all_of(silent.begin(), silent.end(), [](const auto& s) { return s->state() != QAbstractSocket::ConnectingState; });
      },
      20000));
  std::vector<std::unique_ptr<QSslSocket>> quiet;
  for (int i = 0; i < 70; ++i) {
    quiet.push_back(std::make_unique<QSslSocket>());
    quiet.back()->setPeerVerifyMode(QSslSocket::VerifyNone);
    quiet.back()->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(test::waitUntil([&] { return quiet.back()->isEncrypted(); }, 20000)) << i;
  }
  EXPECT_EQ(postTo(server_->url(), "/v1/get", get, u1).status, 200);
  // The server let go of this client's oldest silent ones.
  const auto stillOpen = [](const auto& sockets) {
    return std::count_if(sockets.begin(), sockets.end(),
                         [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
  };
  EXPECT_TRUE(test::waitUntil([&] { return stillOpen(silent) <= 16 && stillOpen(quiet) <= 64; }, 20000));

  for (auto& s : silent) s->abort();
  for (auto& s : quiet) s->abort();
  silent.clear();
  quiet.clear();
  EXPECT_EQ(postTo(server_->url(), "/v1/get", get, u1).status, 200);
}

TEST_F(ServerTest, ConnectionsPastAClientsShareWaitUntilTheServerIsFullThenTheBusiestClientGivesWay) {
  // Sockets that never start TLS, and sockets that finish it and then say
  // nothing, each kind from one address or another of the loopback.
  for (const bool idle : {false, true}) {
    SCOPED_TRACE(idle ? "idle" : "handshaking");
    test::InProcessServer::Settings settings;
    settings.maxHandshakesPerClient = 2;
    settings.maxHandshakes = 4;
    settings.maxIdlePerClient = 2;
    settings.maxIdle = 4;
    settings.handshakeTimeoutMs = 600'000;  // none ends by itself here
    auto server = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
    const quint16 port = static_cast<quint16>(server->url().port());
    const auto connectFrom = [&](const char* address) -> std::unique_ptr<QTcpSocket> {
      if (!idle) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(QString::fromLatin1(address)));
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(test::waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        return socket;
      }
      auto socket = std::make_unique<QSslSocket>();
      socket->setPeerVerifyMode(QSslSocket::VerifyNone);
      socket->bind(QHostAddress(QString::fromLatin1(address)));
      socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
      EXPECT_TRUE(test::waitUntil([&] { return socket->isEncrypted(); }));
      return socket;
    };
    const auto closed = [](const std::unique_ptr<QTcpSocket>& s) {
      return test::waitUntil([&] { return s->state() == QAbstractSocket::UnconnectedState; });
    };
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 4; ++i) crowd.push_back(connectFrom("127.0.0.1"));
    // The one client was let be past its share of two while there was room.
    for (const auto& s : crowd) EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    // A fifth, from another address, fills the server past its total: the
    // oldest of the client holding more than its share goes.
    const std::unique_ptr<QTcpSocket> newcomer = connectFrom("127.0.0.2");
    ASSERT_TRUE(closed(crowd[0]));
    const std::unique_ptr<QTcpSocket> another = connectFrom("127.0.0.1");
    ASSERT_TRUE(closed(crowd[1]));
    EXPECT_EQ(crowd[2]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(crowd[3]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(newcomer->state(), QAbstractSocket::ConnectedState);
  }
}

TEST_F(ServerTest, TheUidComesOnlyFromATokenThisServerSigned) {
  await(admin_->doc("users/u2").set({{"name", "Bhavna"}}));
  const QByteArray body = json({{"path", "users/u2"}});
  SessionTokens otherKey(QByteArray(32, 'x'));
  SessionTokens expired(QByteArray(32, 'k'), [] { return QDateTime::currentDateTimeUtc().addDays(-1); });
  const QString valid = server_->sessions().issue(QStringLiteral("u2"));
  for (const QString& bad : {otherKey.issue(QStringLiteral("u2")), expired.issue(QStringLiteral("u2")),
                             valid.left(valid.size() - 2), QStringLiteral("u2")}) {
    const RawAnswer answer = postTo(server_->url(), "/v1/get", body, bad);
    EXPECT_EQ(answer.status, 401) << bad.toStdString();
    EXPECT_EQ(answer.code, "unauthenticated");
  }
  EXPECT_EQ(postTo(server_->url(), "/v1/get", body, valid).status, 200);
  // Signed in as someone else or signed out: the rules refuse.
  EXPECT_EQ(postTo(server_->url(), "/v1/get", body, server_->sessions().issue("u1")).code, ErrorCode::PermissionDenied);
  EXPECT_EQ(postTo(server_->url(), "/v1/get", body).code, ErrorCode::PermissionDenied);
}

TEST_F(ServerTest, ASessionTiedToItsDeviceEndsWhenThatDeviceIsSignedOutElsewhere) {
  test::InProcessServer::Settings settings;
  settings.deviceSessionCheckMs = 0;  // read the record on every call
  settings.listenerCheckMs = 50;
  auto server = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  await(admin_->doc("users/u1").set({{"name", "Asha"}}));
  await(admin_->doc("users/u1/sessions/s1").set({{"isActive", true}}));
  const QString signedIn = server->sessions().issue(QStringLiteral("u1"));
  const QByteArray get = json({{"path", "users/u1"}});

  EXPECT_EQ(postTo(server->url(), "/v1/session/device", json({{"deviceSession", "a/b"}}), signedIn).code,
            ErrorCode::InvalidArgument);
  EXPECT_EQ(postTo(server->url(), "/v1/session/device", json({{"deviceSession", "s1"}})).code, "unauthenticated");
  const RawAnswer tied = postTo(server->url(), "/v1/session/device", json({{"deviceSession", "s1"}}), signedIn);
  ASSERT_EQ(tied.status, 200);
  const QString token = tied.body.value("sessionToken").toString();
  EXPECT_EQ(postTo(server->url(), "/v1/get", get, token).status, 200);

  // The store's listeners are refused the same way once it is marked.
  const std::unique_ptr<backend::RemoteDocumentStore> remote =
      test::InProcessServer::openStoreWithSession(server->url(), token, QStringLiteral("u1"));
  // A listener open before the mark is ended by the server's next look at its session.
  std::optional<QString> openListenerError;
  bool opened = false;
  backend::ListenerRegistration open = remote->doc("users/u1").onSnapshot(
      [&](const backend::DocumentSnapshot&) { opened = true; },
      [&](const BackendException& e) { openListenerError = e.code(); });
  ASSERT_TRUE(test::waitUntil([&] { return opened; }, 10000));

  // Another device of the same user: "Logout other devices".
  await(admin_->doc("users/u1/sessions/s1")
            .set({{"isActive", false}, {"logoutReason", "logout_other_devices"}}, backend::SetOptions::mergeAll()));
  const RawAnswer refused = postTo(server->url(), "/v1/get", get, token);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.code, "unauthenticated");
  EXPECT_EQ(postTo(server->url(), "/v1/session/device", json({{"deviceSession", "s2"}}), token).code, "unauthenticated");
  std::optional<QString> listenerError;
  backend::ListenerRegistration reg = remote->doc("users/u1").onSnapshot(
      [](const backend::DocumentSnapshot&) {}, [&](const BackendException& e) { listenerError = e.code(); });
  ASSERT_TRUE(test::waitUntil([&] { return listenerError.has_value(); }, 10000));
  EXPECT_EQ(*listenerError, "unauthenticated");
  ASSERT_TRUE(test::waitUntil([&] { return openListenerError.has_value(); }, 10000));
  EXPECT_EQ(*openListenerError, "unauthenticated");
  // A session never tied to that record is not affected.
  EXPECT_EQ(postTo(server->url(), "/v1/get", get, signedIn).status, 200);
}

// A user signing out their other devices, at the server: the ID tokens of a
// test issuer, and a session clock in milliseconds the test moves.
class SignOutTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    settings_.idTokens = std::make_shared<IdTokenVerifier>(issuer_);
    settings_.deviceSessionCheckMs = 0;
    // Only the check right after a sign-out ends an open listener.
    settings_.listenerCheckMs = 0;
    settings_.now = [this] { return QDateTime::fromMSecsSinceEpoch(clockMs_, Qt::UTC); };
    server_ = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings_);
    await(admin_->doc("users/u1").set({{"name", "Asha"}}));
    await(admin_->doc("users/u1/sessions/office").set({{"isActive", true}}));
  }

  QString idTokenAt(qint64 iat) const {
    return issuerKey_.sign(
        {{"iss", issuer_.issuer}, {"aud", issuer_.audience}, {"sub", "u1"}, {"iat", iat}, {"exp", iat + 3600}});
  }
  // /v1/session for an ID token, naming a device session and the session it
  // renews when given.
  RawAnswer open(const QString& idToken, const QString& deviceSession = {}, const QString& renewed = {}) const {
    return openAt(*server_, idToken, deviceSession, renewed);
  }
  static RawAnswer openAt(const test::InProcessServer& server, const QString& idToken,
                          const QString& deviceSession = {}, const QString& renewed = {}) {
    QJsonObject body{{"idToken", idToken}};
    if (!deviceSession.isEmpty()) body.insert("deviceSession", deviceSession);
    if (!renewed.isEmpty()) body.insert("renewsSession", renewed);
    return postTo(server.url(), "/v1/session", json(body));
  }
  QString sessionOf(const RawAnswer& answer) const { return answer.body.value("sessionToken").toString(); }
  QString bound(const QString& token, const QString& deviceSession) const {
    return sessionOf(postTo(server_->url(), "/v1/session/device", json({{"deviceSession", deviceSession}}), token));
  }
  int statusOfGet(const QString& token) const { return postTo(server_->url(), "/v1/get", get_, token).status; }

  test::TestRsaKey issuerKey_;
  const IdTokenVerifier::Options issuer_ = testIssuer(issuerKey_);
  const qint64 start_ = QDateTime::currentSecsSinceEpoch();
  // A little past a whole second, so that what follows within 0.7 s falls in
  // the same second.
  qint64 clockMs_ = start_ * 1000 + 300;
  test::InProcessServer::Settings settings_;
  const QByteArray get_ = json({{"path", "users/u1"}});
};

// "Logout other devices" ends at the server what no device record names: a
// session opened with the ID token alone (as anyone holding it can), and the
// same token cannot open a new one, while the device that signed the others
// out keeps its session and renews it. Other server processes and restarts
// read the same record, which no user can reach.
TEST_F(SignOutTest, EndingOtherSessionsEndsThoseWithoutADeviceAndTheirIdTokenBuysNoNewOne) {
  const QString idToken = idTokenAt(start_ - 30);
  const QString stray = sessionOf(open(idToken));
  const auto strayStore = test::InProcessServer::openStoreWithSession(server_->url(), stray, QStringLiteral("u1"));
  std::optional<QString> listenerError;
  int heard = 0;
  backend::ListenerRegistration listening = strayStore->doc("users/u1").onSnapshot(
      [&](const backend::DocumentSnapshot&) { ++heard; }, [&](const BackendException& e) { listenerError = e.code(); });
  ASSERT_TRUE(test::waitUntil([&] { return heard > 0; }, 10000));
  const QString office = bound(sessionOf(open(idToken)), "office");
  ASSERT_FALSE(office.isEmpty());
  ASSERT_EQ(statusOfGet(stray), 200);

  clockMs_ += 5000;
  EXPECT_EQ(postTo(server_->url(), "/v1/session/end-others", "{}").code, "unauthenticated");
  ASSERT_EQ(postTo(server_->url(), "/v1/session/end-others", "{}", office).status, 200);
  EXPECT_EQ(postTo(server_->url(), "/v1/get", get_, stray).code, "unauthenticated");
  EXPECT_EQ(postTo(server_->url(), "/v1/session/device", json({{"deviceSession", "office"}}), stray).code,
            "unauthenticated");
  // Its open listener ends at once, with no periodic check to do it.
  ASSERT_TRUE(test::waitUntil([&] { return listenerError.has_value(); }, 10000));
  EXPECT_EQ(*listenerError, "unauthenticated");
  EXPECT_EQ(statusOfGet(office), 200);
  EXPECT_EQ(open(idToken).code, "unauthenticated");
  // A sign-in after it works anywhere.
  clockMs_ = (start_ + 6) * 1000;
  const RawAnswer fresh = open(idTokenAt(start_ + 6));
  ASSERT_EQ(fresh.status, 200);
  EXPECT_EQ(statusOfGet(sessionOf(fresh)), 200);

  // The record outlives the server process and is none of the user's.
  server_.reset();
  server_ = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings_);
  EXPECT_EQ(postTo(server_->url(), "/v1/get", get_, stray).code, "unauthenticated");
  EXPECT_EQ(open(idToken).code, "unauthenticated");
  EXPECT_EQ(statusOfGet(office), 200);
  EXPECT_EQ(postTo(server_->url(), "/v1/get", json({{"path", "zk_sign_outs/u1"}}), office).code,
            ErrorCode::PermissionDenied);
  std::unique_ptr<backend::RemoteDocumentStore> remote = server_->openDetachedStore();
  remote->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  EXPECT_EQ(errorCodeOf([&] { await(remote->doc("zk_sign_outs/u1").set({{"before", 0}})); }), ErrorCode::PermissionDenied);
}

// The kept device's id is no secret: whoever held the user's ID token could
// read it among the user's sessions, and even tie a session to it. Only a
// token of the kept device's own session renews it with an ID token from
// before the sign-out, also one that has run out.
TEST_F(SignOutTest, OnlyTheKeptDevicesOwnSessionRenewsWithAnIdTokenFromBeforeTheSignOut) {
  const QString idToken = idTokenAt(start_ - 30);
  const QString office = bound(sessionOf(open(idToken)), "office");
  const QString copied = sessionOf(open(idToken));
  const auto copiedStore = test::InProcessServer::openStoreWithSession(server_->url(), copied, QStringLiteral("u1"));
  const backend::QuerySnapshot listed = await(copiedStore->collection("users/u1/sessions").get(Source::Server));
  ASSERT_EQ(listed.docs.size(), 1u);
  ASSERT_EQ(listed.docs[0].id, "office");
  const QString posing = bound(copied, "office");
  ASSERT_FALSE(posing.isEmpty());

  clockMs_ += 1000;
  ASSERT_EQ(postTo(server_->url(), "/v1/session/end-others", "{}", office).status, 200);
  EXPECT_EQ(statusOfGet(posing), 401);
  for (const QString& notTheOffices : {QString(), copied, posing}) {
    EXPECT_EQ(open(idToken, "office", notTheOffices).code, "unauthenticated");
  }
  // The office's token for another device session proves nothing either.
  EXPECT_EQ(open(idToken, "counter", office).code, "unauthenticated");

  const RawAnswer renewed = open(idToken, "office", office);
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(statusOfGet(sessionOf(renewed)), 200);
  // Past the office's session's end (on the server's clock; the ID token's
  // issuer keeps its own), its renewals still continue it.
  clockMs_ += (SessionTokens::kDefaultLifetimeSeconds + 60) * 1000;
  ASSERT_EQ(statusOfGet(office), 401);
  const RawAnswer later = open(idToken, "office", sessionOf(renewed));
  ASSERT_EQ(later.status, 200);
  EXPECT_EQ(statusOfGet(sessionOf(later)), 200);
}

// A session issued a fraction of a second before the sign-out is as much
// before it as one issued an hour before.
TEST_F(SignOutTest, ASessionOpenedInTheSameSecondBeforeTheSignOutEndsWithIt) {
  const QString idToken = idTokenAt(start_ - 30);
  const QString office = bound(sessionOf(open(idToken)), "office");
  const QString stray = sessionOf(open(idToken));
  ASSERT_EQ(statusOfGet(stray), 200);
  clockMs_ += 200;
  ASSERT_EQ(postTo(server_->url(), "/v1/session/end-others", "{}", office).status, 200);
  EXPECT_EQ(statusOfGet(stray), 401);
  EXPECT_EQ(statusOfGet(office), 200);
  // One opened after it, in that same second, lives.
  clockMs_ += 200;
  const QString later = sessionOf(open(idToken, "office", office));
  EXPECT_EQ(statusOfGet(later), 200);
  // An ID token's "iat" is whole seconds: one of the sign-out's own second
  // may have been issued before it, and buys nothing but the kept device's
  // renewal; one of the next second is a sign-in after it.
  const QString sameSecond = idTokenAt(start_);
  EXPECT_EQ(open(sameSecond).code, "unauthenticated");
  EXPECT_EQ(open(sameSecond, "office").code, "unauthenticated");
  EXPECT_EQ(open(sameSecond, "office", later).status, 200);
  EXPECT_EQ(open(idTokenAt(start_ + 1)).status, 200);
}

// Another server process over the same documents, which read the record of
// the user's sign-outs just before it changed: it ends that user's older
// sessions within its check, but it sells no new session to the copied ID
// token meanwhile, since nothing would end that one.
TEST_F(SignOutTest, AnotherServerProcessSellsNoSessionToAnIdTokenFromBeforeTheSignOut) {
  test::InProcessServer::Settings settings = settings_;
  // What it read is trusted long past the test's end for calls with a session.
  settings.deviceSessionCheckMs = 600'000;
  const auto other = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  const QString idToken = idTokenAt(start_ - 30);
  const QString office = bound(sessionOf(open(idToken)), "office");
  ASSERT_EQ(openAt(*other, idToken).status, 200);

  clockMs_ += 200;
  ASSERT_EQ(postTo(server_->url(), "/v1/session/end-others", "{}", office).status, 200);
  EXPECT_EQ(openAt(*other, idToken).code, "unauthenticated");
  EXPECT_EQ(openAt(*other, idToken, "office").code, "unauthenticated");
  // The device that stayed signed in renews there too.
  EXPECT_EQ(openAt(*other, idToken, "office", office).status, 200);
}

// A sign-in that signs the other devices out before it ties its session to
// its device record (the two calls may cross): the tied session continues
// the sign-in that was kept, and so does its renewal with the ID token from
// before the sign-out.
TEST_F(SignOutTest, ASessionTiedToItsDeviceAfterTheSignOutIsStillTheSignInThatWasKept) {
  const QString idToken = idTokenAt(start_ - 30);
  const QString signedIn = sessionOf(open(idToken));
  const QString stray = sessionOf(open(idToken));
  clockMs_ += 200;
  ASSERT_EQ(postTo(server_->url(), "/v1/session/end-others", "{}", signedIn).status, 200);
  EXPECT_TRUE(bound(stray, "office").isEmpty());
  const QString office = bound(signedIn, "office");
  ASSERT_FALSE(office.isEmpty());
  EXPECT_EQ(statusOfGet(office), 200);
  EXPECT_EQ(open(idToken, "office", office).status, 200);
}

// A sign-out recorded before the milliseconds and lineages were kept still
// ends what came before its second and keeps its device's sessions.
TEST_F(SignOutTest, ASignOutRecordedInTheOlderFormStillHolds) {
  const QString idToken = idTokenAt(start_ - 30);
  const QString office = bound(sessionOf(open(idToken)), "office");
  const QString stray = sessionOf(open(idToken));
  await(admin_->doc("zk_sign_outs/u1").set({{"before", start_ + 1}, {"keptDevice", "office"}}));
  EXPECT_EQ(statusOfGet(stray), 401);
  EXPECT_EQ(statusOfGet(office), 200);
  EXPECT_EQ(open(idToken, "office").code, "unauthenticated");
  EXPECT_EQ(open(idToken, "office", office).status, 200);
}

// A query listener's snapshots after each change hold every document as it
// is now, the changed ones and those sent unchanged before alike.
TEST_F(ServerTest, AQueryListenersSnapshotsHoldEachDocumentAsItIsNow) {
  for (const char* id : {"a", "b", "c"}) {
    await(admin_->doc(QStringLiteral("users/u1/items/") + QLatin1String(id)).set({{"v", id[0] - 'a'}, {"text", id}}));
  }
  std::unique_ptr<backend::RemoteDocumentStore> remote = server_->openDetachedStore();
  remote->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  std::vector<backend::QuerySnapshot> seen;
  backend::ListenerRegistration reg = remote->collection("users/u1/items").orderBy("v").onSnapshot(
      [&](const backend::QuerySnapshot& s) { seen.push_back(s); });
  const auto showsNow = [&] {
    const backend::QuerySnapshot now = await(admin_->collection("users/u1/items").orderBy("v").get());
    if (seen.empty() || seen.back().size() != now.size()) return false;
    for (size_t i = 0; i < now.docs.size(); ++i) {
      if (seen.back().docs[i].id != now.docs[i].id || seen.back().docs[i].data != now.docs[i].data) return false;
    }
    return true;
  };
  ASSERT_TRUE(test::waitUntil(showsNow, 5000));
  const std::vector<std::function<void()>> changes = {
      [&] { await(admin_->doc("users/u1/items/b").update({{"text", "b once"}})); },
      [&] { await(admin_->doc("users/u1/items/b").update({{"text", "b twice"}})); },
      [&] { await(admin_->doc("users/u1/items/a").remove()); },
      [&] { await(admin_->doc("users/u1/items/a").set({{"v", 0}, {"text", "a again"}})); },
      [&] { await(admin_->doc("users/u1/items/d").set({{"v", -1}, {"text", "d"}})); },
  };
  for (size_t k = 0; k < changes.size(); ++k) {
    SCOPED_TRACE(k);
    const size_t before = seen.size();
    changes[k]();
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() > before && showsNow(); }, 5000));
  }
}

TEST_F(ServerTest, OfflineReadsAnswerFromWhatWasSeenAndListenersResume) {
  await(admin_->doc("users/u1/items/a").set({{"v", 1}}));
  await(admin_->doc("users/u1/items/b").set({{"v", 2}}));
  const quint16 port = static_cast<quint16>(server_->url().port());
  std::unique_ptr<backend::RemoteDocumentStore> remote = server_->openDetachedStore();
  remote->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  const backend::Query items = remote->collection("users/u1/items").orderBy("v");
  EXPECT_EQ(await(items.get()).size(), 2);
  std::vector<backend::QuerySnapshot> seen;
  backend::ListenerRegistration reg = items.onSnapshot([&](const backend::QuerySnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }, 5000));

  // The server goes away: a write refused meanwhile says so in words.
  server_.reset();
  try {
    await(remote->doc("users/u1/items/d").set({{"v", 4}}));
    ADD_FAILURE() << "a write went through to a stopped server";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), ErrorCode::Unavailable);
    EXPECT_EQ(e.message(), backend::remote::kServerUnreachableMessage);
  }
  const backend::DocumentSnapshot cached = await(remote->doc("users/u1/items/a").get());
  EXPECT_TRUE(cached.exists);
  EXPECT_TRUE(cached.metadata.fromCache);
  EXPECT_EQ(cached.data, (ValueMap{{"v", 1}}));
  EXPECT_FALSE(remote->isOnline());
  const backend::QuerySnapshot page = await(items.get());
  ASSERT_EQ(page.size(), 2);
  EXPECT_TRUE(page.metadata.fromCache);
  EXPECT_EQ(page.docs[1].id, "b");
  EXPECT_EQ(page.docs[1].data, (ValueMap{{"v", 2}}));
  const backend::QuerySnapshot filtered = await(remote->collection("users/u1/items").where("v", ">", 1).get());
  ASSERT_EQ(filtered.size(), 1);
  EXPECT_EQ(filtered.docs[0].id, "b");
  EXPECT_EQ(errorCodeOf([&] { await(remote->doc("users/u1/items/a").get(Source::Server)); }), ErrorCode::Unavailable);
  EXPECT_EQ(errorCodeOf([&] { await(remote->doc("users/u1/items/c").set({{"v", 3}})); }), ErrorCode::Unavailable);
  EXPECT_EQ(errorCodeOf([&] { await(items.count()); }), ErrorCode::Unavailable);

  // Written while it was away; seen once it is back on the same address.
  await(admin_->doc("users/u1/items/c").set({{"v", 3}}));
  test::InProcessServer::Settings settings;
  settings.port = port;
  auto back = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }, 10000));
  ASSERT_EQ(seen[1].docChanges.size(), 1u);  // only what changed meanwhile
  EXPECT_EQ(seen[1].docChanges[0].doc.id, "c");
  EXPECT_EQ(seen[1].docChanges[0].type, backend::DocumentChangeType::Added);
  EXPECT_TRUE(remote->isOnline());
}

// Documents are answered as JSON text written straight from their records;
// what the program reads back is what a tree of JSON values carried.
TEST(WireProtocolTest, DocumentsWrittenAsTextReadBackAsTheyWere) {
  const ValueMap data{{"name", "Asha \"Tea\" \\ Stall"},
                      {"at", Timestamp::fromMicros(1'700'000'000'123'456)},
                      {"when", QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC)},
                      {"n", 3},
                      {"x", 2.5},
                      {"raw", QByteArray("\x00\xff", 2)},
                      {"items", Value::list({Value(ValueMap{{"q", 1}}), Value()})}};
  for (const QString& path : {QStringLiteral("users/u1/notes/plain"), QStringLiteral("users/u1/notes/quote\"back\\slash"),
                              QStringLiteral("users/u1/notes/tab\tnew\nline\x01"),
                              QStringLiteral("users/u1/notes/\u0939\u093f\u0928\u094d\u0926\u0940 \u20b9")}) {
    SCOPED_TRACE(path.toStdString());
    for (const bool exists : {true, false}) {
      backend::DocumentSnapshot snap;
      snap.path = path;
      snap.exists = exists;
      snap.revision = exists ? 9'007'199'254'740'993LL : 0;
      if (exists) snap.data = data;
      QByteArray text;
      backend::wire::appendSnapshotJson(text, snap);
      QJsonParseError error{};
      const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
      ASSERT_EQ(error.error, QJsonParseError::NoError) << text.constData();
      EXPECT_EQ(parsed.object(), backend::wire::encodeSnapshot(snap));
      QByteArray record;
      const backend::DocumentSnapshot back = backend::wire::decodeSnapshot(parsed.object(), &record);
      EXPECT_EQ(back.path, path);
      EXPECT_EQ(back.exists, exists);
      EXPECT_EQ(back.revision, snap.revision);
      EXPECT_EQ(back.data, backend::store::normalizeForStorage(snap.data));
      EXPECT_EQ(record.isEmpty(), !exists);
    }
  }
  // Base64 with or without its padding is read; anything else is refused.
  const QString value = backend::wire::encodeValue(Value(QStringLiteral("paise")));
  QString unpadded = value;
  while (unpadded.endsWith(QLatin1Char('='))) unpadded.chop(1);
  EXPECT_EQ(backend::wire::decodeValue(unpadded), Value(QStringLiteral("paise")));
  for (const QString& bad : {value + QLatin1Char('='), QString(value).replace(2, 1, QLatin1Char('-')),
                             QString(value).replace(2, 1, QChar(0x0939)), value.left(value.size() - 3),
                             QString(value).insert(4, QLatin1Char(' '))}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_EQ(errorCodeOf([&] { backend::wire::decodeValue(bad); }), ErrorCode::InvalidArgument);
  }
}

// Documents answered as their own bytes read back as they were, and an
// answer damaged anywhere is refused as unreadable, never read past its end.
TEST(WireProtocolTest, DocumentsWrittenAsBytesReadBackAndDamagedAnswersAreRefused) {
  namespace wire = backend::wire;
  std::vector<backend::DocumentSnapshot> sent;
  for (const QString& path : {QStringLiteral("users/u1/notes/plain"),
                              QStringLiteral("users/u1/notes/\u0939\u093f\u0928\u094d\u0926\u0940 \u20b9")}) {
    for (const bool exists : {true, false}) {
      backend::DocumentSnapshot snap;
      snap.path = path;
      snap.exists = exists;
      snap.revision = exists ? 9'007'199'254'740'993LL : 0;
      if (exists) snap.data = ValueMap{{"name", "Asha"}, {"n", 3}, {"raw", QByteArray("\x00\xff", 2)}};
      sent.push_back(snap);
    }
  }
  QByteArray answer;
  wire::appendDocumentsHead(answer, static_cast<std::uint32_t>(sent.size()));
  for (const backend::DocumentSnapshot& s : sent) wire::appendDocumentBytes(answer, s);
  std::vector<backend::DocumentSnapshot> docs;
  std::vector<QByteArray> records;
  wire::decodeDocumentBytes(answer, docs, records);
  ASSERT_EQ(docs.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(docs[i].path, sent[i].path);
    EXPECT_EQ(docs[i].id, sent[i].path.section(QLatin1Char('/'), -1));
    EXPECT_EQ(docs[i].exists, sent[i].exists);
    EXPECT_EQ(docs[i].revision, sent[i].revision);
    EXPECT_EQ(docs[i].data, backend::store::normalizeForStorage(sent[i].data));
    EXPECT_EQ(records[i].isEmpty(), !sent[i].exists);
  }

  const auto refused = [](const QByteArray& bytes) {
    std::vector<backend::DocumentSnapshot> d;
    std::vector<QByteArray> r;
    return errorCodeOf([&] { wire::decodeDocumentBytes(bytes, d, r); }) == ErrorCode::Unavailable;
  };
  // Cut short anywhere, or with a byte more.
  for (qsizetype n = 0; n < answer.size(); ++n) EXPECT_TRUE(refused(answer.left(n))) << n;
  EXPECT_TRUE(refused(answer + '\0'));
  // One document, damaged in each of its parts.
  const auto one = [](QByteArray path, char flag, QByteArray record, std::uint32_t recordLength) {
    QByteArray out("ZKD1\x01\x00\x00\x00", 8);
    const std::uint32_t pathLength = static_cast<std::uint32_t>(path.size());
    out.append(reinterpret_cast<const char*>(&pathLength), 4);  // the test machine is little-endian, as the wire
    out += path;
    out += flag;
    out += QByteArray(8, '\x01');
    out.append(reinterpret_cast<const char*>(&recordLength), 4);
    out += record;
    return out;
  };
  const QByteArray record = backend::store::encodeDocument({{"a", "text"}});
  const std::uint32_t size = static_cast<std::uint32_t>(record.size());
  EXPECT_FALSE(refused(one("users/u1", 1, record, size)));
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QByteArray wrongMagic = one("users/u1", 1, record, size);
  wrongMagic[3] = '2';
  QByteArray tooMany = one("users/u1", 1, record, size);
  tooMany[4] = '\x7f';
  QByteArray hugePath = one("users/u1", 1, record, size);
  hugePath.replace(8, 4, QByteArray(4, '\xff'));
  const std::vector<Case> cases{
      {"another format", wrongMagic},
      {"more documents than bytes", tooMany},
      {"a path longer than the answer", hugePath},
      {"a record longer than the answer", one("users/u1", 1, record, 0xffffffffu)},
      {"a record shorter than said", one("users/u1", 1, record, size - 1)},
      {"a collection's path", one("users", 1, record, size)},
      {"an empty segment", one("users//u1", 1, record, size)},
      {"not UTF-8", one("users/\xff\xfe", 1, record, size)},
      {"neither there nor missing", one("users/u1", 2, record, size)},
      {"a damaged record", one("users/u1", 1, record.left(3), 3)},
      {"a record that is no document", one("users/u1", 1, QByteArray(4, '\x09'), 4)},
  };
  for (const Case& c : cases) EXPECT_TRUE(refused(c.bytes)) << c.what;
}

// ---- sign-in with the identity provider ------------------------------------------------

TEST(IdTokenVerifierTest, AcceptsOnlyTheIssuersSignedCurrentTokensForThisAudience) {
  test::TestRsaKey issuerKey(QStringLiteral("k1"));
  test::TestRsaKey strangerKey(QStringLiteral("k1"));
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const IdTokenVerifier::Options o = testIssuer(issuerKey);
  IdTokenVerifier verifier(o);
  ASSERT_EQ(verifier.keyCount(), 1);

  const auto claims = [&](QJsonObject changes) {
    QJsonObject c{{"iss", o.issuer}, {"aud", o.audience}, {"sub", "user-7"}, {"iat", now}, {"exp", now + 600}};
    for (auto it = changes.begin(); it != changes.end(); ++it) c.insert(it.key(), it.value());
    return c;
  };
  EXPECT_EQ(verifier.verify(issuerKey.sign(claims({}))), std::optional<QString>("user-7"));
  EXPECT_EQ(verifier.verify(issuerKey.sign(claims({{"aud", QJsonArray{"other", "zorvikavro"}}}))),
            std::optional<QString>("user-7"));

  const QString good = issuerKey.sign(claims({}));
  const QString noneHeader = QString::fromLatin1(base64UrlNoPadding(R"({"alg":"none","kid":"k1"})"));
  const QString withAlgNone = noneHeader + "." + good.section('.', 1, 2);
  struct Case {
    const char* what;
    QString token;
  };
  const std::vector<Case> refused{
      {"signed by another key", strangerKey.sign(claims({}))},
      {"expired", issuerKey.sign(claims({{"exp", now - 3600}}))},
      {"no expiry", issuerKey.sign(claims({{"exp", QJsonValue()}}))},
      {"wrong audience", issuerKey.sign(claims({{"aud", "someone-else"}}))},
      {"wrong issuer", issuerKey.sign(claims({{"iss", "https://evil.example.test"}}))},
      {"not yet valid", issuerKey.sign(claims({{"nbf", now + 3600}}))},
      {"subject naming a path", issuerKey.sign(claims({{"sub", "u1/../u2"}}))},
      {"alg none", withAlgNone},
      {"tampered claims", good.section('.', 0, 0) + "." +
                              QString::fromLatin1(base64UrlNoPadding(QJsonDocument(claims({{"sub", "admin"}})).toJson(QJsonDocument::Compact))) +
                              "." + good.section('.', 2, 2)},
      {"garbage", "a.b.c"},
  };
  for (const Case& c : refused) EXPECT_EQ(verifier.verify(c.token), std::nullopt) << c.what;
}

TEST_F(ServerTest, AnIdTokenFromTheIssuerBuysASessionForItsSubject) {
  test::TestRsaKey issuerKey;
  const IdTokenVerifier::Options o = testIssuer(issuerKey);
  test::InProcessServer::Settings settings;
  settings.idTokens = std::make_shared<IdTokenVerifier>(o);
  auto withIssuer = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  await(admin_->doc("users/user-7").set({{"name", "Chetan"}}));

  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QString idToken = issuerKey.sign(
      {{"iss", o.issuer}, {"aud", o.audience}, {"sub", "user-7"}, {"iat", now}, {"exp", now + 600}});
  const RawAnswer session = postTo(withIssuer->url(), "/v1/session", json({{"idToken", idToken}}));
  ASSERT_EQ(session.status, 200);
  EXPECT_EQ(session.body.value("uid").toString(), "user-7");
  const QString sessionToken = session.body.value("sessionToken").toString();
  EXPECT_EQ(postTo(withIssuer->url(), "/v1/get", json({{"path", "users/user-7"}}), sessionToken).status, 200);
  // An ID token is not a session token, and a wrong one buys nothing.
  EXPECT_EQ(postTo(withIssuer->url(), "/v1/get", json({{"path", "users/user-7"}}), idToken).status, 401);
  const QString wrongAudience = issuerKey.sign(
      {{"iss", o.issuer}, {"aud", "other"}, {"sub", "user-7"}, {"iat", now}, {"exp", now + 600}});
  EXPECT_EQ(postTo(withIssuer->url(), "/v1/session", json({{"idToken", wrongAudience}})).code, "unauthenticated");
}

TEST_F(ServerTest, TheServerKeepsEachUsersLastSignInAcrossRenewalsAndRestarts) {
  test::TestRsaKey issuerKey;
  const IdTokenVerifier::Options o = testIssuer(issuerKey);
  test::InProcessServer::Settings settings;
  settings.idTokens = std::make_shared<IdTokenVerifier>(o);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  auto tokenSignedInAt = [&](qint64 authTime) {
    return issuerKey.sign({{"iss", o.issuer}, {"aud", o.audience}, {"sub", "user-7"}, {"auth_time", authTime},
                           {"iat", now}, {"exp", now + 600}});
  };
  auto lastSignInFor = [&](test::InProcessServer& at, const QString& idToken) {
    const RawAnswer session = postTo(at.url(), "/v1/session", json({{"idToken", idToken}}));
    EXPECT_EQ(session.status, 200);
    return QDateTime::fromString(session.body.value("lastSignInAt").toString(), Qt::ISODateWithMs).toSecsSinceEpoch();
  };
  const QString morning = tokenSignedInAt(now - 3000);
  const QString noon = tokenSignedInAt(now - 1000);
  {
    test::InProcessServer running(dir_.path(), server::StoreForUser{}, settings);
    EXPECT_EQ(lastSignInFor(running, morning), now - 3000);
    // A renewal with the same ID token is no new sign-in.
    EXPECT_EQ(lastSignInFor(running, morning), now - 3000);
    EXPECT_EQ(lastSignInFor(running, noon), now - 1000);
    // An older sign-in on another device does not move the record back.
    EXPECT_EQ(lastSignInFor(running, morning), now - 1000);
  }
  test::InProcessServer restarted(dir_.path(), server::StoreForUser{}, settings);
  EXPECT_EQ(lastSignInFor(restarted, morning), now - 1000);
}

// An issuer that sends "auth_time": 0 (glewlwyd does), or a time its clock
// got wrong, gives no sign-in time: the token's "iat" stands in for it.
TEST(SignInTimeOfTest, AnUnbelievableAuthTimeFallsBackToTheTokensIssueTime) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
  const qint64 iat = now.toSecsSinceEpoch() - 5;
  const auto token = [](QJsonObject claims) {
    return QString::fromLatin1(base64UrlNoPadding(R"({"alg":"RS256"})") + "." +
                               base64UrlNoPadding(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".c2ln");
  };
  struct Case {
    const char* what;
    QJsonObject claims;
    qint64 expected;  // 0: no time at all
  };
  const std::vector<Case> cases{
      {"a believable auth_time", {{"auth_time", iat - 600}, {"iat", iat}}, iat - 600},
      {"auth_time 0", {{"auth_time", 0}, {"iat", iat}}, iat},
      {"auth_time in 1999", {{"auth_time", 946'684'799}, {"iat", iat}}, iat},
      {"auth_time after the token was issued", {{"auth_time", iat + 3600}, {"iat", iat}}, iat},
      {"auth_time years before the token", {{"auth_time", iat - 3LL * 365 * 86400}, {"iat", iat}}, iat},
      {"auth_time far in the future", {{"auth_time", iat + 40LL * 365 * 86400}, {"iat", iat}}, iat},
      {"no auth_time", {{"iat", iat}}, iat},
      {"a believable auth_time and no iat", {{"auth_time", iat - 60}}, iat - 60},
      {"both 0", {{"auth_time", 0}, {"iat", 0}}, 0},
  };
  for (const Case& c : cases) {
    const QDateTime at = signInTimeOf(token(c.claims), now);
    if (c.expected == 0) {
      EXPECT_FALSE(at.isValid()) << c.what;
    } else {
      EXPECT_EQ(at.toSecsSinceEpoch(), c.expected) << c.what;
    }
  }
}

TEST_F(ServerTest, AFutureSignInTimeKeptOnDiskDoesNotHideLaterSignIns) {
  QFile kept(QDir(dir_.path()).filePath("sign_ins.json"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write(R"({"user-7":"2199-01-01T00:00:00.000Z"})");
  kept.close();
  const QDateTime signedIn = QDateTime::currentDateTimeUtc().addSecs(-30);
  EXPECT_EQ(SignInTimes(dir_.path()).record("user-7", signedIn).toSecsSinceEpoch(), signedIn.toSecsSinceEpoch());
}

}  // namespace
}  // namespace zk::server

namespace zk::server {
namespace {

// Two servers, each with its own connections to one database, as two server
// processes have: a write through one reaches a listener on the other.
TEST(TwoServersOverOneDatabase, AListenerOnOneSeesAWriteThroughTheOther) {
  test::PostgresCluster& cluster = test::sharedPostgres();
  static bool created = false;
  if (!created) {
    cluster.createDatabase(QStringLiteral("two_servers"));
    created = true;
  }
  const QString info = cluster.connectionInfo(QStringLiteral("two_servers"));
  QTemporaryDir dir;
  auto first = std::make_shared<test::InProcessServer>(dir.path(), postgresStoresOver(PostgresDatabase::open(info)));
  auto second = std::make_shared<test::InProcessServer>(dir.path(), postgresStoresOver(PostgresDatabase::open(info)));
  auto reader = test::InProcessServer::openStore(first);
  auto writer = test::InProcessServer::openStore(second);
  reader->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  writer->setCurrentUserProvider([] { return QStringLiteral("u1"); });

  std::vector<backend::QuerySnapshot> seen;
  backend::ListenerRegistration reg =
      reader->collection("users/u1/notes").onSnapshot([&](const backend::QuerySnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }, 5000));
  await(writer->doc("users/u1/notes/n1").set({{"text", "from the other server"}}));
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }, 5000));
  ASSERT_EQ(seen[1].size(), 1);
  EXPECT_EQ(seen[1].docs[0].data["text"], Value("from the other server"));
  // Another user's store on the second server is still refused the first user's notes.
  auto stranger = test::InProcessServer::openStore(second);
  stranger->setCurrentUserProvider([] { return QStringLiteral("u2"); });
  EXPECT_EQ(errorCodeOf([&] { await(stranger->collection("users/u1/notes").get()); }), ErrorCode::PermissionDenied);
}

}  // namespace
}  // namespace zk::server

namespace zk::server {
namespace {

// PostgreSQL stops while the server runs: the server answers "unavailable"
// in a plain sentence and keeps the driver's text (a socket path) for its
// log; the program says it in its own words, and the strip over its pages
// shows until a call is served again.
// A server over a database of its own in the cluster.
std::shared_ptr<test::InProcessServer> serverOverItsOwnDatabase(test::PostgresCluster& cluster, const QString& name,
                                                                const QString& folder) {
  cluster.createDatabase(name);
  return std::make_shared<test::InProcessServer>(
      folder, postgresStoresOver(PostgresDatabase::open(cluster.connectionInfo(name))));
}

// A program's store of the server, signed in as uid, its pauses on clock.
std::unique_ptr<backend::RemoteDocumentStore> storeSignedInAs(std::shared_ptr<test::InProcessServer> server,
                                                              VirtualClock& clock, const QString& uid) {
  auto store = test::InProcessServer::openStore(std::move(server), &clock);
  store->setCurrentUserProvider([uid] { return uid; });
  return store;
}

// What a listener on u1's notes hears, and how it ended if it did.
struct NotesHeard {
  explicit NotesHeard(backend::RemoteDocumentStore& store)
      : registration(store.collection("users/u1/notes").onSnapshot(
            [this](const backend::QuerySnapshot& s) { heard.push_back(s); },
            [this](const BackendException& e) { error = e.code(); })) {}
  NotesHeard(const NotesHeard&) = delete;
  NotesHeard& operator=(const NotesHeard&) = delete;
  std::vector<backend::QuerySnapshot> heard;
  std::optional<QString> error;
  backend::ListenerRegistration registration;
};

// Writes {text: "after"} at path as soon as the server serves again (the
// database back); false when it does not within 30 s.
bool writtenOnceServedAgain(backend::RemoteDocumentStore& store, const char* path) {
  return test::waitUntil(
      [&] {
        try {
          await(store.doc(path).set({{"text", "after"}}));
          return true;
        } catch (const BackendException&) {
          return false;
        }
      },
      30'000);
}

TEST(DatabaseOutage, TheCallerIsToldInPlainWordsAndTheLogKeepsTheDetail) {
  test::PostgresCluster own;
  QTemporaryDir dir;
  auto server = serverOverItsOwnDatabase(own, QStringLiteral("outage"), dir.path());
  auto remote = test::InProcessServer::openStore(server);
  remote->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  const std::shared_ptr<backend::ServerReachability> reachability = remote->reachability();
  await(remote->doc("users/u1/notes/n1").set({{"text", "before"}}));

  static QStringList logged;
  logged.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
  own.killServer();
  const QString token = server->sessions().issue(QStringLiteral("u1"), 600, QString());
  const RawAnswer raw =
      postTo(server->url(), "/v1/get", json({{"path", "users/u1/notes/n1"}}), token);
  EXPECT_EQ(raw.code, "unavailable");
  EXPECT_EQ(raw.status, 503);
  const QString said = raw.body.value("error").toObject().value("message").toString();
  EXPECT_EQ(said, kCannotServeMessage);
  EXPECT_FALSE(said.contains(own.folder()));
  try {
    await(remote->doc("users/u1/notes/n2").set({{"text", "during"}}));
    ADD_FAILURE() << "a write went through without the database";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), ErrorCode::Unavailable);
    EXPECT_EQ(e.message(), backend::remote::kServerNotServingMessage);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString& line) {
    return line.contains("could not be served") && line.contains(own.folder());
  })) << logged.join('\n').toStdString();
  EXPECT_TRUE(reachability->isReachable());
  EXPECT_FALSE(reachability->isServing());

  own.start();
  ASSERT_TRUE(writtenOnceServedAgain(*remote, "users/u1/notes/n2"));
  EXPECT_TRUE(reachability->isServing());
}

// PostgreSQL stops for 30 s (on the clients' clock) under two clients of the
// server: one listens, the other only called. Neither is told more than
// "unavailable" once; each looks again by itself with a growing pause, and
// within 15 s of the database's return both see the server serving, the
// listener hearing what was written meanwhile, without a call of their own.
TEST(DatabaseOutage, TwoClientsSeeTheServerServingAgainWithinFifteenSecondsOfItsReturn) {
  test::PostgresCluster own;
  QTemporaryDir dir;
  auto server = serverOverItsOwnDatabase(own, QStringLiteral("heal"), dir.path());
  VirtualClock clock;
  auto listening = storeSignedInAs(server, clock, QStringLiteral("u1"));
  auto calling = storeSignedInAs(server, clock, QStringLiteral("u2"));
  await(listening->doc("users/u1/notes/n1").set({{"text", "before"}}));

  own.killServer();
  const NotesHeard notes(*listening);
  const std::vector<backend::QuerySnapshot>& heard = notes.heard;
  const std::optional<QString>& listenerError = notes.error;
  EXPECT_EQ(errorCodeOf([&] { await(calling->doc("users/u2/notes/n1").set({{"text", "during"}})); }),
            ErrorCode::Unavailable);
  const auto bothWaiting = [&] {
    return !listening->reachability()->isServing() && !calling->reachability()->isServing() &&
           clock.pendingTimers() == 2;
  };
  ASSERT_TRUE(test::waitUntil(bothWaiting));

  // Thirty seconds: the stores' next looks fall due, are answered
  // "unavailable", and the ones after are set, further off each time.
  const QDateTime outageStart = clock.now();
  int rounds = 0;
  while (clock.now() < outageStart.addSecs(30)) {
    clock.advanceTo(*clock.nextDue());
    ++rounds;
    ASSERT_TRUE(test::waitUntil(bothWaiting)) << rounds;
  }
  EXPECT_LE(rounds, 8);  // a look every second would take thirty
  EXPECT_FALSE(listenerError.has_value());
  EXPECT_TRUE(heard.empty());

  own.start();
  const QDateTime returned = clock.now();
  const auto working = [](backend::RemoteDocumentStore& store) { return store.reachability()->isWorking(); };
  while (!working(*listening) || !working(*calling)) {
    const std::optional<QDateTime> due = clock.nextDue();
    ASSERT_TRUE(due.has_value());
    clock.advanceTo(*due);
    // That look's answer: the store works, or has set its next look.
    ASSERT_TRUE(test::waitUntil([&] {
      return clock.pendingTimers() == (working(*listening) ? 0 : 1) + (working(*calling) ? 0 : 1);
    }));
  }
  EXPECT_LE(returned.msecsTo(clock.now()), 15'000);
  ASSERT_TRUE(test::waitUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard.back().size(), 1);
  EXPECT_FALSE(listenerError.has_value());
  // Live again: a write reaches the listener.
  await(calling->doc("users/u2/notes/n1").set({{"text", "after"}}));
  await(listening->doc("users/u1/notes/n2").set({{"text", "after"}}));
  EXPECT_TRUE(test::waitUntil([&] { return heard.back().size() == 2; }));
}

// A listener waiting out an outage comes back with the store's first call
// that is served again, not at the store's next look: the clock never moves
// here, so only that call can bring it back.
TEST(DatabaseOutage, AWaitingListenerIsSentAgainByTheFirstCallServedAfterTheReturn) {
  test::PostgresCluster own;
  QTemporaryDir dir;
  auto server = serverOverItsOwnDatabase(own, QStringLiteral("resend"), dir.path());
  VirtualClock clock;
  auto store = storeSignedInAs(server, clock, QStringLiteral("u1"));
  await(store->doc("users/u1/notes/n1").set({{"text", "before"}}));

  own.killServer();
  const NotesHeard notes(*store);
  // Answered "unavailable": the listener waits, and the store's next look is set.
  ASSERT_TRUE(test::waitUntil([&] { return !store->reachability()->isServing() && clock.pendingTimers() == 1; }));
  EXPECT_TRUE(notes.heard.empty());

  own.start();
  ASSERT_TRUE(writtenOnceServedAgain(*store, "users/u1/notes/n2"));
  // The look is no longer needed, and the listener hears both notes.
  EXPECT_EQ(clock.pendingTimers(), 0);
  ASSERT_TRUE(test::waitUntil([&] { return !notes.heard.empty() && notes.heard.back().size() == 2; }));
  EXPECT_FALSE(notes.error.has_value());
}

}  // namespace
}  // namespace zk::server
