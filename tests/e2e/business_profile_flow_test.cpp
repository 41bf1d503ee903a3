// A signed-in shop renames its business on the profile editor and the
// sidebar's header shows the new name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "features/settings/presentation/screens/business_profile_edit_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Opens the window on a shop with a full profile, changes the name through the editor and follows
// it to two places: the sidebar's label and the business document in the store. Both are checked
// because a label could change without anything being saved. The window, the environment and the
// shop depend on each other in that order and are released in it.
class BusinessProfileFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    shop = std::make_unique<test::ProgramInstance>(file("backend"), file("shop"), test::windowOverrides(path()));
    const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
    BusinessProfile business = test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana");
    // Fills in the rest of the profile, so the name is the one thing the test has to enter.
    business.ownerName = "Asha Rao";
    business.phone = "9876543210";
    business.address = "14 FC Road";
    business.state = "Maharashtra";
    business.pincode = "411004";
    shop->openBusiness(business);
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  void TearDown() override {
    window.reset();
    environment.reset();
    shop.reset();
  }

  routing::Router* router() const { return window->router(); }
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  template <typename W>
  W* visible(const QString& name = {}) const {
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // Empty while no header is shown. The lookup takes the first visible label, so an old header
  // that still lives could hide the new name from the waits.
  QString sidebarName() const {
    // The header is rebuilt on a change; the old one goes at the next turn
    // of the event loop, which a test's waiting does not reach by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* label = visible<QLabel>("navBusinessName");
    return label ? label->text() : QString();
  }

  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(BusinessProfileFlowTest, ARenamedBusinessShowsInTheSidebarHeader) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  // The old name must be seen first; otherwise the later check would not prove a change.
  ASSERT_TRUE(test::waitUntil([&] { return sidebarName() == "Asha Stores"; }, 10000)) << sidebarName().toStdString();
  router()->go(QStringLiteral("/settings/business-profile"));
  AppTextField* name = nullptr;
  // The wait also stores the field it finds, so the pointer is set once the wait succeeds.
  ASSERT_TRUE(test::waitUntil([&] { return (name = visible<AppTextField>("profileBusinessName")) != nullptr; }, 10000));
  // The field can appear before the profile is loaded into it. Typing earlier would risk the
  // loaded name overwriting the new one.
  ASSERT_TRUE(test::waitUntil([&] { return name->text() == "Asha Stores"; }, 10000));
  name->setText(QStringLiteral("Asha Super Mart"));
  visible<AppButton>("profileSave")->click();
  ASSERT_TRUE(test::waitUntil([&] { return sidebarName() == "Asha Super Mart"; }, 10000)) << sidebarName().toStdString();
  // Read from the store itself, apart from what the window shows.
  EXPECT_EQ(test::runTask(shop->store()->doc("businesses/shop-1").get()).data.value("businessName").toString(),
            "Asha Super Mart");
  // Saving leaves the user on the editor.
  EXPECT_EQ(location(), "/settings/business-profile");
}

}  // namespace
}  // namespace zk
