// A program open longer than a server session: the session is renewed with
// the sign-in's ID token when the server refuses it, for calls and for
// listeners, and only when that fails does the refusal reach the program.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../platform/backend/store/store_test_support.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_auth_backend.h"
#include "platform/backend/remote/remote_document_store.h"
#include "server/id_token_verifier.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::test::await;
using backend::test::errorCodeOf;

// The program's two remote parts, wired as the program wires them.
struct SignedInProgram {
  SignedInProgram(const QString& dataDir, const QUrl& serverUrl, std::function<QDateTime()> clock) {
    backend::remote::RemoteAuthBackend::Options a;
    a.dataDir = dataDir;
    a.serverUrl = serverUrl;
    a.pinnedCertificate = test::testCertificate().certificate.toDer();
    a.now = std::move(clock);
    auth = std::make_shared<backend::remote::RemoteAuthBackend>(a);
    std::weak_ptr<backend::remote::RemoteAuthBackend> weak = auth;
    backend::RemoteDocumentStore::Options s;
    s.serverUrl = serverUrl;
    s.pinnedCertificate = test::testCertificate().certificate.toDer();
    s.reconnectDelayMs = 50;
    s.sessionToken = [weak](QString uid) -> QCoro::Task<QString> {
      QCoro::Task<QString> token = weak.lock()->sessionToken(std::move(uid));
      co_return co_await token;
    };
    s.renewSessionToken = [weak](QString uid, QString refused) -> QCoro::Task<QString> {
      QCoro::Task<QString> token = weak.lock()->renewSession(std::move(uid), std::move(refused));
      co_return co_await token;
    };
    store = std::make_unique<backend::RemoteDocumentStore>(std::move(s));
    store->setCurrentUserProvider([weak] { return weak.lock()->currentUid(); });
  }

  QString currentToken() { return await(auth->sessionToken(auth->currentUid())); }

  std::shared_ptr<backend::remote::RemoteAuthBackend> auth;
  std::unique_ptr<backend::RemoteDocumentStore> store;
};

class SessionRenewalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(serverDir_.isValid() && programDir_.isValid());
    IdTokenVerifier::Options o;
    o.issuer = kIssuer;
    o.audience = kAudience;
    o.jwks = issuerKey_.jwks();
    o.leewaySeconds = 0;
    o.now = serverClock();
    verifier_ = std::make_shared<IdTokenVerifier>(o);
    server_ = startServer(0);
  }

  std::shared_ptr<test::InProcessServer> startServer(quint16 port) {
    test::InProcessServer::Settings settings;
    settings.idTokens = verifier_;
    settings.sessionLifetimeSeconds = kSessionSeconds;
    settings.now = serverClock();
    settings.port = port;
    return std::make_shared<test::InProcessServer>(serverDir_.path(), StoreForUser{}, settings);
  }

  // The server and the identity provider share one clock the test moves, so
  // sessions and ID tokens run out when the test says, however slow the machine.
  std::function<QDateTime()> serverClock() {
    return [this] { return now_; };
  }

  QString idToken(const QString& uid, qint64 lifetimeSeconds) const {
    const qint64 now = now_.toSecsSinceEpoch();
    return issuerKey_.sign({{"iss", kIssuer}, {"aud", kAudience}, {"sub", uid}, {"iat", now}, {"exp", now + lifetimeSeconds}});
  }

  void outliveTheSession() { now_ = now_.addSecs(kSessionSeconds + 1); }

  static constexpr qint64 kSessionSeconds = 600;
  static inline const QString kIssuer = QStringLiteral("https://id.example.test");
  static inline const QString kAudience = QStringLiteral("zorvikavro");
  QDateTime now_ = QDateTime::currentDateTimeUtc();
  QTemporaryDir serverDir_;
  QTemporaryDir programDir_;
  test::TestRsaKey issuerKey_;
  std::shared_ptr<IdTokenVerifier> verifier_;
  std::shared_ptr<test::InProcessServer> server_;
};

TEST_F(SessionRenewalTest, TheSignedInUserCarriesTheServersRecordOfTheSignInAlsoAfterARestart) {
  const QString token = idToken("user-7", 600);
  // The server stamps the sign-in on its own clock, which this test holds still.
  const qint64 signedInAt = now_.toSecsSinceEpoch();
  {
    SignedInProgram program(programDir_.path(), server_->url(), [] { return QDateTime::currentDateTimeUtc(); });
    const AuthUser user = await(program.auth->signInWithCredential(token, QString()));
    ASSERT_TRUE(user.lastSignInAt.has_value());
    EXPECT_EQ(user.lastSignInAt->toSecsSinceEpoch(), signedInAt);
  }
  SignedInProgram restarted(programDir_.path(), server_->url(), [] { return QDateTime::currentDateTimeUtc(); });
  ASSERT_TRUE(restarted.auth->currentUser().has_value());
  const auto restored = restarted.auth->currentUser()->lastSignInAt;
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored->toSecsSinceEpoch(), signedInAt);
}

