// A shop owner signed in on two machines opens Settings from the sidebar, goes to Security, turns
// off an alert and signs out the other machine, whose own session check then ends it there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/platform/device_info_service.h"
#include "core/providers/service_providers.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "features/settings/presentation/screens/security_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// Runs two copies of the program in one process. They share the backend folder, through which one
// sees what the other has written, while each has a folder of its own for local state.
class AccountSecurityFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Both copies exist before anyone signs in, as on two machines.
    shop = std::make_unique<test::ProgramInstance>(file("backend"), file("shop"), test::windowOverrides(file("shop")));
    other = std::make_unique<test::ProgramInstance>(file("backend"), file("other"), test::windowOverrides(file("other")));
    const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
    shop->openBusiness(test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));

    other->signIn("owner-1", "Asha Rao", "asha@example.in");
    // The device details come from the other copy's own service, so the session describes that
    // machine and not the first.
    const DeviceInfoSnapshot device = runTask(other->container->read(deviceInfoServiceProvider)->loadDeviceInfo());
    // The session id saved locally must be the one of the document written next: that document's
    // isActive is what the test later expects to end this sign-in.
    runTask(other->storage->saveAuthSession("owner-1", "session-other", device.deviceId, device.deviceType));
    runTask(other->store()->doc("users/owner-1/sessions/session-other")
                .set(ValueMap{{"sessionId", "session-other"}, {"deviceId", device.deviceId}, {"deviceType", device.deviceType},
                              {"deviceName", "Counter PC"}, {"isActive", true},
                              {"lastActiveAt", Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch())}}));
    other->openBusiness(test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));

    // The environment refers to the container and the window holds a plain pointer to the
    // environment, so each must outlive the one built on it.
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
    otherEnvironment = std::make_unique<ProviderAppEnvironment>(*other->container, buildAppPages(*other->container));
    otherWindow = std::make_unique<ZorviKavroApp>(otherEnvironment.get());
    otherWindow->resize(1280, 800);
    otherWindow->show();
  }
  // Takes things down in the reverse order of building, windows before their environments and
  // those before the program instances, so that nothing is left pointing at a destroyed object.
  void TearDown() override {
    otherWindow.reset();
    otherEnvironment.reset();
    window.reset();
    environment.reset();
    other.reset();
    shop.reset();
  }

  // Empty while the window has no router yet, so a wait on the location simply goes on.
  QString location() const { return window->router() ? window->router()->currentLocation() : QString(); }
  template <typename W>
  W* visible(const QString& name) const {
    // Several widgets may carry one name, for instance on a page that is hidden, so the first
    // visible one is taken.
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    // The other machine's window is also a top-level widget of this process; the comparison with
    // the window keeps its widgets of the same name out.
    for (QWidget* top : QApplication::topLevelWidgets())
      for (W* w : top->findChildren<W*>(name))
        if (w->isVisible() && w->window() == window.get()) return w;
    // Callers poll with waitUntil, where null means not there yet.
    return nullptr;
  }

  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<test::ProgramInstance> other;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
  std::unique_ptr<ProviderAppEnvironment> otherEnvironment;
  std::unique_ptr<ZorviKavroApp> otherWindow;
};

TEST_F(AccountSecurityFlowTest, SettingsToSecurityFlipsAnAlertAndSignsOutTheOtherMachine) {
  // Start-up has to pass through sign-in and loading the business, so it gets a longer limit than
  // the steps after it.
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  QAbstractButton* entry = nullptr;
  // The condition also stores the widget, so after the wait the pointer is the visible one it has
  // just found.
  ASSERT_TRUE(test::waitUntil([&] { return (entry = visible<QAbstractButton>("navItem_Settings")) != nullptr; }));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return location().startsWith("/settings"); })) << location().toStdString();
  QWidget* security = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (security = visible<QWidget>("settingsSecurityTile")) != nullptr; }));
  QTest::mouseClick(security, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return location().startsWith("/settings/security"); })) << location().toStdString();

  // Both machines are listed.
  ASSERT_TRUE(test::waitUntil([&] { return visible<QWidget>("securitySessionRow1") != nullptr; }, 5000));
  NeumorphicToggleSwitch* toggle = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    toggle = visible<NeumorphicToggleSwitch>("accountActivityAlertSwitch");
    // A switch that is not interactive ignores clicks, so being visible is not enough; the click
    // below would be lost.
    return toggle && toggle->isInteractive();
  }, 5000));
  QTest::mouseClick(toggle, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] {
    // Reads the stored setting back instead of the look of the switch, so the test goes on only
    // once the change has reached the backend.
    return runTask(shop->store()->doc("users/owner-1/settings/security_alerts").get()).data.value("accountActivityAlert") ==
           Value(false);
  }));

  QWidget* logoutOthers = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (logoutOthers = visible<QWidget>("logoutOtherDevicesRow")) != nullptr; }));
  QTest::mouseClick(logoutOthers, Qt::LeftButton);
  AppButton* confirm = nullptr;
  // Signing out the others is confirmed in a second step; the session documents are checked only
  // after that click.
  ASSERT_TRUE(test::waitUntil([&] { return (confirm = visible<AppButton>("dangerConfirmButton")) != nullptr; }));
  QTest::mouseClick(confirm, Qt::LeftButton);

  ASSERT_TRUE(test::waitUntil([&] {
    // Shows that the first machine has ended the session in the shared backend. From here on the
    // test does nothing to the other copy, which must notice by itself.
    return runTask(shop->store()->doc("users/owner-1/sessions/session-other").get()).data.value("isActive") == Value(false);
  }));
  // The other machine notices its own session ended and signs out; this one stays in.
  EXPECT_TRUE(test::waitUntil([&] { return !other->firebase->auth()->currentUser().has_value(); }, 20000));
  // Ending the other sessions must spare the one that asked for it, so this user is still signed
  // in and still on the security page.
  EXPECT_TRUE(shop->firebase->auth()->currentUser().has_value());
  EXPECT_TRUE(location().startsWith("/settings/security"));
  // The second row goes away once the ended session is no longer listed.
  ASSERT_TRUE(test::waitUntil([&] { return visible<QWidget>("securitySessionRow1") == nullptr; }));
}

}  // namespace
}  // namespace zk
