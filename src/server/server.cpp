#include "server/server.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <utility>

#include "platform/async/fire_and_forget.h"
#include "platform/backend/auth/loopback_http.h"
#include "platform/backend/remote/wire_protocol.h"
#include "server/commit_replies.h"
#include "server/compact_jwt.h"
#include "server/config_api.h"
#include "server/file_api.h"
#include "server/functions_api.h"
#include "server/id_token_verifier.h"
#include "server/sign_in_times.h"
#include "server/user_stores.h"

namespace zk::server {

namespace wire = backend::wire;

namespace {
constexpr int kMaxHeadBytes = 16 * 1024;
constexpr qint64 kMaxDrainedBytes = 64 * 1024 * 1024;
const QString kRefusedSessionMessage = QStringLiteral("The session token is not valid; sign in again.");

QByteArray jsonBytes(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

bool hasBareLineFeed(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
  }
  return false;
}

// Whether a request head asks for a WebSocket.
bool asksForUpgrade(const QByteArray& head) {
  for (const QByteArray& rawLine : head.split('\n')) {
    const qsizetype colon = rawLine.indexOf(':');
    if (colon <= 0) continue;
    if (rawLine.left(colon).trimmed().toLower() == "upgrade" &&
        rawLine.mid(colon + 1).trimmed().toLower() == "websocket")
      return true;
  }
  return false;
}

// Writes an answer: its head, then its body as it is (a page's answer is
// about 100 KB; put behind the head in one buffer it would be copied once
// more). keepAliveSeconds: how long the connection then waits for the next
// request (told to the client, so that it does not send one on a connection
// about to close); negative when the connection closes after this answer.
void writeHttpResponse(QIODevice* socket, const ApiReply& reply, qint64 keepAliveSeconds) {
  const bool close = keepAliveSeconds < 0;
  const bool raw = !reply.raw.contentType.isEmpty();
  const QByteArray body = raw ? reply.raw.bytes : !reply.json.isEmpty() ? reply.json : jsonBytes(reply.body);
  const QByteArray type = raw ? reply.raw.contentType + "\r\nX-Content-Type-Options: nosniff" : "application/json";
  QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + http::Response::reasonPhrase(reply.status) +
                    "\r\nContent-Type: " + type + "\r\nCache-Control: no-store\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n";
  if (close) {
    head += "Connection: close\r\n";
  } else {
    head += "Keep-Alive: timeout=" + QByteArray::number(keepAliveSeconds) + "\r\n";
  }
  head += "\r\n";
  socket->write(head);
  socket->write(body);
}

// The token of an "Authorization: Bearer" header; empty when there is none.
QString bearerToken(const QByteArray& header) {
  if (!header.startsWith("Bearer ")) return {};
  return QString::fromLatin1(header.mid(7).trimmed());
}

// Connections that cost the server without doing anything for anyone: those
// still in the TLS handshake and those waiting for their next request. Each
// kind is bounded in total and per client address. While the server is under
// its total, a client may hold more than its share, since many programs
// behind one address (a router, a proxy) is no attack, and closing their kept
// connections would only make each of them connect and shake hands again for
// its next call. Once the total is reached, a newcomer pushes out the oldest
// of its kind of the client past its share (its own client first, then the
// busiest), so a client holding many silent sockets only ever loses its own
// and a newcomer is always heard. Handshakes also end by themselves (the
// handshake timeout), idle connections by the idle timeout.
class ConnectionGate {
 public:
  enum class Kind { Handshaking, Idle };
  struct Limits {
    int perClient = 0;
    int total = 0;
  };

  ConnectionGate(Limits handshakes, Limits idle) : handshakes_(handshakes), idle_(idle) {}

  void enter(Kind kind, QTcpSocket* socket) {
    leave(socket);
    const QHostAddress peer = socket->peerAddress();
    entries_.push_back(Entry{QPointer<QTcpSocket>(socket), kind, peer});
    const Limits limits = kind == Kind::Handshaking ? handshakes_ : idle_;
    if (count(kind, nullptr) <= limits.total) return;
    // The newcomer's own client first, then whichever holds the most.
    const QHostAddress hog = count(kind, &peer) > limits.perClient ? peer : busiestClient(kind);
    if (count(kind, &hog) > limits.perClient) {
      evictOldest(kind, &hog);
      return;
    }
    evictOldest(kind, nullptr);
  }

  void leave(QTcpSocket* socket) {
    entries_.remove_if([socket](const Entry& e) { return e.socket.isNull() || e.socket == socket; });
  }

 private:
  struct Entry {
    QPointer<QTcpSocket> socket;
    Kind kind;
    QHostAddress peer;
  };

  bool matches(const Entry& e, Kind kind, const QHostAddress* peer) const {
    return !e.socket.isNull() && e.kind == kind && (!peer || e.peer == *peer);
  }