TEST_F(SessionRenewalTest, CallsAndListenersGoOnPastTheSessionsEndWithARenewedSession) {
  // The program's clock stands still: it still believes in a session the
  // server has already ended, so the server's refusal is what it meets.
  const QDateTime programNow = now_;
  SignedInProgram program(programDir_.path(), server_->url(), [programNow] { return programNow; });
  await(program.auth->signInWithCredential(idToken("user-7", 100 * kSessionSeconds), QString()));
  const QString first = program.currentToken();

  std::vector<backend::QuerySnapshot> seen;
  backend::ListenerRegistration reg = program.store->collection("users/user-7/notes").onSnapshot(
      [&](const backend::QuerySnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }, 5000));

  outliveTheSession();
  await(program.store->doc("users/user-7/notes/n1").set({{"text", "after the session ended"}}));
  EXPECT_EQ(await(program.store->doc("users/user-7/notes/n1").get(backend::Source::Server)).data["text"],
            Value("after the session ended"));
  EXPECT_NE(program.currentToken(), first);
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }, 5000));

  // The server comes back after the renewed session ran out too: the
  // listener's first listen is refused, renewed, and sent again.
  const quint16 port = static_cast<quint16>(server_->url().port());
  server_.reset();
  outliveTheSession();
  server_ = startServer(port);
  await(program.store->doc("users/user-7/notes/n2").set({{"text", "later"}}));
  ASSERT_TRUE(test::waitUntil([&] { return !seen.empty() && seen.back().size() == 2; }, 10000));
  EXPECT_TRUE(program.auth->currentUser().has_value());
}

TEST_F(SessionRenewalTest, WhenTheIdTokenIsNoLongerAcceptedTheRefusalReachesTheProgram) {
  SignedInProgram program(programDir_.path(), server_->url(), serverClock());
  await(program.auth->signInWithCredential(idToken("user-8", kSessionSeconds), QString()));
  await(program.store->doc("users/user-8/notes/n1").set({{"text", "while signed in"}}));

  outliveTheSession();  // the ID token has run out as well
  EXPECT_EQ(errorCodeOf([&] { await(program.store->doc("users/user-8/notes/n1").get(backend::Source::Server)); }),
            "unauthenticated");
  // The listener hears the same, at once, rather than waiting in silence.
  std::optional<QString> listenerError;
  backend::ListenerRegistration reg = program.store->doc("users/user-8/notes/n1").onSnapshot(
      [](const backend::DocumentSnapshot&) {}, [&](const BackendException& e) { listenerError = e.code(); });
  ASSERT_TRUE(test::waitUntil([&] { return listenerError.has_value(); }, 5000));
  EXPECT_EQ(*listenerError, "unauthenticated");
  // Signing in again (with a new ID token) brings the calls back.
  await(program.auth->signInWithCredential(idToken("user-8", 100 * kSessionSeconds), QString()));
  EXPECT_TRUE(await(program.store->doc("users/user-8/notes/n1").get(backend::Source::Server)).exists);
}

TEST_F(SessionRenewalTest, ADeviceSignedOutElsewhereCannotRenewItsWayBack) {
  backend::EmbeddedDocumentStore::Options adminOptions;
  adminOptions.dataFolder = serverDir_.path();
  adminOptions.uncheckedAdminAccess = true;
  backend::EmbeddedDocumentStore admin(std::move(adminOptions));
  SignedInProgram program(programDir_.path(), server_->url(), [] { return QDateTime::currentDateTimeUtc(); });
  await(program.auth->signInWithCredential(idToken("user-9", 600), QString()));
  await(program.store->doc("users/user-9/sessions/d1").set({{"isActive", true}}));
  await(program.auth->bindDeviceSession("user-9", "d1"));
  await(program.store->doc("users/user-9/notes/n1").set({{"text", "tied to d1"}}));

  await(admin.doc("users/user-9/sessions/d1").set({{"isActive", false}}, backend::SetOptions::mergeAll()));
  // Past the server's few seconds of trust in the record, the refusal stands:
  // the renewal with the sign-in's ID token names d1 as well.
  ASSERT_TRUE(test::waitUntil(
      [&] {
        return errorCodeOf([&] { await(program.store->doc("users/user-9/notes/n1").get(backend::Source::Server)); }) ==
               "unauthenticated";
      },
      20000));
}

// After "Logout other devices" the device that stayed goes on past its
// session's end with the ID token of its sign-in, which is older than the
// sign-out; a program that copied that ID token, and read which device
// stayed, gets nothing with it.
TEST_F(SessionRenewalTest, AfterLogoutOtherDevicesOnlyTheDeviceThatStayedRenews) {
  const QDateTime programNow = now_;
  const QString signInToken = idToken("user-6", 100 * kSessionSeconds);
  SignedInProgram office(programDir_.path(), server_->url(), [programNow] { return programNow; });
  await(office.auth->signInWithCredential(signInToken, QString()));
  await(office.store->doc("users/user-6/sessions/office").set({{"isActive", true}}));
  await(office.auth->bindDeviceSession("user-6", "office"));

  QTemporaryDir copyDir;
  SignedInProgram copy(copyDir.path(), server_->url(), [programNow] { return programNow; });
  await(copy.auth->signInWithCredential(signInToken, QString()));
  const backend::QuerySnapshot sessions = await(copy.store->collection("users/user-6/sessions").get(backend::Source::Server));
  ASSERT_EQ(sessions.docs.size(), 1u);
  await(copy.auth->bindDeviceSession("user-6", sessions.docs[0].id));

  now_ = now_.addSecs(1);
  await(office.auth->endOtherSessions("user-6"));
  EXPECT_EQ(errorCodeOf([&] { await(copy.store->doc("users/user-6/notes/n1").get(backend::Source::Server)); }),
            "unauthenticated");

  outliveTheSession();
  await(office.store->doc("users/user-6/notes/n1").set({{"text", "still signed in"}}));
  EXPECT_EQ(await(office.store->doc("users/user-6/notes/n1").get(backend::Source::Server)).data["text"],
            Value("still signed in"));
}

}  // namespace
}  // namespace zk::server
