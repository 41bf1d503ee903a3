#include "server/server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <map>

#include "platform/async/fire_and_forget.h"
#include "platform/backend/auth/loopback_http.h"
#include "platform/backend/remote/wire_protocol.h"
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

QByteArray httpResponse(const ApiReply& reply, bool close) {
  const bool raw = !reply.raw.contentType.isEmpty();
  const QByteArray body = raw ? reply.raw.bytes : jsonBytes(reply.body);
  const QByteArray type = raw ? reply.raw.contentType + "\r\nX-Content-Type-Options: nosniff" : "application/json";
  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + http::Response::reasonPhrase(reply.status) +
                   "\r\nContent-Type: " + type + "\r\nCache-Control: no-store\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
  if (close) out += "Connection: close\r\n";
  out += "\r\n";
  out += body;
  return out;
}

// The token of an "Authorization: Bearer" header; empty when there is none.
QString bearerToken(const QByteArray& header) {
  if (!header.startsWith("Bearer ")) return {};
  return QString::fromLatin1(header.mid(7).trimmed());
}

}  // namespace

struct Server::Impl {
  Server* owner = nullptr;
  Options options;
  QSslServer tcp;
  QWebSocketServer sockets{QStringLiteral("zorvikavro-server"), QWebSocketServer::NonSecureMode};
  std::unique_ptr<UserStores> stores;
  std::unique_ptr<FileApi> files;
  std::unique_ptr<SignInTimes> signIns;

  static bool isServiceCall(const QString& path) {
    return FileApi::handles(path) || isFunctionCall(path) || isConfigCall(path);
  }

  QCoro::Task<ApiReply> answerService(ServiceRequest request) {
    if (isFunctionCall(request.path)) return answerFunctionCall(std::move(request), options.functions);
    if (isConfigCall(request.path)) return answerConfigCall(options.dataFolder);
    return files->answer(std::move(request));
  }

  // The uid a token names, or nullopt for a token that does not verify.
  // No token at all is the signed-out user.
  std::optional<QString> uidOf(const QString& token) const {
    if (token.isEmpty()) return QString();
    if (!options.sessions) return std::nullopt;
    return options.sessions->verify(token);
  }

  std::shared_ptr<backend::DocumentStore> storeFor(const QString& uid) { return stores->storeFor(uid); }

