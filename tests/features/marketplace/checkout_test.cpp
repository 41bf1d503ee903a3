// The checkout: the coupon checks and discount, the reads of the wholesaler
// in the cart through the real store with the access rules on, and the
// checkout calculation controller over a scripted data source.
#include <gtest/gtest.h>

#include "core/providers/backend_providers.h"
#include "features/marketplace/data/services/checkout_marketplace_data_service.h"
#include "features/marketplace/presentation/providers/checkout_calculation_provider.h"
#include "features/orders/orders_test_world.h"
#include "platform/async/completer.h"

namespace zk {
namespace {

using test::runTask;

// The id and the code are the same text. No limit, date or minimum is set here, so each test adds
// just the one it is about.
MarketplaceCoupon checkoutCoupon(const QString& type, double value) {
  MarketplaceCoupon c;
  c.couponId = c.code = "SAVE10";
  c.businessId = "w1";
  c.discountType = type;
  c.discountValue = value;
  c.isActive = true;
  return c;
}

TEST(CouponCheckTest, DiscountFormula) {
  // 10% of 1000 is 100, which the cap brings down to 50.
  auto capped = checkoutCoupon("percentage", 10);
  capped.maxDiscountAmount = 50;
  EXPECT_EQ(calculateDiscount(capped, 1000), 50);
  // 150% of 80 would be 120, and a flat 300 is more than 200: a discount stops at the subtotal, so
  // an order cannot go below zero.
  EXPECT_EQ(calculateDiscount(checkoutCoupon("percentage", 150), 80), 80);
  EXPECT_EQ(calculateDiscount(checkoutCoupon("flat", 300), 200), 200);
  // A negative value gives 0 and not a surcharge.
  EXPECT_EQ(calculateDiscount(checkoutCoupon("flat", -5), 200), 0);
  // 12.5% of 10.1 is 1.2625, rounded to two decimals.
  EXPECT_EQ(calculateDiscount(checkoutCoupon("percentage", 12.5), 10.1), 1.26);
  EXPECT_EQ(calculateDiscount(checkoutCoupon("flat", 10), -3), 0);
}

TEST(CouponCheckTest, ChecksComeInTheirOrder) {
  // The time is passed to the checks, so the edges below can be hit to the microsecond.
  const DateTime now = DateTime::utc(2026, 3, 1, 12);
  const CouponValidationService checks;
  // A result without a message means the coupon passed; it is turned into "valid" so that every
  // line compares plain text.
  auto message = [&](const MarketplaceCoupon& c, double subtotal, QString retailer = "r1", std::int64_t uses = 0) {
    return checks.validateCouponForSubtotal(c, subtotal, retailer, uses, now).message.value_or("valid");
  };
  const auto ok = checkoutCoupon("flat", 10);
  // The coupon itself is good here, so only the blank retailer can be refused.
  EXPECT_EQ(message(ok, 100, "  "), "Retailer business is required.");
  auto c = ok;
  // Two reasons at once show the order: deleted is reported first, and clearing it uncovers
  // inactive.
  c.isDeleted = true;
  c.isActive = false;
  EXPECT_EQ(message(c, 100), "Coupon is deleted.");
  c.isDeleted = false;
  EXPECT_EQ(message(c, 100), "Coupon is inactive.");
  c = ok;
  // Not yet started and already expired together: the start is checked first. Moving it to now
  // passes it, so a coupon is valid from its very start, while one that expires now has expired.
  c.startAt = now.addMicroseconds(1);
  c.expiresAt = now;
  EXPECT_EQ(message(c, 100), "Coupon is not active yet.");
  c.startAt = now;
  EXPECT_EQ(message(c, 100), "Coupon has expired.");
  c = ok;
  // A limit of 0 means no limit, even after 1000 uses.
  c.usageLimit = 0;
  c.usedCount = 1000;
  EXPECT_EQ(message(c, 100), "valid");
  c.usageLimit = 5;
  // The fifth use has been taken, so a count equal to the limit already refuses.
  c.usedCount = 5;
  EXPECT_EQ(message(c, 100), "Coupon usage limit is over.");
  c = ok;
  c.perRetailerLimit = 2;
  // The last argument is this retailer's own past uses: with a limit of 2, one leaves room and two
  // do not.
  EXPECT_EQ(message(c, 100, "r1", 1), "valid");
  EXPECT_EQ(message(c, 100, "r1", 2), "Coupon usage limit is over.");
  c = ok;
  c.minimumOrderAmount = 100;
  // The minimum itself is enough; a cent less is not.
  EXPECT_EQ(message(c, 100), "valid");
  EXPECT_EQ(message(c, 99.99), "Coupon minimum order amount is not satisfied.");
  c.minimumOrderAmount = 0;
  // A subtotal of 0 meets a minimum of 0, but the flat 10 is cut to 0 and a coupon that saves
  // nothing is refused. At -1 the minimum check comes first and gives its own reason.
  EXPECT_EQ(message(c, 0), "Coupon discount is invalid.");
  EXPECT_EQ(message(c, -1), "Coupon minimum order amount is not satisfied.");
}

class CheckoutReadsTest : public test::TradeWorld {
 protected:
  // The store is taken from the retailer's app, so reads go through as that user, while the test
  // data is put in place with adminSet.
  std::shared_ptr<CheckoutMarketplaceDataService> reads() {
    return std::make_shared<CheckoutMarketplaceDataService>(retailerApp->read(documentStoreProvider));
  }
  // The creation time of 1000 ms matters: the usage counts further down are matched against it.
  void putCheckoutCoupon(const QString& code, bool active = true) {
    adminSet("businesses/w1/marketplace_coupons/" + code,
             {{"couponId", code}, {"businessId", "w1"}, {"code", code}, {"title", "Festive"},
              {"discountType", "flat"}, {"discountValue", 50.0}, {"isActive", active}, {"usageLimit", 0},
              {"usedCount", 3}, {"perRetailerLimit", 1}, {"createdAt", Timestamp::fromMillis(1000)},
              {"updatedAt", Timestamp::fromMillis(1000)}});
  }
};

TEST_F(CheckoutReadsTest, SettingsCouponsAndUsesOfTheWholesalerInTheCart) {
  auto r = reads();
  // Without a settings document the card's facts stand in.
  ValueMap card = adminGet("marketplace_businesses/w1");
  // Changes the card already there and writes it back whole, so its other facts stay as they were.
  card.insert("hasSelfPickup", false);
  card.insert("otherCharges", 25.0);
  card.insert("couponsEnabled", true);
  adminSet("marketplace_businesses/w1", card);
  MarketplaceSettings derived = runTask(r->getSettingsForCheckout("w1"));
  EXPECT_EQ(derived.deliveryType, "delivery");
  // The card holds only an amount for other charges. The 25 switches the charge on and gives it a
  // general name.
  EXPECT_TRUE(derived.otherChargeEnabled);
  EXPECT_EQ(derived.otherChargeName, "Other charge");
  EXPECT_EQ(derived.otherChargeAmount, 25);
  EXPECT_FALSE(derived.deliveryChargeEnabled);
  EXPECT_TRUE(derived.couponsEnabled);
  // A pickup-only card is never offered delivery, whatever deliveryEnabled says.
  const auto typeOf = [](bool delivery, bool pickup, bool enabled) {
    MarketplaceBusiness c = test::approvedCard(test::sampleBusiness("w1", "uw", "wholesaler", "W", "Pune"));
    c.hasDelivery = delivery;
    c.hasSelfPickup = pickup;
    c.deliveryEnabled = enabled;
    return CheckoutMarketplaceDataService::settingsFromCard(c).deliveryType;
  };
  // What the card offers decides first. deliveryEnabled counts only when it offers neither way, as
  // the last two lines show.
  EXPECT_EQ(typeOf(false, true, true), "self_pickup");
  EXPECT_EQ(typeOf(true, true, false), "both");
  EXPECT_EQ(typeOf(true, false, false), "delivery");
  EXPECT_EQ(typeOf(false, false, true), "delivery");
  EXPECT_EQ(typeOf(false, false, false), "self_pickup");

  MarketplaceSettings stored = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved"));
  stored.minimumOrderAmount = 750;
  adminSet("businesses/w1/marketplace_settings/main", stored.toJson());
  // Once the settings document exists it is used in place of the card.
  EXPECT_EQ(runTask(r->getSettingsForCheckout("w1")).minimumOrderAmount, 750);

  putCheckoutCoupon("SAVE10");
  putCheckoutCoupon("OFF5", false);
  // Spaces go, inner ones too, and letters are raised, so this reaches the document SAVE10.
  const auto found = runTask(r->getCouponByCodeForCheckout(" save 1 0 ", "w1"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->code, "SAVE10");
  // A switched-off coupon looks just like an unknown or blank code: no value and no exception.
  EXPECT_FALSE(runTask(r->getCouponByCodeForCheckout("off5", "w1")).has_value());
  EXPECT_FALSE(runTask(r->getCouponByCodeForCheckout("NOPE", "w1")).has_value());
  EXPECT_FALSE(runTask(r->getCouponByCodeForCheckout("   ", "w1")).has_value());

  // No usage document yet counts as no uses.
  EXPECT_EQ(runTask(r->getRetailerCouponUses(*found, "w1", "r1")), 0);
  // The couponCreatedAt of 1000 ms equals the coupon's own creation time, so this count belongs to
  // it.
  adminSet("businesses/w1/marketplace_coupons/SAVE10/retailer_usage/r1",
           {{"count", 1}, {"couponCreatedAt", Timestamp::fromMillis(1000)}, {"updatedAt", Timestamp::fromMillis(1)}});
  EXPECT_EQ(runTask(r->getRetailerCouponUses(*found, "w1", "r1")), 1);
  // A count kept for an older coupon of the same code does not count.
  adminSet("businesses/w1/marketplace_coupons/SAVE10/retailer_usage/r1",
           {{"count", 4}, {"couponCreatedAt", Timestamp::fromMillis(5)}, {"updatedAt", Timestamp::fromMillis(1)}});
  EXPECT_EQ(runTask(r->getRetailerCouponUses(*found, "w1", "r1")), 0);

  // A card no longer shown refuses both reads.
  card.insert("businessType", "retailer");
  adminSet("marketplace_businesses/w1", card);
  // The coupon is still stored, so the refusal comes from the card. w9 is never written by this
  // test and gives the other code, not found.
  EXPECT_EQ(codeOf([&] { runTask(r->getCouponByCodeForCheckout("SAVE10", "w1")); }), "wholesaler-not-visible");
  EXPECT_EQ(codeOf([&] { runTask(r->getSettingsForCheckout("w9")); }), "wholesaler-not-found");
}

// Answers from scripted values; a settings read can be held open.
class ScriptedCheckoutData : public CheckoutMarketplaceDataSource {
 public:
  // Left empty, the settings read throws as for a hidden wholesaler, and an empty coupon means the
  // code is unknown.
  std::optional<MarketplaceSettings> settings;
  std::optional<MarketplaceCoupon> coupon;
  std::int64_t uses = 0;
  int settingsReads = 0;
  // When set, a settings read waits here until the test completes it.
  std::optional<Completer<>> gate;

  QCoro::Task<MarketplaceSettings> getSettingsForCheckout(QString) override {
    // Counted before the wait, so a read that is still held open already shows in the number.
    ++settingsReads;
    if (gate) {
      Completer<> wait = *gate;
      co_await wait;
    }
    // Looked at after the wait, so what counts is the script at the moment of release.
    if (!settings) throw AppException("This wholesaler is not available in marketplace.", QString("wholesaler-not-visible"));
    MarketplaceSettings answer = *settings;
    co_return answer;
  }
  QCoro::Task<std::optional<MarketplaceCoupon>> getCouponByCodeForCheckout(QString, QString) override {
    std::optional<MarketplaceCoupon> answer = coupon;  // a copy: the script keeps its coupon
    co_return answer;
  }
  QCoro::Task<std::int64_t> getRetailerCouponUses(MarketplaceCoupon, QString, QString) override { co_return uses; }
};

class CheckoutControllerTest : public ::testing::Test {
 protected:
  // Declared before the controller, whose initialiser uses it.
  std::shared_ptr<ScriptedCheckoutData> data = std::make_shared<ScriptedCheckoutData>();
  bool online = true;
  // The connection is asked for through the fixture on each call, so a test can change online
  // halfway and the controller sees it.
  std::shared_ptr<CheckoutCalculationController> controller = std::make_shared<CheckoutCalculationController>(
      data, std::make_shared<const MarketplaceCalculationService>(),
      [this]() -> QCoro::Task<bool> { co_return online; }, "r1");

  // Coupons are switched on here so that the coupon tests can get as far as the checks.
  static MarketplaceSettings sellerSettings(const QString& delivery = "both") {
    MarketplaceSettings s = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved"));
    s.deliveryType = delivery;
    s.couponsEnabled = true;
    return s;
  }
  // Runs a load to its end. The cart lines are empty items and only their number varies; the money
  // comes from the subtotal argument.
  void load(double subtotal, int lines = 1, const QString& wholesaler = "w1") {
    runTask(controller->loadSettings(std::vector<MarketplaceCartItem>(static_cast<std::size_t>(lines)), 5, wholesaler,
                                     subtotal));
  }
};

TEST_F(CheckoutControllerTest, SettingsLoadOnceAndTheDeliveryTypeStaysOffered) {
  data->settings = sellerSettings("both");
  load(1000);
  EXPECT_EQ(controller->state().selectedDeliveryType, "self_pickup");
  ASSERT_TRUE(controller->state().calculationResult.has_value());
  int notices = 0;
  // Connected after the first load, so it counts only what the repeated, identical load announces,
  // which must be nothing.
  QObject::connect(controller.get(), &ObservableBase::changed, [&] { ++notices; });
  load(1000);
  EXPECT_EQ(notices, 0);
  // A new subtotal for the same wholesaler is recalculated from the settings already held, so the
  // read count stays at 1.
  load(900);
  EXPECT_EQ(data->settingsReads, 1);
  EXPECT_EQ(controller->state().calculationResult->subtotal, 900);
  // The wording is brought to the known value "delivery" before it is stored.
  controller->selectDeliveryType(" Home Delivery ");
  EXPECT_EQ(controller->state().selectedDeliveryType, "delivery");

  data->settings = sellerSettings("self_pickup");
  // Another wholesaler forces a new read. The delivery chosen for w1 is not offered by w2, so the
  // choice falls back to pickup, and asking for delivery again changes nothing.
  load(900, 1, "w2");
  EXPECT_EQ(controller->state().selectedDeliveryType, "self_pickup");
  controller->selectDeliveryType("delivery");
  EXPECT_EQ(controller->state().selectedDeliveryType, "self_pickup");
  data->settings = sellerSettings("delivery");
  load(900, 1, "w3");
  EXPECT_EQ(controller->state().selectedDeliveryType, "delivery");
}

TEST_F(CheckoutControllerTest, AFailedWholesalerIsReadAgainOnlyWhenTheCartChanges) {
  // The script has no settings, so the read throws; the controller keeps the failure in its state
  // and the load itself ends normally.
  load(1000);
  EXPECT_EQ(controller->state().error->message, "This wholesaler is not available in marketplace.");
  EXPECT_FALSE(controller->state().calculationResult.has_value());
  // The same cart after a failure does not try again. Otherwise each repeated call would send
  // another failing read.
  load(1000);
  load(1000);
  EXPECT_EQ(data->settingsReads, 1);
  data->settings = sellerSettings();
  load(1200);
  EXPECT_EQ(data->settingsReads, 2);
  EXPECT_FALSE(controller->state().error.has_value());

  // While one read runs, more calls for the same wholesaler read nothing.
  data->gate = Completer<>();
  // The task runs at once up to the gate, which brings the count from 2 to 3.
  auto running = controller->loadSettings({}, 1, "w2", 10);
  // These have to return without waiting for the held read; runTask would not finish if they
  // joined it, as the gate is still closed.
  for (int i = 0; i < 3; ++i) load(10, 0, "w2");
  EXPECT_EQ(data->settingsReads, 3);
  // Opened before the task is waited for, or the wait would have no end.
  data->gate->complete();
  runTask(std::move(running));
  EXPECT_EQ(controller->state().subtotal, 10);
}

TEST_F(CheckoutControllerTest, CouponsApplyStayAndGo) {
  data->settings = sellerSettings();
  load(1000);
  // One character over the limit of 30: the code is refused with a message and not stored, so
  // applying next finds no code at all.
  controller->setCouponCode(QString(31, 'A'));
  EXPECT_EQ(controller->state().couponMessage, QString("Coupon code must be 3-30 characters."));
  EXPECT_EQ(controller->state().couponCode, "");
  runTask(controller->applyCoupon("w1"));
  EXPECT_EQ(controller->state().couponMessage, QString("Enter a coupon code."));
  controller->setCouponCode(" save 10 ");
  EXPECT_EQ(controller->state().couponCode, "SAVE10");
  runTask(controller->applyCoupon("w1"));
  EXPECT_EQ(controller->state().couponMessage, QString("Coupon was not found."));

  // One use per retailer and a minimum of 800. The first try meets a use already taken, the second
  // none, and then 100 comes off the 1000.
  MarketplaceCoupon c = checkoutCoupon("flat", 100);
  c.minimumOrderAmount = 800;
  c.perRetailerLimit = 1;
  data->coupon = c;
  data->uses = 1;
  runTask(controller->applyCoupon("w1"));
  EXPECT_EQ(controller->state().couponMessage, QString("Coupon usage limit is over."));
  EXPECT_FALSE(controller->state().appliedCoupon.has_value());
  data->uses = 0;
  runTask(controller->applyCoupon("w1"));
  EXPECT_EQ(controller->state().couponMessage, QString("Coupon applied."));
  EXPECT_EQ(controller->state().calculationResult->discountAmount, 100);
  EXPECT_EQ(controller->state().couponCode, "SAVE10");

  online = false;
  runTask(controller->applyCoupon("w1"));
  EXPECT_EQ(controller->state().couponMessage, QString("Go online to apply coupons."));
  // An attempt made offline changes the message but leaves the coupon applied before.
  EXPECT_TRUE(controller->state().appliedCoupon.has_value());

  // The cart shrinks below the coupon's minimum: no discount, and a reason.
  load(700);
  // 700 is under the minimum of 800. The coupon stays in the state, yet it blocks the order until
  // the cart grows or the coupon is removed.
  EXPECT_TRUE(controller->state().appliedCoupon.has_value());
  EXPECT_EQ(controller->state().calculationResult->discountAmount, 0);
  EXPECT_EQ(controller->state().disabledReason(), QString("Coupon minimum order amount is not satisfied."));
  EXPECT_FALSE(controller->state().preparedOrder().has_value());

  // Still offline here: taking a coupon off needs no connection.
  controller->removeCoupon();
  EXPECT_EQ(controller->state().couponMessage, QString("Coupon removed."));
  EXPECT_TRUE(controller->state().canPlaceOrder());
  // A copy, so it keeps the figures from before the toggle for the comparison.
  const auto before = controller->state().calculationResult;
  controller->toggleTermsAccepted(true);
  EXPECT_EQ(controller->state().calculationResult->grandTotal, before->grandTotal);
  ASSERT_TRUE(controller->state().preparedOrder().has_value());
  // With the coupon gone the whole 700 is due.
  EXPECT_EQ(controller->state().preparedOrder()->grandTotal, 700);
}

TEST_F(CheckoutControllerTest, OrderTermsMustBeAccepted) {
  MarketplaceSettings s = sellerSettings();
  // Any terms text makes acceptance a condition. The test above could order before accepting
  // because its settings had none.
  s.orderTerms = "No returns after 7 days.";
  data->settings = s;
  load(500);
  EXPECT_FALSE(controller->state().canPlaceOrder());
  EXPECT_EQ(controller->state().disabledReason(), QString("Accept the order terms to continue."));
  controller->toggleTermsAccepted(true);
  EXPECT_TRUE(controller->state().canPlaceOrder());
  // The acceptance travels with the prepared order and does not stay only in the controller's
  // state.
  EXPECT_TRUE(controller->state().preparedOrder()->termsAccepted);
}

}  // namespace
}  // namespace zk
