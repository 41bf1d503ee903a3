// Qt Network and Qt WebSockets behind the program's sockets, servers and requests.
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include "modules/network/pinned_certificate.h"
#include "modules/network/server_connections_pool.h"
#include "platform/async/completer.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/network_module.h"

namespace zk::modules {

namespace {

// Owns one QWebSocket and turns its signals into the four handlers. They are all connected in the
// constructor, before open() can start anything, so no early signal is missed. The socket is also
// the context object of each connection, so the handlers go when it goes.
class QtMessageSocket final : public MessageSocket {
 public:
  QtMessageSocket(QByteArray pinned, qint64 maxMessageBytes, Handlers handlers) : socket_(new QWebSocket) {
    QWebSocket* ws = socket_;
    ws->setMaxAllowedIncomingMessageSize(static_cast<quint64>(maxMessageBytes));
    if (!pinned.isEmpty()) {
      // The decision is made inside the signal because Qt drops the connection after sslErrors
      // unless the errors are ignored by the time the slot returns. A peer with another
      // certificate therefore fails the handshake. With an empty pin no slot exists and every TLS
      // error stays fatal.
      QObject::connect(ws, &QWebSocket::sslErrors, ws, [ws, pinned] {
        if (presentsPinned(ws->sslConfiguration().peerCertificate(), pinned)) ws->ignoreSslErrors();
      });
    }
    QObject::connect(ws, &QWebSocket::connected, ws, std::move(handlers.connected));
    // QWebSocket::error names both a getter and a signal, so the overload has to be picked by its
    // argument. The code itself is dropped: the handler learns only that something failed.
    QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), ws,
                     [failed = std::move(handlers.failed)](QAbstractSocket::SocketError) { failed(); });
    // An attempt that never connects also falls back to UnconnectedState, so one failed open() can
    // bring both failed and closed. Handlers must bear the pair.
    QObject::connect(ws, &QWebSocket::stateChanged, ws,
                     [closed = std::move(handlers.closed)](QAbstractSocket::SocketState state) {
                       if (state == QAbstractSocket::UnconnectedState) closed();
                     });
    QObject::connect(ws, &QWebSocket::textMessageReceived, ws, std::move(handlers.received));
  }

  ~QtMessageSocket() override {
    // Let go from inside the socket's own signals too: deleted once the event loop is back.
    QObject::disconnect(socket_, nullptr, nullptr, nullptr);
    // Aborting changes the state to UnconnectedState. The signals have to be cut first, or
    // closed() would call into an owner that is just letting this object go.
    socket_->abort();
    socket_->deleteLater();
  }

  // A copy would hold the same raw socket_, and both destructors would abort and delete it.
  QtMessageSocket(const QtMessageSocket&) = delete;
  QtMessageSocket& operator=(const QtMessageSocket&) = delete;

  void open(const QUrl& url) override { socket_->open(QNetworkRequest(url)); }
  bool isConnected() const override { return socket_->state() == QAbstractSocket::ConnectedState; }
  void send(const QString& text) override { socket_->sendTextMessage(text); }

 private:
  QWebSocket* socket_;
};

class QtLoopbackSocket final : public LoopbackSocket {
 public:
  QtLoopbackSocket(QTcpSocket* socket, QObject* parent) : LoopbackSocket(parent), socket_(socket) {
    // A socket from QTcpServer starts as the server's child. Taking it over ties its life to this
    // wrapper, so deleting the wrapper closes the connection.
    socket_->setParent(this);
    // A readyRead emitted before this point is not repeated, so bytes may already be waiting when
    // the wrapper is handed out; bytesAvailable() tells.
    connect(socket_, &QTcpSocket::readyRead, this, &LoopbackSocket::readyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &LoopbackSocket::disconnected);
  }

  bool isConnected() const override { return socket_->state() == QAbstractSocket::ConnectedState; }
  // Not the opposite of isConnected(): while disconnectFromHost() is still writing out queued
  // bytes the socket is closing, and both answer false. abort() skips that stage and drops the
  // unsent bytes.
  bool isClosed() const override { return socket_->state() == QAbstractSocket::UnconnectedState; }
  qint64 bytesAvailable() const override { return socket_->bytesAvailable(); }
  QByteArray readAll() override { return socket_->readAll(); }
  qint64 write(const QByteArray& bytes) override { return socket_->write(bytes); }
  void disconnectFromHost() override { socket_->disconnectFromHost(); }
  void abort() override { socket_->abort(); }

 private:
  QTcpSocket* socket_;
};

class QtLoopbackServer final : public LoopbackServer {
 public:
  explicit QtLoopbackServer(QObject* parent) : LoopbackServer(parent), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &LoopbackServer::newConnection);
  }

  bool listen(quint16 port) override { return server_->listen(QHostAddress(QHostAddress::LocalHost), port); }
  // Stops accepting only; connections already handed out belong to their wrappers and go on.
  void close() override { server_->close(); }
  bool isListening() const override { return server_->isListening(); }
  QString address() const override { return server_->serverAddress().toString(); }
  quint16 port() const override { return server_->serverPort(); }
  QString errorString() const override { return server_->errorString(); }
  // Returns null when no connection waits. The wrapper is a child of this server, so it dies with
  // the server unless the caller deletes it earlier.
  LoopbackSocket* nextPendingConnection() override {
    QTcpSocket* socket = server_->nextPendingConnection();
    return socket ? new QtLoopbackSocket(socket, this) : nullptr;
  }

 private:
  QTcpServer* server_;
};