  int count(Kind kind, const QHostAddress* peer) const {
    int n = 0;
    for (const Entry& e : entries_) n += matches(e, kind, peer) ? 1 : 0;
    return n;
  }

  QHostAddress busiestClient(Kind kind) const {
    QHash<QHostAddress, int> held;
    QHostAddress busiest;
    int most = 0;
    for (const Entry& e : entries_) {
      if (!matches(e, kind, nullptr)) continue;
      const int n = ++held[e.peer];
      if (n > most) {
        most = n;
        busiest = e.peer;
      }
    }
    return busiest;
  }

  void evictOldest(Kind kind, const QHostAddress* peer) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!matches(*it, kind, peer)) continue;
      QPointer<QTcpSocket> socket = it->socket;
      entries_.erase(it);
      socket->abort();
      return;
    }
  }

  Limits handshakes_;
  Limits idle_;
  std::list<Entry> entries_;  // oldest first
};

// Accepts every connection at once and starts its TLS handshake itself, so
// nothing ever waits in the listener's queue of pending connections (a full
// queue would stop it accepting for good).
class TlsListener : public QTcpServer {
 public:
  std::function<void(qintptr)> onIncoming;

 protected:
  void incomingConnection(qintptr descriptor) override { onIncoming(descriptor); }
};

class ListenSession;

}  // namespace

struct Server::Impl {
  Server* owner = nullptr;
  Options options;
  // Before the listener: its connections leave the gate as they go.
  std::unique_ptr<ConnectionGate> gate;
  QSslConfiguration tls;
  TlsListener tcp;
  QWebSocketServer sockets{QStringLiteral("zorvikavro-server"), QWebSocketServer::NonSecureMode};
  std::unique_ptr<UserStores> stores;
  std::unique_ptr<FileApi> files;
  std::unique_ptr<SignInTimes> signIns;
  CommitReplies commitReplies;
  // Every WebSocket's listeners, whose sessions are checked again now and
  // then (and at once after a sign-out here): a listener outlives no session.
  std::vector<QPointer<ListenSession>> listenSessions;
  QTimer listenerChecks;
  void recheckListeners();

  static bool isServiceCall(const QString& path) {
    return FileApi::handles(path) || isFunctionCall(path) || isConfigCall(path);
  }

  QCoro::Task<ApiReply> answerService(ServiceRequest request) {
    if (isFunctionCall(request.path)) return answerFunctionCall(std::move(request), options.functions);
    if (isConfigCall(request.path)) return answerConfigCall(options.dataFolder);
    return files->answer(std::move(request));
  }

  // The uid a token acts for, or nullopt for a token that does not verify,
  // whose device was signed out, or that a sign-out of the user's other
  // devices ended. No token at all is the signed-out user.
  QCoro::Task<std::optional<QString>> authorize(QString token) {
    if (token.isEmpty()) co_return QString();
    if (!options.sessions) co_return std::nullopt;
    const std::optional<SessionTokens::Session> session = options.sessions->verifySession(token);
    if (!session) co_return std::nullopt;
    QCoro::Task<SignOut> lastOf = lastSignOut(session->uid);
    const SignOut last = co_await lastOf;
    if (last.ends(*session)) co_return std::nullopt;
    QCoro::Task<bool> check = deviceSignedOut(session->uid, session->deviceSession);
    const bool signedOut = co_await check;
    if (signedOut) co_return std::nullopt;
    co_return session->uid;
  }

  // The user's last sign-out of their other devices ("Logout other devices",
  // "Logout all devices"). It ends every session issued before it but the
  // kept device's, also one never tied to a device record, and an ID token
  // issued before it buys a new session for the kept device alone, which
  // proves itself with a token of its own session. Kept among the server's
  // own documents, which no user may read or write, so every server process
  // over them ends the sessions it ended within deviceSessionCheckMs, and
  // sells no new one against it at once; in memory without them.
  struct SignOut {
    qint64 beforeMs = 0;  // milliseconds since the epoch; 0: never
    // The caller's device session, and the lineage of its session: the
    // lineage is what is kept, since anyone who could read the user's
    // documents knows the device session's id. A record written before
    // sessions carried a lineage keeps the device session instead.
    QString keptDevice;
    QString keptLineage;
    bool keeps(const SessionTokens::Session& session) const {
      if (!keptLineage.isEmpty()) return session.lineage == keptLineage;
      return !keptDevice.isEmpty() && session.deviceSession == keptDevice;
    }
    bool ends(const SessionTokens::Session& session) const { return predates(session.issuedAtMs) && !keeps(session); }
    bool predates(qint64 ms) const { return ms < beforeMs; }
  };
  static QString signOutPath(const QString& uid) { return QStringLiteral("zk_sign_outs/") + uid; }

