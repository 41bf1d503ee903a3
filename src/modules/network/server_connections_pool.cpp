// The HTTPS connections behind ServerConnections: the sockets, their handshakes and the reading of
// the server's answers.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <deque>
#include <map>
#include <vector>

#include "modules/network/pinned_certificate.h"
#include "modules/network/server_connections_pool.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/errors.h"

namespace zk::backend::remote {

namespace {

constexpr qsizetype kMaxAnswerHeadBytes = 64 * 1024;
// A kept connection this close to the end of the server's keep-alive time is
// not used again: the call could cross the server closing it.
constexpr qint64 kKeepAliveMarginMs = 1'000;
// Sendings of one call whose connection the server closed unanswered.
constexpr int kMaxAttempts = 8;

qint64 nowMs() { return defaultClock().nowMicros() / 1000; }

// Sockets and signal scopes are let go from inside their own signals (a call
// resumes there), so they are deleted once the event loop is back.
struct DeleteLater {
  void operator()(QObject* object) const {
    if (object) object->deleteLater();
  }
};
using Socket = std::unique_ptr<QSslSocket, DeleteLater>;
using Scope = std::unique_ptr<QObject, DeleteLater>;

// The server's answer as it arrives: status line and headers, then a body of
// Content-Length bytes, of chunks, or of everything up to the close.
class AnswerReader {
 public:
  enum class State { NeedMore, Complete, Failed };

  State feed(const QByteArray& bytes) {
    // A body of known length goes straight where it belongs, not through
    // the buffer of what is still to be read.
    if (state_ == State::NeedMore && headDone_ && !chunked_ && !toClose_ && buffer_.isEmpty()) {
      const qsizetype want = static_cast<qsizetype>(length_) - body_.size();
      if (bytes.size() <= want) {
        body_ += bytes;
        if (body_.size() == length_) state_ = State::Complete;
        return state_;
      }
    }
    buffer_ += bytes;
    return advance();
  }

  // The connection ended: only a body that runs to the close is complete.
  State closed() {
    if (state_ == State::NeedMore && headDone_ && toClose_) {
      body_ += buffer_;
      buffer_.clear();
      state_ = State::Complete;
    } else if (state_ == State::NeedMore) {
      state_ = State::Failed;
    }
    return state_;
  }

  int status() const { return status_; }
  QByteArray takeBody() { return std::move(body_); }
  const QByteArray& contentType() const { return contentType_; }
  bool keepOpen() const { return keepOpen_ && !toClose_; }
  qint64 keepAliveMs() const { return keepAliveMs_; }

 private:
  State advance() {
    while (state_ == State::NeedMore) {
      if (!headDone_) {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0) {
          if (buffer_.size() > kMaxAnswerHeadBytes) state_ = State::Failed;
          return state_;
        }
        const QByteArray head = buffer_.left(end);
        if (!readHead(head)) return state_ = State::Failed;
        const bool interim = status_ >= 100 && status_ < 200;  // the real answer follows
        if (!interim && !chunked_ && !toClose_ && length_ > 0 && buffer_.size() - (end + 4) >= length_) {
          // The whole body came with its head, as a page's answer does: one
          // copy of it, not the rest of the buffer moved and then copied.
          headDone_ = true;
          body_ = buffer_.mid(end + 4, static_cast<qsizetype>(length_));
          buffer_.clear();
          return state_ = State::Complete;
        }
        buffer_.remove(0, end + 4);
        if (interim) continue;
        headDone_ = true;
        if (!chunked_ && !toClose_ && length_ <= 0) state_ = State::Complete;
        if (!chunked_ && !toClose_ && length_ > 0) body_.reserve(static_cast<qsizetype>(std::min<qint64>(length_, 16 << 20)));
        continue;
      }
      if (toClose_) {
        body_ += buffer_;
        buffer_.clear();
        return state_;
      }
      if (!chunked_) {
        const qsizetype want = static_cast<qsizetype>(length_) - body_.size();
        body_.append(QByteArrayView(buffer_).first(std::min(want, buffer_.size())));
        buffer_.remove(0, std::min(want, buffer_.size()));
        if (body_.size() == length_) state_ = State::Complete;
        return state_;
      }
      if (!readChunk()) return state_;
    }
    return state_;
  }

