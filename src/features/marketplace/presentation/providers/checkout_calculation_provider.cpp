/*
 * Keeps the checkout's totals in step with the cart, the delivery choice and the coupon. Each
 * change edits a copy of the state, recalculates if a figure may have moved, and publishes the
 * copy as a whole, so listeners never see half a change. Settings must be loaded first: without
 * them a delivery choice is ignored and a coupon is turned down. Loading and applying a coupon
 * both wait on other services, so afterwards they check that the controller still exists and read
 * the state afresh.
 */
#include "features/marketplace/presentation/providers/checkout_calculation_provider.h"

#include "core/connectivity/connectivity_providers.h"
#include "core/constants/marketplace_coupon_constants.h"
#include "core/errors/error_handler.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/utils/validators.h"
#include <QPointer>

namespace zk {

bool CheckoutCalculationState::requiresTermsAcceptance() const { return settings && settings->hasOrderTerms(); }

// Missing acceptance blocks the order only when the seller's settings have order terms.
bool CheckoutCalculationState::canPlaceOrder() const {
  if (isLoading || isApplyingCoupon || !calculationResult || !calculationResult->canPlaceOrder) return false;
  return requiresTermsAcceptance() ? termsAccepted : true;
}

std::optional<QString> CheckoutCalculationState::disabledReason() const {
  if (isLoading) return QStringLiteral("Loading checkout settings.");
  if (!calculationResult) return QStringLiteral("Checkout settings are unavailable.");
  // Only the first message is shown, so the order in which the calculation adds its messages
  // decides what the user reads.
  if (!calculationResult->validationMessages.isEmpty()) return calculationResult->validationMessages.front();
  if (requiresTermsAcceptance() && !termsAccepted) return QStringLiteral("Accept the order terms to continue.");
  return std::nullopt;
}

// Has a value only while the order can be placed, so required terms have been accepted by then.
std::optional<MarketplaceCheckoutPreparedOrder> CheckoutCalculationState::preparedOrder() const {
  if (!calculationResult || !canPlaceOrder()) return std::nullopt;
  return MarketplaceCheckoutPreparedOrder::fromResult(*calculationResult,
                                                      requiresTermsAcceptance() ? termsAccepted : true);
}

CheckoutCalculationController::CheckoutCalculationController(
    std::shared_ptr<CheckoutMarketplaceDataSource> dataSource,
    std::shared_ptr<const MarketplaceCalculationService> calculation, OnlineCheck isOnline, QString retailerBusinessId)
    : Observable<CheckoutCalculationState>(CheckoutCalculationState{}),
      dataSource_(std::move(dataSource)),
      calculation_(std::move(calculation)),
      isOnline_(std::move(isOnline)),
      retailerBusinessId_(std::move(retailerBusinessId)) {}

// Publishes once after the change has run, even when the change returns early. The change must not
// wait, as it edits a copy that would go stale.
void CheckoutCalculationController::update(const std::function<void(CheckoutCalculationState&)>& change) {
  CheckoutCalculationState next = state();
  change(next);
  setState(std::move(next));
}

// Pickup wins when both ways are offered and is also the fallback when neither is.
QString CheckoutCalculationController::defaultDeliveryType(const MarketplaceSettings& settings) {
  if (settings.supportsSelfPickup()) return MarketplaceDeliveryTypes::selfPickup;
  if (settings.supportsDelivery()) return MarketplaceDeliveryTypes::delivery;
  return MarketplaceDeliveryTypes::selfPickup;
}

// Keeps the wanted type if the seller offers it: delivery chosen from a pickup-only seller becomes
// pickup.
QString CheckoutCalculationController::coerceDeliveryType(const QString& type, const MarketplaceSettings& settings) {
  const QString n = MarketplaceDeliveryTypes::normalize(type);
  if (n == MarketplaceDeliveryTypes::delivery && settings.supportsDelivery()) return MarketplaceDeliveryTypes::delivery;
  if (n == MarketplaceDeliveryTypes::selfPickup && settings.supportsSelfPickup())
    return MarketplaceDeliveryTypes::selfPickup;
  return defaultDeliveryType(settings);
}

// Only edits the given copy; the caller has to publish it. The coupon is tested again on each run:
// one with a minimum of 800, applied at 1000, is refused once the cart falls to 700. It stays in
// the state, and its message blocks the order until it is removed or the cart grows again.
void CheckoutCalculationController::recalculate(CheckoutCalculationState& s) const {
  if (!s.settings) return;
  MarketplaceCalculationService::Input in;
  in.subtotal = s.subtotal;
  in.totalQuantity = s.totalQuantity;
  in.deliveryType = s.selectedDeliveryType;
  in.settings = *s.settings;
  in.coupon = s.appliedCoupon;
  in.items = s.items;
  s.calculationResult = calculation_->calculateOrderTotal(in);
}

// Parameters are taken by value because the coroutine still uses them after the wait. A new
// wholesaler means reading settings; changed figures for the same one only recalculate with the
// settings at hand.
QCoro::Task<void> CheckoutCalculationController::loadSettings(std::vector<MarketplaceCartItem> items,
                                                              std::int64_t totalQuantity,
                                                              QString wholesalerBusinessId, double subtotal) {
  // The stored id is set only after a successful load, so a wholesaler whose load failed still
  // counts as changed.
  const bool changed = wholesalerBusinessId_ != wholesalerBusinessId;
  CheckoutCalculationState next = state();
  // Leaves without publishing, so repeated calls with the same figures notify nobody.
  if (!changed && subtotal == next.subtotal && totalQuantity == next.totalQuantity && items.size() == next.items.size())
    co_return;
  Figures figures;
  figures.wholesalerId = wholesalerBusinessId;
  figures.subtotal = subtotal;
  figures.quantity = totalQuantity;
  figures.lines = items.size();
  // The screen asks after every frame: one read per wholesaler at a time, and
  // a failed wholesaler is read again only once the cart changed.
  if (changed && loadingFor_ == wholesalerBusinessId) co_return;
  if (changed && failedWith_ == figures) co_return;

  next.subtotal = subtotal;
  next.totalQuantity = totalQuantity;
  next.items = items;
  next.isLoading = changed;
  next.error.reset();
  setState(std::move(next));
  // The controller may be destroyed during the wait; this pointer turns null then, and no member
  // may be touched before it is checked.
  const QPointer<CheckoutCalculationController> self(this);
  std::optional<Failure> failure;
  std::optional<MarketplaceSettings> settings;
  try {
    if (changed) {
      // Set before the wait, so that a second call for this wholesaler returns early.
      loadingFor_ = wholesalerBusinessId;
      MarketplaceSettings loaded = co_await dataSource_->getSettingsForCheckout(wholesalerBusinessId);
      settings = std::move(loaded);
    } else {
      settings = state().settings;
    }
    if (!settings)
      throw AppException(QStringLiteral("Checkout settings are unavailable."),
                         QStringLiteral("checkout-settings-unavailable"));
  } catch (...) {
    // Only recorded here, because the state may be touched only after the check that follows.
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!self) co_return;
  // Cleared on success and failure alike; otherwise later calls for this wholesaler would return
  // early as if a read were still running.
  if (changed) loadingFor_.reset();
  // Read again because the user may have changed something during the wait, such as accepting the
  // terms, which an older copy would overwrite.
  CheckoutCalculationState done = state();
  done.isLoading = false;
  if (failure) {
    // Remembering the figures stops a new read on every call until wholesaler, subtotal, quantity
    // or number of lines differs. Dropping the result below also keeps the order from being
    // placed.
    failedWith_ = figures;
    done.error = failure;
    done.calculationResult.reset();
    setState(std::move(done));
    co_return;
  }
  failedWith_.reset();
  wholesalerBusinessId_ = wholesalerBusinessId;
  // A choice made for another wholesaler is not carried over; for the same one it is kept if still
  // offered.
  done.selectedDeliveryType =
      changed ? defaultDeliveryType(*settings) : coerceDeliveryType(done.selectedDeliveryType, *settings);
  done.settings = settings;
  done.error.reset();
  recalculate(done);
  setState(std::move(done));
}

// A code of 31 characters is rejected and the previous one stays. Typing does not touch an applied
// coupon or the totals.
void CheckoutCalculationController::setCouponCode(const QString& text) {
  const QString code = normalizeMarketplaceCouponCode(text);
  update([&](CheckoutCalculationState& s) {
    if (code.size() > 30) {
      s.couponMessage = QStringLiteral("Coupon code must be 3-30 characters.");
      return;
    }
    s.couponCode = code;
    s.couponMessage.reset();
  });
}

// Goes from cheap to costly: settings and code format first, then the connection, then the coupon
// and its uses, and finally the verdict. A refusal on format or connection leaves an already
// applied coupon in place.
QCoro::Task<void> CheckoutCalculationController::applyCoupon(QString wholesalerBusinessId) {
  CheckoutCalculationState next = state();
  if (next.isApplyingCoupon) co_return;
  if (!next.settings) {
    next.couponMessage = QStringLiteral("Checkout settings are unavailable.");
    setState(std::move(next));
    co_return;
  }
  // The applied coupon is dropped before recalculating, so its discount leaves the total at once.
  if (!next.settings->couponsEnabled) {
    next.couponMessage = QStringLiteral("Coupons are disabled for this wholesaler.");
    next.appliedCoupon.reset();
    recalculate(next);
    setState(std::move(next));
    co_return;
  }
  const QString code = normalizeMarketplaceCouponCode(next.couponCode);
  std::optional<QString> refusal;
  if (code.isEmpty()) refusal = QStringLiteral("Enter a coupon code.");
  else refusal = Validators::couponCode(code);
  if (refusal) {
    next.couponMessage = refusal;
    setState(std::move(next));
    co_return;
  }
  const QPointer<CheckoutCalculationController> self(this);
  const bool online = co_await isOnline_();
  if (!self) co_return;
  if (!online) {
    CheckoutCalculationState offline = state();
    offline.couponMessage = QStringLiteral("Go online to apply coupons.");
    setState(std::move(offline));
    co_return;
  }
  CheckoutCalculationState applying = state();
  // While this is set, another apply returns at once and the order cannot be placed.
  applying.isApplyingCoupon = true;
  applying.couponMessage.reset();
  setState(std::move(applying));
  std::optional<Failure> failure;
  std::optional<MarketplaceCoupon> coupon;
  std::int64_t uses = 0;
  try {
    std::optional<MarketplaceCoupon> found = co_await dataSource_->getCouponByCodeForCheckout(code, wholesalerBusinessId);
    coupon = std::move(found);
    // Earlier uses matter only under a per-retailer limit; without one the extra read is skipped
    // and 0 is passed on.
    if (coupon && coupon->perRetailerLimit > 0) {
      // A named copy: the coupon itself must survive the call intact.
      MarketplaceCoupon counting = *coupon;
      const std::int64_t counted =
          co_await dataSource_->getRetailerCouponUses(counting, wholesalerBusinessId, retailerBusinessId_);
      uses = counted;
    }
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!self) co_return;
  CheckoutCalculationState done = state();
  // Cleared before any of the exits below, since a flag left set would block the order for good.
  done.isApplyingCoupon = false;
  // A failed read says nothing about the coupon, so a previously applied one and the totals stay
  // as they are.
  if (failure) {
    done.error = failure;
    setState(std::move(done));
    co_return;
  }
  if (!coupon) {
    done.couponMessage = QStringLiteral("Coupon was not found.");
    done.appliedCoupon.reset();
  } else {
    // Judged on the subtotal as it is now, which may differ from the one when the apply began.
    const CouponApplyValidationResult verdict =
        couponValidation_.validateCouponForSubtotal(*coupon, done.subtotal, retailerBusinessId_, uses);
    if (!verdict.isValid) {
      done.couponMessage = verdict.message.value_or(QStringLiteral("Coupon cannot be applied."));
      // A refused code also removes the coupon applied before it, just as an unknown code does.
      done.appliedCoupon.reset();
    } else {
      done.couponCode = coupon->code.trimmed().toUpper();
      done.appliedCoupon = coupon;
      done.couponMessage = QStringLiteral("Coupon applied.");
    }
  }
  recalculate(done);
  setState(std::move(done));
}

// The coupon must be gone before recalculating; this also clears a coupon refusal that was
// blocking the order.
void CheckoutCalculationController::removeCoupon() {
  update([this](CheckoutCalculationState& s) {
    s.couponCode.clear();
    s.appliedCoupon.reset();
    s.couponMessage = QStringLiteral("Coupon removed.");
    s.error.reset();
    recalculate(s);
  });
}

void CheckoutCalculationController::selectDeliveryType(const QString& type) {
  // The choice can be checked only against loaded settings, so without them the call does nothing.
  if (!state().settings) return;
  update([&](CheckoutCalculationState& s) {
    s.selectedDeliveryType = coerceDeliveryType(type, *s.settings);
    s.error.reset();
    s.couponMessage.reset();
    recalculate(s);
  });
}

// No recalculation is needed: the terms are no input to the totals, and canPlaceOrder() reads the
// flag itself.
void CheckoutCalculationController::toggleTermsAccepted(bool value) {
  update([&](CheckoutCalculationState& s) {
    s.termsAccepted = value;
    s.error.reset();
  });
}

std::shared_ptr<CheckoutMarketplaceDataSource> makeCheckoutMarketplaceDataService(Ref& ref) {
  // Watched for the dependency alone; its value is not used.
  ref.watch(firebaseServiceProvider);
  return std::make_shared<CheckoutMarketplaceDataService>(ref.watch(documentStoreProvider));
}

std::shared_ptr<CheckoutCalculationController> makeCheckoutCalculationController(Ref& ref) {
  auto data = ref.watch(checkoutMarketplaceDataServiceProvider);
  auto calculation = ref.watch(marketplaceCalculationServiceProvider);
  const auto scope = ref.watch(readyAccountScopeProvider);
  // The online check runs after this function has returned, so it holds the container and not the
  // ref.
  ProviderContainer* container = &ref.container();
  auto online = [container]() -> QCoro::Task<bool> {
    auto network = container->read(networkStatusServiceProvider);
    const bool answer = co_await network->isOnline();
    co_return answer;
  };
  // Without a ready account the retailer id is empty.
  return std::make_shared<CheckoutCalculationController>(data, calculation, online,
                                                         scope ? scope->businessId : QString());
}

}  // namespace zk
