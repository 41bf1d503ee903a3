// The retailer's marketplace screens in a window over the real store: the
// browse layouts by width, the shop's cards and the cart's checkout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QToolButton>

#include "core/services/local_storage_service.h"
#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include <QLineEdit>
#include "core/providers/service_providers.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "features/marketplace/presentation/marketplace_buyer_pages.h"
#include "features/marketplace/presentation/providers/checkout_calculation_provider.h"
#include "features/marketplace/presentation/screens/marketplace_cart_screen.h"
#include "features/marketplace/presentation/screens/marketplace_screen.h"
#include "features/marketplace/presentation/screens/wholesaler_shop_screen.h"
#include "features/marketplace/marketplace_test_window.h"
#include "platform/async/completer.h"
#include "platform/async/fire_and_forget.h"
#include "support/fake_link_launcher.h"
#include "support/screenshots.h"

namespace zk {
namespace {

using test::runTask;

// Whether a label under `root` shows exactly `text` (or, with `laidOut`, is merely in place
// for the next paint).
bool showsText(const QWidget* root, const QString& text, bool laidOut = false) {
  // The match is on the whole text, so "3" is not found in "Items Total (3 Items)". isVisibleTo
  // asks whether the label would show if the root did, which leaves out labels hidden by a parent
  // in between.
  for (const QLabel* l : root->findChildren<QLabel*>())
    if (l->text() == text && (laidOut || l->isVisibleTo(root))) return true;
  return false;
}

// Matches the start only, for texts whose rest varies, and for checking that no visible text
// begins with a given sign.
bool anyTextStartsWith(const QWidget* root, const QString& start) {
  for (const QLabel* l : root->findChildren<QLabel*>())
    if (l->text().startsWith(start) && l->isVisibleTo(root)) return true;
  return false;
}

// Lists the bars that still exist as children of the window, visible or not, so the list becomes
// empty only once a bar has been deleted or taken out.
QStringList snackMessages(const QWidget& window) {
  QStringList out;
  for (const SnackBar* bar : window.findChildren<SnackBar*>()) out << bar->message();
  return out;
}

// The product is never stored; it is handed directly to the cart or the shop. Its stock of 100
// lies above the cart's limit of 50 per product, so a refusal at 50 comes from that limit and not
// from the stock.
MarketplaceProduct shopProduct(const QString& id, const QString& wholesaler, double price) {
  MarketplaceProduct p;
  p.productId = id;
  p.businessId = wholesaler;
  p.productName = "Product " + id;
  p.unit = "kg";
  p.sellingPrice = price;
  p.currentStock = 100;
  p.marketplaceVisible = true;
  return p;
}

// Holds just the id, name and currency. Approval and visibility are left at their defaults, and
// the cart still accepts the card.
MarketplaceBusiness shopCard(const QString& id, const QString& name) {
  MarketplaceBusiness b;
  b.businessId = id;
  b.businessName = name;
  b.currencyCode = "INR";
  return b;
}

// Answers through the program's repository; while `productsGate` is set, a read of a product page
// waits for it (and fails when it fails), so a test sees the shop while its products load.
class GatedShopRepository : public MarketplaceRepository {
 public:
  // The gate is a shared pointer to an optional, so the test and the repository look at the same
  // one. A test can close or open it after the app has built the repository.
  explicit GatedShopRepository(std::shared_ptr<MarketplaceRepository> inner, std::shared_ptr<std::optional<Completer<>>> gate)
      : inner_(std::move(inner)), gate_(std::move(gate)) {}
  QCoro::Task<MarketplaceProductPage> getWholesalerProductsPage(QString a, std::optional<QString> b,
                                                                std::optional<backend::DocumentSnapshot> c) override {
    // Looked at on each call, so a read that starts after the gate was reset goes straight
    // through.
    if (*gate_) {
      // A copy is awaited because the test empties the optional while this read is still waiting.
      // The awaited object must outlive that reset, and the copy lives in this coroutine.
      Completer<> wait = **gate_;
      // A failed completer throws here, so the caller gets the error and the inner repository is
      // never asked.
      co_await wait;
    }
    MarketplaceProductPage page = co_await inner_->getWholesalerProductsPage(a, b, c);
    co_return page;
  }
  // This and the methods below hand the call on and return the inner result directly; only the
  // page read above waits for the gate.
  QCoro::Task<std::vector<MarketplaceProduct>> searchWholesalerProductsBySku(QString a, QString b,
                                                                             std::optional<QString> c) override {
    return inner_->searchWholesalerProductsBySku(a, b, c);
  }
  QCoro::Task<std::vector<MarketplaceProduct>> searchWholesalerProductsByBarcode(QString a, QString b,
                                                                                 std::optional<QString> c) override {
    return inner_->searchWholesalerProductsByBarcode(a, b, c);
  }
  QCoro::Task<QStringList> getWholesalerProductCategories(QString a) override {
    return inner_->getWholesalerProductCategories(a);
  }
  QCoro::Task<std::optional<MarketplaceBusiness>> getWholesalerById(QString a) override {
    return inner_->getWholesalerById(a);
  }
  QCoro::Task<std::vector<MarketplaceProduct>> getWholesalerProductsByIds(QString a, QStringList b) override {
    return inner_->getWholesalerProductsByIds(a, b);
  }
  // The live watch is not held by the gate, nor are the lookups by id, SKU or barcode.
  Subscription watchWholesalerProductsPage(QString a, std::optional<QString> b,
                                           MarketplaceProductPageHandlers c) override {
    return inner_->watchWholesalerProductsPage(a, b, c);
  }
  QCoro::Task<MarketplaceWholesalerPage> getWholesalersPage(QString a, std::optional<QString> b, std::optional<double> c,
                                                            int d, QString e, QString f, std::optional<double> g,
                                                            std::optional<double> h,
                                                            std::optional<backend::DocumentSnapshot> i) override {
    return inner_->getWholesalersPage(a, b, c, d, e, f, g, h, i);
  }
  QCoro::Task<std::vector<MarketplaceBusiness>> getCachedWholesalers(QString a, std::optional<QString> b) override {
    return inner_->getCachedWholesalers(a, b);
  }
  Subscription watchMarketplaceProfile(QString a, MarketplaceProfileListener b, MarketplaceErrorListener c) override {
    return inner_->watchMarketplaceProfile(a, b, c);
  }
  QCoro::Task<void> requestMarketplaceApproval(BusinessProfile a, QString b) override {
    return inner_->requestMarketplaceApproval(a, b);
  }
  QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString a, int b, QString c, std::optional<backend::DocumentSnapshot> d) override {
    return inner_->getProductsForMarketplaceManagementPage(a, b, c, d);
  }
  QCoro::Task<void> updateProductMarketplaceVisibility(QString a, QString b, bool c) override {
    return inner_->updateProductMarketplaceVisibility(a, b, c);
  }

