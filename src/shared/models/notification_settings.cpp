/*
 * Reads a user's notification switches from a map with current or former key names and writes them
 * under the current names. fromJson first settles the names in a working copy, then reads each
 * switch from that copy. toCacheJson builds on toJson, so a new switch added there reaches both
 * forms.
 */
#include "shared/models/notification_settings.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

NotificationSettings NotificationSettings::fromJson(const ValueMap& given) {
  ValueMap m = given;
  // Current name first, former name second: {"enableOrderUpdates": false} ends as
  // orderStatusAlerts = false.
  const std::pair<const char*, const char*> formerKeys[] = {
      {"pushEnabled", "enablePushNotifications"},
      {"marketplaceAlerts", "enableLowStockAlerts"},
      {"orderStatusAlerts", "enableOrderUpdates"},
      {"adminAnnouncements", "enableSystemAlerts"},
  };
  for (const auto& [current, former] : formerKeys) {
    // Looks in the untouched input and not in the copy, so no pair can pick up what an earlier
    // pair inserted.
    m.insert(QString::fromLatin1(current), currentOrFormer(given, current, former));
  }
  // The same former key also feeds marketplaceAlerts above, so a document holding just
  // {"enableLowStockAlerts": false} turns both switches off.
  m.insert(QStringLiteral("lowStockAlerts"), currentOrFormer(given, "lowStockAlerts", "enableLowStockAlerts"));
  NotificationSettings s;
  // The fallback true repeats the member's starting value, so a missing switch reads as on; change
  // both together.
  s.newOrderAlerts = boolOr(m, "newOrderAlerts", true);
  s.orderStatusAlerts = boolOr(m, "orderStatusAlerts", true);
  s.marketplaceAlerts = boolOr(m, "marketplaceAlerts", true);
  s.lowStockAlerts = boolOr(m, "lowStockAlerts", true);
  s.adminAnnouncements = boolOr(m, "adminAnnouncements", true);
  s.soundEnabled = boolOr(m, "soundEnabled", true);
  s.vibrationEnabled = boolOr(m, "vibrationEnabled", true);
  s.pushEnabled = boolOr(m, "pushEnabled", true);
  s.inAppEnabled = boolOr(m, "inAppEnabled", true);
  s.updatedAt = optionalTime(m, "updatedAt");
  return s;
}

ValueMap NotificationSettings::toJson() const {
  return ValueMap{
      {"newOrderAlerts", newOrderAlerts},
      {"orderStatusAlerts", orderStatusAlerts},
      {"marketplaceAlerts", marketplaceAlerts},
      {"lowStockAlerts", lowStockAlerts},
      {"adminAnnouncements", adminAnnouncements},
      {"soundEnabled", soundEnabled},
      {"vibrationEnabled", vibrationEnabled},
      {"pushEnabled", pushEnabled},
      {"inAppEnabled", inAppEnabled},
      {"updatedAt", toValue(updatedAt)},
  };
}

ValueMap NotificationSettings::toCacheJson() const {
  ValueMap m = toJson();
  // Replaces the entry made by toJson. Without a time the key stays, holding null.
  m.insert(QStringLiteral("updatedAt"),
           updatedAt ? Value(updatedAt->toIso8601String()) : Value());
  return m;
}

QString NotificationSettings::toString() const {
  return TextForm("NotificationSettings")
      .field("newOrderAlerts", newOrderAlerts)
      .field("orderStatusAlerts", orderStatusAlerts)
      .field("marketplaceAlerts", marketplaceAlerts)
      .field("lowStockAlerts", lowStockAlerts)
      .field("adminAnnouncements", adminAnnouncements)
      .field("soundEnabled", soundEnabled)
      .field("vibrationEnabled", vibrationEnabled)
      .field("pushEnabled", pushEnabled)
      .field("inAppEnabled", inAppEnabled)
      .field("updatedAt", updatedAt)
      .str();
}

}  // namespace zk
