/*
 * Turns an error into a category, a normalised code and a short message. An exception or Failure
 * is first reduced to a SyncErrorSubject, which classify then tests in a fixed order: the context,
 * the code, the time-out flag, and last the phrases in the message. The first match decides, so
 * the order of the tests is part of the behaviour. What matches nothing counts as a persistent
 * technical fault.
 */
#include "core/sync/sync_error_classifier.h"

#include <QRegularExpression>

#include <cxxabi.h>

#include <cstdlib>
#include <initializer_list>
#include <typeinfo>

#include "platform/errors.h"

namespace zk {

namespace {

// Gives the type name without its namespaces, so std::runtime_error becomes "runtime_error". When
// demangling fails, the raw name from type_info is used.
QString demangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QString result = status == 0 && name ? QString::fromUtf8(name) : QString::fromUtf8(type.name());
  // __cxa_demangle allocates its result with malloc, so it is released with free; free accepts the
  // null pointer of a failed call.
  std::free(name);
  const qsizetype colon = result.lastIndexOf(QStringLiteral("::"));
  return colon >= 0 ? result.mid(colon + 2) : result;
}

bool inSet(const QString& code, std::initializer_list<const char*> set) {
  for (const char* entry : set)
    if (code == QLatin1String(entry)) return true;
  return false;
}

// Matches substrings and respects case. The phrases are lower-case, so the caller has to
// lower-case the text first.
bool containsAny(const QString& text, std::initializer_list<const char*> phrases) {
  for (const char* phrase : phrases)
    if (text.contains(QLatin1String(phrase))) return true;
  return false;
}

// Codes are compared after normalizeCode, so entries in the code tables must be lower-case with
// hyphens; one with an underscore would never match.
const std::initializer_list<const char*> kIgnoredCodes = {
    "cancelled", "canceled", "operation-cancelled", "listener-cancelled",
    "stale-listener-callback", "duplicate-listener", "duplicate-listener-prevented",
    "missing-user-scope", "missing-business-scope", "missing-auth-user",
    "missing-active-business", "business-scope-missing", "user-scope-missing",
    "cache-only-fallback"};
const std::initializer_list<const char*> kSessionCodes = {
    "unauthenticated", "session-invalid", "invalid-session", "invalid-user-token",
    "user-token-expired", "user-disabled", "account-disabled", "account-deleted",
    "requires-recent-login"};
const std::initializer_list<const char*> kTransientCodes = {
    "unavailable", "deadline-exceeded", "aborted", "resource-exhausted", "network-offline",
    "network-request-failed", "connection-error", "connection-failed", "timeout",
    "transient-network", "offline-startup"};
const std::initializer_list<const char*> kPersistentCodes = {
    "permission-denied", "failed-precondition", "invalid-argument", "invalid-query",
    kLocalDatabaseOpenFailureCode, kLocalDatabaseSchemaFailureCode, "malformed-cache-record",
    "malformed-queue-record", "missing-executor", "unsupported-queue-type",
    "unsafe-sync-queue-item", "corrupt-queue-payload"};

const std::initializer_list<const char*> kIgnoredPhrases = {
    "cancelled", "canceled", "stale listener", "listener disposed", "listener stopped",
    "missing user", "missing business", "no active user", "no active business",
    "duplicate listener", "cache-only"};
const std::initializer_list<const char*> kSessionPhrases = {
    "unauthenticated", "invalid session", "session invalid", "account disabled",
    "account deleted", "user disabled", "token expired"};
const std::initializer_list<const char*> kTransientPhrases = {
    "unavailable", "deadline exceeded", "timed out", "timeout", "network", "offline",
    "connection", "reconnect", "temporarily"};
const std::initializer_list<const char*> kPersistentPhrases = {
    "permission-denied", "permission denied", "failed-precondition", "index", "invalid query",
    "invalid-argument", kLocalDatabaseEngineName, "schema", "malformed", "corrupt",
    "missing executor"};

// Normalises the code again, because codeOr can pass on the code exactly as the error carried it.
SyncErrorClassification make(SyncErrorCategory category, const QString& code,
                             const SyncErrorSubject& error) {
  return {category, SyncErrorClassifier::normalizeCode(code),
          SyncErrorClassifier::diagnosticMessage(error)};
}

}  // namespace