  std::shared_ptr<backend::DocumentStore> serverStore() {
    if (!deviceSessionStore && options.deviceSessions) deviceSessionStore = options.deviceSessions();
    return deviceSessionStore;
  }

  // fresh: read the record even when one read lately is at hand. A new
  // session lasts for hours and nothing ends it once it is issued after
  // the sign-out, so its sale may not trust a record another server
  // process may have replaced since; sign-ins are rare enough to afford it.
  QCoro::Task<SignOut> lastSignOut(QString uid, bool fresh = false) {
    const qint64 now = sinceStart.elapsed();
    const auto cached = signOutChecks.constFind(uid);
    const bool stored = static_cast<bool>(options.deviceSessions);
    if (cached != signOutChecks.cend() &&
        (!stored || (!fresh && now - cached->checkedAt < options.deviceSessionCheckMs)))
      co_return cached->signOut;
    if (!stored) co_return SignOut{};
    const std::shared_ptr<backend::DocumentStore> store = serverStore();
    const backend::DocumentReference record = store->doc(signOutPath(uid));
    QCoro::Task<backend::DocumentSnapshot> read = record.get();
    const backend::DocumentSnapshot snapshot = co_await read;
    SignOut last;
    // A record from before the milliseconds were kept counts from the start
    // of its second.
    const Value& beforeMs = snapshot.data.value(QStringLiteral("beforeMs"));
    last.beforeMs = beforeMs.isInt() ? beforeMs.toInt() : snapshot.data.value(QStringLiteral("before")).toInt(0) * 1000;
    last.keptDevice = snapshot.data.value(QStringLiteral("keptDevice")).toString();
    last.keptLineage = snapshot.data.value(QStringLiteral("keptLineage")).toString();
    if (signOutChecks.size() >= kMaxDeviceChecks) signOutChecks.clear();
    signOutChecks.insert(uid, SignOutCheck{last, now});
    co_return last;
  }

  // The caller's user signs out everywhere else: every session issued until
  // now ends but those of the device session the caller's is tied to.
  QCoro::Task<ApiReply> endOtherSessions(QString token) {
    const std::optional<SessionTokens::Session> session = options.sessions->verifySession(token);
    if (!session || session->uid.isEmpty()) co_return refusedSession();
    SignOut last;
    last.beforeMs = options.sessions->nowMs();
    last.keptDevice = session->deviceSession;
    last.keptLineage = session->lineage;
    // "before" in whole seconds as well, for server processes that read
    // only that one.
    const qint64 beforeSeconds = last.beforeMs / 1000;
    if (const std::shared_ptr<backend::DocumentStore> store = serverStore()) {
      const backend::DocumentReference record = store->doc(signOutPath(session->uid));
      QCoro::Task<void> written = record.set(ValueMap{{QStringLiteral("before"), Value(beforeSeconds)},
                                                      {QStringLiteral("beforeMs"), Value(last.beforeMs)},
                                                      {QStringLiteral("keptDevice"), Value(last.keptDevice)},
                                                      {QStringLiteral("keptLineage"), Value(last.keptLineage)}});
      co_await written;
    }
    signOutChecks.insert(session->uid, SignOutCheck{last, sinceStart.elapsed()});
    recheckListeners();
    co_return ApiReply{200, QJsonObject{{QStringLiteral("signedOutBefore"), beforeSeconds}}};
  }

  // Whether the program marked this device session signed out (another
  // device's "Logout other devices", a sign-in that replaced it). A record
  // not written yet is not signed out: the program writes it with this very
  // session just after signing in.
  QCoro::Task<bool> deviceSignedOut(QString uid, QString deviceSession) {
    if (deviceSession.isEmpty() || !options.deviceSessions) co_return false;
    const QString path = QStringLiteral("users/%1/sessions/%2").arg(uid, deviceSession);
    const qint64 now = sinceStart.elapsed();
    const auto cached = deviceChecks.constFind(path);
    if (cached != deviceChecks.cend() && now - cached->checkedAt < options.deviceSessionCheckMs)
      co_return cached->signedOut;
    const std::shared_ptr<backend::DocumentStore> store = serverStore();
    const backend::DocumentReference record = store->doc(path);
    QCoro::Task<backend::DocumentSnapshot> read = record.get();
    const backend::DocumentSnapshot snapshot = co_await read;
    const Value* active = snapshot.data.find(QStringLiteral("isActive"));
    const bool signedOut = snapshot.exists && active && active->isBool() && !active->toBool();
    if (deviceChecks.size() >= kMaxDeviceChecks) deviceChecks.clear();
    deviceChecks.insert(path, DeviceCheck{signedOut, now});
    co_return signedOut;
  }

  static ApiReply refusedSession() { return ApiReply::error(QStringLiteral("unauthenticated"), kRefusedSessionMessage); }

