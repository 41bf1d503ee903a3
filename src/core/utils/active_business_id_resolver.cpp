/*
 * Tries the two ids in turn and answers nullopt when both are blank, so a returned id is never
 * empty; a stored value without text counts as blank.
 */
#include "core/utils/active_business_id_resolver.h"

#include "shared/models/value_text.h"

namespace zk {

std::optional<QString> resolveActiveBusinessId(const QString& sessionBusinessId,
                                               const Value& storedActiveBusinessId) {
  const QString stored = valueText(storedActiveBusinessId).value_or(QString()).trimmed();
  if (!stored.isEmpty()) return stored;
  const QString session = sessionBusinessId.trimmed();
  if (!session.isEmpty()) return session;
  return std::nullopt;
}

}  // namespace zk
