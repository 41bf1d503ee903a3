// The wholesaler's marketplace screens offscreen over the real store: the
// management screen's approval card, settings and product tab, the coupon
// list and the coupon form; and the small texts they are built from.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include "core/widgets/app_button.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/stored_image.h"
#include "features/marketplace/data/services/marketplace_approval_admin.h"
#include "features/marketplace/presentation/screens/create_edit_coupon_screen.h"
#include "features/marketplace/presentation/screens/marketplace_coupons_screen.h"
#include "features/marketplace/presentation/screens/marketplace_product_visibility_tab.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"
#include "features/marketplace/marketplace_seller_window.h"
#include "support/screenshots.h"
#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;
using Tab = MarketplaceProductVisibilityTab;

using test::SellerWindow;

TEST(MarketplaceSellerTexts, NumbersPagesStockAndDates) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  EXPECT_EQ(sellerFormatNumber(0), "0");
  EXPECT_EQ(sellerFormatNumber(2500), "2500");
  EXPECT_EQ(sellerFormatNumber(99.5), "99.50");
  EXPECT_EQ(marketplaceCouponNumberText(0), "");
  EXPECT_EQ(marketplaceCouponNumberText(200), "200");
  EXPECT_EQ(marketplaceCouponNumberText(12.5), "12.5");
  // Edits that are not a finite number with at most seven whole digits change nothing.
  for (const char* refused : {".", "12345678", "1e400", "abc"}) {
    bool called = false;
    sellerUpdateDouble(QString::fromLatin1(refused), [&](double) { called = true; });
    EXPECT_FALSE(called) << refused;
  }
  double cleared = -1;
  sellerUpdateDouble("  ", [&](double v) { cleared = v; });
  EXPECT_EQ(cleared, 0);

  MarketplaceVisibilityState s;
  s.products.resize(13);
  s.hasMore = true;
  EXPECT_EQ(Tab::totalPages(s), 4);
  s.isFromCache = true;
  EXPECT_EQ(Tab::totalPages(s), 3);
  EXPECT_EQ(Tab::footerText(2, 6, 13, true), "Showing 7 to 12 of 13+ products");
  EXPECT_EQ(Tab::footerText(2, 6, 13, false), "Showing 7 to 12 of 13 products");
  EXPECT_EQ(Tab::footerText(1, 0, 0, false), "Showing 0 to 0 of 0 products");
  EXPECT_EQ(Tab::pageItems(1, 4), std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(Tab::pageItems(2, 5), std::vector<int>({1, 2, 3, 0, 5}));
  EXPECT_EQ(Tab::pageItems(4, 5), std::vector<int>({1, 0, 4, 0, 5}));
  EXPECT_EQ(Tab::pageItems(5, 5), std::vector<int>({1, 2, 3, 0, 5}));

  Product p;
  p.currentStock = 0;
  EXPECT_EQ(Tab::stockStatus(p).label, "Out of Stock");
  p.currentStock = 3;
  p.minimumStockAlert = 5;
  EXPECT_EQ(Tab::stockStatus(p).label, "Low Stock");
  p.currentStock = -2;
  p.minimumStockAlert = 0;
  EXPECT_EQ(Tab::stockStatus(p).label, "Low Stock");
  p.currentStock = 9;
  EXPECT_EQ(Tab::stockStatus(p).label, "In Stock");

  MarketplaceCoupon c;
  c.startAt = DateTime::local(2026, 3, 5, 0, 0);
  c.expiresAt = DateTime::local(2026, 4, 4, 23, 59);
  EXPECT_EQ(marketplaceCouponDateRange(c), "05 Mar – 04 Apr 2026");
  c.startAt.reset();
  EXPECT_EQ(marketplaceCouponDateRange(c), "04 Apr 2026");
  c.expiresAt.reset();
  c.startAt = DateTime::local(2026, 3, 5);
  EXPECT_EQ(marketplaceCouponDateRange(c), "No expiry");

  // A start picked for today begins now; another day at local midnight; expiry at 23:59:59.
  const DateTime now = DateTime::local(2026, 3, 5, 15, 30).toUtc();
  EXPECT_EQ(marketplaceCouponStartOfPickedDay(QDate(2026, 3, 5), now), now);
  EXPECT_EQ(marketplaceCouponStartOfPickedDay(QDate(2026, 3, 9), now), DateTime::local(2026, 3, 9, 0, 0).toUtc());
  EXPECT_EQ(marketplaceCouponEndOfPickedDay(QDate(2026, 3, 9)), DateTime::local(2026, 3, 9, 23, 59, 59).toUtc());
}