 private:
  std::shared_ptr<MarketplaceRepository> inner_;
  std::shared_ptr<std::optional<Completer<>>> gate_;
};

TEST(MarketplaceShopPagerTest, PagesOfSixAndTheirButtons) {
  struct Case {
    int visible, current;
    bool hasMore;
    int pages;
  };
  // The counts fit six products to a page with at least one page, and one further page when more
  // can be read. Seven shown with more to come gives 2 + 1 = 3. For twelve shown on page 3, the
  // current page counts as existing, so the result is 3 + 1 = 4, not 2 + 1.
  for (const Case& c : {Case{0, 1, false, 1}, Case{6, 1, false, 1}, Case{7, 1, false, 2}, Case{7, 1, true, 3},
                        Case{12, 3, true, 4}, Case{30, 1, false, 5}}) {
    SCOPED_TRACE(testing::Message() << c.visible << " shown, page " << c.current << ", more " << c.hasMore);
    EXPECT_EQ(WholesalerShopScreen::pageCount(c.visible, c.current, c.hasMore), c.pages);
  }
  using V = std::vector<int>;
  // The arguments are the number of pages and the current page, and a 0 in the result marks a gap.
  // Up to four pages are all listed.
  EXPECT_EQ(WholesalerShopScreen::pageButtons(4, 2), V({1, 2, 3, 4}));
  EXPECT_EQ(WholesalerShopScreen::pageButtons(5, 3), V({1, 2, 3, 0, 5}));
  // Page 4 is neither among the first three nor the last, so it stands alone between two gaps,
  // even though page 5 follows it directly.
  EXPECT_EQ(WholesalerShopScreen::pageButtons(5, 4), V({1, 0, 4, 0, 5}));
  // The last page always has its button here, so being on it gives the same row as being on page
  // 3.
  EXPECT_EQ(WholesalerShopScreen::pageButtons(5, 5), V({1, 2, 3, 0, 5}));
}

class MarketplaceScreensTest : public test::TradeWorld {
 protected:
  // The base class goes first because it stores the card that is then read and extended. Writing
  // back the whole map keeps the fields it already had.
  void SetUp() override {
    TradeWorld::SetUp();
    ValueMap card = adminGet("marketplace_businesses/w1");
    card.insert("city", "Pune");
    card.insert("state", "Maharashtra");
    // A position on the card gives the browse screen something to measure a distance to.
    card.insert("latitude", 18.60);
    card.insert("longitude", 73.80);
    // The shop's header turns this count into "2+ Products", which a test below expects.
    card.insert("productsCount", std::int64_t{2});
    adminSet("marketplace_businesses/w1", card);
  }
  // Adds to the base class's overrides, which the real store and accounts of the test world still
  // need.
  std::vector<Override> overridesFor(const QString& name) override {
    auto list = TradeWorld::overridesFor(name);
    list.push_back(override(marketplaceLocationServiceProvider,
                            std::shared_ptr<const MarketplaceLocationService>(std::make_shared<test::PuneLocation>())));
    // The app's name is part of the file name, so each app in a test has window storage of its
    // own.
    for (auto& o : test::windowOverrides(file(name + "-window"))) list.push_back(std::move(o));
    list.push_back(override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)));
    // The lambda captures the shared pointer itself, not the fixture, so the gate stays alive for
    // as long as the provider can build a repository.
    list.push_back(override(marketplaceRepositoryProvider, [gate = productsGate](Ref& ref) {
      return std::shared_ptr<MarketplaceRepository>(
          std::make_shared<GatedShopRepository>(makeMarketplaceRepository(ref), gate));
    }));
    return list;
  }
  // The app receives copies of these two pointers. A test must change what they point to;
  // assigning a new pointer here would leave the running app with the old object.
  std::shared_ptr<std::optional<Completer<>>> productsGate = std::make_shared<std::optional<Completer<>>>();
  std::shared_ptr<test::FakeLinkLauncher> links = std::make_shared<test::FakeLinkLauncher>();
  // Stores what the cart needs to show terms and accept a coupon. The tests call it before they
  // open a window, so the screen finds both on its first read.
  void withTermsAndCoupon() {
    MarketplaceSettings s = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved"));
    s.marketplaceVisible = true;
    s.couponsEnabled = true;
    // The terms are what makes the cart show its terms card, which the screenshot tests wait for.
    s.orderTerms = "Payment within 7 days of delivery.";
    adminSet("businesses/w1/marketplace_settings/main", s.toJson());
    MarketplaceCoupon c;
    // The coupon's code is also its document id, here and in the path below.
    c.couponId = "SAVE10";
    c.businessId = "w1";
    c.code = "SAVE10";
    c.title = "Ten off";
    c.discountValue = 10;
    // The expiry is far ahead of the creation date so that the coupon can be applied when the
    // tests run.
    c.expiresAt = DateTime::utc(2030, 1, 1);
    c.createdAt = DateTime::utc(2026, 1, 1);
    c.updatedAt = c.createdAt;
    adminSet("businesses/w1/marketplace_coupons/SAVE10", c.toJson());
  }
};

TEST_F(MarketplaceScreensTest, BrowseLayoutsFollowTheContentWidth) {
  // The width is that of the content, and 0 columns stands for the list layout. The grid starts
  // one point above 1024 with two columns and has three at 1200.
  EXPECT_EQ(MarketplaceScreen::gridColumnsFor(1024), 0);
  EXPECT_EQ(MarketplaceScreen::gridColumnsFor(1025), 2);
  EXPECT_EQ(MarketplaceScreen::gridColumnsFor(1200), 3);
  MarketplaceFilter f;
  BusinessProfile p = retailer;
  // The profile's own place is cleared so that it cannot stand in for the place chosen in the
  // filter.
  p.city = "";
  p.state = "";
  EXPECT_EQ(MarketplaceScreen::locationLine(f, p), "Location unavailable");
  f.selectedCity = "Pune";
  EXPECT_EQ(MarketplaceScreen::locationLine(f, p), "Pune");
  // Only with a position does the line speak of a distance. The 20 km come from the filter's
  // default, since the test sets no limit.
  f.userLatitude = 1;
  f.userLongitude = 2;
  EXPECT_EQ(MarketplaceScreen::locationLine(f, p), "Within 20 km of Pune");
}

