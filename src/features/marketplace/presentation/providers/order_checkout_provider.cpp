/*
 * Takes a cart through checkout: confirmOrder guards against double submission and publishes the
 * outcome, while place does the work and reports a refusal by throwing. place waits for the
 * retailer's profile, checks cart, profile and input, switches the stored business context, and
 * only then sends the order. The order of these steps matters, as the orders repository is rebuilt
 * after the context is saved and the cart is emptied after the order is accepted.
 */
#include "features/marketplace/presentation/providers/order_checkout_provider.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <cmath>

#include "core/constants/payment_modes.h"
#include "core/crash/crash_providers.h"
#include "core/errors/error_handler.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/business_providers.h"
#include "core/providers/marketplace_cart_provider.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/providers/service_providers.h"
#include "core/sync/sync_cache_lifecycle_provider.h"
#include "core/utils/validators.h"
#include "features/orders/data/orders_providers.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

// Never returns, so the code after a refused condition can rely on it, such as reading the profile
// once it is known to exist.
[[noreturn]] void refuseCheckout(const char* message, const char* code) {
  throw AppException(QString::fromUtf8(message), QString::fromLatin1(code));
}

// The profile as soon as it is known.
QCoro::Task<std::optional<BusinessProfile>> retailerProfile(ProviderContainer& container) {
  auto state = container.read(navigationBusinessProfileProvider);
  // A change signal doesn't mean loading has ended, so the state is checked again after each one.
  while (state->state().isLoading()) {
    auto nextChange = qCoro(state.get(), &ObservableBase::changed);
    co_await nextChange;
  }
  co_return state->state().value();
}

}  // namespace

void OrderCheckoutController::updateNotes(const QString& note) {
  OrderCheckoutState next = state();
  if (const ValidationResult invalid = Validators::textLength(note, QStringLiteral("Order note"), 500)) {
    // The note that was last accepted stays in the state; the refused text isn't stored.
    next.error = Failure{*invalid, std::nullopt, {}};
  } else {
    next.notes = note;
    next.error.reset();
  }
  setState(std::move(next));
}

void OrderCheckoutController::updatePaymentMode(const QString& mode) {
  // An unsupported mode is ignored without an error, and the previous choice stands.
  if (!PaymentModes::isSupported(mode)) return;
  OrderCheckoutState next = state();
  next.paymentMode = mode;
  next.error.reset();
  setState(std::move(next));
}

void OrderCheckoutController::clearError() {
  OrderCheckoutState next = state();
  next.error.reset();
  setState(std::move(next));
}

