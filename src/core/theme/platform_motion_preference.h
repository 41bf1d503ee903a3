// Whether the desktop asks programs to leave out animations. The answer arrives later, never at
// start-up: until the desktop has answered, and wherever it cannot, animations are allowed.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;
class QDBusVariant;

namespace zk {

class PlatformMotionPreference : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Starts asking the desktop and following its changes; returns at once.
  virtual void start() = 0;

  // The desktop's answer so far: true when it has not asked for reduced motion.
  bool animationsAllowed() const { return allowed_; }

 Q_SIGNALS:
  void animationsAllowedChanged(bool allowed);

 protected:
  void setAnimationsAllowed(bool allowed);

 private:
  bool allowed_ = true;
};

// The XDG desktop portal's settings (org.freedesktop.portal.Settings on the session bus): the
// desktop's "org.freedesktop.appearance" "reduced-motion" (1 asks for reduced motion) and GNOME's
// "org.gnome.desktop.interface" "enable-animations" (false turns them off), read once and
// followed through SettingChanged. The bus is reached off the window's thread and every call has
// a time limit, so a missing or silent bus leaves animations allowed and the window unheld.
class PortalMotionPreference : public PlatformMotionPreference {
  Q_OBJECT
 public:
  // `bus` reaches the bus the portal is on (the session bus when none is given); it is called on a
  // worker thread first.
  using BusConnector = std::function<QDBusConnection()>;
  explicit PortalMotionPreference(BusConnector bus = {}, QObject* parent = nullptr);

  void start() override;

  // One setting as the portal gives it (a variant, possibly inside variants); other settings are
  // ignored. Public for the tests of the rule.
  void apply(const QString& settingNamespace, const QString& key, const QVariant& value);

  static constexpr int kReplyTimeoutMs = 3000;

 Q_SIGNALS:
  // The first reads have come back, answered or not (or there is no bus): what the desktop said at
  // start is known.
  void settled();

 private Q_SLOTS:
  void onSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

 private:
  void connected(bool isConnected);
  void read(const QString& settingNamespace, const QString& key);
  void decide();

  BusConnector bus_;
  bool started_ = false;
  int pendingReads_ = 0;
  std::optional<bool> reducedMotion_;     // org.freedesktop.appearance reduced-motion
  std::optional<bool> enableAnimations_;  // org.gnome.desktop.interface enable-animations
};

// Makes the program follow the desktop's reduced-motion setting: `preference` (the portal when
// none is given) is started, and its answers join the appearance switch in ThemeController.
void followPlatformMotionPreference(std::shared_ptr<PlatformMotionPreference> preference = nullptr);

}  // namespace zk