TEST_F(MarketplaceScreensTest, TheBrowseScreenListsTheWholesalerAndOpensItsShop) {
  test::MarketWindow w(*retailerApp, "/orders/marketplace");
  // The list arrives asynchronously, so the card is polled for, up to five seconds.
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000));
  EXPECT_EQ(w.find<QLabel>("wholesalerRating"), nullptr);  // no stored rating, no invented one
  // Looking again for the position: a short notice, then the list afresh.
  w.find<QAbstractButton>("marketplaceRefreshLocation")->click();
  // Checked without waiting: the notice must already be there when the click returns.
  EXPECT_TRUE(snackMessages(w.window).contains("Scanning for nearby wholesalers..."));
  EXPECT_TRUE(test::waitUntil([&] { return snackMessages(w.window).isEmpty(); }, 1500));
  // The list is read again after the refresh, so the card is waited for anew and the shop button
  // is looked up only then. A pointer taken earlier could belong to a deleted card.
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000));
  auto* open = w.find<QAbstractButton>("openShopButton");
  ASSERT_NE(open, nullptr);
  open->click();
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000));
  // The products appear together, so once p1 is there the absence of the hidden p3 means
  // something.
  EXPECT_EQ(w.find<QWidget>("productCard_p3"), nullptr);
}

TEST_F(MarketplaceScreensTest, ShopNoticesFollowTheCartsAnswer) {
  test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000));
  auto* shop = w.find<WholesalerShopScreen>();
  auto* add = w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToCartButton");
  // The card can be on screen before its button accepts clicks, and a click on a disabled button
  // would do nothing.
  ASSERT_TRUE(test::waitUntil([&] { return add->isEnabled(); }, 5000));
  add->click();
  ASSERT_TRUE(test::waitUntil([&] { return shop->noticeText() == "Product added to cart"; }));
  const MarketplaceProduct p1 = shopProduct("p1", "w1", 250);
  // addProduct is a task, and runTask returns only when it has finished, so the notice can be read
  // on the next line.
  runTask(shop->addProduct(p1, 2));
  EXPECT_EQ(shop->noticeText(), "Quantity updated");  // one notice at a time
  // A notice that was replaced may still exist as a hidden child until it is deleted, so only the
  // visible ones are counted.
  int shownNotices = 0;
  for (const QWidget* n : w.window.findChildren<QWidget*>("shopNotice")) shownNotices += n->isVisible() ? 1 : 0;
  EXPECT_EQ(shownNotices, 1);
  // The amount is added to what the cart holds. With p1 already in it, 50 more would pass the
  // limit of 50, so the cart refuses.
  runTask(shop->addProduct(p1, 50));
  EXPECT_EQ(shop->noticeText(), "Maximum quantity per product in one cart is 50.");

  // A cart of another wholesaler: the question first, then a new cart.
  auto cart = retailerApp->read(marketplaceCartProvider);
  // Emptied first because a cart belongs to one wholesaler: with p1 of w1 still inside, adding a
  // product of w2 would not simply be accepted.
  cart->clearCart();
  ASSERT_EQ(cart->addProductToCart(retailer, shopProduct("x1", "w2", 10), 1, shopCard("w2", "Other")), CartAddResult::added);
  // Started without waiting, because the task stays open until the question is answered. Running
  // it to its end here would block before the test could press the button.
  fireAndForget(shop->addProduct(p1, 1), QStringLiteral("Shop add"));
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() != nullptr; }));
  auto* dialog = w.overlay()->findChild<ConfirmationDialog*>();
  ASSERT_NE(dialog, nullptr);
  // The second button is the one that agrees to start a new cart.
  dialog->buttons().at(1)->click();
  ASSERT_TRUE(test::waitUntil([&] { return shop->noticeText() == "Cart updated for new wholesaler"; }));
  EXPECT_EQ(cart->state().wholesalerBusinessId, "w1");
  // One item in total shows that the other wholesaler's product was dropped and not kept beside
  // the new one.
  EXPECT_EQ(cart->state().totalItems, 1);
  // The notice goes by itself.
  EXPECT_TRUE(test::waitUntil([&] { return shop->noticeText().isEmpty(); }, 3000));
}

TEST(MarketplaceShopCardTest, WhatsAppLinksCarryOnlyTheNumbersDigits) {
  // A ten-digit number gets 91 in front, and a leading 0 is dropped first: 09876543210 becomes
  // 919876543210. A number written with its own country code keeps it, as the one with +44 does.
  // Five digits are too few for a link.
  const std::vector<std::pair<QString, QString>> cases{
      {"9876543210", "https://wa.me/919876543210"},
      {" 98765-43210 ", "https://wa.me/919876543210"},
      {"09876543210", "https://wa.me/919876543210"},
      {"+91 98765 43210", "https://wa.me/919876543210"},
      {"+44 20 7946 0958", "https://wa.me/442079460958"},
      // Nothing but digits reaches the link, whatever else the stored text holds.
      {"98765 43210/../x?text=hi#y", "https://wa.me/919876543210"},
      {"9876543210 & calc.exe", "https://wa.me/919876543210"},
      {"12345", ""},
      {"not given", ""},
      {"", ""},
  };
  for (const auto& [phone, link] : cases) {
    // No value means that no link could be made; it is compared as an empty text.
    const std::optional<QUrl> made = WholesalerShopScreen::whatsAppLink(phone);
    EXPECT_EQ(made ? made->toString() : QString(), link) << phone.toStdString();
  }
}

