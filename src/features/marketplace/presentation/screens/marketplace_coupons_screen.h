// A wholesaler's coupons: statistics, create, search, status filters and one
// card per coupon with copy, edit, enable or disable and delete.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "features/marketplace/presentation/providers/coupon_management_controller.h"
#include "platform/state/provider_container.h"
#include "shared/models/business_profile.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zk {

// "05 Mar – 04 Apr 2026", "No expiry" or the expiry alone, in local time.
QString marketplaceCouponDateRange(const MarketplaceCoupon& coupon);

class MarketplaceCouponsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MarketplaceCouponsScreen(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value);
  void render();
  void onState(const CouponManagementState& state);
  QWidget* content();
  QWidget* couponCard(const MarketplaceCoupon& coupon, bool enabled);
  void confirmDelete(const MarketplaceCoupon& coupon);
  void setBody(QWidget* widget);
  bool online() const { return online_.value_or(true); }

  ProviderContainer& container_;
  std::shared_ptr<CouponManagementController> controller_;
  QVBoxLayout* root_ = nullptr;
  QWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLineEdit* search_ = nullptr;
  std::optional<BusinessProfile> business_;
  std::optional<bool> online_;
  AsyncValue<std::vector<MarketplaceCoupon>> coupons_;
  CouponManagementState last_;
};

}  // namespace zk