  // One chunk of a chunked body; false when more bytes are needed (or it failed).
  bool readChunk() {
    const qsizetype lineEnd = buffer_.indexOf("\r\n");
    if (lineEnd < 0) return false;
    bool ok = false;
    const qint64 size = buffer_.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0) {
      state_ = State::Failed;
      return false;
    }
    if (size == 0) {
      // The last chunk; trailers (none expected) end with an empty line.
      if (buffer_.indexOf("\r\n\r\n", lineEnd) < 0) {
        if (buffer_.size() > kMaxAnswerHeadBytes) state_ = State::Failed;
        return false;
      }
      buffer_.clear();
      state_ = State::Complete;
      return false;
    }
    if (buffer_.size() < lineEnd + 2 + size + 2) return false;
    body_ += buffer_.mid(lineEnd + 2, static_cast<qsizetype>(size));
    buffer_.remove(0, lineEnd + 2 + static_cast<qsizetype>(size) + 2);
    return true;
  }

  bool readHead(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1.")) return false;
    bool ok = false;
    status_ = statusLine[1].toInt(&ok);
    if (!ok) return false;
    const bool http11 = statusLine[0] == "HTTP/1.1";
    keepOpen_ = http11;
    length_ = -1;
    chunked_ = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "content-length") {
        length_ = value.toLongLong(&ok);
        if (!ok || length_ < 0) return false;
      } else if (name == "content-type") {
        contentType_ = value.toLower();
      } else if (name == "transfer-encoding") {
        chunked_ = value.toLower().contains("chunked");
      } else if (name == "connection") {
        const QByteArray v = value.toLower();
        if (v.contains("close")) keepOpen_ = false;
        if (v.contains("keep-alive")) keepOpen_ = true;
      } else if (name == "keep-alive") {
        for (const QByteArray& part : value.split(',')) {
          const QByteArray p = part.trimmed().toLower();
          if (p.startsWith("timeout=")) keepAliveMs_ = p.mid(8).toLongLong() * 1000;
        }
      }
    }
    const bool bodiless = (status_ >= 100 && status_ < 200) || status_ == 204 || status_ == 304;
    if (bodiless) length_ = 0;
    toClose_ = !bodiless && !chunked_ && length_ < 0;
    return true;
  }

  QByteArray buffer_;
  QByteArray body_;
  State state_ = State::NeedMore;
  bool headDone_ = false;
  int status_ = 0;
  qint64 length_ = -1;
  bool chunked_ = false;
  bool toClose_ = false;
  bool keepOpen_ = false;
  qint64 keepAliveMs_ = -1;
  QByteArray contentType_;
};

QString poolKey(const CallSettings& settings) {
  const QByteArray pinned = QCryptographicHash::hash(settings.pinnedCertificate, QCryptographicHash::Md5);
  return settings.serverUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() +
         QLatin1Char('|') + QString::fromLatin1(pinned.toHex());
}

bool usesTls(const CallSettings& settings) { return settings.serverUrl.scheme() != QLatin1String("http"); }

