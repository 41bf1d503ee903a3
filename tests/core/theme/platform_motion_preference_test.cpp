#include "core/theme/platform_motion_preference.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "core/theme/theme_controller.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The desktop's answer as a test gives it.
class FakeMotionPreference : public PlatformMotionPreference {
 public:
  void start() override { ++starts; }
  void answer(bool allowed) { setAnimationsAllowed(allowed); }
  int starts = 0;
};

TEST(PlatformMotion, TheDesktopsNoTurnsAnimationsOffAndItsChangesAreFollowed) {
  ThemeController theme;
  QSignalSpy changes(&theme, &ThemeController::animationsEnabledChanged);
  auto desktop = std::make_shared<FakeMotionPreference>();
  theme.followPlatformMotion(desktop);
  EXPECT_EQ(desktop->starts, 1);
  // Until the desktop answers, animations run.
  EXPECT_TRUE(theme.animationsEnabled());
  EXPECT_EQ(changes.count(), 0);

  desktop->answer(false);
  EXPECT_FALSE(theme.animationsEnabled());
  ASSERT_EQ(changes.count(), 1);
  EXPECT_FALSE(changes.takeFirst().at(0).toBool());
  // The switch cannot turn them on against the desktop, nor off a second time.
  theme.setAnimationsEnabled(false);
  theme.setAnimationsEnabled(true);
  EXPECT_FALSE(theme.animationsEnabled());
  EXPECT_EQ(changes.count(), 0);

  desktop->answer(true);
  EXPECT_TRUE(theme.animationsEnabled());
  ASSERT_EQ(changes.count(), 1);
  EXPECT_TRUE(changes.takeFirst().at(0).toBool());
  // The switch alone still turns them off.
  theme.setAnimationsEnabled(false);
  EXPECT_FALSE(theme.animationsEnabled());
}

// What the portal's settings give, in the forms it gives them (Read wraps the value's variant in
// another), and the rule joining the two settings.
TEST(PlatformMotion, ThePortalsSettingsDecide) {
  const QString appearance = "org.freedesktop.appearance";
  const QString gnome = "org.gnome.desktop.interface";
  const auto read = [](const QVariant& v) { return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(v)))); };
  PortalMotionPreference portal;
  EXPECT_TRUE(portal.animationsAllowed());
  portal.apply(gnome, "enable-animations", read(false));
  EXPECT_FALSE(portal.animationsAllowed());
  portal.apply(gnome, "enable-animations", QVariant(true));
  EXPECT_TRUE(portal.animationsAllowed());
  portal.apply(appearance, "reduced-motion", read(1u));
  EXPECT_FALSE(portal.animationsAllowed());
  // Either asking is enough; both must let go.
  portal.apply(gnome, "enable-animations", QVariant(false));
  portal.apply(appearance, "reduced-motion", QVariant(0u));
  EXPECT_FALSE(portal.animationsAllowed());
  portal.apply(gnome, "enable-animations", QVariant(true));
  EXPECT_TRUE(portal.animationsAllowed());
  // Other settings, and values of another type, ask for nothing.
  portal.apply(gnome, "gtk-theme", QVariant(false));
  portal.apply(appearance, "color-scheme", QVariant(1u));
  portal.apply(gnome, "enable-animations", QVariant(QStringLiteral("false")));
  EXPECT_TRUE(portal.animationsAllowed());
}

// A settings portal on a private bus: the program reads GNOME's switch at start and follows it
// when it changes; a bus without a portal leaves animations allowed.
class PortalOnAPrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted(5000));
    for (int tries = 0; tries < 100 && !bus.canReadLine(); ++tries) bus.waitForReadyRead(100);
    address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus("motion-portal");
    QDBusConnection::disconnectFromBus("motion-client");
    if (bus.state() != QProcess::NotRunning) {
      bus.kill();
      bus.waitForFinished(5000);
    }
  }
  QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }

  QProcess bus;
  QString address;
};

// Answers Read for GNOME's switch with the value the test sets.
class FakeSettingsPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  bool enableAnimations = false;

 public Q_SLOTS:
  QDBusVariant Read(const QString& settingNamespace, const QString& key) {
    if (settingNamespace != "org.gnome.desktop.interface" || key != "enable-animations") {
      sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(enableAnimations)));
  }
};

TEST_F(PortalOnAPrivateBus, TheSwitchIsReadAndFollowed) {
  QDBusConnection service = connect("motion-portal");
  ASSERT_TRUE(service.isConnected());
  FakeSettingsPortal settings;
  ASSERT_TRUE(service.registerObject("/org/freedesktop/portal/desktop", &settings, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService("org.freedesktop.portal.Desktop"));

  PortalMotionPreference portal([this] { return connect("motion-client"); });
  QSignalSpy answers(&portal, &PlatformMotionPreference::animationsAllowedChanged);
  portal.start();
  ASSERT_TRUE(test::waitUntil([&] { return !portal.animationsAllowed(); }, 10000));

  QDBusMessage changed = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                    "SettingChanged");
  changed << QString("org.gnome.desktop.interface") << QString("enable-animations")
          << QVariant::fromValue(QDBusVariant(true));
  // The toolkit subscribes to the signal on its own thread, so the first signal may come before the
  // bus knows of the subscription: it is sent again until it is heard.
  int polls = 0;
  ASSERT_TRUE(test::waitUntil([&] {
    if (portal.animationsAllowed()) return true;
    if (polls++ % 100 == 0) service.send(changed);
    return false;
  }, 20000));
  EXPECT_EQ(answers.count(), 2);
}

TEST_F(PortalOnAPrivateBus, WithoutAPortalAnimationsStayAllowed) {
  PortalMotionPreference portal([this] { return connect("motion-client"); });
  QSignalSpy answers(&portal, &PlatformMotionPreference::animationsAllowedChanged);
  QSignalSpy settled(&portal, &PortalMotionPreference::settled);
  portal.start();
  // The bus says at once that no one owns the portal's name: both reads fail.
  ASSERT_TRUE(test::waitUntil([&] { return settled.count() == 1; }, 10000));
  EXPECT_TRUE(portal.animationsAllowed());
  EXPECT_EQ(answers.count(), 0);
}

}  // namespace
}  // namespace zk

#include "platform_motion_preference_test.moc"