// Owns one running reply and offers its end in two ways: a callback through whenFinished() and a
// coroutine through finished(). answer() then collects the result.
class QtHttpCall final : public HttpCall {
 public:
  QtHttpCall(QNetworkReply* reply, qint64 maxBytes) : reply_(reply) {
    // Queued, so a waiting coroutine resumes from the event loop and not inside the reply's own
    // signal; it may then destroy this call freely.
    QObject::connect(reply, &QNetworkReply::finished, reply, [done = done_]() mutable { done.complete(); },
                     Qt::QueuedConnection);
    // A negative limit means none. The total is -1 while the length is unknown and so never trips
    // the test, but a declared length can stop the download early: with a limit of 1000 and a
    // declared 5000, the first progress signal aborts.
    if (maxBytes >= 0) {
      QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                       [reply, maxBytes, tooLarge = tooLarge_](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                           *tooLarge = true;
                           // abort() emits finished at once, and a whenFinished() callback may
                           // call answer() there, so the flag must already be set. Such an answer
                           // has tooLarge, failed and cancelledOrTimedOut all true.
                           reply->abort();
                         }
                       });
    }
  }

  ~QtHttpCall() override {
    if (!reply_) return;
    // Cut before abort(), whose finished signal would otherwise run the whenFinished() callbacks
    // in the middle of this destructor.
    QObject::disconnect(reply_, nullptr, nullptr, nullptr);
    if (reply_->isRunning()) reply_->abort();
    reply_->deleteLater();
  }

  QtHttpCall(const QtHttpCall&) = delete;
  QtHttpCall& operator=(const QtHttpCall&) = delete;

  bool isRunning() const override { return reply_ && reply_->isRunning(); }
  void abort() override {
    if (reply_ && reply_->isRunning()) reply_->abort();
  }

  // The callback runs directly inside the finished signal, ahead of the queued completion. A reply
  // that has already finished does not emit again, so this has to be called before the end.
  void whenFinished(std::function<void()> then) override {
    if (reply_) QObject::connect(reply_, &QNetworkReply::finished, reply_, std::move(then));
  }

  QCoro::Task<void> finished() override {
    if (!reply_ || reply_->isFinished()) co_return;
    // The copy lives in the coroutine frame, so the wait does not reach into this object if the
    // call is destroyed meanwhile.
    Completer<void> done = done_;
    co_await done;
  }

  // Meant for after the end, and once: readAll() empties the reply, so a second call gives an
  // empty body. An HTTP error counts as failed too: a 404 gives status 404, failed true and
  // errorCode 203.
  HttpAnswer answer() override {
    HttpAnswer out;
    out.tooLarge = *tooLarge_;
    // The reply is a child of the client's manager, so destroying the client first deletes it and
    // the QPointer turns null.
    if (!reply_) {
      out.failed = true;
      return out;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without any HTTP response, for instance when the host refuses the connection, the attribute
    // is invalid and status keeps its default.
    if (status.isValid()) out.status = status.toInt();
    const QNetworkReply::NetworkError error = reply_->error();
    out.failed = error != QNetworkReply::NoError;
    out.cancelledOrTimedOut =
        error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    out.errorCode = static_cast<int>(error);
    out.body = reply_->readAll();
    return out;
  }

 private:
  QPointer<QNetworkReply> reply_;
  Completer<void> done_;
  std::shared_ptr<bool> tooLarge_ = std::make_shared<bool>(false);
};

class QtHttpClient final : public HttpClient {
 public:
  explicit QtHttpClient(const QString& diskCacheFolder) {
    if (!diskCacheFolder.isEmpty()) {
      auto* disk = new QNetworkDiskCache(&manager_);
      disk->setCacheDirectory(diskCacheFolder);
      manager_.setCache(disk);
    }
  }

  std::unique_ptr<HttpCall> send(HttpRequest r) override {
    QNetworkRequest request(r.url);
    if (!r.contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, r.contentType);
    for (const auto& [name, value] : r.headers) request.setRawHeader(name, value);
    if (r.preferCache) request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Followed redirects may not step down from https to http. Under the manual policy the 3xx
    // response itself becomes the answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, r.followRedirects
                                                                       ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    if (r.maxRedirects >= 0) request.setMaximumRedirectsAllowed(r.maxRedirects);
    if (!r.http2Allowed) request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (r.transferTimeoutMs > 0) request.setTransferTimeout(r.transferTimeoutMs);
    QNetworkReply* reply = nullptr;
    // Any method other than POST and HEAD goes out as GET, and only POST sends r.body.
    if (r.method == "POST") {
      reply = manager_.post(request, r.body);
    } else if (r.method == "HEAD") {
      reply = manager_.head(request);
    } else {
      reply = manager_.get(request);
    }
    if (!r.pinnedCertificate.isEmpty()) {
      // Connecting after the request was started is in time, because the reply reports TLS errors
      // later, from the event loop.
      QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, pinned = r.pinnedCertificate] {
        if (presentsPinned(reply->sslConfiguration().peerCertificate(), pinned)) reply->ignoreSslErrors();
      });
    }
    return std::make_unique<QtHttpCall>(reply, r.maxBytes);
  }

 private:
  QNetworkAccessManager manager_;
};

