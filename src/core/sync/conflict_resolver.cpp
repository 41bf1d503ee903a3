/*
 * Maps an error code to a conflict type with a message and code for the caller. Both resolve
 * overloads end in fromCode, except that an exception other than AppException, or none at all,
 * gets a fixed generic answer.
 */
#include "core/sync/conflict_resolver.h"

namespace zk {

ConflictResolution ConflictResolver::resolve(std::exception_ptr error) const {
  // Rethrowing a null exception_ptr is undefined behaviour, hence the check; rethrowing is also
  // how the stored exception's type is found.
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const AppException& e) {
      return fromCode(e.code(), e.message());
    } catch (...) {
    }
  }
  return {ConflictType::unknown, QStringLiteral("Sync conflict detected. Please refresh and try again."),
          QStringLiteral("sync-conflict")};
}

ConflictResolution ConflictResolver::resolve(const Failure& failure) const {
  return fromCode(failure.code, failure.message);
}

ConflictResolution ConflictResolver::fromCode(const std::optional<QString>& code,
                                              const QString& message) {
  // Codes are compared exactly as raised: no trimming, no case folding.
  const QString c = code.value_or(QString());
  auto is = [&](std::initializer_list<const char*> codes) {
    // A missing code matches nothing and later becomes "sync-conflict", while a present but empty
    // code is passed on as empty.
    if (!code) return false;
    for (const char* entry : codes)
      if (c == QLatin1String(entry)) return true;
    return false;
  };
  if (is({"inventory-conflict", "product-version-conflict", "version-conflict"}))
    return {ConflictType::versionMismatch, message, c};
  if (is({"product-deleted-conflict", "deleted-document-conflict"}))
    return {ConflictType::softDeletedDocumentUpdate, message, c};
  if (is({"stale-local-draft"})) return {ConflictType::staleLocalDraft, message, c};
  if (is({"duplicate-barcode"})) return {ConflictType::duplicateBarcode, message, c};
  if (is({"insufficient-stock", "invalid-stock"})) return {ConflictType::stockUnavailable, message, c};
  // Here the incoming message is replaced by a fixed one; the other branches pass it through.
  if (is({"session-invalid"}))
    return {ConflictType::sessionInvalid,
            QStringLiteral("You were logged out because this account was opened on another device."),
            QStringLiteral("session-invalid")};
  return {ConflictType::unknown, message, code ? c : QStringLiteral("sync-conflict")};
}

}  // namespace zk