// The line above a product's name: its brand, else the category the
// wholesaler filed it under; "General" only for a product filed under none.
TEST(MarketplaceShopCardTest, TheCardNamesTheBrandElseTheProductsOwnCategory) {
  struct Case {
    std::optional<QString> brand;
    QString category;
    QString english;
    QString hindi;
  };
  // Brand and category are trimmed, and a brand of blanks counts as none. An id without a known
  // label, such as paint_supplies, is turned into readable words and reads the same in both
  // languages. The id "other" counts as no category.
  const std::vector<Case> cases{
      {" Tata ", "hardware", "Tata", "Tata"},
      {std::nullopt, "hardware", "Hardware", "हार्डवेयर"},
      {"  ", "kirana", "Kirana", "किराना"},
      {std::nullopt, " medical ", "Medical", "मेडिकल"},
      {std::nullopt, "paint_supplies", "Paint Supplies", "Paint Supplies"},
      {std::nullopt, "other", "General", "सामान्य"},
      {std::nullopt, "", "General", "सामान्य"},
  };
  // The language belongs to the whole process, so the guard sets English again however the test
  // ends; otherwise later tests would look for English texts on Hindi screens.
  const auto english = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  for (const QLocale::Language language : {QLocale::English, QLocale::Hindi}) {
    applyAppLanguage(QLocale(language));
    for (const Case& c : cases) {
      MarketplaceProduct p;
      p.brand = c.brand;
      p.category = c.category;
      EXPECT_EQ(WholesalerShopScreen::productCardLabel(p), language == QLocale::English ? c.english : c.hindi)
          << c.category.toStdString() << " in " << QLocale::languageToString(language).toStdString();
    }
  }
}

// The wholesaler's card: what it says, its WhatsApp button, and what stands in
// for what the card does not hold. The cart is the shell's, not the card's.
TEST_F(MarketplaceScreensTest, TheShopsCardReadsTheWholesalerAndOpensWhatsApp) {
  // Changes the card before the window opens, so the header's first read already has these values.
  ValueMap card = adminGet("marketplace_businesses/w1");
  card.insert("category", "kirana");
  card.insert("address", "14 Mandi Road, Hadapsar");
  card.insert("phone", "+91 98765-43210");
  adminSet("marketplace_businesses/w1", card);
  {
    test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
    ASSERT_TRUE(w.waitFor("shopWhatsAppButton"));
    auto* shop = w.find<WholesalerShopScreen>();
    auto* header = w.find<QWidget>("shopWholesalerHeader");
    // The first text is built from the category's label and the last from the product count stored
    // in SetUp.
    for (const QString& text : {QString("Kirana Wholesaler"), QString("14 Mandi Road, Hadapsar"), QString("2+ Products")})
      EXPECT_TRUE(showsText(header, text)) << text.toStdString();
    EXPECT_EQ(w.find<QWidget>("shopCartButton"), nullptr);
    EXPECT_EQ(w.find<StoredImage>("shopWholesalerLogo")->status(), StoredImage::Status::empty);  // the shop icon
    auto* whatsApp = w.find<AppButton>("shopWhatsAppButton");
    EXPECT_EQ(whatsApp->label(), "WhatsApp");
    // The notice is read straight after the click. It repeats the phone as stored, spaces and
    // hyphen included, while the opened link has the digits only.
    whatsApp->click();
    EXPECT_EQ(shop->noticeText(), "Opening WhatsApp chat with +91 98765-43210...");
    ASSERT_EQ(links->opened.size(), 1);
    EXPECT_EQ(links->opened.at(0).first, QUrl("https://wa.me/919876543210"));
    // No handler for the link: the notice says so instead of promising a chat.
    links->external = test::FakeLinkLauncher::Answer::no;
    links->platformDefault = test::FakeLinkLauncher::Answer::fail;
    whatsApp->click();
    EXPECT_EQ(shop->noticeText(), "Could not open WhatsApp");

    ASSERT_TRUE(w.waitFor("productCard_p1"));
    EXPECT_EQ(w.find<QAbstractButton>("shopSearchButton")->toolTip(), "Search");
  }
  // The launches of the first window are forgotten, so the last check speaks only of the second
  // one.
  links->opened.clear();
  // A category that is not known is shown as "Other", which also tells the wait below that the
  // changed card has arrived.
  card.insert("category", "not_a_category");
  card.insert("address", "");
  card.insert("phone", "");
  adminSet("marketplace_businesses/w1", card);
  test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
  ASSERT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Other Wholesaler"); }, 5000));
  EXPECT_TRUE(showsText(&w.window, "Pune, Maharashtra"));  // no address: where the shop is
  w.find<AppButton>("shopWhatsAppButton")->click();
  EXPECT_EQ(w.find<WholesalerShopScreen>()->noticeText(), "WhatsApp contact not available.");
  // The button stays usable without a number; pressing it explains the matter and opens nothing.
  EXPECT_TRUE(links->opened.isEmpty());
}

// The search field and the chips belong to the shop's products: a shop that cannot be shown
// offers neither, and once products were shown a search that finds nothing keeps them.
TEST_F(MarketplaceScreensTest, TheShopsSearchAndChipsComeWithItsProducts) {
  // The field has to exist and be visible, since a screen may keep a field that it has hidden.
  const auto searchShown = [](test::MarketWindow& w) {
    auto* field = w.find<QLineEdit>("shopSearchField");
    return field && field->isVisibleTo(&w.window);
  };
  {
    test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w404");
    // This message is waited for first: before it, the search and the chips could be missing
    // merely because the shop was still loading.
    ASSERT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Shop unavailable"); }, 5000));
    EXPECT_FALSE(searchShown(w));
    EXPECT_EQ(w.find<QWidget>("shopSortChip"), nullptr);
    EXPECT_EQ(w.find<QWidget>("shopSearchButton"), nullptr);
  }
  test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
  ASSERT_TRUE(w.waitFor("productCard_p1"));
  EXPECT_TRUE(test::waitUntil([&] { return searchShown(w); }, 5000));
  ASSERT_NE(w.find<QWidget>("shopSortChip"), nullptr);
  auto* field = w.find<QLineEdit>("shopSearchField");
  field->setText("nothing like this");
  // QLineEdit sends textEdited only for a user's typing, not for setText, so the signal is sent by
  // hand to start the search.
  Q_EMIT field->textEdited(field->text());
  ASSERT_TRUE(test::waitUntil([&] { return showsText(&w.window, "No products found"); }, 5000));
  EXPECT_TRUE(test::waitUntil([&] { return searchShown(w); }, 5000));
  // This reads through the pointer taken before the search, so the screen must keep that very
  // field, with its text, while the products change.
  EXPECT_EQ(field->text(), "nothing like this");
  EXPECT_NE(w.find<QWidget>("shopSortChip"), nullptr);
}

