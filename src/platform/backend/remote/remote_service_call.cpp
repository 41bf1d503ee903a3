#include "platform/backend/remote/remote_service_call.h"

#include <optional>

#include "platform/backend/remote/remote_http.h"
#include "platform/errors.h"

namespace zk::backend::remote {

QCoro::Task<QString> currentSessionToken(ServiceConnection connection) {
  const QString uid = connection.currentUid ? connection.currentUid() : QString();
  if (uid.isEmpty() || !connection.sessionToken) co_return QString();
  QCoro::Task<QString> token = connection.sessionToken(uid);
  co_return co_await token;
}

QCoro::Task<QJsonObject> callService(QNetworkAccessManager& network, ServiceConnection connection, QString path,
                                     QJsonObject body, QString component) {
  std::optional<BackendException> failure;
  QJsonObject answer;
  try {
    QCoro::Task<QString> tokenTask = currentSessionToken(connection);
    const QString token = co_await tokenTask;
    const CallSettings settings{connection.serverUrl, connection.pinnedCertificate, connection.timeoutMs};
    QCoro::Task<QJsonObject> post = postJson(network, settings, std::move(path), std::move(body), token);
    answer = co_await post;
  } catch (const ServerUnreachable&) {
    failure.emplace(QStringLiteral("unavailable"), QStringLiteral("The server cannot be reached."), component);
  } catch (const BackendException& e) {
    failure.emplace(e.code(), e.message(), component);
  }
  if (failure) throw *failure;
  co_return answer;
}

}  // namespace zk::backend::remote
