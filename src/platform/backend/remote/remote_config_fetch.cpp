/*
 * Asks the server for the configuration values over a connection that names no user, and decodes
 * the "values" member of the answer into a map.
 */
#include "platform/backend/remote/remote_config_fetch.h"

#include <QJsonObject>

#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/remote_config/remote_config.h"
#include "platform/errors.h"

namespace zk::backend::remote {

RemoteConfigFetch::RemoteConfigFetch(ServiceConnection connection)
    : connection_(std::move(connection)), network_(std::make_unique<ServerConnections>()) {
  // The values are the same for everyone.
  connection_.currentUid = {};
}

QCoro::Task<ValueMap> RemoteConfigFetch::fetch() {
  QCoro::Task<QJsonObject> call =
      callService(*network_, connection_, QStringLiteral("/v1/config"), QJsonObject{}, remote_config_error::kComponent);
  const QJsonObject answer = co_await call;
  std::optional<ValueMap> values;
  // A decoding error is swallowed here and thrown below as kFetchFailed, under the component of
  // remote configuration. The optional tells a failed decoding from a map that is merely empty,
  // which is returned as it is.
  try {
    values = wire::decodeMap(answer.value(QStringLiteral("values")));
  } catch (const BackendException&) {
  }
  if (!values) {
    throw BackendException(remote_config_error::kFetchFailed,
                           QStringLiteral("The server sent configuration values that cannot be read."),
                           remote_config_error::kComponent);
  }
  co_return std::move(*values);
}

}  // namespace zk::backend::remote