// Once the wholesaler's card is known the shop stands, card, search and chips, and only the
// product area shows that its products load or failed; a retry there reads them again.
TEST_F(MarketplaceScreensTest, TheShopStandsWhileItsProductsLoadOrFail) {
  *productsGate = Completer<>();
  test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
  ASSERT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Loading products..."); }, 5000));
  const auto shown = [&](const char* name) {  // a rebuilt part leaves its hidden copy until deleted
    for (QWidget* widget : w.window.findChildren<QWidget*>(name))
      if (widget->isVisibleTo(&w.window)) return true;
    return false;
  };
  // The wholesaler's card is read through an ungated call, so everything that depends on it can
  // appear while the products are held back.
  for (const char* name : {"shopWholesalerHeader", "shopSearchField", "shopSortChip", "shopFilterChip", "shopSearchButton"})
    EXPECT_TRUE(shown(name)) << name;
  EXPECT_FALSE(showsText(&w.window, "Loading wholesaler shop..."));

  // The order matters. The copy keeps the completer after the reset, and the reset comes before
  // the failure so that a retry finds the gate open. If the gate were still set, the retry would
  // wait on the completer that already failed.
  Completer<> loading = **productsGate;
  productsGate->reset();
  loading.fail(std::make_exception_ptr(AppException("Products could not be read.", "unavailable")));
  ASSERT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Products could not be read."); }, 5000));
  // The failure replaces the product area alone; header, search and chips are still there.
  for (const char* name : {"shopWholesalerHeader", "shopSearchField", "shopSortChip"}) EXPECT_TRUE(shown(name)) << name;
  EXPECT_FALSE(showsText(&w.window, "Loading products..."));

  auto* retry = w.find<QAbstractButton>("tryAgainButton");
  ASSERT_NE(retry, nullptr);
  retry->click();
  // The retry succeeds because the gate is gone and the read now reaches the real repository.
  EXPECT_TRUE(test::waitUntil([&] { return shown("productCard_p1") && shown("shopWholesalerHeader"); }, 5000));
}

// The filter chip carries its icon; the product tiles stand 14 apart.
TEST_F(MarketplaceScreensTest, TheFilterChipHasItsIconAndTilesStand14Apart) {
  test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
  ASSERT_TRUE(w.waitFor("productCard_p2"));
  auto* filter = w.find<QToolButton>("shopFilterChip");
  ASSERT_NE(filter, nullptr);
  EXPECT_FALSE(filter->icon().isNull());
  EXPECT_EQ(filter->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_TRUE(w.find<QToolButton>("shopSortChip")->icon().isNull());
  auto* grid = w.find<QWidget>("shopProductGrid");
  ASSERT_NE(grid, nullptr);
  // Lets pending layout work finish, since positions read before that could be those of an
  // unfinished layout.
  QApplication::processEvents();
  const auto place = [&](const char* name) {
    auto* card = w.find<QWidget>(name);
    // Both cards are measured in the grid's coordinates, so their places compare directly whatever
    // their parents are.
    return QRect(card->mapTo(grid, QPoint(0, 0)), card->size());
  };
  const QRect a = place("productCard_p1");
  const QRect b = place("productCard_p2");
  // Stops the test if the cards are in different rows, where a horizontal distance would say
  // nothing about the spacing.
  ASSERT_EQ(a.top(), b.top());  // side by side
  // QRect::right() is the last pixel inside, hence the 1 taken off: a card from 0 with a right
  // edge of 199 and one starting at 214 give 214 - 199 - 1 = 14. Taking max and min makes the
  // order of the two cards irrelevant.
  EXPECT_EQ(std::max(a.left(), b.left()) - std::min(a.right(), b.right()) - 1, 14);
}

// A product card keeps its fixed height in both languages, and every line of it stands whole under
// the one above: the Hindi font's taller lines once pushed the brand line under the picture.
TEST_F(MarketplaceScreensTest, TheProductCardsLinesStandWholeInEitherLanguage) {
  // Restores English even when an assertion leaves the test early.
  const auto english = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  for (const QLocale::Language language : {QLocale::English, QLocale::Hindi}) {
    SCOPED_TRACE(QLocale::languageToString(language).toStdString());
    // Set before the window is made, so the card is built and measured with this language's texts.
    applyAppLanguage(QLocale(language));
    test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
    ASSERT_TRUE(w.waitFor("productCard_p1"));
    QApplication::processEvents();
    auto* card = w.find<QWidget>("productCard_p1");
    QLayout* column = card->layout();
    ASSERT_NE(column, nullptr);
    // Starts as a null rectangle, so the first line has nothing above it to be compared with.
    QRect above;
    for (int i = 0; i < column->count(); ++i) {
      const QRect place = column->itemAt(i)->geometry();
      // Spacers and hidden widgets count as empty. They draw nothing, so they neither need to fit
      // nor become the line above.
      if (column->itemAt(i)->isEmpty()) continue;
      EXPECT_TRUE(card->contentsRect().contains(place)) << i;
      if (!above.isNull()) {
        // bottom() is the last row inside, so a strictly greater top means no shared row. A line
        // in rows 0 to 19 may be followed directly by one starting at 20.
        EXPECT_GT(place.top(), above.bottom()) << i;
      }
      above = place;
    }
  }
}

// What the shop's filter chips say: their tips, the categories by label
// (an id that is no business category reads "Other"), and a brand menu that
// offers "All Brands" only once there are brands.
TEST_F(MarketplaceScreensTest, TheShopsChipsReadLabelsAndOfferOnlyWhatExists) {
  // Only p2 gets a business category. The other visible product keeps an id that is none, which is
  // how the menu comes to hold both "Kirana" and "Other".
  ValueMap p2 = adminGet("businesses/w1/products/p2");
  p2.insert("category", "kirana");
  test::setWholesalerProduct(*admin, "w1", "p2", p2);
  test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1");
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("productCard_p2") != nullptr; }, 5000));
  const auto chip = [&](const char* name) { return w.find<QToolButton>(name); };
  // Reads the menu afresh on each call, as its entries change with the products, and marks the
  // entries that cannot be chosen.
  const auto items = [&](const char* name) {
    QStringList out;
    for (QAction* a : chip(name)->menu()->actions()) out << a->text() + (a->isEnabled() ? "" : " (off)");
    return out;
  };
  EXPECT_EQ(chip("shopSortChip")->toolTip(), "Sort Options");
  EXPECT_EQ(chip("shopCategoryChip")->toolTip(), "Category Filter");
  EXPECT_EQ(chip("shopBrandChip")->toolTip(), "Brand Filter");
  EXPECT_EQ(chip("shopFilterChip")->toolTip(), "Clear Filters");
  // Finds the card again each time, because an update may have replaced it, and gives an empty
  // text while there is none.
  const auto cardLabel = [&] {
    auto* card = w.find<QWidget>("productCard_p2");
    auto* label = card ? card->findChild<QLabel*>("productCardLabel") : nullptr;
    return label ? label->text() : QString();
  };
  EXPECT_TRUE(test::waitUntil([&] { return cardLabel() == "Kirana"; }, 5000)) << cardLabel().toStdString();
  // The categories can arrive after the products, so the full count of three is awaited before the
  // entries are compared.
  ASSERT_TRUE(test::waitUntil([&] { return items("shopCategoryChip").size() == 3; }, 5000));
  EXPECT_EQ(items("shopCategoryChip"), (QStringList{"All Categories", "Other", "Kirana"}));
  EXPECT_EQ(items("shopBrandChip"), QStringList{"No brands available (off)"});

  // Entry 2 is "Kirana", by the order just checked.
  chip("shopCategoryChip")->menu()->actions().at(2)->trigger();
  ASSERT_TRUE(test::waitUntil([&] { return chip("shopCategoryChip")->text().startsWith("Category: "); }, 5000));
  // The chip's text continues after two spaces, so only the part before them is compared.
  EXPECT_EQ(chip("shopCategoryChip")->text().section("  ", 0, 0), "Category: Kirana");
  EXPECT_EQ(items("shopFilterChip"), QStringList{"Clear All Filters"});

  // Read again so that the category set above is kept. p2 then still passes the active Kirana
  // filter and its card stays on screen.
  ValueMap branded = adminGet("businesses/w1/products/p2");
  branded.insert("brand", " Tata ");
  test::setWholesalerProduct(*admin, "w1", "p2", branded);
  // The window is already open, so this also shows that a change in the store reaches the brand
  // menu without a reload. The brand is listed without its outer spaces.
  ASSERT_TRUE(test::waitUntil([&] { return items("shopBrandChip").size() == 2; }, 5000));
  EXPECT_EQ(items("shopBrandChip"), (QStringList{"All Brands", "Tata"}));
  EXPECT_TRUE(test::waitUntil([&] { return cardLabel() == "Tata"; }, 5000)) << cardLabel().toStdString();
}

