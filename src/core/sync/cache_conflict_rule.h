// Whether a document arriving from the backend may replace the cached row of
// the same document. Versions decide when both are known; otherwise the
// times do, and a missing local time always lets the document in.
#pragma once

#include "shared/models/date_time.h"

#include <cstdint>
#include <optional>

namespace zk {

bool shouldApplyRemoteCacheUpdate(const std::optional<DateTime>& localUpdatedAt,
                                  std::optional<std::int64_t> localVersion,
                                  const DateTime& remoteUpdatedAt,
                                  std::optional<std::int64_t> remoteVersion);

}  // namespace zk
