// The shop's screens in Hindi, over a window with sample records. The sweeps walk every route of a
// retailer's and of a wholesaler's window and fail on any visible text that still holds English
// words (names, numbers and the brand and technical words that stay in Latin letters left out),
// printing each. The grabs write the shop's screens in every look for a person to look at; they
// compare nothing and are disabled (run them with --gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>

#include <set>

#include "app.h"
#include "app_pages.h"
#include "core/localization/app_language_switch.h"
#include "core/platform/device_info_service.h"
#include "core/routing/provider_app_environment.h"
#include "core/theme/theme_controller.h"
#include "core/layouts/app_control_views.h"
#include "core/navigation/exit_app_handler.h"
#include "core/widgets/modal_overlay.h"
#include "features/fast_bill/presentation/providers/fast_bill_provider.h"
#include "features/cross_platform_promo/presentation/cross_platform_promo_dialog.h"
#include "features/cross_platform_promo/presentation/providers/cross_platform_promo_provider.h"
#include "platform/async/fire_and_forget.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "shared/models/customer.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/marketplace_coupon.h"
#include "shared/models/order.h"
#include "support/program_instance.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Words that stay in Latin letters in Hindi, and the sample records' own names.
const QStringList& latinWordsKept() {
  static const QStringList words{
      // The sample shops' owners, named after their shops.
      "Ravi Stores Owner", "Wasim Traders Owner",
      "ZorviKavro", "Zorvi", "Kavro", "Android", "GSTIN", "GST", "CGST", "SGST", "IGST", "UPI", "PDF", "QR", "USB", "OTG",
      "ESC/POS", "Google", "WhatsApp", "Wi-Fi", "HSN", "SAC", "SKU", "MRP", "ID", "OK", "A4", "mm", "Bluetooth",
      "Ravi Stores", "Ravi", "Wasim Traders", "Wasim", "Pune", "Mumbai", "Maharashtra", "Market Road",
      "Basmati rice", "Toor dal", "kg", "km", "Asha Patil", "Asha", "shop@okaxis", "example.in", "INV", "ORD",
      "DIWALI10", "Festive", "Facebook", "SMS", "zorvikavro.in",
      // The initials of the sample names on their avatars.
      "AP", "WT",
      // The language screen names English in English.
      "English",
      // Sample entries the forms show as hints.
      "SBIN0001234", "23ABCDE1234F1Z5", "WELCOME50",
      "Instagram", "Telegram", "X",
      // The sample Android phone's own name.
      "Pixel",
      // File formats, codes and units the forms name as they are.
      "PNG", "JPG", "JPEG", "FSSAI", "IFSC", "INR", "IN", "px",
      // The day periods, which the Hindi locale data also writes in Latin letters.
      "am", "pm", "AM", "PM"};
  return words;
}

QString englishLeft(QString text) {
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  text.remove(QRegularExpression(QStringLiteral("&[a-z]+;")));
  text.remove(QRegularExpression(QStringLiteral("\\S+@\\S+")));
  // This computer's own names, as the system gives them.
  const ThisMachine machine = thisMachine();
  text.remove(machine.product, Qt::CaseSensitive);
  text.remove(machine.system, Qt::CaseSensitive);
  // The invoice designs' own names, as the catalogue gives them.
  for (const InvoiceTemplate& t : InvoiceTemplateRegistry::templates()) text.remove(t.name, Qt::CaseSensitive);
  for (const QString& w : latinWordsKept()) text.remove(w, Qt::CaseSensitive);
  // Invoice numbers, dates in the invoice date format the shop chose ("05 Jan 2025") and the
  // on-screen receipt's amount in words, which read as on the printed invoice.
  static const QRegularExpression invoiceNumber(QStringLiteral("\\b[A-Z]{2,}-\\d{4}-\\d+\\b"));
  static const QRegularExpression invoiceDate(
      QStringLiteral("\\b\\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4}\\b"));
  static const QRegularExpression receiptWords(QStringLiteral("\\([A-Za-z ]+ Only\\)"));
  text.remove(invoiceNumber);
  text.remove(invoiceDate);
  text.remove(receiptWords);
  return text;
}