// ageSeconds: how long ago a keyed call was first sent (negative: not told).
QByteArray requestBytes(const CallSettings& settings, const QString& path, const QByteArray& body,
                        const QString& bearerToken, qint64 ageSeconds = -1) {
  QUrl url = settings.serverUrl;
  url.setPath(path);
  const quint16 port = static_cast<quint16>(url.port(usesTls(settings) ? 443 : 80));
  QByteArray out = "POST " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " +
                   url.host(QUrl::FullyEncoded).toLatin1() + ':' + QByteArray::number(port) +
                   "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
  if (!bearerToken.isEmpty()) out += "Authorization: Bearer " + bearerToken.toLatin1() + "\r\n";
  if (!settings.idempotencyKey.isEmpty()) out += "Idempotency-Key: " + settings.idempotencyKey + "\r\n";
  if (ageSeconds >= 0) out += "Idempotency-Age: " + QByteArray::number(ageSeconds) + "\r\n";
  if (!settings.accept.isEmpty()) out += "Accept: " + settings.accept + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

// How one request fared on one connection.
struct Exchange {
  AnswerReader reader;
  AnswerReader::State state = AnswerReader::State::NeedMore;
  bool heard = false;   // a byte of the answer came
  bool closed = false;  // the connection ended (rather than went quiet)
  bool done = false;
};

// The wait for a byte of the answer, on the injectable clock: started again
// whenever a byte moves, it settles the exchange when it runs out. A byte
// moving only notes the time; the one timer, when it fires, waits on for
// what is left since the last move, so a busy exchange makes no timers.
struct QuietTimer : std::enable_shared_from_this<QuietTimer> {
  QuietTimer(std::chrono::milliseconds quietFor, std::function<void()> settle)
      : after(quietFor), onQuiet(std::move(settle)) {}
  std::chrono::milliseconds after;
  std::function<void()> onQuiet;
  std::int64_t lastMoveMicros = 0;
  TimerHandle timer;

  void restart() {
    lastMoveMicros = defaultClock().nowMicros();
    if (!timer.isActive()) arm(after);
  }
  void cancel() { timer.cancel(); }

 private:
  void arm(std::chrono::milliseconds wait) {
    std::weak_ptr<QuietTimer> weak = weak_from_this();
    timer = defaultClock().singleShot(wait, [weak] {
      if (auto self = weak.lock()) self->fired();
    });
  }
  void fired() {
    const auto quietMs = (defaultClock().nowMicros() - lastMoveMicros) / 1000;
    if (quietMs >= after.count()) {
      onQuiet();
    } else {
      arm(after - std::chrono::milliseconds(quietMs));
    }
  }
};

QCoro::Task<std::shared_ptr<Exchange>> exchangeOn(QSslSocket* socket, QByteArray request, int timeoutMs) {
  auto ex = std::make_shared<Exchange>();
  Completer<void> settled;
  Scope scope(new QObject);
  auto settle = [ex, settled]() mutable {
    ex->done = true;
    settled.complete();
  };
  auto quiet = std::make_shared<QuietTimer>(std::chrono::milliseconds(timeoutMs), settle);
  auto readSome = [ex, socket, quiet, settle]() mutable {
    if (ex->done) return;
    const QByteArray bytes = socket->readAll();
    if (!bytes.isEmpty()) {
      ex->heard = true;
      quiet->restart();
    }
    ex->state = ex->reader.feed(bytes);
    if (ex->state != AnswerReader::State::NeedMore) settle();
  };
  auto ended = [ex, socket, settle]() mutable {
    if (ex->done) return;
    const QByteArray rest = socket->readAll();
    if (!rest.isEmpty()) {
      ex->heard = true;
      ex->state = ex->reader.feed(rest);
    }
    if (ex->state == AnswerReader::State::NeedMore) ex->state = ex->reader.closed();
    ex->closed = true;
    settle();
  };
  QObject::connect(socket, &QIODevice::readyRead, scope.get(), readSome);
  QObject::connect(socket, &QAbstractSocket::disconnected, scope.get(), ended);
  QObject::connect(socket, &QAbstractSocket::errorOccurred, scope.get(), ended);
  QObject::connect(socket, &QIODevice::bytesWritten, scope.get(), [quiet, ex] {
    if (!ex->done) quiet->restart();
  });
  quiet->restart();
  if (socket->state() != QAbstractSocket::ConnectedState || socket->write(request) != request.size()) {
    ended();
  } else {
    // Sent now rather than on the event loop's next turn: the server starts
    // on it a turn sooner.
    socket->flush();
    if (socket->bytesAvailable() > 0) readSome();
  }
  if (!settled.isCompleted()) co_await settled;
  QObject::disconnect(socket, nullptr, scope.get(), nullptr);
  quiet->cancel();
  co_return ex;
}

// Real time, as the network's own timeouts: 50-150 ms, doubling with each try.
QCoro::Task<void> pauseBeforeAnotherHandshake(int attempt) {
  const int ms = (50 << std::min(attempt, 4)) + static_cast<int>(QRandomGenerator::global()->bounded(100));
  Completer<void> later;
  QTimer::singleShot(ms, [later]() mutable { later.complete(); });
  co_await later;
}

// At most a given number of holders at once; the others wait their turn in
// the order they came, and are resumed from the event loop.
class Turns {
 public:
  explicit Turns(int limit) : limit_(limit) {}

  QCoro::Task<void> acquire() {
    if (holders_ < limit_) {
      ++holders_;
      co_return;
    }
    Completer<void> mine;
    waiting_.push_back(mine);
    co_await mine;  // the turn was handed over
  }

  void release() {
    if (waiting_.empty()) {
      --holders_;
      return;
    }
    Completer<void> next = waiting_.front();
    waiting_.pop_front();
    // Resumed from the event loop, not from inside the call that ends here.
    QTimer::singleShot(0, [next]() mutable { next.complete(); });
  }

  // Gives back a turn when it goes out of scope.
  class Held {
   public:
    explicit Held(std::shared_ptr<Turns> turns) : turns_(std::move(turns)) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { turns_->release(); }

   private:
    std::shared_ptr<Turns> turns_;
  };

 private:
  int limit_;
  int holders_ = 0;
  std::deque<Completer<void>> waiting_;
};

// The TLS handshakes this thread has in flight to each server, shared by all
// its ServerConnections: a server bounds the handshakes of one client address
// and lets go of the oldest past that, so a program (or a hundred shops
// played by one process) that opened all its connections at once would lose
// some of them.
std::shared_ptr<Turns> handshakeLane(const QString& key) {
  thread_local std::map<QString, std::shared_ptr<Turns>> lanes;
  std::shared_ptr<Turns>& lane = lanes[key];
  if (!lane) lane = std::make_shared<Turns>(ServerConnections::kHandshakesAtOnce);
  return lane;
}

}  // namespace

