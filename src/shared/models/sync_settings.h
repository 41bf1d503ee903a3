// Two display preferences of the sync status:
// businesses/{businessId}/settings/sync.
#pragma once

#include <QString>

#include "platform/value/value.h"

namespace zk {

struct SyncSettings {
  bool showSyncStatus = true;
  bool autoSyncOnAppOpen = true;

  static SyncSettings fromJson(const ValueMap& map);
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const SyncSettings&, const SyncSettings&) = default;
};

}  // namespace zk