bool holdsEnglish(const QString& text) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  return word.match(englishLeft(text)).hasMatch();
}

class HindiSweepTest : public test::TempDirTest {
 protected:
  void open(const char* type, const char* uid, const char* businessId, const char* name) {
    const QString backend = file("backend");
    auto admin = test::adminStore(backend);
    program = std::make_unique<test::ProgramInstance>(backend, file(businessId), test::windowOverrides(path()));
    program->signInOnThisDevice(uid, name, QStringLiteral("%1@example.in").arg(uid), businessId);
    program->openBusiness(test::sampleBusiness(businessId, uid, type, name, "Pune"));
    seed(*admin, businessId, uid);
    // The program's own start attaches the theme to the application; the dark grabs need it too.
    ThemeController::instance().attach(qApp);
    environment = std::make_unique<ProviderAppEnvironment>(*program->container, buildAppPages(*program->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  // Two products (one low on stock, with MRP and reorder level), a customer with dues and an
  // entry in the khata, and a week of GST bills.
  static void seed(backend::DocumentStore& admin, const QString& businessId, const QString& uid) {
    const QString root = QStringLiteral("businesses/%1/").arg(businessId);
    Product rice = test::sampleProduct("p1", businessId, "Basmati rice 5 kg", 640, 3);
    rice.mrp = 699;
    rice.reorderLevel = 5;
    rice.taxRate = 5;
    for (const Product& p : {rice, test::sampleProduct("p2", businessId, "Toor dal 1 kg", 160, 40)}) {
      ValueMap data = p.toJson();
      data.insert("isDeleted", false);
      test::runTask(admin.doc(root + "products/" + p.productId).set(data));
    }
    const DateTime now(QDateTime::currentDateTimeUtc());
    Customer c;
    c.customerId = "c1";
    c.businessId = businessId;
    c.name = "Asha Patil";
    c.phone = "9822012345";
    c.creditLimit = 5000;
    c.dueAmount = 1840;
    c.overdueAmount = 600;
    c.createdAt = now;
    c.updatedAt = now;
    test::runTask(admin.doc(root + "customers/c1").set(c.toJson()));
    LedgerTransaction entry;
    entry.transactionId = "t1";
    entry.customerId = "c1";
    entry.title = "INV-2025-0001";
    entry.type = "sale";
    entry.amount = 2440;
    entry.runningBalance = 2440;
    entry.createdAt = now;
    test::runTask(admin.doc(root + "customers/c1/ledger_transactions/t1").set(entry.toJson()));
    test::writeSampleBills(admin, businessId, uid, 6, now, [](Bill& b, int i) {
      // Every other bill is a counter sale without a customer.
      b.customerName = i % 2 ? std::optional<QString>(QStringLiteral("Asha Patil")) : std::nullopt;
      if (i % 2) b.customerId = QStringLiteral("c1");
      b.billType = QStringLiteral("gst");
      b.paymentMode = i % 3 == 0 ? QStringLiteral("cash") : QStringLiteral("upi");
      b.items.front().taxPercent = 5;
    });
  }
  // The retailer signed in on an Android phone too, active two minutes ago.
  void seedAndroidSession() {
    auto admin = test::adminStore(file("backend"));
    test::runTask(admin->doc("users/ur/sessions/phone")
                      .set(ValueMap{{"sessionId", "phone"}, {"uid", "ur"}, {"isActive", true}, {"deviceType", "android"},
                                    {"deviceName", "Pixel 7"}, {"appVersion", "2.1.0"},
                                    {"lastActiveAt", Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() - 120000)}}));
  }
  // A wholesaler of Mumbai in the marketplace, with two products on show.
  void approveSampleWholesaler() {
    auto admin = test::adminStore(file("backend"));
    test::approveWholesaler(*admin, test::sampleBusiness("w1", "uw", "wholesaler", "Wasim Traders", "Mumbai"),
                            {test::sampleProduct("wp1", "w1", "Basmati rice 25 kg", 1550, 40),
                             test::sampleProduct("wp2", "w1", "Toor dal 30 kg", 3900, 12)});
  }
  QString location() const { return window->router() ? window->router()->currentLocation() : QString(); }
  void go(const QString& path) {
    window->router()->go(path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::runEventsFor(900);
    for (QDialog* dialog : window->findChildren<QDialog*>()) dialog->reject();
  }
  void TearDown() override {
    applyAppLanguage(QLocale(QLocale::English));
    window.reset();
    environment.reset();
    program.reset();
    TempDirTest::TearDown();
  }

  // The visible texts of the window, dialogs over it included, that still hold English.
  std::set<QString> englishOnScreen() const {
    std::set<QString> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString text;
      if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
      else if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->placeholderText();
      if (!w->toolTip().isEmpty() && holdsEnglish(w->toolTip())) found.insert(QStringLiteral("[tip] ") + w->toolTip());
      if (holdsEnglish(text)) found.insert(text.simplified());
    }
    return found;
  }
  // Walks the paths in Hindi; fails naming each page and text that still holds English.
  void sweep(const QStringList& paths) {
    ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000));
    applyAppLanguage(QLocale(QLocale::Hindi));
    for (const QString& path : paths) {
      go(path);
      SCOPED_TRACE(path.toStdString() + " (" + location().toStdString() + ")");
      for (const QString& text : englishOnScreen()) ADD_FAILURE() << "English left: " << text.toStdString();
    }
  }
  // An order from the retailer to the wholesaler, in both copies, pending.
  static void seedOrder(backend::DocumentStore& admin) {
    Order o;
    o.orderId = QStringLiteral("o1");
    o.orderNumber = QStringLiteral("ORD-2026-0001");
    o.retailerBusinessId = QStringLiteral("r1");
    o.retailerBusinessName = QStringLiteral("Ravi Stores");
    o.retailerOwnerUid = QStringLiteral("ur");
    o.retailerCity = QStringLiteral("Pune");
    o.wholesalerBusinessId = QStringLiteral("w1");
    o.wholesalerBusinessName = QStringLiteral("Wasim Traders");
    o.wholesalerOwnerUid = QStringLiteral("uw");
    o.wholesalerCity = QStringLiteral("Mumbai");
    OrderItem item;
    item.productId = QStringLiteral("wp1");
    item.productName = QStringLiteral("Basmati rice 25 kg");
    item.unit = QStringLiteral("bag");
    item.quantity = 2;
    item.sellingPrice = 1550;
    item.subtotal = 3100;
    o.items = {item};
    o.subtotal = o.totalAmount = o.grandTotal = 3100;
    o.createdBy = QStringLiteral("ur");
    o.createdAt = o.updatedAt = DateTime(QDateTime::currentDateTimeUtc());
    o.placedAt = o.createdAt;
    test::runTask(admin.doc("businesses/r1/orders/o1").set(o.toJson()));
    test::runTask(admin.doc("businesses/w1/incoming_orders/o1").set(o.toJson()));
  }
  static void seedCoupon(backend::DocumentStore& admin) {
    MarketplaceCoupon c;
    c.couponId = c.code = QStringLiteral("DIWALI10");
    c.businessId = QStringLiteral("w1");
    c.title = QStringLiteral("Festive 10");
    c.discountValue = 10;
    c.startAt = DateTime::utc(2026, 10, 20);
    c.expiresAt = DateTime::utc(2027, 1, 5);
    c.createdAt = c.updatedAt = DateTime::utc(2026, 10, 1);
    c.createdBy = QStringLiteral("uw");
    test::runTask(admin.doc("businesses/w1/marketplace_coupons/DIWALI10").set(c.toJson()));
  }
  // The routes both kinds of shop have, with the sample records' ids.
  static QStringList sharedRoutes(const QString& billId) {
    return {"/dashboard", "/billing", "/billing/create", "/billing/" + billId, "/billing/preview/" + billId,
            "/billing/" + billId + "/thermal-preview", "/fast-bill", "/templates", "/templates/modern_gst_pro/preview",
            "/inventory", "/inventory/add", "/inventory/p1/edit", "/inventory/p1", "/customers", "/customers/add",
            "/customers/c1", "/customers/c1/edit", "/khata-ledger", "/khata-ledger/c1/transactions", "/reports",
            "/reports/sales", "/reports/gst", "/reports/inventory", "/reports/payments", "/reports/profit-loss",
            "/reports/profit-loss/entries", "/orders", "/orders/o1", "/notifications", "/settings",
            "/settings/security", "/settings/security/account-deletion", "/settings/appearance", "/settings/language",
            "/settings/business-profile", "/settings/invoice", "/settings/inventory", "/settings/payment",
            "/settings/notifications", "/settings/sync", "/settings/printer-connection", "/about", "/help-support",
            "/help-support/knowledge-base", "/help-support/video-tutorials", "/help-support/faqs",
            "/help-support/user-guide"};
  }