TEST_F(MarketplaceScreensTest, CartStatesBeforeTheCheckout) {
  // The same cart object that the windows use, and it lasts through all three blocks, so each
  // block starts with what the one before left.
  auto cart = retailerApp->read(marketplaceCartProvider);
  {
    test::MarketWindow w(*retailerApp, "/marketplace/cart");
    EXPECT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Your cart is empty"); }));
  }
  {
    // Filled for another shop of another user: shown empty at once, emptied after the frame.
    BusinessProfile other = retailer;
    other.businessId = "r9";
    other.ownerUid = "u9";
    ASSERT_EQ(cart->addProductToCart(other, shopProduct("p1", "w1", 250), 2, shopCard("w1", "Wasim Traders")),
              CartAddResult::added);
    test::MarketWindow w(*retailerApp, "/marketplace/cart");
    EXPECT_TRUE(showsText(&w.window, "Your cart is empty", true));
    // The emptying is awaited separately from the message, because the screen shows an empty cart
    // before the cart itself has been cleared.
    EXPECT_TRUE(test::waitUntil([&] { return cart->state().isEmpty(); }));
  }
  {
    // This relies on the block above having emptied the cart. No card is stored for w9, so the
    // cart has a line but its wholesaler cannot be found.
    ASSERT_EQ(cart->addProductToCart(retailer, shopProduct("z1", "w9", 10), 1, shopCard("w9", "Gone")),
              CartAddResult::added);
    test::MarketWindow w(*retailerApp, "/marketplace/cart");
    EXPECT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Wholesaler was not found in marketplace."); }, 5000));
  }
}