class MarketplaceSellerScreensTest : public test::TradeWorld {};

TEST_F(MarketplaceSellerScreensTest, ApprovalSettingsAndProductsOnTheManagementScreen) {
  SellerWindow w(*wholesalerApp, "/marketplace/manage");
  ASSERT_TRUE(w.waitFor("requestApprovalButton"));
  EXPECT_EQ(w.textOf("headerApprovalPill"), "Not requested");
  ASSERT_TRUE(w.find<QWidget>("approvalVisibilityNotice"));
  // Not approved: the visibility switch cannot be turned on.
  auto* visible = w.find<NeumorphicToggleSwitch>("marketplace-visible-switch-control");
  ASSERT_TRUE(visible);
  EXPECT_FALSE(visible->isInteractive());

  // The full id the operator approves by, from before the request on.
  EXPECT_EQ(w.textOf("approvalBusinessId"), "w1");

  // While the request runs the card says so: looked at when the controller
  // says it runs, after the screen (which listened first) has drawn it.
  bool said = false;
  wholesalerApp->container->listen(marketplaceVisibilityControllerProvider, &w.window,
                                   [&](const MarketplaceVisibilityState& s) {
                                     if (!s.isRequestingApproval) return;
                                     for (QWidget* row : w.window.findChildren<QWidget*>("approvalStatusRow"))
                                       for (QLabel* l : row->findChildren<QLabel*>())
                                         said = said || l->text() == "Sending your approval request...";
                                   });
  QTest::mouseClick(w.find<AppButton>("requestApprovalButton"), Qt::LeftButton);
  EXPECT_TRUE(said);
  ASSERT_TRUE(waitUntil([&] { return w.textOf("headerApprovalPill") == "Approval pending"; }, 4000));
  EXPECT_EQ(adminGet("businesses/w1").value("approvalStatus").toString(), "pending");
  EXPECT_FALSE(w.find<AppButton>("requestApprovalButton"));
  EXPECT_EQ(w.textOf("approvalBusinessId"), "w1");

  // Approved from outside: the screen follows.
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  ASSERT_TRUE(waitUntil([&] { return w.textOf("headerApprovalPill") == "Approved"; }, 4000));
  ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("approvalVisibilityNotice") == nullptr; }, 4000));
  EXPECT_FALSE(w.find<QWidget>("approvalBusinessIdRow"));

  // Edit and save: hide visibility, then set a minimum order amount.
  auto* amount = w.find<QLineEdit>("minimumOrderAmount-field");
  ASSERT_TRUE(amount);
  amount->setFocus();
  QTest::keyClicks(amount, "750");
  ASSERT_TRUE(waitUntil([&] { return w.textOf("marketplaceSaveStatus") == "You have unsaved marketplace settings."; }));
  EXPECT_EQ(w.find<QLineEdit>("minimumOrderAmount-field")->text(), "0750");
  QTest::mouseClick(w.find<AppButton>("marketplace-save-button"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return adminGet("businesses/w1/marketplace_settings/main").value("minimumOrderAmount").toDouble() == 750; }, 4000));
  ASSERT_TRUE(waitUntil([&] { return w.textOf("marketplaceSaveStatus") == "No unsaved changes."; }, 4000));

  // The product tab lists the products with a switch each.
  QTest::mouseClick(w.find<QPushButton>("productVisibilityTabButton"), Qt::LeftButton);
  ASSERT_TRUE(w.waitFor("productVisibilityRow_p3"));
  EXPECT_EQ(w.textOf("productVisibilityFooterText"), "Showing 1 to 3 of 3 products");
  // A row narrower than 560 points keeps the brand and drops the SKU, stock and price.
  ASSERT_TRUE(waitUntil([&] {
    QWidget* r = w.find<QWidget>("productVisibilityRow_p1");
    return r && r->isVisible();
  }));
  QWidget* row = w.find<QWidget>("productVisibilityRow_p1");
  const auto shown = [&row](const char* name) { return row->findChild<QWidget*>(name)->isVisibleTo(row); };
  EXPECT_TRUE(Tab::isWideRow(560));
  EXPECT_FALSE(Tab::isWideRow(559));
  EXPECT_TRUE(shown("productVisibilityStock"));
  EXPECT_TRUE(shown("productVisibilityPrice"));
  EXPECT_TRUE(shown("productVisibilityCodes"));
  EXPECT_FALSE(shown("productVisibilityBrand"));
  w.window.resize(560, 800);
  ASSERT_TRUE(waitUntil([&] { return row->width() < 560; }));
  EXPECT_FALSE(shown("productVisibilityStock"));
  EXPECT_FALSE(shown("productVisibilityCodes"));
  EXPECT_TRUE(shown("productVisibilityBrand"));
  w.window.resize(1280, 800);
  ASSERT_TRUE(waitUntil([&] { return row->width() >= 560; }));
  EXPECT_TRUE(shown("productVisibilityStock"));
  // No picture: the inventory icon, with the in-stock mark on it.
  auto* picture = row->findChild<StoredImage*>();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status(), StoredImage::Status::empty);
  EXPECT_TRUE(row->findChild<QWidget*>("productVisibilityInStock"));
  QTest::mouseClick(w.find<NeumorphicToggleSwitch>("productVisibilitySwitch_p1"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !adminGet("businesses/w1/products/p1").value("marketplaceVisible").toBool(); }, 4000));
}