  // Grabs each path in every look at 1280 and 800 (and the extra widths), as <name>_<look>_<W>x<H>.png;
  // `settle` brings the page to the state to show.
  void shoot(const QString& name, const QString& path, const std::function<void()>& settle = {},
             QList<QSize> sizes = test::reviewSizes()) {
    for (const test::ReviewLook& look : test::reviewLooks()) {
      ThemeController::instance().setMode(look.mode);
      applyAppLanguage(look.locale);
      go(path);
      for (const QSize& size : sizes) {
        window->resize(size);
        test::runEventsFor(400);
        if (settle) settle();
        test::runEventsFor(400);
        window->grab().save(QStringLiteral("%1/%2_%3_%4x%5.png")
                                .arg(test::screenshotFolder(), name, look.name)
                                .arg(size.width())
                                .arg(size.height()));
        for (ModalOverlay* overlay : window->findChildren<ModalOverlay*>()) overlay->finish(-1);
      }
    }
    ThemeController::instance().setMode(AppThemeMode::light);
    applyAppLanguage(QLocale(QLocale::English));
  }

  std::unique_ptr<test::ProgramInstance> program;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(HindiSweepTest, EveryRouteOfARetailerIsInHindi) {
  open("retailer", "ur", "r1", "Ravi Stores");
  approveSampleWholesaler();
  {
    auto admin = test::adminStore(file("backend"));
    seedOrder(*admin);
  }
  QStringList routes = sharedRoutes(QStringLiteral("bill-1"));
  routes << "/orders/my" << "/orders/purchase-history" << "/orders/marketplace" << "/marketplace/wholesaler/w1"
         << "/orders/create/w1" << "/marketplace/cart";
  sweep(routes);
}

TEST_F(HindiSweepTest, EveryRouteOfAWholesalerIsInHindi) {
  open("wholesaler", "uw", "w1", "Wasim Traders");
  {
    auto admin = test::adminStore(file("backend"));
    seedOrder(*admin);
    seedCoupon(*admin);
  }
  QStringList routes = sharedRoutes(QStringLiteral("bill-1"));
  routes << "/orders/incoming" << "/marketplace/manage" << "/marketplace/coupons" << "/marketplace/coupons/create"
         << "/marketplace/coupons/edit/DIWALI10";
  sweep(routes);
}

// The promotion of the Android edition and a signed-in Android phone, in Hindi: the cards, answers
// and picture of the promotion, and the phone's session on the security screen.
TEST_F(HindiSweepTest, ThePromotionAndAnAndroidSessionAreInHindi) {
  open("retailer", "ur", "r1", "Ravi Stores");
  seedAndroidSession();
  sweep({"/settings/security"});
  const auto shows = [this](const QString& text) {
    for (QLabel* l : window->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return false;
  };
  EXPECT_TRUE(test::waitUntil([&] { return shows(QStringLiteral("Android डिवाइस")); }, 5000));

  go("/dashboard");
  auto promo = program->container->read(crossPlatformPromoProvider);
  ASSERT_TRUE(test::waitUntil([&] { return promo->state().currentConfig.has_value(); }, 5000));
  fireAndForget(CrossPlatformPromoDialog::show(window.get(), *program->container), QStringLiteral("promotion"));
  ASSERT_TRUE(test::waitUntil([&] { return window->findChild<QWidget*>("promoAnswers") != nullptr; }, 5000));
  test::runEventsFor(400);
  SCOPED_TRACE("the promotion");
  for (const QString& text : englishOnScreen()) ADD_FAILURE() << "English left: " << text.toStdString();
  EXPECT_EQ(window->findChildren<QLabel*>("promoFeatureDescription").size(), 4);
  if (ModalOverlay* overlay = CrossPlatformPromoDialog::openIn(window.get())) overlay->finish(-1);
}

// The shop's screens with data, light, dark and in Hindi, at 1280 and 800 wide.
TEST_F(HindiSweepTest, DISABLED_ShopScreensForReview) {
  open("retailer", "ur", "r1", "Ravi Stores");
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000));
  shoot("shop_dashboard", "/dashboard");
  shoot("shop_khata", "/khata-ledger");
  shoot("shop_customer", "/customers/c1");
  shoot("shop_create_bill", "/billing/create");
  shoot("shop_fast_bill_scan", "/fast-bill", [this] {
    for (auto* b : window->findChildren<QToolButton*>("fastBillScanButton"))
      if (b->isVisible()) b->click();
  });
  shoot("shop_add_product", "/inventory/add");
  shoot("shop_edit_product", "/inventory/p1/edit");
  shoot("shop_reports", "/reports");
  shoot("shop_report_gst", "/reports/gst");
  shoot("shop_report_inventory", "/reports/inventory");
  shoot("shop_report_payments", "/reports/payments");
  shoot("shop_pl_entries", "/reports/profit-loss/entries");
  shoot("shop_printer", "/settings/printer-connection");
  shoot("shop_security", "/settings/security", {}, {QSize(1280, 800), QSize(800, 900), QSize(599, 900)});
}

