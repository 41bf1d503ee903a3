// A call to one of zorvikavro-server's services beside the document store
// (files, callable functions, remote configuration): the signed-in user's
// session on it, and every failure as a BackendException of that service's
// component. A server that does not answer at all is "unavailable".
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

#include "platform/backend/remote/remote_http.h"

namespace zk::backend::remote {

struct ServiceConnection {
  QUrl serverUrl;
  // When set, the server must present exactly this certificate.
  QByteArray pinnedCertificate;  // DER; empty for none
  // The signed-in user; empty when nobody is.
  std::function<QString()> currentUid;
  // The session token of that user; its failure fails the call.
  std::function<QCoro::Task<QString>(QString uid)> sessionToken;
  // A new session when the server refused the one sent; unset, a refusal is
  // the call's error.
  std::function<QCoro::Task<QString>(QString uid, QString refused)> renewSessionToken;
  int timeoutMs = 60'000;
};

// The current user's session token; empty while signed out.
QCoro::Task<QString> currentSessionToken(ServiceConnection connection);

// Posts body to path, with the session when someone is signed in; a session
// the server refuses is renewed once and the call sent again.
// A call that must not run twice (repeatable false) is never sent again.
QCoro::Task<QJsonObject> callService(ServerConnections& network, ServiceConnection connection, QString path,
                                     QJsonObject body, QString component, bool repeatable = true);

}  // namespace zk::backend::remote
