// The user's three security alert switches, all on until changed.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zk {

struct SecurityAlertSettings {
  QString uid;
  bool newDeviceLoginAlert = true;
  bool sessionRemovedAlert = true;
  bool accountActivityAlert = true;
  std::optional<QDateTime> updatedAt;

  static SecurityAlertSettings defaultFor(const QString& uid) {
    SecurityAlertSettings out;
    out.uid = uid;
    return out;
  }
  friend bool operator==(const SecurityAlertSettings&, const SecurityAlertSettings&) = default;
};

}  // namespace zk