// The shop-side screens whose texts, dates and times follow the language, in every look; the
// product form scrolled to its MRP and reorder-level fields, the reports to their recent rows.
TEST_F(HindiSweepTest, DISABLED_ShopSideScreensForReview) {
  open("retailer", "ur", "r1", "Ravi Stores");
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000));
  const auto scrollTo = [this](const char* name) {
    return [this, name] {
      for (auto* widget : window->findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (!widget->isVisible()) continue;
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
          if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget, 0, 160);
            break;
          }
      }
    };
  };
  shoot("side_add_product_mrp", "/inventory/add", scrollTo("productReorderField"));
  shoot("side_edit_product_mrp", "/inventory/p1/edit", scrollTo("productReorderField"));
  shoot("side_settings", "/settings");
  shoot("side_appearance", "/settings/appearance");
  shoot("side_business_profile", "/settings/business-profile");
  shoot("side_security", "/settings/security");
  shoot("side_reports", "/reports");
  shoot("side_report_sales", "/reports/sales");
  shoot("side_report_payments", "/reports/payments");
  shoot("side_report_inventory", "/reports/inventory");
  shoot("side_pnl", "/reports/profit-loss");
  shoot("side_pnl_entries", "/reports/profit-loss/entries");
  shoot("side_billing", "/billing");
  // The rows that write a time: the reports' recent rows, the khata's entries, the dashboard.
  shoot("side_report_sales_recent", "/reports/sales", scrollTo("salesRecentBill"));
  shoot("side_report_payments_recent", "/reports/payments", scrollTo("paymentRows"));
  shoot("side_khata_entries", "/khata-ledger/c1/transactions");
  shoot("side_dashboard", "/dashboard");
}