TEST_F(MarketplaceSellerScreensTest, CouponListAndForm) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  SellerWindow w(*wholesalerApp, "/marketplace/coupons");
  ASSERT_TRUE(w.waitFor("couponEmptyView"));
  // Coupons are switched off: a coupon can still be made and switched on, but no retailer can
  // apply it, and both coupon screens say so.
  ASSERT_TRUE(w.waitFor("couponsDisabledBanner"));
  EXPECT_TRUE(w.find<QWidget>("couponsDisabledBanner")->findChildren<QLabel*>().back()->text().startsWith(
      "Coupons are disabled."));
  QTest::mouseClick(w.find<AppButton>("createCouponButton"), Qt::LeftButton);
  ASSERT_TRUE(w.waitFor("coupon-code-field"));
  auto* screen = w.find<CreateEditCouponScreen>("createEditCouponScreen");
  ASSERT_TRUE(waitUntil([&] { return screen->findChild<QWidget*>("couponsDisabledBanner") != nullptr; }));
  QTest::keyClicks(w.find<QLineEdit>("coupon-code-field"), "summer10");
  EXPECT_EQ(w.find<QLineEdit>("coupon-code-field")->text(), "SUMMER10");
  // A title too long is refused by the save, shown under its field.
  QTest::keyClicks(w.find<QLineEdit>("coupon-discount-value-field"), "50");
  QTest::mouseClick(w.find<AppButton>("coupon-save-button"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return w.find<QLabel>("title-error") != nullptr; }, 4000));
  EXPECT_EQ(w.textOf("title-error"), "Coupon title is required.");
  QTest::keyClicks(w.find<QLineEdit>("coupon-title-field"), "Summer sale");
  EXPECT_TRUE(screen->hasUnsavedChanges());
  QTest::mouseClick(w.find<AppButton>("coupon-save-button"), Qt::LeftButton);
  ASSERT_TRUE(w.waitFor("couponCard_SUMMER10"));
  EXPECT_EQ(adminGet("businesses/w1/marketplace_coupons/SUMMER10").value("discountValue").toDouble(), 50);
  EXPECT_EQ(w.textOf("couponStatTotalValue"), "1");
  EXPECT_EQ(w.textOf("couponUses_SUMMER10"), "0 / ∞ used");

  QTest::mouseClick(w.find<QToolButton>("couponCopy_SUMMER10"), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "SUMMER10");

  QTest::mouseClick(w.find<QToolButton>("couponToggle_SUMMER10"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return w.textOf("couponStatus_SUMMER10") == "Disabled"; }, 4000));
  QTest::mouseClick(w.find<QPushButton>("couponFilter_active"), Qt::LeftButton);
  ASSERT_TRUE(w.waitFor("couponNoMatch"));

  // Switched on (here from another device), the hint goes.
  ValueMap settings = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved")).toJson();
  settings.insert("couponsEnabled", true);
  adminSet("businesses/w1/marketplace_settings/main", settings);
  // (Replaced parts go by deferred deletion, which a wait outside an event loop does not run.)
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.find<QWidget>("couponsDisabledBanner") == nullptr;
  }, 4000));
}