  std::shared_ptr<backend::DocumentStore> storeFor(const QString& uid) { return stores->storeFor(uid); }

  // A new connection: TLS first, bounded in time and by the gate; once
  // encrypted it serves HTTP (defined below).
  void startHandshake(qintptr descriptor);

  // One call after its head was read: the session, then the answer.
  QCoro::Task<ApiReply> answerCall(http::Request request) {
    const QString path = QString::fromUtf8(request.path);
    const QString token = bearerToken(request.header("authorization"));
    try {
      if (path == QLatin1String("/v1/session")) {
        QCoro::Task<ApiReply> opened = openSession(request.body);
        co_return co_await opened;
      }
      QCoro::Task<std::optional<QString>> authorized = authorize(token);
      const std::optional<QString> uid = co_await authorized;
      if (!uid) co_return refusedSession();
      if (path == QLatin1String("/v1/session/device")) co_return bindDeviceSession(token, request.body);
      if (path == QLatin1String("/v1/session/end-others")) {
        QCoro::Task<ApiReply> ended = endOtherSessions(token);
        co_return co_await ended;
      }
      std::shared_ptr<backend::DocumentStore> store = storeFor(*uid);
      if (isServiceCall(path)) {
        ServiceRequest call{path, request.query, request.body, *uid, std::move(store)};
        QCoro::Task<ApiReply> answer = answerService(std::move(call));
        co_return co_await answer;
      }
      const QString commitKey = QString::fromLatin1(request.header("idempotency-key"));
      if (!commitKey.isEmpty() && isCommitCall(path)) {
        // How long ago the program first sent it (its own clock), in seconds.
        constexpr qint64 kMaxAgeSeconds = 100LL * 365 * 24 * 60 * 60;
        const qint64 ageSeconds = request.header("idempotency-age").toLongLong();
        CommitReplies::Call call{*uid, commitKey, std::clamp<qint64>(ageSeconds, 0, kMaxAgeSeconds) * 1000, path, request.body,
                                 std::move(store)};
        QCoro::Task<ApiReply> answer = commitReplies.answerOnce(std::move(call));
        co_return co_await answer;
      }
      const bool documentBytes = request.header("accept").contains(wire::kDocumentsContentType);
      QCoro::Task<ApiReply> answer = answerDocumentCall(path, request.body, std::move(store), documentBytes);
      co_return co_await answer;
    } catch (const BackendException& e) {
      co_return ApiReply::error(e.code(), e.message());
    }
  }

  static bool isCommitCall(const QString& path) {
    return path == QLatin1String("/v1/commit") || path == QLatin1String("/v1/transaction");
  }

  // A session for an ID token. A renewal also names the device session it
  // is tied to and brings a token of the session it renews ("renewsSession",
  // also one that has expired), which carries that session's lineage on.
  QCoro::Task<ApiReply> openSession(QByteArray body) {
    const QJsonObject request = wire::parseObject(body);
    const QString idToken = wire::requireString(request, "idToken");
    const QString deviceSession = request.value(QStringLiteral("deviceSession")).toString();
    const QString renewed = request.value(QStringLiteral("renewsSession")).toString();
    if (!options.idTokens || !options.sessions) {
      co_return ApiReply::error(QStringLiteral("failed-precondition"),
                                QStringLiteral("This server has no identity provider configured."));
    }
    const auto uid = options.idTokens->verify(idToken);
    if (!uid) co_return ApiReply::error(QStringLiteral("unauthenticated"), QStringLiteral("The ID token was refused."));
    // The session renewed, when it is this user's and tied to the same
    // device session; anything else is a new sign-in of its own.
    std::optional<SessionTokens::Session> previous;
    if (!renewed.isEmpty()) previous = options.sessions->verifySignature(renewed);
    if (previous && (previous->uid != *uid || previous->deviceSession != deviceSession)) previous.reset();
    // An ID token from before the user signed out their other devices buys
    // nothing but for the device that stayed signed in, which only that
    // device can show: its own session's token. Naming its device session
    // is not enough, since the ID token's holder could read that id. The ID
    // token's "iat" is whole seconds: one from the sign-out's own second
    // counts as before it.
    QCoro::Task<SignOut> lastOf = lastSignOut(*uid, true);
    const SignOut last = co_await lastOf;
    if (last.predates(issuedAtOf(idToken) * 1000) && !(previous && last.keeps(*previous))) {
      co_return ApiReply::error(QStringLiteral("unauthenticated"), QStringLiteral("The ID token was refused."));
    }
    if (!deviceSession.isEmpty()) {
      checkDeviceSessionId(*uid, deviceSession);
      // A renewal for a device that was signed out buys nothing.
      QCoro::Task<bool> check = deviceSignedOut(*uid, deviceSession);
      const bool signedOut = co_await check;
      if (signedOut) co_return refusedSession();
    }
    const qint64 lifetime = options.sessionLifetimeSeconds;
    const QString lineage = previous ? previous->lineage : QString();
    QJsonObject answer{{QStringLiteral("sessionToken"), options.sessions->renew(*uid, lifetime, deviceSession, lineage)},
                       {QStringLiteral("uid"), *uid},
                       {QStringLiteral("expiresIn"), lifetime}};
    const QDateTime signedInAt = signInTimeOf(idToken);
    if (signedInAt.isValid()) {
      answer.insert(QStringLiteral("lastSignInAt"), signIns->record(*uid, signedInAt).toString(Qt::ISODateWithMs));
    }
    co_return ApiReply{200, answer};
  }

