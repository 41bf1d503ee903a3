// What the network module answers: the sockets, HTTP requests and certificates of Qt Network and
// Qt WebSockets, which a start on the embedded backend never needs and so does not map. The
// program's own logic (the shared server's calls and listeners, the sign-in servers' pages, the
// image cache's checks) stays with the program and reaches the network through these few
// objects; the module loads the first time one is asked for.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/backend/remote/remote_http.h"

namespace zk::modules {

// One connection a loopback server accepted. Deleting it (deleteLater) closes it.
class LoopbackSocket : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool isConnected() const = 0;
  // Neither connected nor closing.
  virtual bool isClosed() const = 0;
  virtual qint64 bytesAvailable() const = 0;
  virtual QByteArray readAll() = 0;
  virtual qint64 write(const QByteArray& bytes) = 0;
  // Closes once what was written has gone out.
  virtual void disconnectFromHost() = 0;
  virtual void abort() = 0;

 Q_SIGNALS:
  void readyRead();
  void disconnected();
};

// A server on the loopback address (127.0.0.1).
class LoopbackServer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // port 0: the system picks a free one.
  virtual bool listen(quint16 port) = 0;
  virtual void close() = 0;
  virtual bool isListening() const = 0;
  virtual QString address() const = 0;
  virtual quint16 port() const = 0;
  virtual QString errorString() const = 0;
  // The next connection waiting, a child of the server; null when none waits.
  virtual LoopbackSocket* nextPendingConnection() = 0;

 Q_SIGNALS:
  void newConnection();
};

struct HttpRequest {
  QUrl url;
  QByteArray method = QByteArrayLiteral("GET");  // GET, HEAD or POST
  QByteArray contentType;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  // Redirects followed only when they are no less safe than the link; off, none is followed.
  bool followRedirects = true;
  int maxRedirects = -1;  // the default of the system when negative
  bool preferCache = false;
  bool http2Allowed = true;
  // When set, the server must present exactly this certificate (DER).
  QByteArray pinnedCertificate;
  int transferTimeoutMs = 0;  // none when 0
  // Past this many bytes (announced or received) the request is aborted; none when negative.
  qint64 maxBytes = -1;
};

struct HttpAnswer {
  // The HTTP status; none when no answer came.
  std::optional<int> status;
  // Whether the request failed: no answer, an error status, an abort.
  bool failed = false;
  // The request was aborted, or ran out of its transfer time.
  bool cancelledOrTimedOut = false;
  // The failure's number in Qt's terms, for a log line.
  int errorCode = 0;
  // Aborted for passing maxBytes.
  bool tooLarge = false;
  QByteArray body;
};

// One request on its way. Deleting it aborts a request still running.
class HttpCall {
 public:
  virtual ~HttpCall() = default;
  virtual bool isRunning() const = 0;
  virtual void abort() = 0;
  // Resumes when the request has finished (at once when it has); resumes from the event loop.
  virtual QCoro::Task<void> finished() = 0;
  // Runs `then` when the request finishes, inside the reply's signal (never once the call is
  // deleted, which `then` must not do).
  virtual void whenFinished(std::function<void()> then) = 0;
  // What came, once finished.
  virtual HttpAnswer answer() = 0;
};

// Requests sharing one set of connections (and a disk cache when given a folder).
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::unique_ptr<HttpCall> send(HttpRequest request) = 0;
};

// A WebSocket carrying text messages. The handlers run from the event loop; none runs once the
// socket is deleted, which closes it.
class MessageSocket {
 public:
  struct Handlers {
    std::function<void()> connected;
    // The socket failed (could not be opened, or broke).
    std::function<void()> failed;
    // It is closed now, for whatever reason.
    std::function<void()> closed;
    std::function<void(const QString&)> received;
  };
  virtual ~MessageSocket() = default;
  virtual void open(const QUrl& url) = 0;
  virtual bool isConnected() const = 0;
  virtual void send(const QString& text) = 0;
};

// This machine's network as the system's own network information tells it
// (Qt's QNetworkInformation, whose backend the module loads with the first
// question). Nothing is asked of any host.
struct SystemNetworkState {
  enum class Reachability { unknown, disconnected, local, site, online };
  // False where no backend of the system's network information is available.
  bool known = false;
  Reachability reachability = Reachability::unknown;
  // The medium of the connection: "ethernet", "wifi", "mobile", or "other"
  // (also when the system does not tell).
  QString kind = QStringLiteral("other");
};

class NetworkModule {
 public:
  virtual ~NetworkModule() = default;
  virtual std::shared_ptr<backend::remote::ServerConnections::Pool> newServerConnections() = 0;
  // pinnedCertificate (DER), when set, is the one certificate the server may present.
  virtual std::unique_ptr<MessageSocket> newMessageSocket(QByteArray pinnedCertificate, qint64 maxMessageBytes,
                                                          MessageSocket::Handlers handlers) = 0;
  virtual LoopbackServer* newLoopbackServer(QObject* parent) = 0;
  // diskCacheFolder: none when empty.
  virtual std::unique_ptr<HttpClient> newHttpClient(QString diskCacheFolder) = 0;
  // The DER bytes of the first certificate of a PEM text; empty when it holds none.
  virtual QByteArray firstPemCertificate(const QByteArray& pem) = 0;
  // The kinds of connection up on this machine ("wifi", "ethernet", "mobile", "vpn", "other";
  // "none" when nothing is up).
  virtual QStringList activeConnectionKinds() = 0;
  virtual SystemNetworkState systemNetworkState() = 0;
};

// The network module, loaded on first use. Throws ModuleUnavailableException.
NetworkModule& network();

}  // namespace zk::modules
