/*
 * Looks a name up in a table of handlers and awaits the match. The call method takes the uid from
 * the currentUid callback and passes it to callAs, which does the lookup and turns a handler's
 * exceptions into cloud_functions errors.
 */
#include "platform/backend/functions/embedded_cloud_functions.h"

#include "platform/errors.h"

namespace zk {

EmbeddedCloudFunctions::EmbeddedCloudFunctions(std::function<QString()> currentUid)
    : currentUid_(std::move(currentUid)) {}

void EmbeddedCloudFunctions::registerHandler(const QString& name, Handler handler) {
  handlers_.insert(name, std::move(handler));
}

QCoro::Task<Value> EmbeddedCloudFunctions::call(QString name, Value data) {
  QCoro::Task<Value> run = callAs(currentUid_ ? currentUid_() : QString(), std::move(name), std::move(data));
  co_return co_await run;
}

QCoro::Task<Value> EmbeddedCloudFunctions::callAs(QString uid, QString name, Value data) {
  const auto it = handlers_.constFind(name);
  if (it == handlers_.constEnd()) {
    throw BackendException(functions_error::kNotFound, QStringLiteral("NOT FOUND"), functions_error::kComponent);
  }
  // A copy: the handler table may change while the call is suspended.
  const Handler handler = *it;
  FunctionCallContext context{std::move(uid)};
  std::optional<BackendException> failure;
  Value result;
  try {
    result = co_await handler(std::move(context), std::move(data));
  } catch (const BackendException& e) {
    // Code and message are kept but the component is replaced, so a handler's "unavailable" from
    // another component arrives as "unavailable" from cloud_functions.
    failure.emplace(e.code(), e.message(), functions_error::kComponent);
  } catch (const std::exception&) {
    // The inner error stays on this side, as a server would keep it.
    failure.emplace(functions_error::kInternal, QStringLiteral("INTERNAL"), functions_error::kComponent);
  }
  // Reached only after the handler has finished; exceptions not derived from std::exception skip
  // this and propagate unchanged.
  if (failure) throw *failure;
  co_return result;
}

}  // namespace zk