  // The caller's session, from now on naming the device session the program
  // keeps for this sign-in, so that marking that one signed out ends it here.
  ApiReply bindDeviceSession(const QString& token, const QByteArray& body) const {
    const QJsonObject request = wire::parseObject(body);
    const QString deviceSession = wire::requireString(request, "deviceSession");
    const std::optional<SessionTokens::Session> session = options.sessions->verifySession(token);
    if (!session || session->uid.isEmpty()) return refusedSession();
    checkDeviceSessionId(session->uid, deviceSession);
    const qint64 left = session->expiresAt - options.sessions->nowSeconds();
    return ApiReply{200, QJsonObject{{QStringLiteral("sessionToken"), options.sessions->bind(*session, deviceSession)},
                                     {QStringLiteral("uid"), session->uid},
                                     {QStringLiteral("expiresIn"), std::max<qint64>(left, 1)}}};
  }

  static void checkDeviceSessionId(const QString& uid, const QString& deviceSession) {
    if (deviceSession.contains(QLatin1Char('/')))
      backend::throwStoreError(backend::ErrorCode::InvalidArgument, QStringLiteral("A device session is one id."));
    backend::validateDocumentPath(QStringLiteral("users/%1/sessions/%2").arg(uid, deviceSession));
  }

  // A verified ID token's "iat" (0 without one).
  static qint64 issuedAtOf(const QString& idToken) {
    const auto jwt = parseCompactJwt(idToken);
    return jwt ? static_cast<qint64>(jwt->claims.value(QStringLiteral("iat")).toDouble(0)) : 0;
  }

  struct DeviceCheck {
    bool signedOut = false;
    qint64 checkedAt = 0;  // on sinceStart
  };
  struct SignOutCheck {
    SignOut signOut;
    qint64 checkedAt = 0;  // on sinceStart
  };
  QHash<QString, SignOutCheck> signOutChecks;
  static constexpr qsizetype kMaxDeviceChecks = 16 * 1024;
  QHash<QString, DeviceCheck> deviceChecks;
  std::shared_ptr<backend::DocumentStore> deviceSessionStore;
  QElapsedTimer sinceStart;
};

namespace {

// One HTTP connection: requests one after another (keep-alive), each answered
// before the next is read. A WebSocket request hands the socket on.
class HttpConnection : public QObject {
 public:
  HttpConnection(QTcpSocket* socket, Server::Impl* server)
      : QObject(socket), socket_(socket), server_(server), parser_(limits()) {
    idle_.setSingleShot(true);
    idle_.setInterval(server->options.idleTimeoutMs);
    connect(&idle_, &QTimer::timeout, socket_, [this] { socket_->disconnectFromHost(); });
    connect(socket_, &QIODevice::readyRead, this, [this] { readSome(); });
    connect(socket_, &QAbstractSocket::disconnected, socket_, &QObject::deleteLater);
    idle_.start();
    server_->gate->enter(ConnectionGate::Kind::Idle, socket_);
    if (socket_->bytesAvailable() > 0) readSome();
  }

  ~HttpConnection() override { server_->gate->leave(socket_); }

  void finish(const ApiReply& reply) {
    writeHttpResponse(socket_, reply, server_->options.idleTimeoutMs / 1000);
    busy_ = false;
    parser_ = http::RequestParser(limits());
    idle_.start();
    server_->gate->enter(ConnectionGate::Kind::Idle, socket_);
    if (socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, [this] { readSome(); });
    // Sent now rather than on the event loop's next turn; last, so that
    // anything the flush reads finds the connection ready for it.
    if (auto* tls = qobject_cast<QSslSocket*>(socket_)) {
      tls->flush();
    } else {
      socket_->flush();
    }
  }

 private:
  http::Limits limits() const {
    http::Limits l;
    l.maxHeaderBytes = kMaxHeadBytes;
    l.maxBodyBytes = static_cast<int>(std::min<qint64>(server_->options.maxBodyBytes, 1 << 30));
    return l;
  }