class NetworkModuleImpl final : public NetworkModule {
 public:
  std::shared_ptr<backend::remote::ServerConnections::Pool> newServerConnections() override {
    return backend::remote::newHttpsConnectionPool();
  }

  std::unique_ptr<MessageSocket> newMessageSocket(QByteArray pinnedCertificate, qint64 maxMessageBytes,
                                                  MessageSocket::Handlers handlers) override {
    return std::make_unique<QtMessageSocket>(std::move(pinnedCertificate), maxMessageBytes, std::move(handlers));
  }

  LoopbackServer* newLoopbackServer(QObject* parent) override { return new QtLoopbackServer(parent); }

  std::unique_ptr<HttpClient> newHttpClient(QString diskCacheFolder) override {
    return std::make_unique<QtHttpClient>(diskCacheFolder);
  }

  // Gives the DER bytes of the first certificate, or an empty array when none can be read. Callers
  // must tell the two apart, as an empty pin switches pinning off in send() and in the message
  // socket.
  QByteArray firstPemCertificate(const QByteArray& pem) override {
    const QList<QSslCertificate> certs = QSslCertificate::fromData(pem, QSsl::Pem);
    return certs.isEmpty() ? QByteArray() : certs.first().toDer();
  }

  // Lists each kind once, in the order the interfaces come. Loopback, one Ethernet and two Wi-Fi
  // interfaces, all running, give "ethernet", "wifi"; "none" appears only alone.
  QStringList activeConnectionKinds() override {
    QStringList kinds;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
      const auto flags = nic.flags();
      if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
          flags.testFlag(QNetworkInterface::IsLoopBack))
        continue;
      QString kind;
      switch (nic.type()) {
        case QNetworkInterface::Ethernet: kind = QStringLiteral("ethernet"); break;
        case QNetworkInterface::Wifi: kind = QStringLiteral("wifi"); break;
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ieee802154:
        case QNetworkInterface::SixLoWPAN: kind = QStringLiteral("mobile"); break;
        case QNetworkInterface::Virtual:
        case QNetworkInterface::Ppp: kind = QStringLiteral("vpn"); break;
        default: kind = QStringLiteral("other"); break;
      }
      if (!kinds.contains(kind)) kinds.append(kind);
    }
    if (kinds.isEmpty()) kinds.append(QStringLiteral("none"));
    return kinds;
  }

  SystemNetworkState systemNetworkState() override {
    using Feature = QNetworkInformation::Feature;
    // The flag is set before the attempt, so a system without a usable backend is asked once and
    // not on each call.
    if (!triedBackend_) {
      triedBackend_ = true;
      // The platform's own backend first (NetworkManager on Linux), else any
      // that tells reachability (GLib's, which needs no system bus).
      if (!QNetworkInformation::loadDefaultBackend()) QNetworkInformation::loadBackendByFeatures(Feature::Reachability);
    }
    SystemNetworkState state;
    const QNetworkInformation* info = QNetworkInformation::instance();
    // Returning here leaves known at its default, which sets "cannot tell" apart from a backend
    // that answers Unknown.
    if (!info || !info->supports(Feature::Reachability)) return state;
    state.known = true;
    using Said = QNetworkInformation::Reachability;
    using Told = SystemNetworkState::Reachability;
    switch (info->reachability()) {
      case Said::Unknown: state.reachability = Told::unknown; break;
      case Said::Disconnected: state.reachability = Told::disconnected; break;
      case Said::Local: state.reachability = Told::local; break;
      case Said::Site: state.reachability = Told::site; break;
      case Said::Online: state.reachability = Told::online; break;
    }
    // The medium is a separate feature that a backend may lack. Then, or for a medium not named
    // below, kind stays as it was while reachability still holds.
    if (info->supports(Feature::TransportMedium)) {
      switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet: state.kind = QStringLiteral("ethernet"); break;
        case QNetworkInformation::TransportMedium::WiFi: state.kind = QStringLiteral("wifi"); break;
        case QNetworkInformation::TransportMedium::Cellular: state.kind = QStringLiteral("mobile"); break;
        default: break;
      }
    }
    return state;
  }

 private:
  bool triedBackend_ = false;
};

}  // namespace

}  // namespace zk::modules

// Stands outside the namespaces, hence the full name; the class is in an unnamed namespace and can
// be reached only from this file.
ZK_DEFINE_MODULE(network, zk::modules::NetworkModuleImpl)
