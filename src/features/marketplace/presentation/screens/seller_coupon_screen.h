// What the wholesaler's two coupon screens share: the coupon controller and
// the state it had last, its messages shown once each, the online flag
// handed to the controller, the check that the active business is a
// wholesaler, and the one body widget that the screen swaps as it goes.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "features/marketplace/presentation/providers/coupon_management_controller.h"
#include "platform/state/provider_container.h"
#include "shared/models/business_profile.h"

class QVBoxLayout;

namespace zk {

class SellerCouponScreen : public QWidget {
  Q_OBJECT
 protected:
  SellerCouponScreen(ProviderContainer& container, const QString& objectName, QWidget* parent);

  // Starts the listeners; the screen calls it last in its constructor, once its own parts exist.
  void startListening();
  void setBody(QWidget* widget);
  // The wholesaler's profile once it is known; otherwise the body shows why not and there is none.
  std::optional<BusinessProfile> wholesalerFrom(const AsyncValue<std::optional<BusinessProfile>>& value);
  bool online() const { return online_.value_or(true); }
  // Follows the business's coupons switch; onCouponsSwitchChanged() runs as it becomes known or changes.
  void followCouponsSwitch(const QString& businessId);
  // While the switch is off, the line that says retailers cannot use the coupons and what to do;
  // null while it is on or not known.
  QWidget* couponsOffBanner(QWidget* parent) const;
  virtual void onCouponsSwitchChanged() {}

  virtual void onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value) = 0;
  // After the controller's state changed (its message already shown) or the online flag did.
  virtual void onControllerState(const CouponManagementState& previous, const CouponManagementState& state) = 0;
  virtual void onOnlineChanged() = 0;
  // The body was replaced by `widget`.
  virtual void onBodyReplaced(QWidget* widget) { (void)widget; }

  ProviderContainer& container_;
  std::shared_ptr<CouponManagementController> controller_;
  QVBoxLayout* root_ = nullptr;
  QWidget* body_ = nullptr;
  std::optional<bool> online_;
  std::optional<bool> couponsEnabled_;
  bool followingCouponsSwitch_ = false;
  CouponManagementState last_;
};

}  // namespace zk
