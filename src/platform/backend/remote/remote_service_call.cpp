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

QCoro::Task<QJsonObject> callService(ServerConnections& network, ServiceConnection connection, QString path,
                                     QJsonObject body, QString component, bool repeatable) {
  std::optional<BackendException> failure;
  QJsonObject answer;
  try {
    const QString uid = connection.currentUid ? connection.currentUid() : QString();
    CallSettings settings{connection.serverUrl, connection.pinnedCertificate, connection.timeoutMs};
    settings.repeatable = repeatable;
    QCoro::Task<QJsonObject> post = postJsonAs(network, settings, std::move(path), std::move(body), uid,
                                               connection.sessionToken, connection.renewSessionToken);
    answer = co_await post;
  } catch (const ServerUnreachable&) {
    failure.emplace(QStringLiteral("unavailable"), kServerUnreachableMessage, component);
  } catch (const BackendException& e) {
    failure.emplace(e.code(), e.message(), component);
  }
  if (failure) throw *failure;
  co_return answer;
}

}  // namespace zk::backend::remote
