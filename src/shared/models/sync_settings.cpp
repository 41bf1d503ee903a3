/*
 * Reads and writes the two sync preferences, which count as on when the settings map lacks them.
 */
#include "shared/models/sync_settings.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

SyncSettings SyncSettings::fromJson(const ValueMap& m) {
  SyncSettings s;
  // The fallbacks repeat the member defaults in the header, so an empty map equals a default-made
  // SyncSettings; change both together.
  s.showSyncStatus = boolOr(m, "showSyncStatus", true);
  s.autoSyncOnAppOpen = boolOr(m, "autoSyncOnAppOpen", true);
  return s;
}

ValueMap SyncSettings::toJson() const {
  return ValueMap{{"showSyncStatus", showSyncStatus}, {"autoSyncOnAppOpen", autoSyncOnAppOpen}};
}

QString SyncSettings::toString() const {
  return TextForm("SyncSettings")
      .field("showSyncStatus", showSyncStatus)
      .field("autoSyncOnAppOpen", autoSyncOnAppOpen)
      .str();
}

}  // namespace zk