  void readSome() {
    if (draining_) {
      drained_ += socket_->readAll().size();
      if (drained_ > kMaxDrainedBytes) socket_->abort();
      return;
    }
    if (busy_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    if (!started_) {
      const QByteArray head = socket_->peek(kMaxHeadBytes);
      const qsizetype end = head.indexOf("\r\n\r\n");
      // A bare line feed is never HTTP: the parser refuses it at once.
      const bool bareLineFeed = hasBareLineFeed(head);
      if (end < 0 && head.size() < kMaxHeadBytes && !bareLineFeed) return;
      if (end >= 0 && asksForUpgrade(head.left(end))) {
        disconnect(socket_, nullptr, this, nullptr);
        idle_.stop();
        server_->gate->leave(socket_);
        setParent(nullptr);
        deleteLater();
        server_->sockets.handleConnection(socket_);
        return;
      }
      started_ = true;
    }
    const http::RequestParser::State state = parser_.feed(socket_->readAll());
    if (state == http::RequestParser::State::NeedMore) return;
    started_ = false;
    if (state == http::RequestParser::State::Failed) {
      const int status = parser_.errorStatus();
      const QString code = QStringLiteral("invalid-argument");
      const QString message = status == 413 ? QStringLiteral("The request is too large.")
                                            : QStringLiteral("The request is not well-formed HTTP.");
      writeHttpResponse(socket_, ApiReply{status, wire::encodeError(code, message)}, -1);
      // The client may still be sending the rest: what comes is read and
      // dropped for a moment, so that it sees the answer instead of a reset.
      draining_ = true;
      QTimer::singleShot(1000, socket_, [socket = socket_] { socket->disconnectFromHost(); });
      return;
    }
    busy_ = true;
    idle_.stop();
    server_->gate->leave(socket_);
    dispatch(parser_.request());
  }

  void dispatch(const http::Request& request) {
    const QString path = QString::fromUtf8(request.path);
    const bool download = request.method == "GET" && FileApi::isDownload(path) && server_->files;
    if (request.method != "POST" && !download) {
      finish(ApiReply::error(QStringLiteral("invalid-argument"), QStringLiteral("Calls are POST requests.")));
      return;
    }
    const bool session = path == QLatin1String("/v1/session") || path == QLatin1String("/v1/session/device") ||
                         path == QLatin1String("/v1/session/end-others");
    const bool service = Server::Impl::isServiceCall(path) && (server_->files || !FileApi::handles(path));
    if (!session && !isDocumentCall(path) && !service) {
      finish(ApiReply::error(QStringLiteral("unimplemented"), QStringLiteral("No such call: %1").arg(path)));
      return;
    }
    fireAndForget(deliver(QPointer<HttpConnection>(this), server_->answerCall(request)), QStringLiteral("Server call"));
  }

  static QCoro::Task<void> deliver(QPointer<HttpConnection> self, QCoro::Task<ApiReply> call) {
    const ApiReply reply = co_await call;
    if (self) self->finish(reply);
  }

  QTcpSocket* socket_;
  Server::Impl* server_;
  http::RequestParser parser_;
  QTimer idle_;
  bool started_ = false;
  bool busy_ = false;
  bool draining_ = false;
  qint64 drained_ = 0;
};

// The listeners of one WebSocket. Each has the id the program gave it; a
// listener that reports an error is finished and forgotten.
class ListenSession : public QObject {
 public:
  ListenSession(QWebSocket* socket, Server::Impl* server) : QObject(socket), socket_(socket), server_(server) {
    server_->listenSessions.emplace_back(this);
    socket_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(server->options.maxBodyBytes));
    socket_->setMaxAllowedIncomingFrameSize(static_cast<quint64>(server->options.maxBodyBytes));
    connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& m) { received(m); });
    connect(socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray&) {
      socket_->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
    });
    connect(socket_, &QWebSocket::disconnected, this, [this] {
      listeners_.clear();
      socket_->deleteLater();
    });
  }

  // Each listener's session again: those whose session no longer holds (a
  // sign-out elsewhere, its end) are refused, as a new listen would be; the
  // program renews its session and listens again, or signs out.
  void recheck() {
    QSet<QString> tokens;
    for (const auto& [id, listener] : listeners_) tokens.insert(listener.token);
    for (const QString& token : tokens) {
      fireAndForget(recheckToken(QPointer<ListenSession>(this), server_, token), QStringLiteral("Listener session check"));
    }
  }

 private:
  struct Listener {
    std::shared_ptr<backend::DocumentStore> store;
    backend::ListenerRegistration registration;
    QString token;  // the session it was opened with
  };

  static QCoro::Task<void> recheckToken(QPointer<ListenSession> self, Server::Impl* server, QString token) {
    std::optional<QString> uid;
    try {
      QCoro::Task<std::optional<QString>> authorized = server->authorize(token);
      uid = co_await authorized;
    } catch (const BackendException&) {
      co_return;  // not known just now: the next check tells
    }
    if (!self || uid) co_return;
    std::vector<qint64> ended;
    for (const auto& [id, listener] : self->listeners_) {
      if (listener.token == token) ended.push_back(id);
    }
    for (const qint64 id : ended) {
      self->listeners_.erase(id);
      self->sendError(id, QStringLiteral("unauthenticated"), kRefusedSessionMessage);
    }
  }

  void send(const QJsonObject& message) { sendText(jsonBytes(message)); }
  // A message already written as JSON text (UTF-8).
  void sendText(const QByteArray& text) { socket_->sendTextMessage(QString::fromUtf8(text)); }

  void sendError(qint64 id, const QString& code, const QString& message) {
    QJsonObject out = wire::encodeError(code, messageForCaller(code, message));
    out.insert(QStringLiteral("id"), id);
    send(out);
  }

  void received(const QString& text) {
    qint64 id = -1;
    try {
      const QJsonObject message = wire::parseObject(text.toUtf8());
      id = message.value(QStringLiteral("id")).toInteger(-1);
      if (id < 0) backend::throwStoreError(backend::ErrorCode::InvalidArgument, QStringLiteral("Listener id missing."));
      const QString op = message.value(QStringLiteral("op")).toString();
      if (op == QLatin1String("unlisten")) {
        pending_.erase(id);
        listeners_.erase(id);
        return;
      }
      if (op != QLatin1String("listen")) {
        backend::throwStoreError(backend::ErrorCode::InvalidArgument, QStringLiteral("Unknown message."));
      }
      listeners_.erase(id);
      const int ticket = ++tickets_;
      pending_[id] = ticket;
      fireAndForget(authorizeThenListen(QPointer<ListenSession>(this), server_, id, ticket, message),
                    QStringLiteral("Server listener"));
    } catch (const BackendException& e) {
      sendError(id, e.code(), e.message());
    }
  }

  // The session is checked before the listener starts; an unlisten (or a
  // new listen for the same id) that came meanwhile wins.
  static QCoro::Task<void> authorizeThenListen(QPointer<ListenSession> self, Server::Impl* server, qint64 id,
                                               int ticket, QJsonObject message) {
    std::optional<QString> uid;
    std::optional<BackendException> failure;
    try {
      QCoro::Task<std::optional<QString>> authorized = server->authorize(message.value(QStringLiteral("token")).toString());
      uid = co_await authorized;
    } catch (const BackendException& e) {
      failure = e;
    }
    if (!self) co_return;
    const auto waiting = self->pending_.find(id);
    if (waiting == self->pending_.end() || waiting->second != ticket) co_return;
    self->pending_.erase(waiting);
    try {
      if (failure) throw *failure;
      if (!uid) {
        self->sendError(id, QStringLiteral("unauthenticated"), kRefusedSessionMessage);
        co_return;
      }
      self->listen(id, *uid, message);
    } catch (const BackendException& e) {
      self->sendError(id, e.code(), e.message());
    }
  }

  void listen(qint64 id, const QString& uid, const QJsonObject& message) {
    if (static_cast<int>(listeners_.size()) >= server_->options.maxListenersPerConnection) {
      sendError(id, QStringLiteral("resource-exhausted"), QStringLiteral("Too many listeners on one connection."));
      return;
    }
    Listener listener{server_->storeFor(uid), {}, message.value(QStringLiteral("token")).toString()};
    QPointer<ListenSession> self(this);
    auto onError = [self, id](const BackendException& e) {
      if (!self) return;
      self->sendError(id, e.code(), e.message());
      // Forgotten after the store's callback has returned.
      QTimer::singleShot(0, self, [self, id] {
        if (self) self->listeners_.erase(id);
      });
    };
    if (message.contains(QStringLiteral("path"))) {
      const QString path = wire::requireString(message, "path");
      backend::validateDocumentPath(path);
      listener.registration = listener.store->listenDocument(
          path,
          [self, id](const backend::DocumentSnapshot& s) {
            if (!self) return;
            QByteArray text = "{\"id\":" + QByteArray::number(id) + ",\"doc\":";
            wire::appendSnapshotJson(text, s);
            text += '}';
            self->sendText(text);
          },
          onError);
    } else {
      const backend::QueryPlan plan = wire::decodeQuery(message.value(QStringLiteral("query")));
      // Each document's text in the last snapshot sent, by path with its
      // revision: a change rewrites one or two documents of a page, and the
      // others, unchanged since (the same revision is the same stored
      // document), are not encoded again.
      auto sent = std::make_shared<QHash<QString, std::pair<std::int64_t, QByteArray>>>();
      listener.registration = listener.store->listenQuery(
          plan,
          [self, id, sent](const backend::QuerySnapshot& s) {
            if (!self) return;
            QByteArray text = "{\"id\":" + QByteArray::number(id) + ",\"docs\":[";
            QHash<QString, std::pair<std::int64_t, QByteArray>> now;
            now.reserve(static_cast<qsizetype>(s.docs.size()));
            for (size_t i = 0; i < s.docs.size(); ++i) {
              if (i > 0) text += ',';
              const backend::DocumentSnapshot& d = s.docs[i];
              const auto known = sent->constFind(d.path);
              if (d.exists && d.revision > 0 && known != sent->constEnd() && known->first == d.revision) {
                text += known->second;
                now.insert(d.path, *known);
                continue;
              }
              QByteArray one;
              wire::appendSnapshotJson(one, d);
              text += one;
              if (d.exists && d.revision > 0) now.insert(d.path, {d.revision, std::move(one)});
            }
            text += "]}";
            *sent = std::move(now);
            self->sendText(text);
          },
          onError);
    }
    listeners_.emplace(id, std::move(listener));
  }

  QWebSocket* socket_;
  Server::Impl* server_;
  std::map<qint64, Listener> listeners_;
  // Listens whose session is being checked, each with its ticket.
  std::map<qint64, int> pending_;
  int tickets_ = 0;
};

}  // namespace

