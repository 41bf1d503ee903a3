// Callable functions run in-process: each name has a registered handler. A
// handler gets the caller's user id (empty when nobody is signed in) and the
// data; a BackendException it throws reaches the caller with its code, any
// other exception as "internal".
#pragma once

#include <QHash>

#include <functional>

#include "platform/backend/functions/cloud_functions.h"

namespace zk {

struct FunctionCallContext {
  QString uid;
};

class EmbeddedCloudFunctions : public CloudFunctions {
 public:
  using Handler = std::function<QCoro::Task<Value>(FunctionCallContext, Value)>;

  // currentUid tells who is calling; none means nobody is signed in.
  explicit EmbeddedCloudFunctions(std::function<QString()> currentUid = {});

  // Replaces a handler registered under the same name.
  void registerHandler(const QString& name, Handler handler);
  bool hasHandler(const QString& name) const { return handlers_.contains(name); }

  QCoro::Task<Value> call(QString name, Value data) override;
  // The same call for a caller named by someone who verified them (the
  // server, from the session).
  QCoro::Task<Value> callAs(QString uid, QString name, Value data);

 private:
  std::function<QString()> currentUid_;
  QHash<QString, Handler> handlers_;
};

}  // namespace zk