QCoro::Task<Order> OrderCheckoutController::place(std::optional<QString> couponCode,
                                                  std::optional<QString> deliveryMethod,
                                                  MarketplaceCheckoutPreparedOrder prepared) {
  auto cart = container_.read(marketplaceCartProvider);
  if (cart->state().isEmpty()) refuseCheckout("Your cart is empty.", "empty-cart");
  if (!cart->validateSingleWholesalerCart())
    refuseCheckout("Cart contains products from another wholesaler.", "mixed-wholesaler-cart");
  const std::optional<BusinessProfile> found = co_await retailerProfile(container_);
  if (!found) refuseCheckout("Retailer business profile was not found.", "business-not-found");
  const BusinessProfile profile = *found;
  if (profile.ownerUid.trimmed().isEmpty()) refuseCheckout("Please sign in again to continue.", "missing-auth-user");
  if (profile.isDeleted || !profile.isActive) refuseCheckout("Your business profile is inactive.", "business-inactive");
  if (profile.businessType != QLatin1String("retailer"))
    refuseCheckout("Only retailers can place marketplace orders.", "retailer-access-required");
  // Runs after the wait for the profile, when the owner is known. A cart that isn't kept for this
  // business and user is refused as empty.
  const bool kept = cart->ensureCartScope(profile.businessId, profile.ownerUid);
  // Taken after the scope check and used from here on, so the total that is compared and the lines
  // that are sent come from the same copy.
  const MarketplaceCart lines = cart->state();
  if (!kept || lines.isEmpty()) refuseCheckout("Your cart is empty.", "empty-cart");

  // Everything that can refuse the order is checked before anything is
  // written, so a refused confirmation leaves the backend and the device as
  // they were.
  std::optional<QString> invalid = Validators::textLength(state().notes, QStringLiteral("Order note"), 500);
  const QString code = couponCode.value_or(QString());
  // A missing or blank coupon code means no coupon and skips the check.
  if (!invalid && !code.trimmed().isEmpty()) invalid = Validators::couponCode(code);
  if (!invalid) invalid = Validators::textLength(deliveryMethod.value_or(QString()), QStringLiteral("Delivery method"), 50);
  if (invalid) throw AppException(*invalid, QStringLiteral("validation-failed"));
  if (!prepared.termsAccepted) refuseCheckout("Accept the order terms to continue.", "order-terms-required");
  // Allows for rounding: a prepared 250.00 against a cart of 250.005 passes, while 249.50 against
  // 250.00 is refused.
  if (std::abs(prepared.subtotal - lines.subtotal) > 0.01)
    refuseCheckout("Cart total changed. Review the order before placing it.", "checkout-total-changed");

  auto storage = container_.read(localStorageServiceProvider);
  if (storage->isInitialized()) {
    // Read before saveBusinessContext stores the new id, because the lifecycle service needs both
    // the new and the previous business.
    const std::optional<QString> stored = storage->activeBusinessId();
    auto lifecycle = container_.read(cacheLifecycleServiceProvider);
    co_await lifecycle->handleBusinessScopeChanged(profile.businessId, stored);
    co_await storage->saveBusinessContext(profile.businessId, profile.category, profile.currencyCode,
                                          profile.businessName, profile.businessType);
  }
  container_.invalidate(activeBusinessContextProvider);
  // Dropped so that the read below builds a repository after the business context was saved, not
  // one made for the earlier context.
  container_.invalidate(ordersRepositoryProvider);
  auto orders = container_.read(ordersRepositoryProvider);

  const std::optional<MarketplaceBusiness> wholesaler = co_await orders->getMarketplaceBusiness(lines.wholesalerBusinessId);
  if (!wholesaler) refuseCheckout("Wholesaler was not found in marketplace.", "wholesaler-not-found");

  auto business = container_.read(businessRepositoryProvider);
  co_await business->updateUserBusinessSetup(profile.ownerUid, profile.businessId);

  // The prepared order's coupon wins; the argument is used only when it has none.
  const std::optional<QString> couponToSend = prepared.couponCode ? prepared.couponCode : couponCode;
  const OrderCheckoutState now = state();
  Order placed = co_await orders->placeMarketplaceOrder(lines, couponToSend, prepared.legacyDeliveryMethod(),
                                                        now.notes, now.paymentMode, prepared, profile, *wholesaler);
  // Reached only when the order was placed. An exception above leaves the cart filled for another
  // try.
  cart->clearCart();
  co_return placed;
}

QCoro::Task<std::optional<Order>> OrderCheckoutController::confirmOrder(std::optional<QString> couponCode,
                                                                        std::optional<QString> deliveryMethod,
                                                                        MarketplaceCheckoutPreparedOrder prepared) {
  // A second confirmation while one runs returns no order and leaves the state untouched.
  if (state().isPlacing) co_return std::nullopt;
  OrderCheckoutState starting = state();
  starting.isPlacing = true;
  starting.error.reset();
  starting.placedOrder.reset();
  setState(std::move(starting));
  const QPointer<OrderCheckoutController> self(this);
  std::exception_ptr failure;
  std::optional<Order> placed;
  try {
    Order order = co_await place(std::move(couponCode), std::move(deliveryMethod), std::move(prepared));
    placed = std::move(order);
  } catch (...) {
    failure = std::current_exception();
  }
  // With the controller gone there is no state to update, but the caller still receives the order,
  // or nothing if placing failed.
  if (!self) co_return placed;
  OrderCheckoutState done = state();
  done.isPlacing = false;
  if (failure) {
    // Reporting isn't awaited, so a slow report doesn't hold back the error shown to the user.
    fireAndForget(container_.read(crashlyticsServiceProvider)
                      ->recordError(failure, QString(), QStringLiteral("marketplace_order_checkout_failed")),
                  QStringLiteral("Checkout failure report"));
    done.error = ErrorHandler::handle(failure);
  } else {
    done.placedOrder = placed;
    done.error.reset();
  }
  setState(std::move(done));
  co_return failure ? std::nullopt : placed;
}

}  // namespace zk