// The coupon form's fields and the list's filter chips are filled with the look's own field and
// surface colours: white in the light theme, the dark surface in the dark one, never a white field
// under the dark theme's light text.
TEST_F(MarketplaceSellerScreensTest, CouponFieldsAndChipsTakeTheThemesFill) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  const auto reset = qScopeGuard([] { ThemeController::instance().setMode(AppThemeMode::light); });
  const struct {
    const char* route;
    const char* widget;
    QColor AppThemeExtension::*fill;
  } cases[] = {
      {"/marketplace/coupons", "couponFilter_active", &AppThemeExtension::surface},
      {"/marketplace/coupons/create", "coupon-code-field", &AppThemeExtension::inputFill},
      {"/marketplace/coupons/create", "coupon-description-field", &AppThemeExtension::inputFill},
      {"/marketplace/coupons/create", "coupon-min-order-field", &AppThemeExtension::inputFill},
      {"/marketplace/coupons/create", "couponType_percentage", &AppThemeExtension::inputFill},
      {"/marketplace/coupons/create", "coupon-expiry-date-field", &AppThemeExtension::inputFill},
  };
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode == AppThemeMode::dark ? "dark " : "light ") + c.widget);
      SellerWindow w(*wholesalerApp, c.route);
      // The form places its editors once the business is read and lays its rows out again as
      // they settle: the control to look at is the one that stands laid out.
      QWidget* widget = nullptr;
      ASSERT_TRUE(waitUntil([&] {
        for (QWidget* found : w.window.findChildren<QWidget*>(c.widget))
          if (found->isVisible() && found->height() >= 24) widget = found;
        return widget != nullptr;
      }));
      // Just inside the top edge, clear of the border, the rounded corners and the text.
      const QColor painted = widget->grab().toImage().pixelColor(widget->width() / 2, 4);
      EXPECT_EQ(painted.name().toStdString(), (appThemeTokens().*c.fill).name().toStdString());
    }
  }
}

