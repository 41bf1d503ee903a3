// A wholesaler's coupons: statistics, create, search, status filters and one
// card per coupon with copy, edit, enable or disable and delete.
#pragma once


#include <memory>
#include <utility>
#include <optional>

#include "features/marketplace/presentation/screens/seller_coupon_screen.h"

class QLineEdit;
class QScrollArea;

namespace zk {

// "05 Mar – 04 Apr 2026", "No expiry" or the expiry alone, in local time.
QString marketplaceCouponDateRange(const MarketplaceCoupon& coupon);

// The columns of the wide coupon grid over a row this wide: the fewest that keep each tile at most
// 520 wide with 12 between tiles, and at least one.
int couponGridColumns(int rowWidth);

class MarketplaceCouponsScreen : public SellerCouponScreen {
  Q_OBJECT
 public:
  explicit MarketplaceCouponsScreen(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value) override;
  void onControllerState(const CouponManagementState& previous, const CouponManagementState& state) override;
  void onOnlineChanged() override { render(); }
  void onCouponsSwitchChanged() override { render(); }
  void onBodyReplaced(QWidget* widget) override;
  void resizeEvent(QResizeEvent* event) override;
  // The grid's form at this width: wide or not, and its columns.
  std::pair<bool, int> gridFormAt(int width) const;
  void render();
  QWidget* content();
  QWidget* couponCard(const MarketplaceCoupon& coupon, bool enabled);
  void confirmDelete(const MarketplaceCoupon& coupon);

  QScrollArea* scroll_ = nullptr;
  QLineEdit* search_ = nullptr;
  std::optional<BusinessProfile> business_;
  AsyncValue<std::vector<MarketplaceCoupon>> coupons_;
  std::pair<bool, int> laidOutForm_{false, 0};
};

}  // namespace zk
