// The online state of the application: one verdict combined from the active
// connection kinds and the reachability of the backend.
#pragma once

#include <QString>

namespace zk {

// Of the four, only online is paired with hasInternet true by the factories below.
enum class ConnectivityStatus { online, offline, unstable, checking };

// The factories fill the fields by position, so their order matters: swapping the two strings
// would still compile but exchange type and message.
struct ConnectivityState {
  ConnectivityStatus status = ConnectivityStatus::checking;
  bool hasInternet = false;
  QString connectionType = QStringLiteral("checking");
  QString message = QStringLiteral("Checking internet connection...");

  static ConnectivityState checking() { return {}; }
  static ConnectivityState online(QString connectionType) {
    return {ConnectivityStatus::online, true, std::move(connectionType), QStringLiteral("Online")};
  }
  static ConnectivityState offline() {
    return {ConnectivityStatus::offline, false, QStringLiteral("none"), QStringLiteral("No network connection.")};
  }
  // Keeps the connection type, as in "wifi" with the notReachable text, because an interface may
  // be up without internet.
  static ConnectivityState unstable(QString connectionType, QString message) {
    return {ConnectivityStatus::unstable, false, std::move(connectionType), std::move(message)};
  }

  // False for checking too, so a caller that needs a connection must also test hasInternet.
  bool isOfflineOrUnstable() const {
    return status == ConnectivityStatus::offline || status == ConnectivityStatus::unstable;
  }

  // Compares all four fields, so two unstable states with different messages are unequal.
  friend bool operator==(const ConnectivityState&, const ConnectivityState&) = default;
};

namespace ConnectivityMessages {
// Used both when the probe answers no and when it throws.
inline const QString notReachable = QStringLiteral("Network is connected, but internet is not reachable.");
inline const QString checkFailed = QStringLiteral("Connection check failed. Please try again.");
inline const QString updatesUnavailable = QStringLiteral("Connectivity updates are unavailable.");
inline const QString reachabilityFailed = QStringLiteral("Internet reachability check failed.");
}  // namespace ConnectivityMessages

}  // namespace zk
