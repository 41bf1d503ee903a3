// One user's notification switches: users/{uid}/settings/notifications
// (older copies under the business carry former key names, which the reader
// maps). A copy lives in the local key-value store in its cache form.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct NotificationSettings {
  bool newOrderAlerts = true;
  bool orderStatusAlerts = true;   // former key enableOrderUpdates
  bool marketplaceAlerts = true;   // former key enableLowStockAlerts
  // Notices of products at or below their minimum stock; before it had a
  // key of its own, enableLowStockAlerts stood for it.
  bool lowStockAlerts = true;
  bool adminAnnouncements = true;  // former key enableSystemAlerts
  bool soundEnabled = true;
  bool vibrationEnabled = true;
  bool pushEnabled = true;  // former key enablePushNotifications
  bool inAppEnabled = true;
  std::optional<DateTime> updatedAt;

  // Throws ModelReadError for a switch that is not a boolean.
  static NotificationSettings fromJson(const ValueMap& map);
  // The current keys only; updatedAt as a backend timestamp or null.
  ValueMap toJson() const;
  // As toJson, with updatedAt as ISO-8601 text of the time as held.
  ValueMap toCacheJson() const;
  QString toString() const;
  friend bool operator==(const NotificationSettings&, const NotificationSettings&) = default;
};

}  // namespace zk
