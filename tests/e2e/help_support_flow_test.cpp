// A signed-in shop opens Help & Support from the sidebar, submits a support
// request and sees it on the hub, stored under its business.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "features/help/presentation/screens/help_support_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Follows one support request through the full window: from the sidebar to the hub, into the form,
// back to the hub and down to the stored document. SetUp builds the shop, the environment and the
// window, each on the one before, and TearDown drops them in reverse. Clicks only start the work,
// so the test waits for each page or state it needs next.
class HelpSupportFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    shop = test::openSampleShop(path());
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
  // Returns the first match that is on screen and passes over hidden ones. Null means none is
  // shown yet, which the waits poll for.
  template <typename W>
  W* visible(const QString& name = {}) const {
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }

  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(HelpSupportFlowTest, SidebarToHelpThenATicketShowsOnTheHub) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  QAbstractButton* entry = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (entry = visible<QAbstractButton>("navItem_HelpSupport")) != nullptr; }));
  entry->click();
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/help-support"; }, 10000)) << location().toStdString();
  HelpSupportScreen* hub = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (hub = visible<HelpSupportScreen>()) != nullptr; }));
  // Waiting for the empty box first proves that the hub starts with no tickets, so the card found
  // later must be the new one.
  ASSERT_TRUE(test::waitUntil([&] { return visible<QWidget>("noTicketsBox") != nullptr; }, 10000));

  visible<AppButton>("createTicketButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return hub->ticketForm() != nullptr; }));
  visible<AppTextField>("ticketSubjectField")->setText("Printer stopped");
  visible<AppTextField>("ticketDescriptionField")->setText("The receipt comes out blank");
  visible<AppButton>("submitTicketButton")->click();
  // The form going away is the sign that the submission went through; only then is the card looked
  // for.
  ASSERT_TRUE(test::waitUntil([&] { return hub->ticketForm() == nullptr; }, 10000));

  QWidget* card = nullptr;
  // The assignment inside the condition keeps the pointer from the last poll for use below.
  ASSERT_TRUE(test::waitUntil([&] { return (card = visible<QWidget>("ticketCard")) != nullptr; }, 10000));
  QStringList texts;
  // All label texts are gathered, so the checks do not depend on the card's layout.
  for (auto* l : card->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Printer stopped"));
  EXPECT_TRUE(texts.contains("Open"));

  // Read from the store itself, so a card that exists only on screen would not pass.
  const auto tickets = test::runTask(shop->store()->collection("businesses/shop-1/support_tickets").get());
  // Fatal, since docs[0] is read next; a request stored twice also fails here.
  ASSERT_EQ(tickets.docs.size(), 1u);
  EXPECT_EQ(tickets.docs[0].get("status").toString(), "Open");
  // Only the prefix is compared, as the test does not set the rest of the id.
  EXPECT_TRUE(tickets.docs[0].id.startsWith("ZK-"));
}

}  // namespace
}  // namespace zk