  ApiReply openSession(const QByteArray& body) {
    try {
      const QJsonObject request = wire::parseObject(body);
      const QString idToken = wire::requireString(request, "idToken");
      if (!options.idTokens || !options.sessions) {
        return ApiReply::error(QStringLiteral("failed-precondition"),
                               QStringLiteral("This server has no identity provider configured."));
      }
      const auto uid = options.idTokens->verify(idToken);
      if (!uid) return ApiReply::error(QStringLiteral("unauthenticated"), QStringLiteral("The ID token was refused."));
      const qint64 lifetime = options.sessionLifetimeSeconds;
      QJsonObject answer{{QStringLiteral("sessionToken"), options.sessions->issue(*uid, lifetime)},
                         {QStringLiteral("uid"), *uid},
                         {QStringLiteral("expiresIn"), lifetime}};
      const QDateTime signedInAt = signInTimeOf(idToken);
      if (signedInAt.isValid()) {
        answer.insert(QStringLiteral("lastSignInAt"),
                      signIns->record(*uid, signedInAt).toString(Qt::ISODateWithMs));
      }
      return ApiReply{200, answer};
    } catch (const BackendException& e) {
      return ApiReply::error(e.code(), e.message());
    }
  }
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
    if (socket_->bytesAvailable() > 0) readSome();
  }

  void finish(const ApiReply& reply) {
    socket_->write(httpResponse(reply, false));
    busy_ = false;
    parser_ = http::RequestParser(limits());
    idle_.start();
    if (socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, [this] { readSome(); });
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
      socket_->write(httpResponse(ApiReply{status, wire::encodeError(code, message)}, true));
      // The client may still be sending the rest: what comes is read and
      // dropped for a moment, so that it sees the answer instead of a reset.
      draining_ = true;
      QTimer::singleShot(1000, socket_, [socket = socket_] { socket->disconnectFromHost(); });
      return;
    }
    busy_ = true;
    idle_.stop();
    dispatch(parser_.request());
  }

  void dispatch(const http::Request& request) {
    const QString path = QString::fromUtf8(request.path);
    const bool download = request.method == "GET" && FileApi::isDownload(path) && server_->files;
    if (request.method != "POST" && !download) {
      finish(ApiReply::error(QStringLiteral("invalid-argument"), QStringLiteral("Calls are POST requests.")));
      return;
    }
    if (path == QLatin1String("/v1/session")) {
      finish(server_->openSession(request.body));
      return;
    }
    const bool service = Server::Impl::isServiceCall(path) && (server_->files || !FileApi::handles(path));
    if (!isDocumentCall(path) && !service) {
      finish(ApiReply::error(QStringLiteral("unimplemented"), QStringLiteral("No such call: %1").arg(path)));
      return;
    }
    const auto uid = server_->uidOf(bearerToken(request.header("authorization")));
    if (!uid) {
      finish(ApiReply::error(QStringLiteral("unauthenticated"),
                             QStringLiteral("The session token is not valid; sign in again.")));
      return;
    }
    std::shared_ptr<backend::DocumentStore> store = server_->storeFor(*uid);
    if (service) {
      ServiceRequest call{path, request.query, request.body, *uid, std::move(store)};
      fireAndForget(deliver(QPointer<HttpConnection>(this), server_->answerService(std::move(call))),
                    QStringLiteral("Server call"));
      return;
    }
    fireAndForget(deliver(QPointer<HttpConnection>(this), answerDocumentCall(path, request.body, std::move(store))),
                  QStringLiteral("Server call"));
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

 private:
  struct Listener {
    std::shared_ptr<backend::DocumentStore> store;
    backend::ListenerRegistration registration;
  };

  void send(const QJsonObject& message) { socket_->sendTextMessage(QString::fromUtf8(jsonBytes(message))); }

  void sendError(qint64 id, const QString& code, const QString& message) {
    QJsonObject out = wire::encodeError(code, message);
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
        listeners_.erase(id);
        return;
      }
      if (op != QLatin1String("listen")) {
        backend::throwStoreError(backend::ErrorCode::InvalidArgument, QStringLiteral("Unknown message."));
      }
      listen(id, message);
    } catch (const BackendException& e) {
      sendError(id, e.code(), e.message());
    }
  }

  void listen(qint64 id, const QJsonObject& message) {
    const auto uid = server_->uidOf(message.value(QStringLiteral("token")).toString());
    if (!uid) {
      sendError(id, QStringLiteral("unauthenticated"), QStringLiteral("The session token is not valid; sign in again."));
      return;
    }
    listeners_.erase(id);
    if (static_cast<int>(listeners_.size()) >= server_->options.maxListenersPerConnection) {
      sendError(id, QStringLiteral("resource-exhausted"), QStringLiteral("Too many listeners on one connection."));
      return;
    }
    Listener listener{server_->storeFor(*uid), {}};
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
            if (self) self->send(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("doc"), wire::encodeSnapshot(s)}});
          },
          onError);
    } else {
      const backend::QueryPlan plan = wire::decodeQuery(message.value(QStringLiteral("query")));
      listener.registration = listener.store->listenQuery(
          plan,
          [self, id](const backend::QuerySnapshot& s) {
            if (!self) return;
            QJsonArray docs;
            for (const auto& d : s.docs) docs.append(wire::encodeSnapshot(d));
            self->send(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("docs"), docs}});
          },
          onError);
    }
    listeners_.emplace(id, std::move(listener));
  }

  QWebSocket* socket_;
  Server::Impl* server_;
  std::map<qint64, Listener> listeners_;
};

}  // namespace

Server::Server(Options options, QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
  d->owner = this;
  d->options = std::move(options);
  d->stores = std::make_unique<UserStores>(d->options.storeForUser, d->options.keptStores);
  if (!d->options.dataFolder.isEmpty()) d->files = std::make_unique<FileApi>(d->options.dataFolder, d->options.maxFileBytes);
  d->signIns = std::make_unique<SignInTimes>(d->options.dataFolder);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(d->options.certificate);
  tls.setPrivateKey(d->options.privateKey);
  tls.setProtocol(QSsl::TlsV1_2OrLater);
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  d->tcp.setSslConfiguration(tls);
  d->tcp.setHandshakeTimeout(10'000);
  connect(&d->tcp, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket* socket = d->tcp.nextPendingConnection()) new HttpConnection(socket, d.get());
  });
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
