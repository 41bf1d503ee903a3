// A wholesaler and a retailer, each in its own copy of the program on one
// backend folder: the wholesaler asks for approval in its window, the
// operator approves, the settings are saved, a product hidden and a coupon
// made; the retailer lists the card without the hidden product and orders
// with the coupon, and the wholesaler's coupon list counts the use.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "core/widgets/app_button.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/marketplace/data/services/marketplace_approval_admin.h"
#include "features/marketplace/domain/services/marketplace_calculation_service.h"
#include "features/marketplace/presentation/providers/coupon_management_controller.h"
#include "features/marketplace/presentation/providers/manage_marketplace_settings_controller.h"
#include "features/marketplace/marketplace_seller_window.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

class MarketplaceSellerFlowTest : public test::TradeWorld {};

using test::SellerWindow;

TEST_F(MarketplaceSellerFlowTest, FromApprovalRequestToARetailersCouponOrder) {
  // The wholesaler starts outside the marketplace.
  adminSet("marketplace_businesses/w1", [&] {
    MarketplaceBusiness card = test::approvedCard(wholesaler);
    card.approvalStatus = "not_requested";
    card.marketplaceVisible = false;
    return card.toJson();
  }());
  const auto listed = [&] {
    return runTask(retailerApp->store()
                       ->collection("marketplace_businesses")
                       .where("approvalStatus", "==", "approved")
                       .where("marketplaceVisible", "==", true)
                       .where("isActive", "==", true)
                       .get());
  };
  EXPECT_EQ(listed().size(), 0);

  SellerWindow w(*wholesalerApp, "/marketplace/manage");
  ASSERT_TRUE(waitUntil([&] { return w.find<AppButton>("requestApprovalButton") != nullptr; }, 5000));
  QTest::mouseClick(w.find<AppButton>("requestApprovalButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return w.textOf("headerApprovalPill") == "Approval pending"; }, 5000));

  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  ASSERT_TRUE(waitUntil([&] { return w.textOf("headerApprovalPill") == "Approved"; }, 5000));

  // The settings, through the screen's own draft and its save button.
  auto editor = wholesalerApp->read(manageMarketplaceSettingsControllerProvider);
  ASSERT_TRUE(waitUntil([&] {
    return editor->state().editedSettings && editor->state().editedSettings->approvalStatus == "approved";
  }, 5000));
  editor->updateDraft([](MarketplaceSettings s) {
    s.marketplaceVisible = true;
    s.deliveryChargeEnabled = true;
    s.fixedDeliveryCharge = 40;
    s.packingChargeEnabled = true;
    s.packingChargeValue = 10;
    s.businessHoursEnabled = true;
    s.openingTime = "09:00";
    s.closingTime = "20:00";
    s.orderTerms = "Confirm by phone.";
    s.couponsEnabled = true;
    return s;
  });
  ASSERT_TRUE(waitUntil([&] { return w.textOf("headerVisibilityPill") == "Visible"; }, 5000));
  QTest::mouseClick(w.find<AppButton>("marketplace-save-button"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return w.textOf("marketplaceSaveStatus") == "No unsaved changes."; }, 5000));
  EXPECT_EQ(listed().size(), 1);

  // Hide Sugar in the product tab.
  QTest::mouseClick(w.find<QPushButton>("productVisibilityTabButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return w.find<NeumorphicToggleSwitch>("productVisibilitySwitch_p2") != nullptr; }, 5000));
  QTest::mouseClick(w.find<NeumorphicToggleSwitch>("productVisibilitySwitch_p2"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !adminGet("businesses/w1/products/p2").value("marketplaceVisible").toBool(); }, 5000));

  // A coupon.
  MarketplaceCoupon coupon;
  coupon.code = "WELCOME50";
  coupon.title = "Welcome";
  coupon.discountValue = 50;
  coupon.perRetailerLimit = 1;
  coupon.expiresAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true)
                         .addMicroseconds(30LL * 86'400'000'000LL);
  ASSERT_TRUE(runTask(wholesalerApp->read(couponManagementControllerProvider)->saveCoupon("w1", coupon, false)));

  // The retailer sees the card and the visible product only, and orders with the coupon.
  auto market = retailerApp->read(marketplaceRepositoryProvider);
  const MarketplaceProductPage page = runTask(market->getWholesalerProductsPage("w1", std::nullopt, std::nullopt));
  QStringList ids;
  for (const MarketplaceProduct& p : page.products) ids << p.productId;
  EXPECT_EQ(ids, QStringList{"p1"});
  const std::optional<MarketplaceBusiness> card = runTask(market->getWholesalerById("w1"));
  ASSERT_TRUE(card.has_value());
  EXPECT_TRUE(card->couponsEnabled);

  ValueMap stored = adminGet("businesses/w1/marketplace_settings/main");
  stored.insert("businessId", "w1");
  MarketplaceCalculationService::Input input;
  input.subtotal = 500;
  input.totalQuantity = 2;
  input.deliveryType = "self_pickup";
  input.settings = MarketplaceSettings::fromJson(stored);
  ValueMap couponDoc = adminGet("businesses/w1/marketplace_coupons/WELCOME50");
  couponDoc.insert("couponId", "WELCOME50");
  input.coupon = MarketplaceCoupon::fromJson(couponDoc);
  const MarketplaceOrderCalculationResult result =
      retailerApp->read(marketplaceCalculationServiceProvider)->calculateOrderTotal(input);
  ASSERT_TRUE(result.canPlaceOrder) << result.validationMessages.join("; ").toStdString();
  const MarketplaceCheckoutPreparedOrder prepared = MarketplaceCheckoutPreparedOrder::fromResult(result, true);
  EXPECT_EQ(prepared.grandTotal, 460);  // 500 - 50 + 10 packing
  const Order order = place(cartOf({{"p1", 2}}), prepared);
  EXPECT_EQ(order.couponCode, QString("WELCOME50"));

  // The wholesaler's coupon list counts the use.
  SellerWindow coupons(*wholesalerApp, "/marketplace/coupons");
  ASSERT_TRUE(waitUntil([&] { return coupons.textOf("couponUses_WELCOME50") == "1 / ∞ used"; }, 5000));
}

}  // namespace
}  // namespace zk
