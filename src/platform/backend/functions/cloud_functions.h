// Callable backend functions: a name, a value in, a value out. Errors are
// BackendException with the component "cloud_functions" and the platform's
// codes ("not-found", "invalid-argument", "unauthenticated", "internal", ...).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "platform/value/value.h"

namespace zk {

namespace functions_error {
inline const QString kComponent = QStringLiteral("cloud_functions");
inline const QString kNotFound = QStringLiteral("not-found");
inline const QString kInternal = QStringLiteral("internal");
inline const QString kInvalidArgument = QStringLiteral("invalid-argument");
inline const QString kUnauthenticated = QStringLiteral("unauthenticated");
}  // namespace functions_error

class CloudFunctions {
 public:
  virtual ~CloudFunctions() = default;
  virtual QCoro::Task<Value> call(QString name, Value data) = 0;
};

}  // namespace zk
