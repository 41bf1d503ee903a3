#include "core/theme/platform_motion_preference.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFuture>
#include <QFutureWatcher>
#include <QDebug>
#include <QMetaType>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

#include "core/theme/theme_controller.h"

namespace zk {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// The portal's Read answers a variant holding the value's variant; SettingChanged one variant.
QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = qvariant_cast<QDBusVariant>(value).variant();
  return value;
}

}  // namespace

void PlatformMotionPreference::setAnimationsAllowed(bool allowed) {
  if (allowed == allowed_) return;
  allowed_ = allowed;
  Q_EMIT animationsAllowedChanged(allowed);
}

PortalMotionPreference::PortalMotionPreference(BusConnector bus, QObject* parent)
    : PlatformMotionPreference(parent), bus_(std::move(bus)) {
  if (!bus_) bus_ = [] { return QDBusConnection::sessionBus(); };
}

void PortalMotionPreference::start() {
  if (started_) return;
  started_ = true;
  // Reaching the session bus may wait on its daemon: that wait happens on a worker thread, and the
  // answer comes back to this object's thread.
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
    watcher->deleteLater();
    connected(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run([bus = bus_] { return bus().isConnected(); }));
}

void PortalMotionPreference::connected(bool isConnected) {
  if (!isConnected) {  // no session bus: nothing asks for reduced motion
    Q_EMIT settled();
    return;
  }
  QDBusConnection bus = bus_();
  // The slot's argument type must be known to the meta-type system before the bus can match it.
  qRegisterMetaType<QDBusVariant>();
  if (!bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                   SLOT(onSettingChanged(QString, QString, QDBusVariant)))) {
    qDebug().noquote() << "Reduced motion: cannot follow the portal's SettingChanged:" << bus.lastError().message();
  }
  read(kAppearance, kReducedMotion);
  read(kGnomeInterface, kEnableAnimations);
}

void PortalMotionPreference::read(const QString& settingNamespace, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                     QStringLiteral("Read"));
  call << settingNamespace << key;
  ++pendingReads_;
  // An unknown key, a portal that is not running or one that does not answer in time leaves the
  // setting unknown, which asks for nothing.
  auto* watcher = new QDBusPendingCallWatcher(bus_().asyncCall(call, kReplyTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, settingNamespace, key] {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (!reply.isError()) apply(settingNamespace, key, reply.argumentAt(0));
    if (--pendingReads_ == 0) Q_EMIT settled();
  });
}

void PortalMotionPreference::onSettingChanged(const QString& settingNamespace, const QString& key,
                                              const QDBusVariant& value) {
  apply(settingNamespace, key, value.variant());
}

void PortalMotionPreference::apply(const QString& settingNamespace, const QString& key, const QVariant& value) {
  const QVariant v = unwrapped(value);
  if (settingNamespace == kAppearance && key == kReducedMotion) {
    // 0: no preference, 1: reduced motion.
    bool ok = false;
    const uint reduced = v.toUInt(&ok);
    reducedMotion_ = ok ? std::optional<bool>(reduced == 1) : std::nullopt;
  } else if (settingNamespace == kGnomeInterface && key == kEnableAnimations) {
    enableAnimations_ = v.metaType() == QMetaType::fromType<bool>() ? std::optional<bool>(v.toBool()) : std::nullopt;
  } else {
    return;
  }
  decide();
}

void PortalMotionPreference::decide() {
  setAnimationsAllowed(!reducedMotion_.value_or(false) && enableAnimations_.value_or(true));
}

void followPlatformMotionPreference(std::shared_ptr<PlatformMotionPreference> preference) {
  if (!preference) preference = std::make_shared<PortalMotionPreference>();
  ThemeController::instance().followPlatformMotion(std::move(preference));
}

}  // namespace zk
