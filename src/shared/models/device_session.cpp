/*
 * Turns a device session into the map that is stored and into its log text. There is no reader
 * here, so the keys in toJson are what other readers of the document depend on.
 */
#include "shared/models/device_session.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

ValueMap DeviceSession::toJson() const {
  // Times pass through toValue to get their stored form. While logoutAt or the token fields are
  // unset, their keys are still present with null.
  return ValueMap{
      {"sessionId", sessionId},
      {"uid", uid},
      {"deviceId", deviceId},
      {"deviceType", deviceType},
      {"platform", platform},
      {"appVersion", appVersion},
      {"isActive", isActive},
      {"loginAt", toValue(loginAt)},
      {"lastActiveAt", toValue(lastActiveAt)},
      {"logoutAt", toValue(logoutAt)},
      {"fcmToken", toValue(fcmToken)},
      {"fcmTokenUpdatedAt", toValue(fcmTokenUpdatedAt)},
  };
}

QString DeviceSession::toString() const {
  return TextForm("DeviceSession")
      .field("sessionId", sessionId)
      .field("uid", uid)
      .field("deviceId", deviceId)
      .field("deviceType", deviceType)
      .field("platform", platform)
      .field("appVersion", appVersion)
      .field("isActive", isActive)
      .field("loginAt", loginAt)
      .field("lastActiveAt", lastActiveAt)
      .field("logoutAt", logoutAt)
      .field("fcmToken", fcmToken)
      .field("fcmTokenUpdatedAt", fcmTokenUpdatedAt)
      .str();
}

}  // namespace zk
