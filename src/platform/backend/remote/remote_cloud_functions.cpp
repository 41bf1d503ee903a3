/*
 * Sends a function's name and its wire-encoded argument to the server in one request, and decodes
 * the "data" member of the answer into the value the caller gets.
 */
#include "platform/backend/remote/remote_cloud_functions.h"

#include <QJsonObject>

#include "platform/backend/remote/wire_protocol.h"
#include "platform/errors.h"

namespace zk::backend::remote {

RemoteCloudFunctions::RemoteCloudFunctions(ServiceConnection connection)
    : connection_(std::move(connection)), network_(std::make_unique<ServerConnections>()) {}

QCoro::Task<Value> RemoteCloudFunctions::call(QString name, Value data) {
  const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("data"), wire::encodeValue(data)}};
  QCoro::Task<QJsonObject> call =
      callService(*network_, connection_, QStringLiteral("/v1/functions/call"), body, functions_error::kComponent,
                  false);
  const QJsonObject answer = co_await call;
  std::optional<Value> result;
  // Only the decoding is guarded: errors of the service call above reach the caller unchanged,
  // while an unreadable value leaves result empty and becomes kInternal below.
  try {
    result = wire::decodeValue(answer.value(QStringLiteral("data")));
  } catch (const BackendException&) {
  }
  if (!result) {
    throw BackendException(functions_error::kInternal, QStringLiteral("The server sent an answer that cannot be read."),
                           functions_error::kComponent);
  }
  co_return std::move(*result);
}

}  // namespace zk::backend::remote
