/*
 * Runs one named function for a POST body and wraps its result, or its failure, as a reply.
 * answerFunctionCall turns exceptions derived from std::exception into error replies, so a failing
 * handler still gets its caller an answer. serverFunctions builds the table those names are looked
 * up in, with one store behind it that is opened on demand.
 */
#include "server/functions_api.h"

#include <QJsonObject>

#include "core/platform/backend_functions.h"
#include "platform/backend/functions/embedded_cloud_functions.h"
#include "platform/backend/remote/wire_protocol.h"
#include "platform/errors.h"

namespace zk::server {

bool isFunctionCall(const QString& path) { return path == QLatin1String("/v1/functions/call"); }

QCoro::Task<ApiReply> answerFunctionCall(ServiceRequest request, std::shared_ptr<EmbeddedCloudFunctions> functions) {
  ApiReply reply;
  try {
    const QJsonObject body = backend::wire::parseObject(request.body);
    const QString name = backend::wire::requireString(body, "name");
    Value data;
    if (body.contains(QStringLiteral("data"))) data = backend::wire::decodeValue(body.value(QStringLiteral("data")));
    if (!functions || !functions->hasHandler(name)) {
      throw BackendException(functions_error::kNotFound, QStringLiteral("NOT FOUND"), functions_error::kComponent);
    }
    QCoro::Task<Value> call = functions->callAs(request.uid, name, std::move(data));
    const Value result = co_await call;
    reply.body.insert(QStringLiteral("data"), backend::wire::encodeValue(result));
  } catch (const BackendException& e) {
    reply = ApiReply::error(e.code(), e.message());
  } catch (const std::exception& e) {
    // The cause goes to the server's log alone, since its text may hold internals; the caller sees
    // just INTERNAL.
    qWarning("zorvikavro-server: a function call failed: %s", e.what());
    reply = ApiReply::error(functions_error::kInternal, QStringLiteral("INTERNAL"));
  }
  co_return reply;
}

std::shared_ptr<EmbeddedCloudFunctions> serverFunctions(
    std::function<std::shared_ptr<backend::DocumentStore>()> backendStore) {
  auto functions = std::make_shared<EmbeddedCloudFunctions>();
  // Opened once, on the first call that needs it.
  auto opened = std::make_shared<std::shared_ptr<backend::DocumentStore>>();
  // Copies of this lambda share the outer pointer, so a store opened through one serves them all.
  // An empty result is not kept: the next call asks again.
  registerBackendFunctions(*functions, [opened, backendStore = std::move(backendStore)] {
    if (!*opened) *opened = backendStore();
    return *opened;
  });
  return functions;
}

}  // namespace zk::server
