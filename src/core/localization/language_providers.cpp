/*
 * Keeps the strings in a hash, where writing a blank value removes its key, so a later read gives
 * none instead of empty text.
 */
#include "core/localization/language_providers.h"

namespace zk {

std::optional<QString> InMemoryLanguageStore::readString(const QString& key) const {
  const auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return it.value();
}

QCoro::Task<void> InMemoryLanguageStore::writeString(const QString& key, const QString& value) {
  if (value.trimmed().isEmpty()) {
    values_.remove(key);
  } else {
    values_.insert(key, value);
  }
  co_return;
}

}  // namespace zk
