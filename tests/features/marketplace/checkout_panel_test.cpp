// The cart's checkout controls on their own: the delivery type tiles and
// their width mark, and the coupon box in each of its states.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <QLineEdit>

#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "features/marketplace/presentation/widgets/checkout_coupon_box.h"
#include "features/marketplace/presentation/widgets/checkout_delivery_type_selector.h"

namespace zk {
namespace {

// Starts from the default settings of an approved wholesaler, so a case differs only in its
// delivery type and fixed charge. A charge of 0 is what makes the tile read "Free delivery".
MarketplaceSettings panelSettings(const QString& deliveryType, double fixedCharge = 0) {
  MarketplaceSettings s = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved"));
  s.deliveryType = deliveryType;
  s.fixedDeliveryCharge = fixedCharge;
  return s;
}

// Searches all descendants, so texts inside the tiles are found as well as the panel's own labels.
QStringList labelTexts(const QWidget* root) {
  QStringList out;
  for (const QLabel* l : root->findChildren<QLabel*>()) out << l->text();
  return out;
}

TEST(CheckoutDeliveryTypeSelectorTest, TilesTitlesSelectionAndTaps) {
  // Outlives both selectors below, which report into it through the same callback. It is cleared
  // between them so that the second block sees only its own taps.
  QStringList chosen;
  const auto onChanged = [&](const QString& type) { chosen << type; };
  {
    CheckoutDeliveryTypeSelector both(panelSettings("both"), "self_pickup", std::nullopt, "INR", onChanged);
    const QStringList texts = labelTexts(&both);
    for (const char* text : {"Delivery Type", "Self Pickup", "Pick up from wholesaler", "Delivery", "Free delivery"})
      EXPECT_TRUE(texts.contains(text)) << text;
    // Tiles are looked up by object name, "deliveryOption_" followed by the delivery type that a
    // tap reports.
    auto* pickup = both.findChild<QAbstractButton*>("deliveryOption_self_pickup");
    auto* delivery = both.findChild<QAbstractButton*>("deliveryOption_delivery");
    ASSERT_TRUE(pickup && delivery);
    EXPECT_TRUE(pickup->property("selected").toBool());
    EXPECT_FALSE(delivery->property("selected").toBool());
    // Shown first so that the layout gives the tiles their size; the click is sent to the middle
    // of the tile.
    both.show();
    QTest::mouseClick(delivery, Qt::LeftButton);
    EXPECT_EQ(chosen, QStringList({"delivery"}));
  }
  {
    // Delivery only: the pickup tile is faded and takes no taps; delivery is the chosen one.
    chosen.clear();
    CheckoutDeliveryTypeSelector only(panelSettings("delivery", 40), "delivery", std::nullopt, "INR", onChanged);
    only.show();
    auto* pickup = only.findChild<QAbstractButton*>("deliveryOption_self_pickup");
    EXPECT_FALSE(pickup->isEnabled());
    QTest::mouseClick(pickup, Qt::LeftButton);
    EXPECT_TRUE(chosen.isEmpty());
    // The selection is read from the property, since the disabled pickup tile cannot show which
    // one is chosen.
    EXPECT_TRUE(only.findChild<QAbstractButton*>("deliveryOption_delivery")->property("selected").toBool());
  }
}

TEST(CheckoutDeliveryTypeSelectorTest, DeliverySubtitle) {
  // 25 differs from the fixed 40 used in the table, so the subtitle tells which of the two charges
  // was taken. An empty calculation counts too: its charge of 0 gives "Free delivery" despite the
  // fixed 40.
  MarketplaceOrderCalculationResult calculated;
  calculated.deliveryCharge = 25;
  struct Case {
    const char* type;
    double fixed;
    std::optional<MarketplaceOrderCalculationResult> calc;
    QString currency;
    QString expected;
  };
  // The charge is the calculated one once there is a calculation, in the wholesaler's currency.
  for (const Case& c : {Case{"self_pickup", 40, std::nullopt, "INR", "Delivery not offered"},
                        Case{"both", 40, std::nullopt, "INR", CurrencyUtils::format(40, "INR") + " delivery charge"},
                        Case{"both", 0, std::nullopt, "INR", "Free delivery"},
                        Case{"delivery", 40, calculated, "INR", CurrencyUtils::format(25, "INR") + " delivery charge"},
                        Case{"delivery", 40, MarketplaceOrderCalculationResult{}, "INR", "Free delivery"},
                        Case{"delivery", 40, std::nullopt, "USD", CurrencyUtils::format(40, "USD") + " delivery charge"}}) {
    SCOPED_TRACE(c.expected.toStdString());
    // Called on the class, with no widget built. The expected text uses the same formatter, so the
    // table checks the choice of charge and currency and not the number format.
    EXPECT_EQ(CheckoutDeliveryTypeSelector::deliverySubtitle(panelSettings(c.type, c.fixed), c.calc, c.currency),
              c.expected);
  }
}

TEST(CheckoutDeliveryTypeSelectorTest, TilesStackBelow520AndStandSideBySideFromIt) {
  // The mark applies to the width of the tile area and not to that of the whole selector, so the
  // test has to work out the difference between them first.
  CheckoutDeliveryTypeSelector selector(panelSettings("both"), "self_pickup", std::nullopt, "INR", [](const QString&) {});
  selector.resize(700, 300);
  selector.show();
  auto* tiles = selector.findChild<QWidget*>("deliveryTypeTiles");
  auto* pickup = selector.findChild<QAbstractButton*>("deliveryOption_self_pickup");
  auto* delivery = selector.findChild<QAbstractButton*>("deliveryOption_delivery");
  ASSERT_TRUE(tiles && pickup && delivery);
  // Lets the pending layout run; widths read before it would not be the final ones.
  QApplication::processEvents();
  // What the selector adds around the tiles. Adding it to the wanted width below makes the tile
  // area exactly 519 or 520.
  const int frame = selector.width() - tiles->width();
  for (int width : {519, 520}) {
    SCOPED_TRACE(width);
    selector.resize(width + frame, 300);
    QApplication::processEvents();
    // Fatal, because a tile area one pixel off would test the wrong side of the mark.
    ASSERT_EQ(tiles->width(), width);
    const bool sideBySide = width >= 520;
    // Equal tops mean one row; at 519 the tiles must have different tops.
    EXPECT_EQ(pickup->y() == delivery->y(), sideBySide);
    if (sideBySide) {
      EXPECT_EQ(pickup->width(), delivery->width());
      // QRect::right() is the last pixel inside, x + width - 1, hence the extra 1. For tiles 254
      // wide with the first at 0, right is 253 and the second starts at 266: 266 - 253 - 1 = 12.
      EXPECT_EQ(delivery->x() - pickup->geometry().right() - 1, 12);
    } else {
      EXPECT_EQ(pickup->x(), delivery->x());
      // bottom() is the last inner pixel in the same way, so this is the true gap of 8 between the
      // stacked tiles.
      EXPECT_EQ(delivery->y() - pickup->geometry().bottom() - 1, 8);
    }
  }
}

// Whether coupons are on is part of the wholesaler's settings, so the state needs settings before
// the flag can be set.
CheckoutCalculationState couponState(bool couponsOn) {
  CheckoutCalculationState s;
  s.settings = panelSettings("both");
  s.settings->couponsEnabled = couponsOn;
  return s;
}

// One row of the table: the state given to the box, then which parts must exist. fieldEnabled
// counts only when field is true, as there is nothing to ask otherwise. No row expects both the
// field and the strip, since an applied coupon takes the field's place.
struct CouponBoxCase {
  const char* name;
  CheckoutCalculationState state;
  bool online;
  bool field, fieldEnabled, strip, disabledLine, offlineLine;
  QString message;          // empty: no message line
  bool messageInSuccess;    // else in the error colour
};

TEST(CheckoutCouponBoxTest, StatesOfTheBox) {
  // A code that has been typed but not applied. Several states below are copies of this one with a
  // single thing changed.
  CheckoutCalculationState typed = couponState(true);
  typed.couponCode = "SAVE10";
  CheckoutCalculationState applied = couponState(true);
  applied.couponCode = "SAVE10";
  applied.appliedCoupon = MarketplaceCoupon{};
  // Lower case and padded, while the strip is expected to say SAVE10: the box tidies the code
  // before showing it.
  applied.appliedCoupon->code = " save10 ";
  applied.calculationResult = MarketplaceOrderCalculationResult{};
  applied.calculationResult->discountAmount = 25;
  applied.couponMessage = "Coupon applied.";
  CheckoutCalculationState refused = couponState(true);
  refused.couponCode = "OLD1";
  refused.couponMessage = "Coupon has expired.";
  // Neither a code nor an applied coupon is left, only the message. In the table the success
  // colour goes with an applied coupon, which is why this one is shown as an error.
  CheckoutCalculationState removed = couponState(true);
  removed.couponMessage = "Coupon removed.";
  CheckoutCalculationState applying = typed;
  applying.isApplyingCoupon = true;
  CheckoutCalculationState appliedNoFigures = applied;
  appliedNoFigures.calculationResult.reset();
  // The message has the same words as the box's own offline line, so the table expects that line
  // and no message label.
  CheckoutCalculationState offlineTapped = typed;
  offlineTapped.couponMessage = "Go online to apply coupons.";

  const std::vector<CouponBoxCase> cases = {
      {"none", typed, true, true, true, false, false, false, {}, false},
      {"applied", applied, true, false, false, true, false, false, "Coupon applied.", true},
      {"error", refused, true, true, true, false, false, false, "Coupon has expired.", false},
      {"removed shows in the error colour", removed, true, true, true, false, false, false, "Coupon removed.", false},
      {"offline", typed, false, true, false, false, false, true, {}, false},
      {"offline keeps an applied coupon", applied, false, false, false, true, false, true, "Coupon applied.", true},
      {"offline message said once", offlineTapped, false, true, false, false, false, true, {}, false},
      {"while applying", applying, true, true, false, false, false, false, {}, false},
      {"coupons off", couponState(false), true, false, false, false, true, false, {}, false},
      {"coupons off offline", couponState(false), false, false, false, false, true, true, {}, false},
      {"no figures: a saving of 0", appliedNoFigures, true, false, false, true, false, false, "Coupon applied.", true},
  };
  // The colours are taken from the theme, so the check below compares against its tokens and not
  // against fixed values.
  const AppThemeExtension t = appThemeTokens();
  for (const CouponBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh for each case, so a click in one cannot satisfy another.
    int applies = 0, removes = 0;
    CheckoutCouponBox box([](const QString&) {}, [&] { ++applies; }, [&] { ++removes; });
    box.setState(c.state, c.online, "INR");
    box.show();
    EXPECT_TRUE(labelTexts(&box).contains("Coupons"));
    auto* field = box.findChild<QLineEdit*>("checkoutCouponField");
    auto* apply = box.findChild<QAbstractButton*>("checkoutApplyCoupon");
    // The field and its button come and go together. These checks are fatal because both pointers
    // are used below.
    ASSERT_EQ(field != nullptr, c.field);
    ASSERT_EQ(apply != nullptr, c.field);
    if (c.field) {
      EXPECT_EQ(field->placeholderText(), "Enter coupon code");
      EXPECT_EQ(field->text(), c.state.couponCode);
      EXPECT_EQ(field->isEnabled(), c.fieldEnabled);
      EXPECT_EQ(apply->isEnabled(), c.fieldEnabled);
      // The button is clicked only where it should work; elsewhere being disabled is the whole
      // check.
      if (c.fieldEnabled) {
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_EQ(applies, 1);
      }
    }
    auto* strip = box.findChild<QWidget*>("checkoutAppliedCoupon");
    ASSERT_EQ(strip != nullptr, c.strip);
    if (c.strip) {
      // An applied coupon without a calculation still gets its strip, with a saving of 0.
      const double saving = c.state.calculationResult ? c.state.calculationResult->discountAmount : 0;
      EXPECT_EQ(strip->findChild<QLabel*>("checkoutAppliedText")->text(),
                "SAVE10 applied. You save " + CurrencyUtils::format(saving, "INR") + ".");
      // Removing needs no connection.
      QTest::mouseClick(strip->findChild<QAbstractButton*>("checkoutRemoveCoupon"), Qt::LeftButton);
      EXPECT_EQ(removes, 1);
    }
    EXPECT_EQ(box.findChild<QLabel*>("checkoutCouponsDisabled") != nullptr, c.disabledLine);
    auto* offline = box.findChild<QLabel*>("checkoutCouponOffline");
    ASSERT_EQ(offline != nullptr, c.offlineLine);
    if (offline) { EXPECT_EQ(offline->text(), "Go online to apply coupons."); }
    auto* message = box.findChild<QLabel*>("checkoutCouponMessage");
    // An empty message means no label at all, not a label without text.
    ASSERT_EQ(message != nullptr, !c.message.isEmpty());
    if (message) {
      EXPECT_EQ(message->text(), c.message);
      // The colour is looked for as its hex name in the label's style sheet.
      EXPECT_TRUE(message->styleSheet().contains((c.messageInSuccess ? t.success : t.error).name()));
    }
  }
}

TEST(CheckoutCouponBoxTest, TypingReachesTheCheckoutAndTheFieldOutlivesEachState) {
  QStringList typed;
  CheckoutCouponBox box([&](const QString& text) { typed << text; }, [] {}, [] {});
  CheckoutCalculationState s = couponState(true);
  box.setState(s, true, "INR");
  box.show();
  QLineEdit* field = box.findChild<QLineEdit*>("checkoutCouponField");
  ASSERT_NE(field, nullptr);
  field->setFocus();
  // Keys arrive one at a time. The dash is dropped and the letters raised, and the callback has to
  // receive the cleaned text and not the raw keys.
  QTest::keyClicks(field, "sa-v");
  EXPECT_EQ(field->text(), "SAV");  // capitals, and only letters, digits and underscore
  EXPECT_EQ(typed.last(), "SAV");
  // Plays the checkout's part: the typed code comes back to the box in the next state.
  s.couponCode = "SAV";
  box.setState(s, true, "INR");
  // The same object must survive the update. A new field would lose the focus and the cursor while
  // the user is typing.
  EXPECT_EQ(box.findChild<QLineEdit*>("checkoutCouponField"), field);
  EXPECT_EQ(field->text(), "SAV");
  // After a removal the state's empty code empties the field.
  s.couponCode.clear();
  box.setState(s, true, "INR");
  EXPECT_TRUE(field->text().isEmpty());
}

}  // namespace
}  // namespace zk