void Server::Impl::recheckListeners() {
  std::erase_if(listenSessions, [](const QPointer<ListenSession>& s) { return s.isNull(); });
  const std::vector<QPointer<ListenSession>> now = listenSessions;
  for (const QPointer<ListenSession>& s : now) {
    if (s) s->recheck();
  }
}

void Server::Impl::startHandshake(qintptr descriptor) {
  auto* socket = new QSslSocket(&tcp);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  socket->setSslConfiguration(tls);
  // An answer goes out whole as soon as it is written: without this its last
  // short segment can wait for the client's delayed acknowledgement.
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  auto* deadline = new QTimer(socket);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, socket, &QAbstractSocket::abort);
  connect(socket, &QAbstractSocket::errorOccurred, socket, [socket] {
    if (!socket->isEncrypted()) socket->abort();
  });
  connect(socket, &QSslSocket::encrypted, socket, [this, socket, deadline] {
    deadline->deleteLater();
    gate->leave(socket);
    new HttpConnection(socket, this);
  });
  deadline->start(options.handshakeTimeoutMs);
  gate->enter(ConnectionGate::Kind::Handshaking, socket);
  if (socket->state() == QAbstractSocket::ConnectedState) socket->startServerEncryption();
}

Server::Server(Options options, QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
  d->owner = this;
  d->options = std::move(options);
  d->sinceStart.start();
  d->stores = std::make_unique<UserStores>(d->options.storeForUser, d->options.keptStores);
  if (!d->options.dataFolder.isEmpty()) d->files = std::make_unique<FileApi>(d->options.dataFolder, d->options.maxFileBytes);
  d->signIns = std::make_unique<SignInTimes>(d->options.dataFolder);
  d->gate = std::make_unique<ConnectionGate>(
      ConnectionGate::Limits{d->options.maxHandshakesPerClient, d->options.maxHandshakes},
      ConnectionGate::Limits{d->options.maxIdlePerClient, d->options.maxIdle});
  d->tls = QSslConfiguration::defaultConfiguration();
  d->tls.setLocalCertificate(d->options.certificate);
  d->tls.setPrivateKey(d->options.privateKey);
  d->tls.setProtocol(QSsl::TlsV1_2OrLater);
  d->tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  d->tcp.onIncoming = [impl = d.get()](qintptr descriptor) { impl->startHandshake(descriptor); };
  connect(&d->listenerChecks, &QTimer::timeout, this, [impl = d.get()] { impl->recheckListeners(); });
  if (d->options.listenerCheckMs > 0) d->listenerChecks.start(d->options.listenerCheckMs);
  connect(&d->sockets, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* socket = d->sockets.nextPendingConnection()) {
      if (socket->requestUrl().path() != QLatin1String("/v1/listen")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("No such path."));
        socket->deleteLater();
        continue;
      }
      new ListenSession(socket, d.get());
    }
  });
}

Server::~Server() {
  // Listeners and connections go before the stores they use.
  d->tcp.close();
  d->sockets.close();
}

bool Server::listen(QString* error) {
  if (d->options.certificate.isNull() || d->options.privateKey.isNull()) {
    if (error) *error = QStringLiteral("A certificate and its private key are needed.");
    return false;
  }
  if (!d->tcp.listen(d->options.address, d->options.port)) {
    if (error) *error = d->tcp.errorString();
    return false;
  }
  return true;
}

quint16 Server::port() const { return d->tcp.serverPort(); }

std::shared_ptr<backend::DocumentStore> Server::storeFor(const QString& uid) { return d->storeFor(uid); }

}  // namespace zk::server