namespace {

class HttpsConnectionPool final : public ServerConnections::Pool,
                                  public std::enable_shared_from_this<HttpsConnectionPool> {
 public:
  static constexpr int kMaxConnections = ServerConnections::kMaxConnections;
  using Answer = ServerConnections::Answer;

  int connectionsOpened() const override { return opened; }
  QCoro::Task<Answer> post(CallSettings settings, QString path, QByteArray body, QString bearerToken) override;

  struct Kept {
    Socket socket;
    QString key;
    qint64 sinceMs = 0;
    qint64 keepAliveMs = -1;  // unknown: the server did not say
  };
  std::vector<Kept> kept;  // oldest first
  std::shared_ptr<Turns> turns = std::make_shared<Turns>(kMaxConnections);
  int opened = 0;

  bool usable(const Kept& k, const QString& key, qint64 now) const {
    if (k.key != key || !k.socket || k.socket->state() != QAbstractSocket::ConnectedState) return false;
    if (k.socket->bytesAvailable() > 0) return false;  // nothing is owed on an idle connection
    return k.keepAliveMs < 0 || now - k.sinceMs + kKeepAliveMarginMs < k.keepAliveMs;
  }

  // The newest kept connection to that server still worth using; those past
  // their time are closed on the way.
  Socket takeKept(const QString& key) {
    const qint64 now = nowMs();
    Socket found;
    for (auto it = kept.rbegin(); it != kept.rend() && !found; ++it) {
      if (it->key != key || !usable(*it, key, now)) continue;
      // A close the server sent meanwhile may wait unread in the system: read
      // now, so that a call is not written onto a connection already gone.
      it->socket->waitForReadyRead(0);
      if (usable(*it, key, now)) found = std::move(it->socket);
    }
    std::erase_if(kept, [&](const Kept& k) { return !k.socket || (k.key == key && !usable(k, key, now)); });
    return found;
  }

  void keep(Socket socket, const QString& key, qint64 keepAliveMs) {
    std::erase_if(kept, [](const Kept& k) { return !k.socket || k.socket->state() != QAbstractSocket::ConnectedState; });
    kept.push_back(Kept{std::move(socket), key, nowMs(), keepAliveMs});
    if (kept.size() > static_cast<size_t>(kMaxConnections)) kept.erase(kept.begin());
  }

  // A new connection; none when it could not be made. letGo tells whether
  // the server took the TCP connection and then let it go in the TLS
  // handshake (it makes room for newcomers from one address), rather than
  // nobody answering at all or a certificate this side refused.
  struct Opened {
    Socket socket;
    bool letGo = false;
  };

  // A connection for one call: a kept one when mayTakeKept and one is free,
  // else a new one, opened in this thread's turn for that server's
  // handshakes. A connection kept meanwhile by another call serves instead
  // of a handshake. A handshake the server let go is tried again after a
  // pause, for as long as the call may wait for the server; none when no
  // connection could be made.
  QCoro::Task<Socket> connectionFor(CallSettings settings, QString key, bool mayTakeKept) {
    if (mayTakeKept) {
      Socket socket = takeKept(key);
      if (socket) co_return std::move(socket);
    }
    QElapsedTimer refusedFor;
    for (int refusals = 0;; ++refusals) {
      const std::shared_ptr<Turns> lane = handshakeLane(key);
      QCoro::Task<void> entering = lane->acquire();
      co_await entering;
      Opened fresh;
      {
        const Turns::Held handshaking(lane);
        if (mayTakeKept) {
          Socket socket = takeKept(key);
          if (socket) co_return std::move(socket);
        }
        QCoro::Task<Opened> opening = open(settings);
        fresh = co_await opening;
      }
      if (fresh.socket || !fresh.letGo) co_return std::move(fresh.socket);
      if (!refusedFor.isValid()) refusedFor.start();
      if (refusedFor.elapsed() >= settings.timeoutMs) co_return Socket();
      // Programs of other machines behind the same address handshake at
      // the same time: the next try waits a little, a different little for
      // each, so that they spread out.
      QCoro::Task<void> pause = pauseBeforeAnotherHandshake(refusals);
      co_await pause;
    }
  }

  QCoro::Task<Opened> open(CallSettings settings) {
    ++opened;
    Socket socket(new QSslSocket);
    Completer<bool> ready;
    Scope scope(new QObject);
    auto* deadline = new QTimer(scope.get());
    deadline->setSingleShot(true);
    QSslSocket* raw = socket.get();
    // Whether this side refused the server's certificate: that ends the
    // handshake too, but trying again would not change it.
    auto refusedCertificate = std::make_shared<bool>(false);
    QObject::connect(raw, &QSslSocket::sslErrors, scope.get(),
                     [raw, refusedCertificate, pinned = settings.pinnedCertificate] {
                       if (modules::presentsPinned(raw->peerCertificate(), pinned)) {
                         raw->ignoreSslErrors();
                       } else {
                         *refusedCertificate = true;
                       }
                     });
    const bool tls = usesTls(settings);
    auto up = [ready]() mutable { ready.complete(true); };
    auto down = [ready]() mutable { ready.complete(false); };
    if (tls) {
      QObject::connect(raw, &QSslSocket::encrypted, scope.get(), up);
    } else {
      QObject::connect(raw, &QAbstractSocket::connected, scope.get(), up);
    }
    auto reached = std::make_shared<bool>(false);
    QObject::connect(raw, &QAbstractSocket::connected, scope.get(), [reached] { *reached = true; });
    QObject::connect(raw, &QAbstractSocket::errorOccurred, scope.get(), down);
    QObject::connect(raw, &QAbstractSocket::disconnected, scope.get(), down);
    QObject::connect(deadline, &QTimer::timeout, scope.get(), down);
    deadline->start(settings.timeoutMs);
    const QString host = settings.serverUrl.host();
    const quint16 port = static_cast<quint16>(settings.serverUrl.port(tls ? 443 : 80));
    if (tls) {
      raw->connectToHostEncrypted(host, port);
    } else {
      raw->connectToHost(host, port);
    }
    const bool ok = co_await ready;
    QObject::disconnect(raw, nullptr, scope.get(), nullptr);
    deadline->stop();
    if (!ok) {
      raw->abort();
      co_return Opened{Socket(), *reached && !*refusedCertificate};
    }
    // An answer-sized call goes out whole at once, not after a delayed
    // acknowledgement.
    raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    co_return Opened{std::move(socket), true};
  }
};

QCoro::Task<ServerConnections::Answer> HttpsConnectionPool::post(CallSettings settings, QString path, QByteArray body,
                                                                 QString bearerToken) {
  std::shared_ptr<HttpsConnectionPool> self = shared_from_this();
  QCoro::Task<void> turn = self->turns->acquire();
  co_await turn;
  const Turns::Held held(self->turns);
  const QString key = poolKey(settings);
  // A keyed call is sent again until its answer comes whole, however the
  // last sending fared, for as long as it may wait; once one may have reached
  // the server, a server that cannot be reached no longer means "not
  // applied", so the call waits for it to come back.
  const bool keyed = !settings.idempotencyKey.isEmpty();
  const qint64 firstSent = nowMs();
  const auto sendingMs = [firstSent] { return nowMs() - firstSent; };
  bool mayHaveArrived = false;
  for (int attempt = 0; keyed || attempt < kMaxAttempts; ++attempt) {
    // A call that must not arrive twice never rides a kept connection, and
    // is never sent again.
    QCoro::Task<Socket> connecting = self->connectionFor(settings, key, attempt == 0 && settings.repeatable);
    Socket socket = co_await connecting;
    if (!socket) {
      if (!keyed || !mayHaveArrived) break;
      if (sendingMs() >= settings.keyedWaitMs) throw AnswerNeverCame{};
      QCoro::Task<void> pause = pauseBeforeAnotherHandshake(attempt);
      co_await pause;
      continue;
    }
    const QByteArray request = requestBytes(settings, path, body, bearerToken, keyed ? sendingMs() / 1000 : -1);
    QCoro::Task<std::shared_ptr<Exchange>> exchanging = exchangeOn(socket.get(), request, settings.timeoutMs);
    const std::shared_ptr<Exchange> ex = co_await exchanging;
    if (ex->state == AnswerReader::State::Complete) {
      if (ex->reader.keepOpen() && socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
        self->keep(std::move(socket), key, ex->reader.keepAliveMs());
      }
      co_return Answer{ex->reader.status(), ex->reader.takeBody(), ex->reader.contentType()};
    }
    if (keyed) {
      socket->abort();
      mayHaveArrived = true;
      if (sendingMs() >= settings.keyedWaitMs) throw AnswerNeverCame{};
      // Sent again at once the first time (most often the server let an idle
      // connection go); after that a little later each time.
      if (attempt > 0) {
        QCoro::Task<void> pause = pauseBeforeAnotherHandshake(attempt);
        co_await pause;
      }
      continue;
    }
    // The server closed the connection before a byte of the answer: it let
    // it go while it sat idle (a kept one, or a new one whose call had not
    // arrived yet when the server made room for others). A call that may go
    // again goes on another connection; a server that is not there at all
    // fails the connecting instead.
    if (!settings.repeatable || ex->heard || !ex->closed) break;
  }
  throw ServerUnreachable{};
}

}  // namespace

std::shared_ptr<ServerConnections::Pool> newHttpsConnectionPool() { return std::make_shared<HttpsConnectionPool>(); }

}  // namespace zk::backend::remote
