// Sorts a failure of the sync manager into what it means: the manager's own
// life cycle, an invalid user or session, a passing condition, or a lasting
// technical fault, with a normalised code and a short diagnostic message.
#pragma once

#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/async/timeout_exception.h"
#include "shared/models/app_exception.h"

namespace zk {

enum class SyncErrorCategory { ignoredLifecycle, userSession, transientRetryable, persistentTechnical };

struct SyncErrorContext {
  QString source;
  std::optional<QString> listener;
  bool hasUserScope = false;
  bool hasBusinessScope = false;
  bool isOnline = false;
  bool isCurrent = false;
};

struct SyncErrorClassification {
  SyncErrorCategory category;
  QString code;
  QString message;

  friend bool operator==(const SyncErrorClassification&, const SyncErrorClassification&) = default;
};

// What the classifier reads of an error: its code when it carries one, its
// diagnostic text, the name of its type, and whether it is a time-out.
struct SyncErrorSubject {
  std::optional<QString> code;
  QString text;
  QString typeName;
  bool isTimeout = false;

  // Recognises AppException, BackendException, PlatformException (the local
  // database's errors among them), TimeoutException (a time-out of the async kit) and any other
  // std::exception; anything else is an unknown object.
  static SyncErrorSubject from(std::exception_ptr error);
  static SyncErrorSubject from(const Failure& failure);
};

// The codes the local database layer reports for a failed open and a failed
// schema load, and the engine name its error texts carry: faults that will
// not go away by themselves.
inline constexpr const char* kLocalDatabaseOpenFailureCode = "open-failed";
inline constexpr const char* kLocalDatabaseSchemaFailureCode = "invalid-schema";
inline constexpr const char* kLocalDatabaseEngineName = "sqlite";

struct SyncErrorClassifier {
  static SyncErrorClassification classify(const SyncErrorSubject& error,
                                          const SyncErrorContext& context);
  static SyncErrorClassification classify(std::exception_ptr error, const SyncErrorContext& context) {
    return classify(SyncErrorSubject::from(error), context);
  }
  static SyncErrorClassification classify(const Failure& failure, const SyncErrorContext& context) {
    return classify(SyncErrorSubject::from(failure), context);
  }

  // Trimmed, lower-cased, "_" to "-"; empty gives "unknown-sync-error".
  static QString normalizeCode(const QString& code);
  // White space collapsed, the type name when empty, at most 180 characters.
  static QString diagnosticMessage(const SyncErrorSubject& error);
};

}  // namespace zk
