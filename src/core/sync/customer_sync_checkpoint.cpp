/*
 * Writes a sync checkpoint as JSON text and reads it back, treating stored text it cannot use as
 * no checkpoint at all, so a caller gets a complete value or none.
 */
#include "core/sync/customer_sync_checkpoint.h"

#include "platform/value/json.h"
#include "shared/models/firestore_timestamp_converter.h"

namespace zk {

QString CustomerSyncCheckpoint::toJsonString() const {
  ValueMap map;
  map.insert(QStringLiteral("updatedAt"), updatedAt.toUtc().toIso8601String());
  map.insert(QStringLiteral("documentId"), documentId);
  return json::encodeToString(Value(std::move(map)));
}

std::optional<CustomerSyncCheckpoint> CustomerSyncCheckpoint::fromJsonString(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  Value decoded;
  try {
    decoded = json::decode(*text);
  } catch (...) {
    // Text that cannot be decoded counts as absent; the exception does not reach the caller.
    return std::nullopt;
  }
  if (!decoded.isMap()) return std::nullopt;
  const Value& updatedAt = decoded[QStringLiteral("updatedAt")];
  const Value& documentId = decoded[QStringLiteral("documentId")];
  if (!updatedAt.isString() || !documentId.isString()) return std::nullopt;
  const std::optional<DateTime> parsed = parseIso8601DateTime(updatedAt.toString());
  if (!parsed) return std::nullopt;
  // Trimmed before the test, so an id of blanks gives none and " c1 " comes back as "c1".
  const QString id = documentId.toString().trimmed();
  if (id.isEmpty()) return std::nullopt;
  return CustomerSyncCheckpoint{parsed->toUtc(), id};
}

}  // namespace zk
