// One JSON call to zorvikavro-server over HTTPS, shared by the remote
// backend's parts.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace zk::backend::remote {

// Thrown when the server did not answer at all (refused, unreachable, timed
// out) and the call cannot have reached it: the caller decides between its
// cache and "unavailable".
struct ServerUnreachable {};
// Thrown when a call with an idempotency key may have reached the server but
// no answer came in all the time it was sent again: whether the server
// applied it is not known.
struct AnswerNeverCame {};

// The message of every "unavailable" while the server does not answer: what
// the program shows the user for a write it refused meanwhile.
inline const QString kServerUnreachableMessage =
    QStringLiteral("The shared server cannot be reached. What you change is not saved until it answers again.");
// The message of a change whose answer never came (AnswerNeverCame).
inline const QString kChangeUnconfirmedMessage =
    QStringLiteral("The shared server did not confirm this change. It may have been saved: look for it before "
                   "entering it again.");

// The message of every "unavailable" the server answered with: it is up but
// cannot serve (its database is down, say). Whatever the server said is
// detail for its operator's log, not for the person at the counter.
inline const QString kServerNotServingMessage = QStringLiteral(
    "The shared server cannot reach its records just now. What you change is not saved until it works again.");

// Which of the shared server's own failures above an error is (the two
// thrown here, or the store's "unavailable" and "deadline-exceeded" that carry
// their messages), so that a caller can say it in the words of its own work:
// a sign-in is not a change to look for before entering it again.
enum class ServerTrouble { none, unreachable, notServing, unconfirmed };
ServerTrouble serverTroubleOf(std::exception_ptr error);

struct CallSettings {
  QUrl serverUrl;
  // When set, the one certificate (DER) the server may present.
  QByteArray pinnedCertificate;
  // How long a call may go without a byte moving either way.
  int timeoutMs = 15'000;
  // Whether the call may be sent again when its connection closed before any
  // answer came: reads may, and writes the server can tell apart by their
  // idempotency key. Any other call goes on a connection of its own.
  bool repeatable = true;
  QByteArray idempotencyKey;
  // How long a call with an idempotency key goes on being sent again while
  // no answer comes (a quiet connection, half an answer, a server that went
  // away for a moment): the server applies it once however often it arrives.
  // Each sending tells the server how long ago the first one went.
  int keyedWaitMs = 60'000;
  // The Accept header, when the call takes an answer other than JSON.
  QByteArray accept;
};

// The HTTPS connections one part of the program keeps to the server. At most
// kMaxConnections calls run at once (the rest wait their turn); a connection
// left open after its answer serves the next call while the server still
// keeps it, as its Keep-Alive header says. New connections to one server
// are opened at most kHandshakesAtOnce at a time by all the parts on one
// thread, well under what the server lets one address have in the handshake;
// a handshake the server let go all the same (other machines behind the same
// address) is tried again after a pause, for as long as the call's timeout.
// A call that may go again (repeatable) and whose connection the server
// closed before answering is sent again on a new connection. A call with an
// idempotency key is sent again whenever its answer did not come whole, for
// as long as settings.keyedWaitMs allows.
class ServerConnections {
 public:
  static constexpr int kMaxConnections = 6;
  static constexpr int kHandshakesAtOnce = 6;

  ServerConnections();
  ~ServerConnections();
  ServerConnections(const ServerConnections&) = delete;
  ServerConnections& operator=(const ServerConnections&) = delete;

  struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;  // as the server named it, in lower case
  };
  // One POST of a JSON body. Throws ServerUnreachable when no answer came,
  // AnswerNeverCame for a keyed call that may have arrived.
  QCoro::Task<Answer> post(CallSettings settings, QString path, QByteArray body, QString bearerToken);

  // Connections opened so far (each a TCP and TLS handshake).
  int connectionsOpened() const;

  // What keeps the connections: the network module's, which the constructor loads
  // (ModuleUnavailableException when it cannot).
  class Pool {
   public:
    virtual ~Pool() = default;
    virtual QCoro::Task<Answer> post(CallSettings settings, QString path, QByteArray body, QString bearerToken) = 0;
    virtual int connectionsOpened() const = 0;
  };

 private:
  std::shared_ptr<Pool> d;
};

// Posts body to path. Throws ServerUnreachable, or the server's error as a
// BackendException with its code.
QCoro::Task<QJsonObject> postJson(ServerConnections& network, CallSettings settings, QString path,
                                  QJsonObject body, QString bearerToken);

// Where a call's session token comes from: the token of a user, and a new
// one when the server refused the one sent (the session ran out, or the
// server's key changed).
using SessionTokenSource = std::function<QCoro::Task<QString>(QString uid)>;
using SessionRenewal = std::function<QCoro::Task<QString>(QString uid, QString refused)>;

// postJson as the user uid (empty: signed out, sent without a token). When
// the server answers "unauthenticated" to a token, the session is renewed
// once and the call sent again; a second refusal, or a failed renewal, is
// the caller's error.
QCoro::Task<QJsonObject> postJsonAs(ServerConnections& network, CallSettings settings, QString path,
                                    QJsonObject body, QString uid, SessionTokenSource token, SessionRenewal renew);
// As postJsonAs, for a call whose answer may be other than JSON (what
// settings.accept asks for): a successful answer (status 200) as it came,
// with its content type, to be read by the caller (answerObject for JSON).
QCoro::Task<ServerConnections::Answer> postAs(ServerConnections& network, CallSettings settings, QString path,
                                              QJsonObject body, QString uid, SessionTokenSource token,
                                              SessionRenewal renew);

// The JSON object of an answer; throws the server's error when the answer is
// one, "unavailable" when it is not a JSON object.
QJsonObject answerObject(const ServerConnections::Answer& answer);

}  // namespace zk::backend::remote
