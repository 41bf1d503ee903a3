// One JSON call to zorvikavro-server over HTTPS, shared by the remote
// backend's parts.
#pragma once

#include <QJsonObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QNetworkReply;

namespace zk::backend::remote {

// Thrown when the server did not answer at all (refused, unreachable, timed
// out): the caller decides between its cache and "unavailable".
struct ServerUnreachable {};

// The message of every "unavailable" while the server does not answer: what
// the program shows the user for a write it refused meanwhile.
inline const QString kServerUnreachableMessage =
    QStringLiteral("The shared server cannot be reached. What you change is not saved until it answers again.");

// The message of every "unavailable" the server answered with: it is up but
// cannot serve (its database is down, say). Whatever the server said is
// detail for its operator's log, not for the person at the counter.
inline const QString kServerNotServingMessage = QStringLiteral(
    "The shared server cannot reach its records just now. What you change is not saved until it works again.");

struct CallSettings {
  QUrl serverUrl;
  QSslCertificate pinnedCertificate;
  // How long a call may go without a byte moving either way.
  int timeoutMs = 15'000;
  // Whether the call may be sent again when its connection closed before any
  // answer came: reads may, and writes the server can tell apart by their
  // idempotency key. Any other call goes on a connection of its own.
  bool repeatable = true;
  QByteArray idempotencyKey;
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
// closed before answering is sent again on a new connection.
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
  // One POST of a JSON body. Throws ServerUnreachable when no answer came.
  QCoro::Task<Answer> post(CallSettings settings, QString path, QByteArray body, QString bearerToken);

  // Connections opened so far (each a TCP and TLS handshake).
  int connectionsOpened() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> d;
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

// Lets a reply accept the pinned certificate, and only it.
void acceptPinnedCertificate(QNetworkReply* reply, const QSslCertificate& pinned);

}  // namespace zk::backend::remote