// Rethrows the error to find its type by the catch clauses. The std::exception clause has to
// follow the specific ones, since it would otherwise catch those derived from it and lose their
// code.
SyncErrorSubject SyncErrorSubject::from(std::exception_ptr error) {
  if (!error) return {std::nullopt, QStringLiteral("null"), QStringLiteral("Null"), false};
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return {e.code(), e.message(), QStringLiteral("AppException"), false};
  } catch (const BackendException& e) {
    // An empty message is replaced by the code, so the diagnostic text still says more than the
    // type name.
    return {e.code(), e.message().isEmpty() ? e.code() : e.message(),
            QStringLiteral("BackendException"), false};
  } catch (const PlatformException& e) {
    return {e.code(), e.message().isEmpty() ? e.code() : e.message(),
            QStringLiteral("PlatformException"), false};
  } catch (const TimeoutException& e) {
    return {std::nullopt, e.message(), QStringLiteral("TimeoutException"), true};
  } catch (const std::exception& e) {
    return {std::nullopt, QString::fromUtf8(e.what()), demangledName(typeid(e)), false};
  } catch (...) {
    return {std::nullopt, QString(), QStringLiteral("Object"), false};
  }
}

SyncErrorSubject SyncErrorSubject::from(const Failure& failure) {
  return {failure.code, failure.message, QStringLiteral("Failure"), false};
}

// For example " Deadline_Exceeded " becomes "deadline-exceeded", which the transient table
// contains.
QString SyncErrorClassifier::normalizeCode(const QString& code) {
  QString normalized = code.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
  return normalized.isEmpty() ? QStringLiteral("unknown-sync-error") : normalized;
}

QString SyncErrorClassifier::diagnosticMessage(const SyncErrorSubject& error) {
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
  QString text = error.text.trimmed().replace(whiteSpace, QStringLiteral(" "));
  // The type name stands in only after trimming, so a text of nothing but white space counts as
  // empty too.
  if (text.isEmpty()) text = error.typeName;
  if (text.size() > 180) text.truncate(180);
  return text;
}

SyncErrorClassification SyncErrorClassifier::classify(const SyncErrorSubject& error,
                                                      const SyncErrorContext& context) {
  using C = SyncErrorCategory;
  // The context outranks the error: without a user scope even "permission-denied" is
  // ignoredLifecycle, and its own code is replaced by "missing-user-scope".
  if (!context.hasUserScope) return make(C::ignoredLifecycle, QStringLiteral("missing-user-scope"), error);
  if (!context.hasBusinessScope)
    return make(C::ignoredLifecycle, QStringLiteral("missing-business-scope"), error);
  if (!context.isCurrent)
    return make(C::ignoredLifecycle, QStringLiteral("stale-listener-callback"), error);
  // While offline every error that gets this far is transient, whatever code it carries.
  if (!context.isOnline) return make(C::transientRetryable, QStringLiteral("offline-startup"), error);

  // A code found in none of the tables does not decide anything; the time-out flag and the message
  // are tried next.
  if (error.code) {
    const QString code = normalizeCode(*error.code);
    if (inSet(code, kIgnoredCodes)) return make(C::ignoredLifecycle, code, error);
    if (inSet(code, kSessionCodes)) return make(C::userSession, code, error);
    if (inSet(code, kTransientCodes)) return make(C::transientRetryable, code, error);
    if (inSet(code, kPersistentCodes)) return make(C::persistentTechnical, code, error);
  }
  if (error.isTimeout) return make(C::transientRetryable, QStringLiteral("timeout"), error);

  const QString message = diagnosticMessage(error).toLower();
  // Keeps the error's own code where there is one. A code "odd" with the message "Network down"
  // gives transientRetryable with "odd"; without a code it gives "transient-network".
  auto codeOr = [&](const char* fallback) {
    return error.code ? *error.code : QString::fromLatin1(fallback);
  };
  // A message may match several lists, and the earlier list wins: "sqlite connection timed out" is
  // transient, although "sqlite" is also a persistent phrase.
  if (containsAny(message, kIgnoredPhrases))
    return make(C::ignoredLifecycle, codeOr("lifecycle-cancelled"), error);
  if (containsAny(message, kSessionPhrases)) return make(C::userSession, codeOr("session-error"), error);
  if (containsAny(message, kTransientPhrases))
    return make(C::transientRetryable, codeOr("transient-network"), error);
  if (containsAny(message, kPersistentPhrases))
    return make(C::persistentTechnical, codeOr("persistent-technical"), error);
  return make(C::persistentTechnical, codeOr("unknown-sync-error"), error);
}

}  // namespace zk
