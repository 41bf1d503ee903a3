// A business name as long as the profile takes (120 characters) on every screen that shows it: the
// signed-in window of a retailer and of a wholesaler that trade with each other, at the two widths
// a shop's window is used at.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <iostream>

#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/fitted_text_label.h"
#include "features/cross_platform_promo/presentation/providers/cross_platform_promo_provider.h"
#include "features/orders/data/orders_providers.h"
#include "shared/models/marketplace_cart.h"
#include "shared/models/prepared_order.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/long_text_fit.h"
#include "support/program_instance.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Whether `w` stands in one of the rows that scroll sideways when the window is too narrow for
// them (the summary cards, the quick actions), where standing past the edge is how they work.
bool inASidewaysRow(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (p->objectName() == QLatin1String("summaryCards") || p->objectName() == QLatin1String("quickActions"))
      return true;
  return false;
}

class LongBusinessNameTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString backend = file("backend");
    admin = adminStore(backend);
    retailerApp = std::make_unique<ProgramInstance>(backend, file("retail"), windowOverrides(file("retail")));
    wholesalerApp = std::make_unique<ProgramInstance>(backend, file("wholesale"), windowOverrides(file("wholesale")));
    retailerApp->signInOnThisDevice("ur", "Ravi", "ravi@example.in", "r1");
    wholesalerApp->signInOnThisDevice("uw", "Wasim", "wasim@example.in", "w1");
    retailer = sampleBusiness("r1", "ur", "retailer", longName("Shree Ganesh General Provision Store"), "Pune");
    wholesaler = sampleBusiness("w1", "uw", "wholesaler", longName("Maharashtra Kirana Wholesale Traders"), "Mumbai");
    retailerApp->openBusiness(retailer);
    wholesalerApp->openBusiness(wholesaler);
    approveWholesaler(*admin, wholesaler, {sampleProduct("p1", "w1", "Rice 5kg", 250, 100)});
    writeSampleBills(*admin, "r1", "ur", 6, DateTime(QDateTime::currentDateTimeUtc()),
                     [](Bill& b, int i) { b.items[0].sellingPrice = 64000 + i * 1111; });
    MarketplaceCart cart = MarketplaceCart::empty("ur", "r1");
    cart.wholesalerBusinessId = "w1";
    cart.wholesalerBusinessName = wholesaler.businessName;
    MarketplaceCartItem item;
    item.productId = "p1";
    item.wholesalerBusinessId = "w1";
    item.productName = "Rice 5kg";
    item.unit = "pcs";
    item.quantity = 2;
    item.sellingPrice = 250;
    item.subtotal = 500;
    cart.items.push_back(item);
    cart.totalItems = 2;
    cart.subtotal = 500;
    MarketplaceCheckoutPreparedOrder prepared;
    prepared.deliveryType = "self_pickup";
    prepared.subtotal = 500;
    prepared.grandTotal = 500;
    order = runTask(retailerApp->read(ordersRepositoryProvider)
                        ->placeMarketplaceOrder(cart, std::nullopt, "pickup", "", "upi", prepared, retailer,
                                                approvedCard(wholesaler)));
  }

  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::unique_ptr<ProgramInstance> retailerApp;
  std::unique_ptr<ProgramInstance> wholesalerApp;
  BusinessProfile retailer;
  BusinessProfile wholesaler;
  Order order;
};

// The dashboard of either side at 1280 and at 800 wide: nothing stands past the window, the name
// is one line scaled down to the banner (cut with "…" only below the smallest size), and the
// amounts of the latest invoices or orders are whole.
TEST_F(LongBusinessNameTest, TheDashboardStaysInsideTheWindow) {
  for (const auto& [side, app, panel] : {std::tuple{"retailer", retailerApp.get(), "recentInvoices"},
                                         std::tuple{"wholesaler", wholesalerApp.get(), "recentOrders"}}) {
    SCOPED_TRACE(side);
    ProgramWindow window(*app);
    ASSERT_TRUE(waitUntil([&] { return window.location() == "/dashboard"; }, 20000)) << window.location().toStdString();
    QWidget* shown = window.widget();
    const auto rows = [&] {
      auto* recent = window.visible<QWidget>(panel);
      return recent ? recent->findChildren<QWidget*>("recentActivityRow").size() : 0;
    };
    ASSERT_TRUE(waitUntil([&] { return rows() > 0; }, 10000));
    for (const QSize size : {QSize(1280, 800), QSize(800, 900)}) {
      SCOPED_TRACE(size.width());
      shown->resize(size);
      // Each part of the dashboard, and where it stands in the window.
      const auto outside = [&] {
        QStringList out = pastTheEdge(shown, inASidewaysRow);
        QStringList parts = {"welcomeBanner", "summaryCards", "quickActions", panel};
        for (int i = 0; i < 4; ++i) parts << QStringLiteral("summaryCard%1").arg(i);
        for (int i = 0; i < 5; ++i) parts << QStringLiteral("quickAction%1").arg(i);
        if (QString(side) == "wholesaler") parts << "pendingOrderReminderBanner";
        for (const QString& name : parts) {
          QWidget* part = window.visible<QWidget>(name);
          const QRect at = part ? QRect(part->mapTo(shown, QPoint(0, 0)), part->size()) : QRect();
          if (!part || at.left() < 0 || at.right() >= size.width()) out << name;
        }
        return out;
      };
      EXPECT_TRUE(waitUntil([&] { return outside().isEmpty(); }, 5000)) << outside().join(", ").toStdString();
      auto* name = window.visible<FittedTextLabel>("welcomeBusinessName");
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text().size(), 120);
      EXPECT_GE(name->drawnPixelSize(), 16);
      EXPECT_LT(name->drawnPixelSize(), 26);
      EXPECT_TRUE(name->drawnText() == name->text() || name->drawnText().endsWith(QChar(0x2026)))
          << name->drawnText().toStdString();
      EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->drawnText()) * name->drawnPixelSize() /
                    name->font().pixelSize(),
                name->contentsRect().width() + 1);
      const auto amounts = [&] {
        QList<QLabel*> out;
        for (QLabel* amount : shown->findChildren<QLabel*>("recentRowAmount"))
          if (amount->isVisible()) out << amount;
        return out;
      };
      ASSERT_TRUE(waitUntil([&] { return !amounts().isEmpty(); }, 10000));
      // A number or a name given the room it needs is drawn whole.
      for (FittedTextLabel* text : shown->findChildren<FittedTextLabel*>()) {
        if (text->isVisible() && text->width() >= text->sizeHint().width()) {
          EXPECT_EQ(text->drawnText(), text->text());
        }
      }
      for (QLabel* amount : amounts())
        EXPECT_GE(amount->width(), amount->fontMetrics().horizontalAdvance(amount->text())) << amount->text().toStdString();
    }
  }
}

