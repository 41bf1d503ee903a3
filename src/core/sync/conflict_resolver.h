// Maps the code of an application error to the kind of sync conflict it
// reports, with the message and code to show.
#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "shared/models/app_exception.h"

namespace zk {

enum class ConflictType {
  versionMismatch,
  softDeletedDocumentUpdate,
  staleLocalDraft,
  duplicateBarcode,
  stockUnavailable,
  sessionInvalid,
  unknown,
};

struct ConflictResolution {
  ConflictType type;
  QString message;
  QString code;

  friend bool operator==(const ConflictResolution&, const ConflictResolution&) = default;
};

class ConflictResolver {
 public:
  // AppException and Failure are looked up by their raw code; anything else
  // is an unknown conflict with a fixed message.
  ConflictResolution resolve(std::exception_ptr error) const;
  ConflictResolution resolve(const Failure& failure) const;

 private:
  static ConflictResolution fromCode(const std::optional<QString>& code, const QString& message);
};

}  // namespace zk
