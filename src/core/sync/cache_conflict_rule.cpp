#include "core/sync/cache_conflict_rule.h"

namespace zk {

bool shouldApplyRemoteCacheUpdate(const std::optional<DateTime>& localUpdatedAt,
                                  std::optional<std::int64_t> localVersion,
                                  const DateTime& remoteUpdatedAt,
                                  std::optional<std::int64_t> remoteVersion) {
  if (localVersion && remoteVersion) return *remoteVersion >= *localVersion;
  if (!localUpdatedAt) return true;
  // Instants are compared, whatever zone either side is held in.
  return !remoteUpdatedAt.isBefore(*localUpdatedAt);
}

}  // namespace zk