TEST_F(MarketplaceScreensTest, CartLinesLayoutPriceSheetAndConfirmation) {
  auto cart = retailerApp->read(marketplaceCartProvider);
  // Three at 250 make the 750 that the billing summary is checked against.
  ASSERT_EQ(cart->addProductToCart(retailer, shopProduct("p1", "w1", 250), 3, shopCard("w1", "Wasim Traders")),
            CartAddResult::added);
  test::MarketWindow w(*retailerApp, "/marketplace/cart", 1280, 800);
  // The grand total appears only when the checkout has been calculated, so it serves as the sign
  // that the screen is ready.
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("priceGrandTotal") != nullptr; }, 5000));
  // Asks whether the price card sits inside the scrolled list. It looks both up on each call
  // because a change of layout may build them again, and it answers no while either is missing.
  const auto priceInList = [&] {
    auto* list = w.find<QScrollArea>("cartScroll");
    auto* price = w.find<QWidget>("priceDetailsCard");
    return list && price && list->widget()->isAncestorOf(price);
  };
  EXPECT_FALSE(priceInList());  // its own column when wide
  EXPECT_FALSE(anyTextStartsWith(&w.window, "MOQ"));

  // Minus goes below any invented minimum; plus stops at 50 with a message.
  auto* line = w.find<QWidget>("cartLine_p1");
  line->findChild<QAbstractButton*>("cartMinus")->click();
  EXPECT_EQ(cart->state().items.at(0).quantity, 2);
  // From 2, 48 steps lead exactly to 50, the last amount allowed.
  for (int i = 0; i < 48; ++i) cart->increaseQuantity("p1");
  ASSERT_EQ(cart->state().items.at(0).quantity, 50);
  // Lets the screen catch up with the changes made directly on the cart. The line is then looked
  // up again, as the earlier pointer may belong to a replaced one.
  QApplication::processEvents();
  w.find<QWidget>("cartLine_p1")->findChild<QAbstractButton*>("cartPlus")->click();
  EXPECT_TRUE(snackMessages(w.window).contains("Maximum quantity per product in one cart is 50."));
  EXPECT_EQ(cart->state().items.at(0).quantity, 50);
  // Back from 50 to 3, the amount that the summary and the confirmation below expect.
  for (int i = 0; i < 47; ++i) cart->decreaseQuantity("p1");
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("priceGrandTotal") != nullptr; }, 5000));

  // The billing summary: no minus before a discount of 0.
  auto* details = w.find<QAbstractButton>("cartPriceDetailsButton");
  ASSERT_TRUE(test::waitUntil([&] { return details && details->isEnabled(); }));
  details->click();
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() != nullptr; }));
  QWidget* sheet = w.overlay()->findChild<QWidget*>("priceDetailsSheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(showsText(sheet, "Billing Summary"));
  // The number counts units and not lines: the cart has one line of three.
  EXPECT_TRUE(showsText(sheet, "Items Total (3 Items)"));
  EXPECT_TRUE(showsText(sheet, CurrencyUtils::formatFull(750, "INR")));
  // The discount row is there with a plain zero, and the next check makes sure that no visible
  // text in the sheet starts with a minus.
  EXPECT_TRUE(showsText(sheet, CurrencyUtils::formatFull(0, "INR")));
  EXPECT_FALSE(anyTextStartsWith(sheet, "-"));
  sheet->findChild<QAbstractButton*>("priceDetailsClose")->click();
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() == nullptr; }));

  // The order summary before placing; cancelling places nothing.
  auto* place = w.find<QAbstractButton>("placeOrderButton");
  // The button is looked up on every try, since the checkout may replace it while it calculates
  // and an old pointer would then be dangling.
  ASSERT_TRUE(test::waitUntil([&] {
    place = w.find<QAbstractButton>("placeOrderButton");
    return place && place->isEnabled();
  }, 5000));
  place->click();
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() != nullptr; }));
  QWidget* confirm = w.overlay()->findChild<QWidget*>("confirmOrderDialog");
  ASSERT_NE(confirm, nullptr);
  // "3" must be a label of its own, because the texts are compared whole.
  for (const char* text : {"Confirm Order", "Wholesaler", "Wasim Traders", "Delivery type", "Items", "3", "Grand total"})
    EXPECT_TRUE(showsText(confirm, text)) << text;
  // No coupon was applied, so the dialog leaves the row out.
  EXPECT_FALSE(showsText(confirm, "Coupon"));
  confirm->findChild<QAbstractButton*>("confirmOrderCancel")->click();
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() == nullptr; }));
  // Cancelling neither leaves the cart nor changes it.
  EXPECT_EQ(w.location(), "/marketplace/cart");
  EXPECT_EQ(cart->state().totalItems, 3);

  // A tap on the note card opens the note; a saved note shows on the card and reaches the checkout.
  QTest::mouseClick(w.find<QWidget>("cartNoteCard"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QDialog>("cartNoteDialog") != nullptr; }));
  // The outer spaces are there to be removed: both the card and the checkout state below hold the
  // trimmed note.
  w.find<QPlainTextEdit>("cartNoteField")->setPlainText("  Ring at the back gate  ");
  w.find<QAbstractButton>("cartSaveNote")->click();
  ASSERT_TRUE(test::waitUntil([&] { return showsText(&w.window, "Note added for wholesaler"); }));
  EXPECT_TRUE(showsText(&w.window, "Ring at the back gate"));
  EXPECT_EQ(retailerApp->read(orderCheckoutProvider)->state().notes, "Ring at the back gate");

  // Below 800 points of content one list holds the price card too.
  w.window.resize(700, 800);
  EXPECT_TRUE(test::waitUntil(priceInList));
  w.window.resize(1280, 800);
  EXPECT_TRUE(test::waitUntil([&] { return !priceInList(); }));
}

// Every typed character rebuilds the checkout; the coupon field keeps the keyboard throughout.
TEST_F(MarketplaceScreensTest, TheCouponFieldKeepsTheKeyboardWhileTyping) {
  // The coupon field is used here, so the wholesaler's settings must allow coupons.
  withTermsAndCoupon();
  auto cart = retailerApp->read(marketplaceCartProvider);
  ASSERT_EQ(cart->addProductToCart(retailer, shopProduct("p1", "w1", 250), 1, shopCard("w1", "Wasim Traders")),
            CartAddResult::added);
  test::MarketWindow w(*retailerApp, "/marketplace/cart", 1280, 800);
  QLineEdit* field = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    field = w.find<QLineEdit>("checkoutCouponField");
    return field && field->isEnabled() && field->isVisibleTo(&w.window);
  }, 5000));
  // Qt gives the keyboard focus only within an active window; without the wait focusWidget() could
  // be null from the start.
  w.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  field->setFocus();
  for (const char c : std::string("first100")) {
    // Each key goes to whatever has the focus, as with a real keyboard. Sending it to the field
    // directly would hide a lost focus.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, field) << "after \"" << field->text().toStdString() << "\"";
    QTest::keyClick(focused, c);
    // Lets the rebuild caused by this character happen before the focus is checked for the next
    // one.
    QApplication::processEvents();
  }
  // Typed in lower case, the code becomes upper case in the field, and the calculation holds the
  // same text before anything is applied.
  EXPECT_EQ(field->text(), "FIRST100");
  EXPECT_EQ(retailerApp->read(checkoutCalculationProvider)->state().couponCode, "FIRST100");
  EXPECT_EQ(QApplication::focusWidget(), field);
}

// The shop's product cards in every look: one filed under Hardware without a brand, one branded.
TEST_F(MarketplaceScreensTest, DISABLED_ShopCardsForReview) {
  ValueMap p1 = adminGet("businesses/w1/products/p1");
  p1.insert("brand", "Tata");
  test::setWholesalerProduct(*admin, "w1", "p1", p1);
  ValueMap p2 = adminGet("businesses/w1/products/p2");
  p2.insert("category", "hardware");
  test::setWholesalerProduct(*admin, "w1", "p2", p2);
  // A new window is made for each look and size, so no picture carries over the state of the one
  // before.
  test::forEachReviewLook([&](const test::ReviewLook& look, const QSize& size) {
    test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1", size.width(), size.height());
    test::waitUntil([&] { return w.find<QWidget>("productCard_p2") != nullptr; }, 5000);
    w.shoot(test::reviewShotName("shop_cards", look, size));
  });
}

