/*
 * Joins provider state to the hooks of a derived screen: coupon state, connectivity and the active
 * business each arrive through a listener and are passed on by a virtual call. The listeners
 * update the shared members before they call a hook, so a hook can rely on last_, online() and
 * couponsEnabled_. Everything visible goes through setBody(), which wholesalerFrom() also uses to
 * put an error or a refusal in place of the content.
 */
#include "features/marketplace/presentation/screens/seller_coupon_screen.h"

#include <QTimer>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/presentation/providers/marketplace_settings_providers.h"
#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"

namespace zk {

SellerCouponScreen::SellerCouponScreen(ProviderContainer& container, const QString& objectName, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(objectName);
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  controller_ = container_.read(couponManagementControllerProvider);
  // Taken before any listening starts, so the first change has a previous state to compare its
  // messages with.
  last_ = controller_->state();
  setBody(new AppLoader(uiText("Loading business profile..."), this));
}

// This cannot run in the base constructor: the immediate calls reach pure virtual hooks, which a
// derived class must already be there to answer.
void SellerCouponScreen::startListening() {
  container_.listen(couponManagementControllerProvider, this, [this](const CouponManagementState& state) {
    const CouponManagementState previous = last_;
    last_ = state;
    // The messages are compared with those of the previous state, so an unrelated change does not
    // show the same notice again. Clearing waits for the next event loop turn, so the state is not
    // changed from inside its own notification.
    if (showSellerNotice(this, sellerNewNotice(previous.errorMessage, previous.successMessage, state.errorMessage,
                                                state.successMessage)))
      QTimer::singleShot(0, this, [this] { controller_->clearMessages(); });
    onControllerState(previous, state);
  });
  container_.listen(marketplaceVisibilityOnlineProvider, this, [this](const AsyncValue<bool>& v) {
    // A value that is loading or failed keeps the last known flag; before the first value online()
    // answers true.
    if (v.hasValue()) online_ = v.value();
    controller_->setOffline(!online());
    onOnlineChanged();
  }, Fire::Immediately);
  container_.listen(navigationBusinessProfileProvider, this,
                    [this](const AsyncValue<std::optional<BusinessProfile>>& v) { onBusiness(v); }, Fire::Immediately);
}

void SellerCouponScreen::followCouponsSwitch(const QString& businessId) {
  if (followingCouponsSwitch_) return;
  followingCouponsSwitch_ = true;
  container_.listen(marketplaceSettingsProvider(businessId), this, [this](const AsyncValue<MarketplaceSettings>& v) {
    const std::optional<bool> now = v.hasValue() ? std::optional<bool>(v.value().couponsEnabled) : std::nullopt;
    // nullopt stands for "not known", so a first delivery without a value equals the initial
    // member and calls no hook.
    if (now == couponsEnabled_) return;
    couponsEnabled_ = now;
    onCouponsSwitchChanged();
  }, Fire::Immediately);
}

QWidget* SellerCouponScreen::couponsOffBanner(QWidget* parent) const {
  // A coupon can be saved and switched on while the switch is off, but no retailer can apply it.
  if (couponsEnabled_.value_or(true)) return nullptr;
  return sellerBanner(uiText("Coupons are disabled. Enable coupons to allow retailers to apply active coupons."),
                      SellerIcons::infoOutline, appThemeTokens().warning, QStringLiteral("couponsDisabledBanner"), parent);
}

void SellerCouponScreen::setBody(QWidget* widget) {
  // Deferred deletion lets a button inside the old body, such as a retry, finish its own click
  // handler.
  if (body_) body_->deleteLater();
  body_ = widget;
  root_->addWidget(widget);
  onBodyReplaced(widget);
}

std::optional<BusinessProfile> SellerCouponScreen::wholesalerFrom(
    const AsyncValue<std::optional<BusinessProfile>>& value) {
  const auto retry = [this] { container_.invalidate(navigationBusinessProfileProvider); };
  if (value.hasError()) {
    setBody(new AppErrorView(uiText("Unable to load business profile."), retry, this));
    return std::nullopt;
  }
  if (!value.value()) {
    setBody(new AppErrorView(uiText("Business profile was not found."), retry, this));
    return std::nullopt;
  }
  const BusinessProfile& b = *value.value();
  if (b.businessType != QLatin1String("wholesaler")) {
    setBody(new AppEmptyState(uiText("Wholesalers only"),
                              uiText("Marketplace coupon management is available for wholesalers only."),
                              SellerIcons::storefront, uiText("Go to Dashboard"),
                              [this] { RouteBackSource::goWithSource(this, RouteConstants::dashboard); }, this));
    return std::nullopt;
  }
  return b;
}

}  // namespace zk