// The screens whose Hindi and states were mended last: the product's unit badge, the appearance
// choices, the language rows, this computer's session, the marketplace and a wholesaler's shop.
TEST_F(HindiSweepTest, DISABLED_MendedScreensForReview) {
  open("retailer", "ur", "r1", "Ravi Stores");
  approveSampleWholesaler();
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000));
  shoot("mended_product", "/inventory/p1");
  shoot("mended_appearance", "/settings/appearance");
  shoot("mended_language", "/settings/language");
  shoot("mended_security", "/settings/security");
  shoot("mended_marketplace", "/orders/marketplace");
  shoot("mended_shop", "/marketplace/wholesaler/w1");
}

// The exit question, the promotion, an Android session and the fast bill's compact line, in every
// look; the maintenance and forced-update pages alone.
TEST_F(HindiSweepTest, DISABLED_ExitPromotionAndDevicesForReview) {
  open("retailer", "ur", "r1", "Ravi Stores");
  seedAndroidSession();
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000));
  shoot("review_exit", "/dashboard", [this] {
    // The dashboard may put the promotion up by itself.
    if (ModalOverlay* promo = CrossPlatformPromoDialog::openIn(window.get())) promo->finish(-1);
    test::runEventsFor(300);
    if (!ModalOverlay::topOverlay(window.get()))
      fireAndForget(ExitAppHandler::confirmExit(window.get()), QStringLiteral("exit"));
  });
  shoot("review_promo", "/dashboard", [this] {
    if (!CrossPlatformPromoDialog::openIn(window.get()))
      fireAndForget(CrossPlatformPromoDialog::show(window.get(), *program->container), QStringLiteral("promotion"));
  });
  shoot("review_security", "/settings/security");
  shoot("review_fast_bill", "/fast-bill", [this] {
    auto controller = program->container->read(fastBillControllerProvider);
    if (controller->state().items.empty()) controller->addProduct(test::sampleProduct("p2", "r1", "Toor dal 1 kg", 160, 40));
  });
  test::shootForReview("review_force_update", [] {
    return std::make_unique<ForceUpdateView>(QStringLiteral("A new version is ready."), [] {});
  });
  test::shootForReview("review_maintenance", [] {
    return std::make_unique<MaintenanceModeView>(QStringLiteral("ZorviKavro is under maintenance. Please try again later."),
                                                 [] {}, false);
  });
}

TEST_F(HindiSweepTest, DISABLED_WholesalerCouponsForReview) {
  open("wholesaler", "uw", "w1", "Wasim Traders");
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 8000));
  auto admin = test::adminStore(file("backend"));
  seedCoupon(*admin);
  MarketplaceCoupon second;
  second.couponId = second.code = QStringLiteral("BULK200");
  second.businessId = QStringLiteral("w1");
  second.title = QStringLiteral("Bulk 200");
  second.discountType = QStringLiteral("flat");
  second.discountValue = 200;
  second.expiresAt = DateTime::utc(2027, 1, 5);
  second.createdAt = second.updatedAt = DateTime::utc(2026, 10, 1);
  second.createdBy = QStringLiteral("uw");
  test::runTask(admin->doc("businesses/w1/marketplace_coupons/BULK200").set(second.toJson()));
  shoot("side_coupons", "/marketplace/coupons");
  shoot("side_coupon_create", "/marketplace/coupons/create");
}

}  // namespace
}  // namespace zk
