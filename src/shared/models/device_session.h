// The record of one signed-in device that sign-in returns after creating or
// renewing users/{uid}/sessions/{sessionId}. Written only; the session
// monitor and the settings screens read the document with readers of their
// own.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct DeviceSession {
  QString sessionId;
  QString uid;
  QString deviceId;
  QString deviceType;  // "windows" on the desktop
  QString platform;    // "windows" on the desktop
  QString appVersion;  // version name, "+" and build number
  bool isActive = true;
  DateTime loginAt;
  DateTime lastActiveAt;
  std::optional<DateTime> logoutAt;
  std::optional<QString> fcmToken;
  std::optional<DateTime> fcmTokenUpdatedAt;

  // All twelve keys, nulls included.
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const DeviceSession&, const DeviceSession&) = default;
};

}  // namespace zk
