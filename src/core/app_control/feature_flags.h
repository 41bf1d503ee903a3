// The feature switches: four from the application-control document, two
// (analytics, crash reporting) from remote configuration.
#pragma once

namespace zk {

struct FeatureFlags {
  bool marketplaceEnabled = true;
  bool invoiceTemplatesEnabled = true;
  bool thermalPrintEnabled = true;
  bool adminNotificationsEnabled = true;
  bool analyticsEnabled = true;
  bool crashlyticsEnabled = true;
  friend bool operator==(const FeatureFlags&, const FeatureFlags&) = default;
};

}  // namespace zk