TEST_F(MarketplaceScreensTest, DISABLED_Screenshots) {
  withTermsAndCoupon();
  {
    // At 1280 the wholesalers stand in a grid; 1000 in the next block is below the grid's
    // threshold and gives the list.
    test::MarketWindow w(*retailerApp, "/orders/marketplace", 1280, 800);
    test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000);
    w.shoot("browse_grid");
  }
  {
    test::MarketWindow w(*retailerApp, "/orders/marketplace", 1000, 800);
    test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000);
    w.shoot("browse_list");
  }
  {
    test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1", 1280, 800);
    test::waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000);
    w.shoot("shop");
    auto* add = w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToCartButton");
    // This click also fills the cart that the cart picture further down shows, so the blocks must
    // stay in this order.
    add->click();
    QTest::qWait(200);
    w.shoot("shop_added");
  }
  {
    test::MarketWindow w(*retailerApp, "/marketplace/cart", 1280, 800);
    test::waitUntil([&] { return w.find<QWidget>("orderTermsCard") != nullptr; }, 5000);
    auto* coupon = w.find<QLineEdit>("checkoutCouponField");
    if (coupon) {
      coupon->setText("SAVE10");
      Q_EMIT coupon->textEdited("SAVE10");
      QTest::qWait(100);
      if (auto* apply = w.find<QAbstractButton>("checkoutApplyCoupon")) apply->click();
      // The remove button exists once the coupon is applied. The result of the wait is not
      // checked, so after five seconds the picture is taken as things stand.
      test::waitUntil([&] { return w.find<QWidget>("checkoutRemoveCoupon") != nullptr; }, 5000);
    }
    w.shoot("cart");
  }
  // Goes offline last, after the screens above have been read online and could fill the mirror.
  retailerApp->setOnline(false);
  {
    test::MarketWindow w(*retailerApp, "/orders/marketplace", 1280, 800);
    // A fixed wait instead of a condition: the picture shows whatever the screen has settled on by
    // then.
    QTest::qWait(1500);
    w.shoot("browse_offline");
  }
}

// Light and dark, at 1280x800 and 599 wide: the cart with terms and an applied coupon, a shop, and
// the browse screen as a grid, as a list and offline. Files in the review folder, named market_*.
TEST_F(MarketplaceScreensTest, DISABLED_CheckoutShopAndBrowseAt1280And599) {
  withTermsAndCoupon();
  ValueMap card = adminGet("marketplace_businesses/w1");
  // A long address shows how the header copes with it at the narrow width.
  card.insert("address", "Shop 14, Mandi Road, Hadapsar Industrial Estate, Pune 411028");
  adminSet("marketplace_businesses/w1", card);
  ThemeController::instance().attach(qApp);
  auto cart = retailerApp->read(marketplaceCartProvider);
  for (AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    const QString look = mode == AppThemeMode::dark ? "_dark" : "_light";
    // The round before ended offline, so the connection is restored before the dark pictures.
    retailerApp->setOnline(true);
    for (int width : {1280, 599}) {
      const QString size = "_" + QString::number(width);
      // Each width starts from an empty cart; otherwise the amounts would grow from one picture to
      // the next.
      cart->clearCart();
      {
        test::MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1", width, 800);
        test::waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000);
        w.shoot("shop" + look + size);
        auto* add = w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToCartButton");
        test::waitUntil([&] { return add->isEnabled(); }, 5000);
        add->click();
        // The second product is added at once, so the notice in the picture is the one that
        // follows two quick additions.
        if (auto* more = w.find<QWidget>("productCard_p2"))
          if (auto* second = more->findChild<QAbstractButton*>("addToCartButton")) second->click();
        QTest::qWait(100);
        w.shoot("shop_notice" + look + size);
      }
      {
        test::MarketWindow w(*retailerApp, "/marketplace/cart", width, 800);
        test::waitUntil([&] { return w.find<QWidget>("orderTermsCard") != nullptr; }, 5000);
        if (auto* field = w.find<QLineEdit>("checkoutCouponField")) {
          // Sent as key events, which trigger textEdited on their own, unlike the setText used in
          // the test above.
          QTest::keyClicks(field, "save10");
          if (auto* apply = w.find<QAbstractButton>("checkoutApplyCoupon")) apply->click();
          test::waitUntil([&] { return w.find<QWidget>("checkoutAppliedCoupon") != nullptr; }, 5000);
        }
        if (auto* terms = w.find<QCheckBox>("orderTermsCheckBox")) terms->setChecked(true);
        w.shoot("cart" + look + size);
        // A scroll bar limits the value to its maximum, so any large number means the bottom.
        if (auto* area = w.find<QScrollArea>("cartScroll")) area->verticalScrollBar()->setValue(10000);
        w.shoot("cart_scrolled" + look + size);
        if (auto* details = w.find<QAbstractButton>("cartPriceDetailsButton")) details->click();
        w.shoot("cart_sheet" + look + size);
        // Ends the price sheet from code and then gives it a moment to go, so that it does not
        // cover the confirmation pictured next.
        if (auto* o = w.overlay()) o->finish(-1);
        QTest::qWait(100);
        if (auto* place = w.find<QAbstractButton>("placeOrderButton")) place->click();
        w.shoot("cart_confirm" + look + size);
        if (auto* o = w.overlay()) o->finish(0);
      }
      // The wide round takes the grid at 1280 and the list at 1000; the narrow round takes just
      // the list at 599.
      for (int browseWidth : width == 1280 ? std::vector<int>{1280, 1000} : std::vector<int>{599}) {
        test::MarketWindow w(*retailerApp, "/orders/marketplace", browseWidth, 800);
        test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000);
        w.shoot(QString(browseWidth > 1024 ? "browse_grid" : "browse_list") + look + "_" + QString::number(browseWidth));
      }
    }
    // Comes after all online pictures of this theme, when the screens have already been read once.
    retailerApp->setOnline(false);
    for (int width : {1280, 599}) {
      test::MarketWindow w(*retailerApp, "/orders/marketplace", width, 800);
      QTest::qWait(1500);
      w.shoot("browse_offline" + look + "_" + QString::number(width));
    }
    {
      // The cart is not cleared after the last width, so it still holds the products added there
      // and the offline banner appears over a filled cart.
      test::MarketWindow w(*retailerApp, "/marketplace/cart", 1280, 800);
      test::waitUntil([&] { return w.find<QWidget>("cartOfflineBanner") != nullptr; }, 5000);
      w.shoot("cart_offline" + look + "_1280");
    }
  }
  // The theme controller is shared by the whole process, so light mode is set again for whatever
  // runs next.
  retailerApp->setOnline(true);
  ThemeController::instance().setMode(AppThemeMode::light);
}

}  // namespace
}  // namespace zk
