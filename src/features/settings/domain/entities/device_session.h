// One active device session as the security screen lists it.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The settings-side view; shared/models holds the stored session record of
// the same name.
namespace zk::settings {

struct DeviceSession {
  QString sessionId;
  QString deviceId;
  std::optional<QString> deviceName;
  QString deviceType = QStringLiteral("device");
  // The system the session runs on ("linux", "macos", "windows"); none for sessions stored before
  // it was recorded truly, which were all written as "windows".
  std::optional<QString> platform;
  QString appVersion = QStringLiteral("Not available");
  bool isCurrentDevice = false;
  std::optional<QDateTime> lastActiveAt;

  bool isAndroid() const { return deviceType.toLower() == QStringLiteral("android"); }
  // "Just now", "5 minutes ago", "Today, 9:05 AM" or "05 Mar 2025, 9:05 AM",
  // against the given local time (the clock's now when none), in the chosen language.
  QString lastActiveLabel(const std::optional<QDateTime>& now = std::nullopt) const;

  static bool isSameDay(const QDateTime& a, const QDateTime& b);
  // "9:05 AM"; hours 0 and 12 both read 12.
  static QString formatTime(const QDateTime& local);

  friend bool operator==(const DeviceSession&, const DeviceSession&) = default;
};

}  // namespace zk::settings