// The wide grid takes the fewest columns that keep a tile at most 520 wide; the tiles share the
// row and stand 12 apart, at 1280 and wherever the window is resized to.
TEST_F(MarketplaceSellerScreensTest, CouponCardsFillTheirRowTwelveApart) {
  const struct {
    int row;
    int columns;
  } cases[] = {{0, 1}, {520, 1}, {521, 2}, {1052, 2}, {1053, 3}, {1216, 3}};
  for (const auto& c : cases) EXPECT_EQ(couponGridColumns(c.row), c.columns) << c.row;

  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  MarketplaceCoupon c;
  c.discountType = "flat";
  c.discountValue = 50;
  c.expiresAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true).addMicroseconds(20LL * 86'400'000'000LL);
  for (const char* code : {"AAA1", "BBB2", "CCC3", "DDD4"}) {
    c.code = code;
    c.title = QStringLiteral("Offer %1").arg(code);
    runTask(wholesalerApp->read(marketplaceCouponRepositoryProvider)->createCoupon("w1", c));
  }
  SellerWindow w(*wholesalerApp, "/marketplace/coupons", 1280, 900);
  ASSERT_TRUE(w.waitFor("couponCard_DDD4"));
  for (int width : {1280, 1000, 1600}) {
    w.window.resize(width, 900);
    ASSERT_TRUE(waitUntil([&] {
      QWidget* a = w.find<QWidget>("couponCard_AAA1");
      QWidget* b = w.find<QWidget>("couponCard_BBB2");
      return a && b && a->isVisible() && b->geometry().left() - a->geometry().right() - 1 == 12;
    }, 4000)) << width;
    QWidget* a = w.find<QWidget>("couponCard_AAA1");
    QWidget* b = w.find<QWidget>("couponCard_BBB2");
    EXPECT_LE(a->width(), 520) << width;
    EXPECT_NEAR(a->width(), b->width(), 1) << width;
    EXPECT_EQ(a->height(), 185) << width;
  }
}

// A ten percent coupon with no start date, expiring in 20 days.
void storeFestiveCoupon(test::ProgramInstance& app) {
  MarketplaceCoupon c;
  c.code = "FEST10";
  c.title = "Festive ten percent";
  c.discountType = "percentage";
  c.discountValue = 10;
  c.expiresAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true).addMicroseconds(20LL * 86'400'000'000LL);
  runTask(app.read(marketplaceCouponRepositoryProvider)->createCoupon("w1", c));
}

// The form's rows follow the window as it is resized: two columns from 760 wide, one below, and
// from 900 a centred column at most 860 wide, whatever width the form was first built at.
TEST_F(MarketplaceSellerScreensTest, CouponFormLayoutFollowsTheWidth) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  SellerWindow w(*wholesalerApp, "/marketplace/coupons/create", 700, 900);
  ASSERT_TRUE(w.waitFor("coupon-code-field"));
  auto* screen = w.find<CreateEditCouponScreen>("createEditCouponScreen");
  const auto top = [&](const char* name) {
    auto* field = w.find<QWidget>(name);
    return field ? field->mapTo(&w.window, QPoint(0, 0)) : QPoint(-1, -1);
  };
  for (int width : {1280, 700, 800, 759, 760, 1000}) {
    SCOPED_TRACE(width);
    w.window.resize(width, 900);
    ASSERT_TRUE(waitUntil([&] { return screen->width() == width; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const bool twoColumns = screen->width() >= 760;
    EXPECT_EQ(top("coupon-code-field").y() == top("coupon-title-field").y(), twoColumns);
    EXPECT_EQ(top("coupon-code-field").x() < top("coupon-title-field").x(), twoColumns);
    auto* save = w.find<QWidget>("coupon-save-button");
    const int span = save->width();
    if (screen->width() >= 900) {
      EXPECT_LE(span, 860);
      EXPECT_NEAR(save->mapTo(screen, QPoint(span / 2, 0)).x(), screen->width() / 2, 2);
    } else {
      EXPECT_GE(span, screen->width() - 48 - 24);
    }
  }
}

// Disabled fields and hints look as in the program's other forms, in both themes: the edit form's
// code field on the disabled fill with muted text; a placeholder and the empty date's "Select date"
// in the muted colour; an entered value in the text colour on the field fill.
TEST_F(MarketplaceSellerScreensTest, CouponFormDisabledFieldsAndHintsLookMuted) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  storeFestiveCoupon(*wholesalerApp);
  const auto reset = qScopeGuard([] { ThemeController::instance().setMode(AppThemeMode::light); });
  const struct {
    const char* widget;
    bool disabled;
    bool muted;
  } cases[] = {
      {"coupon-code-field", true, true},          {"coupon-title-field", false, false},
      {"coupon-usage-limit-field", false, true},  {"coupon-start-date-field", false, true},
      {"coupon-expiry-date-field", false, false},
  };
  // The manhattan distance of two colours; text is anti-aliased onto its fill.
  const auto distance = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    const AppThemeExtension t = appThemeTokens();
    SellerWindow w(*wholesalerApp, "/marketplace/coupons/edit/FEST10");
    ASSERT_TRUE(w.waitFor("coupon-code-field"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(mode == AppThemeMode::dark ? "dark " : "light ") + k.widget);
      QWidget* widget = nullptr;
      ASSERT_TRUE(waitUntil([&] {
        for (QWidget* found : w.window.findChildren<QWidget*>(k.widget))
          if (found->isVisible() && found->height() >= 24) widget = found;
        return widget != nullptr;
      }));
      EXPECT_EQ(widget->isEnabled(), !k.disabled);
      const QImage image = widget->grab().toImage();
      const QColor fill = k.disabled ? ThemeController::instance().scheme().disabledFill() : t.inputFill;
      EXPECT_EQ(image.pixelColor(image.width() / 2, 4).name().toStdString(), fill.name().toStdString());
      // Muted text never comes near the text colour; a value reaches it.
      int nearest = 1000;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) nearest = std::min(nearest, distance(image.pixelColor(x, y), t.textPrimary));
      if (k.muted) EXPECT_GT(nearest, 60);
      else EXPECT_LE(nearest, 60);
    }
  }
}

