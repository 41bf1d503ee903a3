// A wholesaler's window receives the order notice a retailer's program
// writes on the same data folder: the bell leads to the notifications
// screen, the notice is listed, the count shows, and tapping the notice
// opens the order it names. The notice also shows as a desktop toast.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QToolButton>

#include "app.h"
#include "app_pages.h"
#include "core/notifications/local_notification_service.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/modal_overlay.h"
#include "features/cross_platform_promo/presentation/cross_platform_promo_dialog.h"
#include "support/screenshots.h"
#include "features/notifications/data/services/order_notification_service.h"
#include "features/notifications/presentation/providers/unread_notifications_count_controller.h"
#include "features/notifications/presentation/screens/notifications_screen.h"
#include "features/notifications/presentation/widgets/notification_tile.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

class CapturedToasts : public ToastSink {
 public:
  void initialize(const QString&) override {}
  void show(const DesktopToast& toast) override { shown.push_back(toast); }
  std::vector<DesktopToast> shown;
};

class NotificationFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString backend = file("backend");
    admin = test::adminStore(backend);
    retailer = std::make_unique<test::ProgramInstance>(backend, file("r"));
    std::vector<Override> overrides = test::windowOverrides(path());
    overrides.push_back(override(toastSinkProvider, std::static_pointer_cast<ToastSink>(toasts)));
    wholesaler = std::make_unique<test::ProgramInstance>(backend, file("w"), std::move(overrides));
    retailer->signIn("ur", "Ravi", "ravi@example.in");
    retailer->openBusiness(test::sampleBusiness("r1", "ur", "retailer", "Ravi Stores", "Pune"));
    wholesaler->signInOnThisDevice("uw", "Wasim", "wasim@example.in", "w1");
    wholesaler->openBusiness(test::sampleBusiness("w1", "uw", "wholesaler", "Wasim Traders", "Mumbai"));
    test::runTask(admin->doc("businesses/r1/orders/o1")
                      .set(ValueMap{{"orderId", "o1"}, {"retailerBusinessId", "r1"}, {"wholesalerBusinessId", "w1"}}));
    environment = std::make_unique<ProviderAppEnvironment>(*wholesaler->container, buildAppPages(*wholesaler->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  void TearDown() override {
    window.reset();
    environment.reset();
    wholesaler.reset();
    retailer.reset();
    TempDirTest::TearDown();
  }
  routing::Router* router() const { return window->router(); }
  // The retailer's program writes the new-order notice into the wholesaler's inbox.
  void placeOrderFromTheRetailer() {
    Order order;
    order.orderId = "o1";
    order.orderNumber = "ORD-2025-000001";
    order.retailerBusinessId = "r1";
    order.retailerBusinessName = "Ravi Stores";
    order.wholesalerBusinessId = "w1";
    order.wholesalerBusinessName = "Wasim Traders";
    order.wholesalerOwnerUid = "uw";
    order.totalItems = 2;
    test::runTask(retailer->read(orderNotificationServiceProvider)->notifyOrderPlaced(order));
  }
  QString location() const { return router() ? router()->currentLocation() : QString(); }

  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::shared_ptr<CapturedToasts> toasts = std::make_shared<CapturedToasts>();
  std::unique_ptr<test::ProgramInstance> retailer;
  std::unique_ptr<test::ProgramInstance> wholesaler;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(NotificationFlowTest, FromTheBellToTheOrderANoticeNames) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000)) << location().toStdString();
  placeOrderFromTheRetailer();

  // The badge follows the inbox while the wholesaler does nothing.
  EXPECT_TRUE(test::waitUntil(
      [&] { return wholesaler->read(unreadNotificationsCountProvider)->shownCount() == 1; }, 5000));
  QToolButton* bell = nullptr;
  EXPECT_TRUE(test::waitUntil([&] {
    for (QToolButton* b : window->findChildren<QToolButton*>("topbarNotifications"))
      if (b->isVisible() && b->property("badgeCount").toInt() == 1) bell = b;
    return bell != nullptr;
  }, 5000));
  ASSERT_TRUE(test::waitUntil([&] { return !toasts->shown.empty(); }, 5000));
  EXPECT_EQ(toasts->shown.size(), 1u);
  EXPECT_EQ(toasts->shown.front().title, "New order received");
  ASSERT_TRUE(bell);
  bell->click();
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/notifications?_from=%2Fdashboard"; }))
      << location().toStdString();
  NotificationTile* tile = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    tile = window->findChild<NotificationTile*>("notificationTile_o1_new_marketplace_order");
    return tile != nullptr;
  }, 5000));
  EXPECT_EQ(tile->notification().title, "New order received");

  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, 20));
  EXPECT_TRUE(test::waitUntil([&] { return location().startsWith("/orders/o1"); }, 5000)) << location().toStdString();
  EXPECT_TRUE(location().contains("viewType=wholesaler"));
  EXPECT_TRUE(test::waitUntil([&] {
    return test::runTask(admin->doc("users/uw/notifications/o1_new_marketplace_order").get()).data.value("isRead").toBool();
  }, 5000));
}

// The dashboard and the notifications page inside the shell, at both sides of the
// breakpoint and at a phone's width, in each look (written for review, compared with nothing).
TEST_F(NotificationFlowTest, DISABLED_DashboardAndNotificationsForReview) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000)) << location().toStdString();
  const DateTime now(QDateTime::currentDateTimeUtc());
  test::writeSampleBills(*admin, "w1", "uw", 6, now);
  placeOrderFromTheRetailer();
  test::waitUntil([&] { return wholesaler->read(unreadNotificationsCountProvider)->shownCount() == 1; }, 5000);

  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const char* path : {"/notifications", "/dashboard"}) {
      router()->go(QString::fromLatin1(path));
      // Outside an event loop the left page is never deleted, so its figures
      // would stay alive and never be read again.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      for (const int width : {1025, 1024, 599}) {
        window->resize(width, 800);
        test::runEventsFor(900);
        // The promotion that may open over the dashboard (an overlay in the window, not a dialog)
        // is not what is looked at here, nor is any other dialog.
        for (QDialog* dialog : window->findChildren<QDialog*>())
          if (dialog->isVisible()) dialog->reject();
        while (ModalOverlay* promotion = CrossPlatformPromoDialog::openIn(window.get())) {
          promotion->finish(-1);
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        test::runEventsFor(100);
        EXPECT_EQ(CrossPlatformPromoDialog::openIn(window.get()), nullptr);
        window->grab().save(QStringLiteral("%1/window%2_%3_%4x800.png")
                                .arg(test::screenshotFolder(), QString::fromLatin1(path).replace('/', '_'), look.name)
                                .arg(width));
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

}  // namespace
}  // namespace zk
