// The error every local database and box store operation throws.
#pragma once

#include "platform/errors.h"

namespace zk::localdb {

// Codes: "invalid-name", "invalid-schema", "unknown-collection", "unknown-column",
// "type-mismatch", "invalid-filter", "nested-transaction", "no-folder",
// "open-failed", "wrong-thread", "sql-error", "corrupt-value".
class LocalDbException : public PlatformException {
 public:
  LocalDbException(QString code, QString message) : PlatformException(std::move(code), std::move(message)) {}
};

}  // namespace zk::localdb
