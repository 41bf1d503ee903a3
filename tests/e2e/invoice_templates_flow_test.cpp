// A signed-in shop opens Invoice Templates from the sidebar, previews a design, saves it as its
// default and comes back to the gallery with that design marked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "features/templates/presentation/screens/template_preview_screen.h"
#include "features/templates/presentation/screens/template_screen.h"
#include "features/templates/presentation/widgets/template_card.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Shop, environment and window are built in that order, each from the one before, and the test
// then acts on the window as a user would.
class InvoiceTemplatesFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    shop = test::openSampleShop(path());
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  // Taken down in reverse: the window holds a raw pointer to the environment, and the environment
  // was made from the shop's container.
  void TearDown() override {
    window.reset();
    environment.reset();
    shop.reset();
  }

  routing::Router* router() const { return window->router(); }
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  template <typename W>
  W* page() const {
    return router() ? qobject_cast<W*>(router()->currentPage()) : nullptr;
  }
  // Returns the first match that is on screen, or null, so a hidden widget of the same name is
  // passed over.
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

TEST_F(InvoiceTemplatesFlowTest, PreviewSaveAndBackToTheGalleryWithTheNewDefaultMarked) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  QAbstractButton* entry = nullptr;
  // The predicate stores what it finds in entry, so the pointer is set once the wait succeeds.
  ASSERT_TRUE(test::waitUntil([&] { return (entry = visible<QAbstractButton>("navItem_InvoiceTemplates")) != nullptr; }));
  entry->click();
  ASSERT_TRUE(test::waitUntil([&] { return page<TemplateScreen>() != nullptr; })) << location().toStdString();
  TemplateCard* card = nullptr;
  // The page can be current before its cards exist, so the card is polled for separately.
  ASSERT_TRUE(test::waitUntil([&] {
    card = page<TemplateScreen>()->findChild<TemplateCard*>("templateCard_royal_business_pro");
    return card != nullptr;
  }, 10000));
  // The point is in the card's own coordinates, near its top left corner; without it QTest would
  // click the centre.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 40));
  ASSERT_TRUE(test::waitUntil([&] { return page<TemplatePreviewScreen>() != nullptr; })) << location().toStdString();
  auto* preview = page<TemplatePreviewScreen>();
  EXPECT_EQ(preview->previewTemplateId(), "royal_business_pro");
  QPushButton* save = nullptr;
  // Waiting for the button to exist is not enough, because click() does nothing on a disabled
  // button.
  ASSERT_TRUE(test::waitUntil([&] {
    save = preview->findChild<QPushButton*>("templateSaveButton");
    return save && save->isEnabled();
  }, 10000));
  save->click();
  ASSERT_TRUE(test::waitUntil([&] { return page<TemplateScreen>() != nullptr; }, 10000)) << location().toStdString();
  // The card is looked up afresh on each poll, since the earlier pointer came from the gallery as
  // it was before the preview.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* marked = page<TemplateScreen>()->findChild<TemplateCard*>("templateCard_royal_business_pro");
    return marked && marked->isSelected();
  }, 10000));
  // The mark shows only what the gallery displays; reading the settings document proves that the
  // choice was stored as well. Checking exists first separates a missing document from a wrong
  // value.
  const auto settings = test::runTask(shop->store()->doc("businesses/shop-1/settings/invoice").get());
  ASSERT_TRUE(settings.exists);
  EXPECT_EQ(settings.get("defaultInvoiceTemplateId").toString(), "royal_business_pro");
}

}  // namespace
}  // namespace zk