TEST_F(MarketplaceSellerScreensTest, DISABLED_ScreensForReview) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  for (int width : {939, 940}) {
    SellerWindow w(*wholesalerApp, "/marketplace/manage", width, 900);
    ASSERT_TRUE(w.waitFor("marketplace-save-button"));
    w.shoot(QStringLiteral("manage_settings_%1").arg(width));
    QTest::mouseClick(w.find<QPushButton>("productVisibilityTabButton"), Qt::LeftButton);
    w.waitFor("productVisibilityRow_p1");
    w.shoot(QStringLiteral("manage_products_%1").arg(width));
  }
  MarketplaceCoupon c;
  c.code = "BULK200";
  c.title = "Bulk order bonus";
  c.discountType = "flat";
  c.discountValue = 200;
  c.minimumOrderAmount = 2000;
  c.expiresAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true).addMicroseconds(20LL * 86'400'000'000LL);
  runTask(wholesalerApp->read(marketplaceCouponRepositoryProvider)->createCoupon("w1", c));
  c.code = "FEST10";
  c.title = "Festive ten percent";
  c.discountType = "percentage";
  c.discountValue = 10;
  runTask(wholesalerApp->read(marketplaceCouponRepositoryProvider)->createCoupon("w1", c));
  // With coupons switched off (as a new wholesaler has them), in each look.
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    SellerWindow w(*wholesalerApp, "/marketplace/coupons");
    w.waitFor("couponCard_FEST10");
    w.shoot("coupons_list_" + look.name);
    SellerWindow form(*wholesalerApp, "/marketplace/coupons/edit/FEST10", 800, 900);
    form.waitFor("coupon-code-field");
    form.shoot("coupon_edit_" + look.name + "_800");
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
  {
    SellerWindow w(*wholesalerApp, "/marketplace/coupons/create");
    w.waitFor("coupon-code-field");
    w.shoot("coupon_create");
    w.find<QPushButton>("couponType_percentage")->click();
    QTest::qWait(50);
    QTest::keyClicks(w.find<QLineEdit>("coupon-code-field"), "NEW10");
    QTest::keyClicks(w.find<QLineEdit>("coupon-title-field"), "New ten");
    QTest::keyClicks(w.find<QLineEdit>("coupon-discount-value-field"), "10");
    QTest::mouseClick(w.find<AppButton>("coupon-save-button"), Qt::LeftButton);
    QTest::qWait(600);
  }
  {
    SellerWindow w(*wholesalerApp, "/marketplace/coupons/edit/FEST10");
    w.waitFor("coupon-code-field");
    w.shoot("coupon_edit_warning_source");
    w.find<QLineEdit>("coupon-title-field")->clear();
    QTest::mouseClick(w.find<AppButton>("coupon-save-button"), Qt::LeftButton);
    w.waitFor("couponWarning_maxDiscountAmount");
    w.shoot("coupon_edit");
  }
}

