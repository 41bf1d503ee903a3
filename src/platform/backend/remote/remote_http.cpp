#include "platform/backend/remote/remote_http.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include "platform/async/completer.h"
#include "platform/errors.h"

namespace zk::backend::remote {

void acceptPinnedCertificate(QNetworkReply* reply, const QSslCertificate& pinned) {
  if (pinned.isNull()) return;
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply, pinned] {
    if (reply->sslConfiguration().peerCertificate() == pinned) reply->ignoreSslErrors();
  });
}

QCoro::Task<QJsonObject> postJson(QNetworkAccessManager& network, CallSettings settings, QString path,
                                  QJsonObject body, QString bearerToken) {
  QUrl url = settings.serverUrl;
  url.setPath(path);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setTransferTimeout(settings.timeoutMs);
  if (!bearerToken.isEmpty()) request.setRawHeader("Authorization", "Bearer " + bearerToken.toLatin1());
  QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
  acceptPinnedCertificate(reply, settings.pinnedCertificate);
  Completer<void> finished;
  QObject::connect(reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.complete(); });
  if (!reply->isFinished()) co_await finished;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QByteArray answer = reply->readAll();
  reply->deleteLater();
  if (!status.isValid()) throw ServerUnreachable{};
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(answer, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    throw BackendException(QStringLiteral("unavailable"), QStringLiteral("The server sent an answer that cannot be read."));
  }
  const QJsonObject object = doc.object();
  if (status.toInt() != 200 || object.contains(QStringLiteral("error"))) {
    const QJsonObject error = object.value(QStringLiteral("error")).toObject();
    throw BackendException(error.value(QStringLiteral("code")).toString(QStringLiteral("unknown")),
                           error.value(QStringLiteral("message")).toString());
  }
  co_return object;
}

QCoro::Task<QJsonObject> postJsonAs(QNetworkAccessManager& network, CallSettings settings, QString path,
                                    QJsonObject body, QString uid, SessionTokenSource token, SessionRenewal renew) {
  QString sent;
  if (!uid.isEmpty() && token) {
    QCoro::Task<QString> first = token(uid);
    sent = co_await first;
  }
  for (int attempt = 1;; ++attempt) {
    bool refused = false;
    QJsonObject answer;
    try {
      QCoro::Task<QJsonObject> post = postJson(network, settings, path, body, sent);
      answer = co_await post;
    } catch (const BackendException& e) {
      if (e.code() != QLatin1String("unauthenticated") || sent.isEmpty() || !renew || attempt > 1) throw;
      refused = true;
    }
    if (!refused) co_return answer;
    QCoro::Task<QString> renewed = renew(uid, sent);
    sent = co_await renewed;
  }
}

}  // namespace zk::backend::remote
