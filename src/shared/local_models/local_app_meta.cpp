/*
 * Builds a bookkeeping entry in memory and stamps it in UTC, converting a time given in another
 * zone; the caller stores it.
 */
#include "shared/local_models/local_app_meta.h"

#include <QDateTime>

namespace zk {

LocalAppMeta LocalAppMeta::entry(const QString& key, const std::optional<QString>& value,
                                 const std::optional<DateTime>& now) {
  LocalAppMeta row;
  row.key = key;
  row.value = value;
  row.updatedAt = (now ? *now : DateTime(QDateTime::currentDateTimeUtc())).toUtc();
  return row;
}

}  // namespace zk
