#include "core/sync/cache_conflict_rule.h"

namespace zk {

bool shouldApplyRemoteCacheUpdate(const std::optional<QDateTime>& localUpdatedAt,
                                  std::optional<std::int64_t> localVersion,
                                  const QDateTime& remoteUpdatedAt,
                                  std::optional<std::int64_t> remoteVersion) {
  if (localVersion && remoteVersion) return *remoteVersion >= *localVersion;
  if (!localUpdatedAt || !localUpdatedAt->isValid()) return true;
  // Instants are compared, whatever zone either side is held in.
  return !(remoteUpdatedAt < *localUpdatedAt);
}

}  // namespace zk