// The coupon form in each look: created at 1280 and 800, an edit at 1280, and a form built
// narrow then widened, which must take the two columns.
TEST_F(MarketplaceSellerScreensTest, DISABLED_CouponFormLooksForReview) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  storeFestiveCoupon(*wholesalerApp);
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (int width : {1280, 800}) {
      SellerWindow w(*wholesalerApp, "/marketplace/coupons/create", width, 900);
      w.waitFor("coupon-code-field");
      w.find<QLineEdit>("coupon-title-field")->clear();
      w.find<QToolButton>("coupon-start-date-clear")->click();
      w.shoot(QStringLiteral("coupon_look_create_%1_%2").arg(look.name).arg(width));
    }
    SellerWindow edit(*wholesalerApp, "/marketplace/coupons/edit/FEST10", 1280, 900);
    edit.waitFor("coupon-code-field");
    edit.shoot("coupon_look_edit_" + look.name + "_1280");
    SellerWindow grown(*wholesalerApp, "/marketplace/coupons/create", 700, 900);
    grown.waitFor("coupon-code-field");
    grown.window.resize(1280, 900);
    grown.shoot("coupon_look_grown_" + look.name + "_1280");
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// The approval card before the request, while it runs, and once pending,
// in each look.
TEST_F(MarketplaceSellerScreensTest, DISABLED_ApprovalCardForReview) {
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    adminSet("businesses/w1", [&] {
      ValueMap d = adminGet("businesses/w1");
      d.insert("approvalStatus", "not_requested");
      return d;
    }());
    adminSet("marketplace_businesses/w1", [&] {
      ValueMap d = adminGet("marketplace_businesses/w1");
      d.insert("approvalStatus", "not_requested");
      return d;
    }());
    SellerWindow w(*wholesalerApp, "/marketplace/manage", 1280, 900);
    ASSERT_TRUE(w.waitFor("requestApprovalButton"));
    test::runEventsFor(200);
    w.shoot("approval_card_before_" + look.name);
    QTest::mouseClick(w.find<AppButton>("requestApprovalButton"), Qt::LeftButton);
    // At once: the request on the folder's store answers within a turn or two.
    w.window.grab().save(w.shotPath("approval_card_sending_" + look.name));
    waitUntil([&] { return w.find<AppButton>("requestApprovalButton") == nullptr; }, 4000);
    test::runEventsFor(200);
    w.shoot("approval_card_pending_" + look.name);
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

TEST_F(MarketplaceSellerScreensTest, DISABLED_ManagementAt1280And599ForReview) {
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  for (int width : {1280, 599}) {
    SellerWindow w(*wholesalerApp, "/marketplace/manage", width, 900);
    w.window.grab().save(w.shotPath(QStringLiteral("manage_loading_%1").arg(width)));
    ASSERT_TRUE(w.waitFor("marketplace-save-button"));
    w.shoot(QStringLiteral("manage_settings_%1").arg(width));
    QTest::mouseClick(w.find<QPushButton>("productVisibilityTabButton"), Qt::LeftButton);
    w.waitFor("productVisibilityRow_p1");
    w.shoot(QStringLiteral("manage_products_%1").arg(width));
  }
  for (int width : {1280, 599}) {
    SellerWindow w(*wholesalerApp, "/marketplace/coupons/create", width, 900);
    w.waitFor("coupon-code-field");
    w.shoot(QStringLiteral("coupon_create_%1").arg(width));
  }
}

}  // namespace
}  // namespace zk
