// One JSON call to zorvikavro-server over HTTPS, shared by the remote
// backend's parts.
#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk::backend::remote {

// Thrown when the server did not answer at all (refused, unreachable, timed
// out): the caller decides between its cache and "unavailable".
struct ServerUnreachable {};

// The message of every "unavailable" while the server does not answer: what
// the program shows the user for a write it refused meanwhile.
inline const QString kServerUnreachableMessage =
    QStringLiteral("The shared server cannot be reached. What you change is not saved until it answers again.");

struct CallSettings {
  QUrl serverUrl;
  QSslCertificate pinnedCertificate;
  int timeoutMs = 15'000;
};

// Posts body to path. Throws ServerUnreachable, or the server's error as a
// BackendException with its code.
QCoro::Task<QJsonObject> postJson(QNetworkAccessManager& network, CallSettings settings, QString path,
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
QCoro::Task<QJsonObject> postJsonAs(QNetworkAccessManager& network, CallSettings settings, QString path,
                                    QJsonObject body, QString uid, SessionTokenSource token, SessionRenewal renew);

// Lets a reply (or socket) accept the pinned certificate, and only it.
void acceptPinnedCertificate(QNetworkReply* reply, const QSslCertificate& pinned);

}  // namespace zk::backend::remote
