// One key and value of the application's own bookkeeping in the local
// database. Keys are not unique; readers take the first row.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/date_time.h"

namespace zk {

struct LocalAppMeta {
  std::optional<std::int64_t> rowId;
  QString key;
  std::optional<QString> value;
  DateTime updatedAt;

  // A new row (no row id) built now, in UTC, or at the given time.
  static LocalAppMeta entry(const QString& key, const std::optional<QString>& value,
                            const std::optional<DateTime>& now = std::nullopt);
};

}  // namespace zk