// The other screens that show either name, the other side's included: the order lists and
// details, the purchase history, the seller's marketplace settings and the settings hub.
TEST_F(LongBusinessNameTest, TheScreensThatShowTheNameStayInsideTheWindow) {
  const std::vector<std::pair<ProgramInstance*, QStringList>> sides = {
      {retailerApp.get(),
       {"/orders/my", "/orders/purchase-history", "/orders/" + order.orderId + "?viewType=retailer", "/settings",
        "/marketplace/wholesaler/w1"}},
      {wholesalerApp.get(),
       {"/orders/incoming", "/orders/" + order.orderId + "?viewType=wholesaler", "/marketplace/manage", "/settings"}},
  };
  for (const auto& [app, locations] : sides) {
    ProgramWindow window(*app);
    ASSERT_TRUE(waitUntil([&] { return window.location() == "/dashboard"; }, 20000)) << window.location().toStdString();
    for (const QString& location : locations) {
      SCOPED_TRACE(location.toStdString());
      window.router()->go(location);
      ASSERT_TRUE(waitUntil([&] { return window.location() == location; }, 10000)) << window.location().toStdString();
      for (const QSize size : {QSize(1280, 800), QSize(800, 900)}) {
        SCOPED_TRACE(size.width());
        window.widget()->resize(size);
        // The page has drawn the name it shows once something holds it.
        ASSERT_TRUE(waitUntil([&] {
          for (QLabel* label : window.widget()->findChildren<QLabel*>())
            if (label->isVisible() && (label->text().contains("Maharashtra Kirana") || label->text().contains("Shree Ganesh")))
              return true;
          return false;
        }, 10000));
        EXPECT_TRUE(waitUntil([&] { return pastTheEdge(window.widget(), inASidewaysRow).isEmpty(); }, 5000))
            << pastTheEdge(window.widget(), inASidewaysRow).join(", ").toStdString();
      }
    }
  }
}

TEST_F(LongBusinessNameTest, DISABLED_ScreensForReview) {
  struct Side {
    const char* name;
    ProgramInstance* app;
    QStringList locations;
  };
  const std::vector<Side> sides = {
      {"retailer", retailerApp.get(),
       {"/dashboard", "/settings", "/billing", "/billing/bill-0", "/orders/my", "/orders/purchase-history",
        "/orders/marketplace", "/marketplace/wholesaler/w1", "/orders/" + order.orderId, "/customers", "/khata-ledger",
        "/reports", "/settings/business-profile", "/about"}},
      {"wholesaler", wholesalerApp.get(),
       {"/dashboard", "/orders/incoming", "/orders/w1/" + order.orderId, "/marketplace/manage", "/settings"}},
  };
  // The invitation to the other editions, due at the third opening, would cover the later looks.
  for (ProgramInstance* app : {retailerApp.get(), wholesalerApp.get()})
    runTask(app->read(crossPlatformPromoProvider)->dontShowAgain());
  ThemeController::instance().attach(qApp);
  for (const Side& side : sides) {
    ProgramWindow window(*side.app);
    ASSERT_TRUE(waitUntil([&] { return window.location() == "/dashboard"; }, 20000)) << window.location().toStdString();
    for (const ReviewLook& look : reviewLooks()) {
      ThemeController::instance().setMode(look.mode);
      applyAppLanguage(look.locale);
      for (const QString& location : side.locations) {
        window.router()->go(location);
        for (const QSize& size : reviewSizes()) {
          window.widget()->resize(size);
          runEventsFor(600);
          const QStringList past = pastTheEdge(window.widget(), inASidewaysRow);
          if (!past.isEmpty())
            std::cout << side.name << " " << location.toStdString() << " " << look.name.toStdString() << " "
                      << size.width() << ": " << past.join(", ").toStdString() << std::endl;
          QString slug = location.mid(1);
          slug.replace('/', '_');
          window.widget()->grab().save(QDir(screenshotFolder())
                                           .filePath(QStringLiteral("longname_%1_%2_%3_%4.png")
                                                         .arg(side.name, slug.left(40), look.name)
                                                         .arg(size.width())));
        }
      }
    }
    ThemeController::instance().setMode(AppThemeMode::light);
    applyAppLanguage(QLocale(QLocale::English));
  }
}

}  // namespace
}  // namespace zk::test
