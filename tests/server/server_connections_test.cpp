// The program's connections to the shared server: a call on a kept
// connection the server let go meanwhile is sent again on a new one, a
// connection is not used past the server's keep-alive time, and a commit
// that arrives twice is applied once.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/backend/remote/remote_document_store.h"
#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/store/value_codec.h"
#include "../platform/backend/store/store_test_support.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::test::await;
using backend::test::errorCodeOf;
using backend::Source;
namespace ErrorCode = backend::ErrorCode;
using backend::remote::CallSettings;
using backend::remote::ServerConnections;

// An HTTPS server that answers "{}" to each request, or closes the
// connection unanswered for the requests (counted from 1) named in closeOn,
// never answers those in silentOn, and sends half an answer and closes for
// those in halfOn.
// It drops the first dropConnections connections as they come, and while
// holdHandshakes is set it starts no TLS handshake until startHeld().
class ScriptedHttpsServer : public QTcpServer {
 public:
  std::set<int> closeOn;
  std::set<int> silentOn;
  std::set<int> halfOn;
  // Stops listening once it closed a connection of closeOn (a server gone).
  bool goAfterClosing = false;
  int keepAliveSeconds = 60;
  int requests = 0;
  int connections = 0;
  int dropConnections = 0;
  bool holdHandshakes = false;
  std::vector<QByteArray> heads;
  // What each answer carries.
  QByteArray answerType = "application/json";
  QByteArray answerBody = "{}";
  // When set, each answer is these bytes instead, written part by part a
  // moment apart (so that they mostly arrive apart).
  std::vector<QByteArray> answerParts;

  QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(serverPort())); }

  int heldHandshakes() const { return static_cast<int>(held_.size()); }
  void startHeld() {
    holdHandshakes = false;
    for (qintptr descriptor : held_) serve(descriptor, false);
    held_.clear();
  }

 protected:
  void incomingConnection(qintptr descriptor) override {
    const bool drop = ++connections <= dropConnections;
    if (holdHandshakes && !drop) {
      // What the client sent waits in the kernel until then.
      held_.push_back(descriptor);
      return;
    }
    serve(descriptor, drop);
  }

 private:
  void serve(qintptr descriptor, bool drop) {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(test::testCertificate().certificate);
    socket->setPrivateKey(test::testCertificate().key);
    if (drop) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      for (;;) {
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer->left(end);
        const qsizetype at = head.toLower().indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : head.mid(at + 15).split('\r').value(0).trimmed().toLongLong();
        if (buffer->size() < end + 4 + length) return;
        buffer->remove(0, end + 4 + length);
        heads.push_back(head);
        if (closeOn.count(++requests)) {
          socket->abort();
          socket->deleteLater();
          if (goAfterClosing) close();
          return;
        }
        if (silentOn.count(requests)) continue;
        if (!answerParts.empty()) {
          writeParts(socket, answerParts, 0);
          continue;
        }
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: " + answerType + "\r\nContent-Length: " +
                                  QByteArray::number(answerBody.size()) + "\r\nKeep-Alive: timeout=" +
                                  QByteArray::number(keepAliveSeconds) + "\r\n\r\n" + answerBody;
        if (halfOn.count(requests)) {
          socket->write(answer.left(answer.size() - answerBody.size() / 2 - 1));
          socket->disconnectFromHost();
          return;
        }
        socket->write(answer);
      }
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
  }

  static void writeParts(QSslSocket* socket, std::vector<QByteArray> parts, size_t i) {
    socket->write(parts[i]);
    socket->flush();
    if (i + 1 < parts.size()) QTimer::singleShot(20, socket, [socket, parts, i] { writeParts(socket, parts, i + 1); });
  }

  std::vector<qintptr> held_;
};

