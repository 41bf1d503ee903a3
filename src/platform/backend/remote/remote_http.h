// One JSON call to zorvikavro-server over HTTPS, shared by the remote
// backend's parts.
#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace zk::backend::remote {

// Thrown when the server did not answer at all (refused, unreachable, timed
// out): the caller decides between its cache and "unavailable".
struct ServerUnreachable {};

struct CallSettings {
  QUrl serverUrl;
  QSslCertificate pinnedCertificate;
  int timeoutMs = 15'000;
};

// Posts body to path. Throws ServerUnreachable, or the server's error as a
// BackendException with its code.
QCoro::Task<QJsonObject> postJson(QNetworkAccessManager& network, CallSettings settings, QString path,
                                  QJsonObject body, QString bearerToken);

// Lets a reply (or socket) accept the pinned certificate, and only it.
void acceptPinnedCertificate(QNetworkReply* reply, const QSslCertificate& pinned);

}  // namespace zk::backend::remote