CallSettings settingsFor(const ScriptedHttpsServer& server) {
  return CallSettings{server.url(), test::testCertificate().certificate.toDer(), 10'000};
}

bool answered(ServerConnections& connections, const CallSettings& settings) {
  try {
    QCoro::Task<ServerConnections::Answer> post = connections.post(settings, QStringLiteral("/v1/get"), "{}", {});
    return await(std::move(post)).status == 200;
  } catch (const backend::remote::ServerUnreachable&) {
    return false;
  }
}

TEST(ServerConnectionsTest, ACallOnAKeptConnectionClosedBeforeItsAnswerGoesAgainOnANewOne) {
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  server.closeOn = {2, 4};
  ServerConnections connections;
  const CallSettings settings = settingsFor(server);

  EXPECT_TRUE(answered(connections, settings));
  // Sent on the kept connection, which the server closes unanswered: sent
  // again on a second connection and answered there.
  EXPECT_TRUE(answered(connections, settings));
  EXPECT_EQ(server.requests, 3);
  EXPECT_EQ(connections.connectionsOpened(), 2);

  // A call that must not run twice takes a connection of its own, and one
  // that ends unanswered there is not sent again.
  CallSettings once = settings;
  once.repeatable = false;
  EXPECT_FALSE(answered(connections, once));
  EXPECT_EQ(server.requests, 4);
  EXPECT_EQ(connections.connectionsOpened(), 3);
  // The kept connection still serves.
  EXPECT_TRUE(answered(connections, settings));
  EXPECT_EQ(connections.connectionsOpened(), 3);

  // A commit carries its key to the server.
  CallSettings commit = settings;
  commit.idempotencyKey = "k-1";
  EXPECT_TRUE(answered(connections, commit));
  EXPECT_TRUE(server.heads.back().contains("\r\nIdempotency-Key: k-1"));
}

// How a call ended: "answered", "unreachable" (never sent) or "unknown" (it
// may have arrived); empty while it runs.
QCoro::Task<void> postNoting(ServerConnections* connections, CallSettings settings, std::string* ended) {
  try {
    QCoro::Task<ServerConnections::Answer> post = connections->post(settings, QStringLiteral("/v1/commit"), "{}", {});
    const ServerConnections::Answer answer = co_await post;
    *ended = answer.body == "{\"committed\":true}" ? "answered" : "answered: " + answer.body.toStdString();
  } catch (const backend::remote::ServerUnreachable&) {
    *ended = "unreachable";
  } catch (const backend::remote::AnswerNeverCame&) {
    *ended = "unknown";
  }
}

// The quiet time runs on the injectable clock: the test moves it on by one
// quiet time for each of the turns it is asked, and never waits for real
// time to pass. A request the server has read was written whole, so its
// quiet time has started then for the last time.
std::string settleMovingTime(VirtualClock& clock, ServerConnections& connections, const CallSettings& settings,
                             const std::function<int()>& quietTurns) {
  std::string ended;
  int moved = 0;
  QCoro::Task<void> call = postNoting(&connections, settings, &ended);
  EXPECT_TRUE(test::waitUntil(
      [&] {
        if (quietTurns() > moved) {
          ++moved;
          clock.advance(std::chrono::milliseconds(settings.timeoutMs));
        }
        return !ended.empty();
      },
      60'000));
  await(std::move(call));
  return ended;
}

// A keyed call is sent again, with its key, whenever its answer did not come
// whole; any other call fares as before: a quiet or half answer is the end.
TEST(ServerConnectionsTest, AKeyedCallIsSentAgainUntilItsAnswerComesWhole) {
  VirtualClock clock;
  const ScopedClockOverride useClock(clock);
  struct Case {
    const char* what;
    std::set<int> ScriptedHttpsServer::*fault;
  };
  for (const Case& c : {Case{"quiet", &ScriptedHttpsServer::silentOn}, Case{"half an answer", &ScriptedHttpsServer::halfOn},
                        Case{"closed", &ScriptedHttpsServer::closeOn}}) {
    SCOPED_TRACE(c.what);
    ScriptedHttpsServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    server.answerBody = "{\"committed\":true}";
    (server.*c.fault) = {1, 2};
    const bool quiet = c.fault == &ScriptedHttpsServer::silentOn;
    ServerConnections connections;
    CallSettings commit = settingsFor(server);
    commit.repeatable = false;
    commit.idempotencyKey = "k-7";
    commit.keyedWaitMs = 24 * 60 * 60 * 1000;
    // Time moves only once the server sits on a request it will not answer.
    const auto waiting = [&] { return quiet ? std::min(server.requests, 2) : 0; };
    EXPECT_EQ(settleMovingTime(clock, connections, commit, waiting), "answered");
    EXPECT_EQ(server.requests, 3);
    for (const QByteArray& head : server.heads) {
      EXPECT_TRUE(head.contains("\r\nIdempotency-Key: k-7\r\n"));
      EXPECT_TRUE(head.contains("\r\nIdempotency-Age: ")) << head.toStdString();
    }

    // Without a key, nothing tells the server it is the same call.
    const int before = server.requests;
    (server.*c.fault) = {before + 1};
    CallSettings plain = commit;
    plain.idempotencyKey.clear();
    const auto once = [&] { return quiet && server.requests == before + 1 ? 1 : 0; };
    EXPECT_EQ(settleMovingTime(clock, connections, plain, once), "unreachable");
    EXPECT_EQ(server.requests, before + 1);
  }
}

TEST(ServerConnectionsTest, AKeyedCallThatMayHaveArrivedIsNeverReportedAsNotSent) {
  VirtualClock clock;
  const ScopedClockOverride useClock(clock);
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  ServerConnections connections;
  CallSettings commit = settingsFor(server);
  commit.idempotencyKey = "k-8";
  // Sent, then the server goes for good: the call waits for it to come
  // back for as long as it may, and then says that it does not know.
  server.closeOn = {1};
  server.goAfterClosing = true;
  const auto gone = [&] { return server.requests == 1 ? std::numeric_limits<int>::max() : 0; };
  EXPECT_EQ(settleMovingTime(clock, connections, commit, gone), "unknown");
  EXPECT_EQ(server.requests, 1);
  // Never sent at all: that is known.
  EXPECT_EQ(settleMovingTime(clock, connections, commit, [] { return 0; }), "unreachable");
}

TEST(ServerConnectionsTest, AKeptConnectionIsNotUsedPastTheServersKeepAliveTime) {
  VirtualClock clock;
  const ScopedClockOverride useClock(clock);
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  server.keepAliveSeconds = 5;
  ServerConnections connections;
  const CallSettings settings = settingsFor(server);

  EXPECT_TRUE(answered(connections, settings));
  clock.advance(std::chrono::milliseconds(3'000));
  EXPECT_TRUE(answered(connections, settings));
  EXPECT_EQ(connections.connectionsOpened(), 1);
  // Idle within a beat of the server's five seconds: a new connection.
  clock.advance(std::chrono::milliseconds(4'500));
  EXPECT_TRUE(answered(connections, settings));
  EXPECT_EQ(connections.connectionsOpened(), 2);
  EXPECT_EQ(server.connections, 2);
  EXPECT_EQ(server.requests, 3);
}

// A call whose answer is awaited by the test's loop: done once settled.
QCoro::Task<void> postCounting(ServerConnections* connections, CallSettings settings, int* answeredCalls, int* done) {
  try {
    QCoro::Task<ServerConnections::Answer> post = connections->post(settings, QStringLiteral("/v1/get"), "{}", {});
    const ServerConnections::Answer answer = co_await post;
    if (answer.status == 200) ++*answeredCalls;
  } catch (const backend::remote::ServerUnreachable&) {
  }
  ++*done;
}

TEST(ServerConnectionsTest, ManyPartsOpeningConnectionsAtOnceHandshakeAFewAtATime) {
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  server.holdHandshakes = true;
  constexpr int kParts = 12;
  std::vector<std::unique_ptr<ServerConnections>> parts;
  std::vector<QCoro::Task<void>> calls;
  int answeredCalls = 0;
  int done = 0;
  for (int i = 0; i < kParts; ++i) {
    parts.push_back(std::make_unique<ServerConnections>());
    calls.push_back(postCounting(parts.back().get(), settingsFor(server), &answeredCalls, &done));
  }
  ASSERT_TRUE(test::waitUntil([&] { return server.heldHandshakes() == ServerConnections::kHandshakesAtOnce; }));
  // The others wait for a turn rather than crowd the server's handshakes.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(server.connections, ServerConnections::kHandshakesAtOnce);
  server.startHeld();
  ASSERT_TRUE(test::waitUntil([&] { return done == kParts; }, 30'000));
  EXPECT_EQ(answeredCalls, kParts);
  EXPECT_EQ(server.connections, kParts);
}

TEST(ServerConnectionsTest, AHandshakeTheServerLetGoIsTriedAgainButARefusedCertificateIsNot) {
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  server.dropConnections = 3;
  ServerConnections connections;
  EXPECT_TRUE(answered(connections, settingsFor(server)));
  EXPECT_EQ(connections.connectionsOpened(), 4);

  // A self-signed certificate that nothing pins: the server is there, but a
  // new handshake would meet the same certificate.
  ScriptedHttpsServer stranger;
  ASSERT_TRUE(stranger.listen(QHostAddress::LocalHost));
  ServerConnections other;
  CallSettings unpinned = settingsFor(stranger);
  unpinned.pinnedCertificate = QByteArray();
  EXPECT_FALSE(answered(other, unpinned));
  EXPECT_EQ(other.connectionsOpened(), 1);
  EXPECT_EQ(stranger.requests, 0);
}

// However an answer's bytes arrive (its body with its head or after it,
// behind an interim answer, in chunks), the call gets the same body.
TEST(ServerConnectionsTest, AnAnswerIsReadWholeHoweverItsBytesArrive) {
  const QByteArray body = "{\"text\":\"" + QByteArray(3000, 'x') + "\"}";
  const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n";
  const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             QByteArray::number(1000, 16) + "\r\n" + body.left(1000) + "\r\n" +
                             QByteArray::number(body.size() - 1000, 16) + "\r\n" + body.mid(1000) + "\r\n0\r\n\r\n";
  const std::vector<std::pair<const char*, std::vector<QByteArray>>> cases{
      {"with its head", {head + body}},
      {"after its head", {head, body}},
      {"in two parts", {head + body.left(100), body.mid(100)}},
      {"behind an interim answer", {"HTTP/1.1 100 Continue\r\n\r\n", head + body}},
      {"in chunks", {chunked.left(60), chunked.mid(60)}},
  };
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  ServerConnections connections;
  for (const auto& [name, parts] : cases) {
    SCOPED_TRACE(name);
    server.answerParts = parts;
    QCoro::Task<ServerConnections::Answer> post =
        connections.post(settingsFor(server), QStringLiteral("/v1/get"), "{}", {});
    const ServerConnections::Answer answer = await(std::move(post));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, body);
  }
}

// The program asks for documents in their bytes and reads them; a server
// that answers in JSON instead (one from before) is read too, and an answer
// of either kind that cannot be read fails the call as "unavailable".
TEST(ServerConnectionsTest, DocumentReadsAreReadFromBytesOrJsonAndDamagedAnswersFailCleanly) {
  namespace wire = backend::wire;
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  backend::RemoteDocumentStore::Options o;
  o.serverUrl = server.url();
  o.pinnedCertificate = test::testCertificate().certificate.toDer();
  backend::RemoteDocumentStore store(std::move(o));
  const auto page = [&] { return await(store.collection(QStringLiteral("users")).get()); };

  QByteArray bytes;
  wire::appendDocumentsHead(bytes, 2);
  wire::appendDocumentBytes(bytes, QStringLiteral("users/u1"), true, 7, backend::store::encodeDocument({{"name", "Asha"}}));
  wire::appendDocumentBytes(bytes, QStringLiteral("users/u2"), true, 8, backend::store::encodeDocument({{"name", "Ravi"}}));
  server.answerType = wire::kDocumentsContentType;
  server.answerBody = bytes;
  backend::QuerySnapshot got = page();
  ASSERT_EQ(got.size(), 2);
  EXPECT_TRUE(server.heads.back().contains(QByteArray("\r\nAccept: ") + wire::kDocumentsContentType));
  EXPECT_EQ(got.docs[1].id, QStringLiteral("u2"));
  EXPECT_EQ(got.docs[1].revision, 8);
  EXPECT_EQ(got.docs[1].data.value(QStringLiteral("name")), Value(QStringLiteral("Ravi")));
  // One document asked, two answered: not an answer to this call.
  EXPECT_EQ(errorCodeOf([&] { await(store.doc(QStringLiteral("users/u1")).get(Source::Server)); }),
            ErrorCode::Unavailable);

  QByteArray text = "{\"docs\":[";
  backend::DocumentSnapshot asha;
  asha.path = QStringLiteral("users/u1");
  asha.exists = true;
  asha.revision = 9;
  asha.data = ValueMap{{"name", "Asha"}};
  wire::appendSnapshotJson(text, asha);
  text += "]}";
  server.answerType = "application/json";
  server.answerBody = text;
  got = page();
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got.docs[0].revision, 9);

  const std::vector<std::pair<QByteArray, QByteArray>> damaged{
      {wire::kDocumentsContentType, bytes.left(bytes.size() - 1)},
      {wire::kDocumentsContentType, "{\"docs\":[]}"},
      {"application/json", bytes},
      {"text/html", "<html></html>"},
  };
  for (const auto& [type, body] : damaged) {
    server.answerType = type;
    server.answerBody = body;
    EXPECT_EQ(errorCodeOf([&] { page(); }), ErrorCode::Unavailable) << type.constData() << " " << body.left(20).toHex().constData();
  }
  // The cache keeps what the last readable answers brought.
  EXPECT_EQ(await(store.doc(QStringLiteral("users/u2")).get(Source::Cache)).revision, 8);
}

// An answer without the member its call must carry, or with one of another
// type, is no answer: never an empty page, a count of 0 or "not committed".
TEST(ServerConnectionsTest, AnAnswerLackingWhatItsCallMustCarryIsUnavailable) {
  ScriptedHttpsServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  backend::RemoteDocumentStore::Options o;
  o.serverUrl = server.url();
  o.pinnedCertificate = test::testCertificate().certificate.toDer();
  backend::RemoteDocumentStore store(std::move(o));
  const std::function<void()> get = [&] { await(store.doc(QStringLiteral("users/u1")).get(Source::Server)); };
  const std::function<void()> getAll = [&] {
    await(store.getDocuments({QStringLiteral("users/u1"), QStringLiteral("users/u2")}, Source::Server));
  };
  const std::function<void()> query = [&] { await(store.collection(QStringLiteral("users")).get(Source::Server)); };
  const std::function<void()> count = [&] { await(store.collection(QStringLiteral("users")).count()); };
  const std::function<void()> transaction = [&] {
    await(store.runTransaction([&store](backend::Transaction& tx) -> QCoro::Task<void> {
      tx.set(store.doc(QStringLiteral("users/u1")), ValueMap{{"n", 1}});
      co_return;
    }));
  };
  QByteArray other = "{\"doc\":";
  backend::DocumentSnapshot missing;
  missing.path = QStringLiteral("users/u9");
  backend::wire::appendSnapshotJson(other, missing);
  other += '}';
  struct Case {
    const char* call;
    const std::function<void()>* run;
    QByteArray answer;
  };
  const std::vector<Case> cases{
      {"get", &get, "{}"},
      {"get", &get, "{\"doc\":[]}"},
      {"get", &get, "{\"doc\":{\"path\":\"users/u1\"}}"},
      {"get", &get, other},
      {"getAll", &getAll, "{}"},
      {"getAll", &getAll, "{\"docs\":{}}"},
      {"query", &query, "{}"},
      {"query", &query, "{\"docs\":\"none\"}"},
      {"count", &count, "{}"},
      {"count", &count, "{\"count\":3}"},
      {"count", &count, "{\"count\":\"three\"}"},
      {"transaction", &transaction, "{}"},
      {"transaction", &transaction, "{\"committed\":\"yes\"}"},
  };
  server.answerType = "application/json";
  for (const Case& c : cases) {
    server.answerBody = c.answer;
    EXPECT_EQ(errorCodeOf(*c.run), ErrorCode::Unavailable) << c.call << " " << c.answer.constData();
  }
  // What each call must carry, it reads.
  server.answerBody = "{\"count\":\"3\"}";
  EXPECT_EQ(await(store.collection(QStringLiteral("users")).count()), 3);
  server.answerBody = "{\"committed\":true}";
  transaction();
}

// ---- against the real server ---------------------------------------------------------

class CommitRepeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = dir_.path();
    o.uncheckedAdminAccess = true;
    admin_ = std::make_unique<backend::EmbeddedDocumentStore>(std::move(o));
    await(admin_->doc("users/u1").set({{"name", "Asha"}}));
  }

  std::int64_t countOf(const QString& path) {
    const backend::DocumentSnapshot s = await(admin_->doc(path).get());
    const Value* n = s.data.find(QStringLiteral("n"));
    return n ? n->toInt() : 0;
  }

  QTemporaryDir dir_;
  std::unique_ptr<backend::EmbeddedDocumentStore> admin_;
};

QJsonObject postWithKey(ServerConnections& connections, const QUrl& url, const QString& path, const QJsonObject& body,
                        const QString& token, const QByteArray& key) {
  CallSettings settings{url, test::testCertificate().certificate.toDer(), 10'000};
  settings.idempotencyKey = key;
  QCoro::Task<QJsonObject> post = backend::remote::postJson(connections, settings, path, body, token);
  return await(std::move(post));
}

TEST_F(CommitRepeatTest, ACommitSentAgainWithItsKeyIsAppliedOnceAndAnsweredAlike) {
  auto server = std::make_shared<test::InProcessServer>(dir_.path());
  const QString token = server->sessions().issue(QStringLiteral("u1"));
  ServerConnections connections;
  const backend::WriteOp bump{backend::WriteOp::Kind::Merge, QStringLiteral("users/u1/counters/c"),
                              ValueMap{{"n", backend::FieldValue::increment(1)}}};
  const QJsonObject commit{{QStringLiteral("writes"), backend::wire::encodeWrites({bump})}};

  postWithKey(connections, server->url(), QStringLiteral("/v1/commit"), commit, token, "a");
  postWithKey(connections, server->url(), QStringLiteral("/v1/commit"), commit, token, "a");
  EXPECT_EQ(countOf(QStringLiteral("users/u1/counters/c")), 1);
  postWithKey(connections, server->url(), QStringLiteral("/v1/commit"), commit, token, "b");
  EXPECT_EQ(countOf(QStringLiteral("users/u1/counters/c")), 2);
  // No key: every arrival is a commit of its own.
  postWithKey(connections, server->url(), QStringLiteral("/v1/commit"), commit, token, {});
  EXPECT_EQ(countOf(QStringLiteral("users/u1/counters/c")), 3);

  // A transaction repeated after its reads went stale would be refused now:
  // the repeat gets the first answer instead.
  const std::int64_t revision = await(admin_->doc("users/u1/counters/c").get()).revision;
  const QJsonObject transaction{
      {QStringLiteral("reads"), QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("users/u1/counters/c")},
                                                       {QStringLiteral("revision"), QString::number(revision)}}}},
      {QStringLiteral("writes"), backend::wire::encodeWrites({bump})}};
  const QJsonObject first = postWithKey(connections, server->url(), QStringLiteral("/v1/transaction"), transaction, token, "t");
  const QJsonObject again = postWithKey(connections, server->url(), QStringLiteral("/v1/transaction"), transaction, token, "t");
  EXPECT_TRUE(first.value(QStringLiteral("committed")).toBool());
  EXPECT_EQ(again, first);
  EXPECT_EQ(countOf(QStringLiteral("users/u1/counters/c")), 4);

  // Another user's key is not this one's.
  const QString other = server->sessions().issue(QStringLiteral("u2"));
  const backend::WriteOp theirs{backend::WriteOp::Kind::Merge, QStringLiteral("users/u2/counters/c"),
                                ValueMap{{"n", backend::FieldValue::increment(1)}}};
  postWithKey(connections, server->url(), QStringLiteral("/v1/commit"),
              QJsonObject{{QStringLiteral("writes"), backend::wire::encodeWrites({theirs})}}, other, "a");
  EXPECT_EQ(countOf(QStringLiteral("users/u2/counters/c")), 1);
}

// One program's round: a read, then a counted write.
QCoro::Task<void> readThenCount(backend::RemoteDocumentStore* store, int* failed, int* done) {
  try {
    QCoro::Task<backend::DocumentSnapshot> read = store->doc(QStringLiteral("users/u1")).get();
    co_await read;
    const ValueMap bump{{"n", backend::FieldValue::increment(1)}};
    QCoro::Task<void> write = store->doc(QStringLiteral("users/u1/counters/c")).set(bump, backend::SetOptions::mergeAll());
    co_await write;
  } catch (const BackendException& e) {
    ++*failed;
    ADD_FAILURE() << e.code().toStdString() << ": " << e.message().toStdString();
  }
  ++*done;
}

TEST_F(CommitRepeatTest, ProgramsBehindOneAddressPastTheIdleBoundLoseNoCall) {
  // Room for two idle connections in all: the server closes kept
  // connections all the time.
  test::InProcessServer::Settings settings;
  settings.maxIdlePerClient = 2;
  settings.maxIdle = 2;
  auto server = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  std::vector<std::unique_ptr<backend::RemoteDocumentStore>> programs;
  for (int i = 0; i < 6; ++i) {
    programs.push_back(test::InProcessServer::openStore(server));
    programs.back()->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  }
  constexpr int kRounds = 8;
  int failed = 0;
  int done = 0;
  for (int r = 0; r < kRounds; ++r) {
    std::vector<QCoro::Task<void>> running;
    for (auto& program : programs) running.push_back(readThenCount(program.get(), &failed, &done));
    for (auto& task : running) await(std::move(task));
  }
  EXPECT_EQ(done, kRounds * 6);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(countOf(QStringLiteral("users/u1/counters/c")), kRounds * 6);
}

TEST_F(CommitRepeatTest, EveryAnswerTellsHowLongTheServerKeepsTheConnection) {
  test::InProcessServer::Settings settings;
  settings.idleTimeoutMs = 30'000;
  auto server = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
  QSslSocket raw;
  raw.setPeerVerifyMode(QSslSocket::VerifyNone);
  raw.connectToHostEncrypted(QStringLiteral("127.0.0.1"), static_cast<quint16>(server->url().port()));
  ASSERT_TRUE(test::waitUntil([&] { return raw.isEncrypted(); }));
  raw.write("POST /v1/config HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}");
  QByteArray answer;
  ASSERT_TRUE(test::waitUntil([&] {
    answer += raw.readAll();
    return answer.contains("\r\n\r\n");
  }));
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200"));
  EXPECT_TRUE(answer.contains("\r\nKeep-Alive: timeout=30\r\n")) << answer.toStdString();
}

}  // namespace
}  // namespace zk::server
