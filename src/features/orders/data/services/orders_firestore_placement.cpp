// Placing a marketplace order: the input checks, the one transaction that
// reads and checks everything again, and the diagnosis of a permission
// refusal.
#include <QDebug>

#include <set>

#include "core/constants/marketplace_coupon_constants.h"
#include "core/constants/payment_modes.h"
#include "features/orders/data/services/orders_firestore_service.h"
#include "features/orders/data/services/orders_firestore_support.h"
#include "features/orders/domain/marketplace_delivery_methods.h"
#include "features/orders/domain/order_statuses.h"
#include "platform/errors.h"
#include "platform/value/json.h"
#include "shared/models/marketplace_coupon_usage.h"

namespace zk {

using namespace orders_detail;

// The state of one placement, shared by placeMarketplaceOrder, which fills it, runPlacement, which
// reads the inputs and records its progress, and the permission diagnosis, which reads both. It is
// held by shared_ptr because it has to outlive the transaction that failed.
struct OrdersFirestoreService::PlacementCall {
  MarketplaceCart cart;
  std::optional<QString> enteredCouponCode;
  QString deliveryMethod;
  QString notes;
  QString paymentMode;
  // The amounts the checkout worked out beforehand. runPlacement calculates them again and refuses
  // the order if they no longer agree.
  MarketplaceCheckoutPreparedOrder prepared;
  BusinessProfile retailerProfile;
  MarketplaceBusiness wholesalerCard;

  // Fixed before the first run of the transaction.
  QString orderId;
  QString retailerId;
  QString wholesalerId;
  DateTime now;
  QString year;
  // Normalized and validated. Empty means the order is placed without a coupon, and the coupon
  // reads are skipped.
  QString couponCode;

  // What the diagnosis reports.
  QString stage = QStringLiteral("before-transaction");
  // From here to the end of the struct the members are filled by the transaction body as it
  // advances. One that is still empty in the diagnosis means the body had not got that far, or,
  // for the last two maps, that no coupon was used.
  std::optional<QString> orderNumber;
  std::optional<BusinessProfile> retailer;
  std::optional<MarketplaceBusiness> wholesaler;
  ValueMap orderMap;
  ValueMap counterMap;
  ValueMap couponUpdateMap;
  ValueMap usageMap;
};

namespace {

// The settings a wholesaler without a settings document is held to: the
// defaults, with what its public card says.
MarketplaceSettings settingsFromPublicProfile(const MarketplaceBusiness& card) {
  MarketplaceSettings s = MarketplaceSettings::defaultSettings(card.businessId, card.ownerUid, card.approvalStatus);
  s.marketplaceVisible = card.marketplaceVisible;
  s.acceptOrders = card.acceptOrders;
  s.isActive = card.isActive;
  s.minimumOrderAmount = card.minimumOrderAmount;
  s.couponsEnabled = card.couponsEnabled;
  s.fixedDeliveryCharge = card.deliveryCharge;
  // The card holds only amounts, so a charge counts as switched on when it is above zero: a card
  // charge of 40 gives an enabled fixed charge of 40, and 0 gives a disabled one.
  s.deliveryChargeEnabled = card.deliveryCharge > 0;
  s.otherChargeAmount = card.otherCharges;
  s.otherChargeEnabled = card.otherCharges > 0;
  s.otherChargeName = card.otherCharges > 0 ? QStringLiteral("Other charge") : QString();
  // Both flags give both. Pickup alone is chosen only when the card has neither hasDelivery nor
  // deliveryEnabled; a card with hasDelivery false but deliveryEnabled true therefore ends up as
  // delivery, even if it also has hasSelfPickup.
  if (card.hasDelivery && card.hasSelfPickup) s.deliveryType = MarketplaceDeliveryTypes::both;
  else if (!card.hasDelivery && !card.deliveryEnabled) s.deliveryType = MarketplaceDeliveryTypes::selfPickup;
  else s.deliveryType = MarketplaceDeliveryTypes::delivery;
  return s;
}

MarketplaceSettings settingsFromSnapshot(const backend::DocumentSnapshot& doc, const MarketplaceBusiness& card) {
  if (!doc.exists) return settingsFromPublicProfile(card);
  ValueMap data = doc.data;
  // The id of the card overrides whatever the stored document holds, so the settings belong to the
  // wholesaler being ordered from.
  data.insert(QStringLiteral("businessId"), card.businessId);
  return MarketplaceSettings::fromJson(data);
}

// The order of the checks decides which message the retailer sees. Deleted, inactive and hidden
// come before stock, because the amount left does not matter for a product that cannot be ordered.
void validateMarketplaceProductForOrder(const Product& product, const backend::DocumentSnapshot& doc,
                                        std::int64_t quantity) {
  const std::any detail = product.productId;
  if (product.isDeleted)
    refuse(product.name + QStringLiteral(" was deleted by the wholesaler."), QStringLiteral("product-deleted-conflict"),
           detail);
  if (!product.isActive) refuse(product.name + QStringLiteral(" is inactive."), QStringLiteral("product-inactive"), detail);
  const Value& visible = doc.data.value(QStringLiteral("marketplaceVisible"));
  // Only a stored true makes the product orderable; a missing field or another kind of value
  // counts as hidden.
  if (!(visible.isBool() && visible.toBool()))
    refuse(product.name + QStringLiteral(" is not visible in marketplace."), QStringLiteral("product-hidden"), detail);
  // Kept apart from the comparison below for the sake of the message: stock 0 reads "is out of
  // stock", while stock 3 with a quantity of 5 reads "has only 3 available".
  if (product.currentStock < 1)
    refuse(product.name + QStringLiteral(" is out of stock."), QStringLiteral("product-out-of-stock"), detail);
  if (quantity > 50)
    refuse(QStringLiteral("Maximum quantity per product in one bill is 50."), QStringLiteral("max-order-line-quantity"));
  if (product.currentStock < quantity)
    refuse(product.name + QStringLiteral(" has only ") + QString::number(product.currentStock) +
               QStringLiteral(" available."),
           QStringLiteral("product-out-of-stock"), detail);
}

// Needs no reads, so placeMarketplaceOrder calls it before it creates the call state. It settles
// the size of the cart, the range of 1 to 50 per line and that one wholesaler owns every line;
// prices, stock and duplicates are left to the transaction.
void validateMarketplaceCartInput(const MarketplaceCart& cart, const BusinessProfile& retailer,
                                  const QString& activeBusinessId) {
  if (retailer.businessId != activeBusinessId)
    refuse(QStringLiteral("You can only place orders for your active business."),
           QStringLiteral("invalid-retailer-business"));
  if (cart.items.empty())
    refuse(QStringLiteral("Add at least one item before placing the order."), QStringLiteral("empty-order"));
  if (cart.items.size() > 50)
    refuse(QStringLiteral("A bill can contain up to 50 different products."), QStringLiteral("max-order-lines"));
  // An empty wholesaler id on the cart counts as mixed, even if the lines are just as empty, since
  // the id is needed to build the document paths.
  const bool mixed = cart.wholesalerBusinessId.isEmpty() ||
                     std::any_of(cart.items.begin(), cart.items.end(), [&](const MarketplaceCartItem& item) {
                       return item.wholesalerBusinessId != cart.wholesalerBusinessId;
                     });
  if (mixed) refuse(QStringLiteral("Cart contains products from another wholesaler."), QStringLiteral("mixed-wholesaler-cart"));
  for (const MarketplaceCartItem& item : cart.items) {
    if (item.quantity <= 0)
      refuse(QStringLiteral("Quantity must be greater than zero for ") + item.productName + QStringLiteral("."),
             QStringLiteral("invalid-order-quantity"));
    if (item.quantity > 50)
      refuse(QStringLiteral("Maximum quantity per product in one bill is 50."), QStringLiteral("invalid-order-quantity"));
  }
}

// The count a retailer has used a coupon; a count kept for an earlier coupon
// of the same code (another creation time) does not count.
std::int64_t retailerCouponUses(const backend::DocumentSnapshot& doc, const MarketplaceCoupon& coupon) {
  if (!doc.exists) return 0;
  const Value& created = doc.data.value(QStringLiteral("couponCreatedAt"));
  // The creation time tells two coupons with the same code apart. A stored count of 3 for a coupon
  // that was deleted and created again reads as 0 here, and runPlacement then overwrites it with 1
  // and the new creation time.
  if (!created.isTimestamp() || created.toTimestamp() != coupon.createdAt.toTimestamp()) return 0;
  // A negative stored count is raised to 0, so it cannot grant extra uses.
  return std::max<std::int64_t>(doc.data.value(QStringLiteral("count")).toInt(), 0);
}

// Combines what the transaction read and calculated into one order. Parties come from the fresh
// profile and card, amounts from calc, and the rules in force from settings; nothing is taken from
// the cart directly.
Order buildMarketplaceOrder(const OrdersFirestoreService::Context& context, const QString& orderId,
                            const QString& orderNumber, const BusinessProfile& retailer,
                            const MarketplaceBusiness& card, const QString& notes, const QString& paymentMode,
                            std::vector<OrderItem> lines, const QString& deliveryMethod,
                            const MarketplaceOrderCalculationResult& calc, const std::optional<MarketplaceCoupon>& coupon,
                            const MarketplaceSettings& settings, bool termsAccepted, const DateTime& now) {
  // A coupon that gives no discount is not counted as applied. runPlacement uses the same
  // condition to decide whether to record a use, so the two must stay in step.
  const bool couponUsed = coupon && calc.discountAmount > 0;
  Order o;
  o.orderId = orderId;
  o.orderNumber = orderNumber;
  o.retailerBusinessId = retailer.businessId;
  o.retailerBusinessName = retailer.businessName;
  o.retailerOwnerUid = retailer.ownerUid;
  o.retailerPhone = retailer.phone;
  o.retailerCity = retailer.city;
  o.wholesalerBusinessId = card.businessId;
  o.wholesalerBusinessName = card.businessName;
  o.wholesalerOwnerUid = card.ownerUid;
  o.wholesalerPhone = card.phone;
  o.wholesalerCity = card.city;
  o.category = card.category;
  o.status = OrderStatuses::pending;
  const QString trimmedNotes = notes.trimmed();
  // Notes of nothing but spaces leave the field unset instead of storing an empty text.
  if (!trimmedNotes.isEmpty()) o.notes = trimmedNotes;
  o.paymentStatus = QStringLiteral("unpaid");
  o.paymentMode = paymentMode;
  o.items = std::move(lines);
  o.deliveryMethod = deliveryMethod;
  o.deliveryCharge = calc.deliveryCharge;
  // The combined field holds the sum while the two parts are also stored below: packing 20 and
  // other 15 give 35 here. A change to one of them has to reach both places.
  o.otherCharges = calc.packingCharge + calc.otherCharge;
  o.couponCode = calc.appliedCouponCode;
  o.discount = calc.discountAmount;
  o.gst = 0;
  o.selectedDeliveryType = calc.deliveryType;
  o.deliveryTypeLabel = MarketplaceDeliveryTypes::label(calc.deliveryType);
  o.discountAmount = calc.discountAmount;
  o.packingCharge = calc.packingCharge;
  o.otherChargeName = calc.otherChargeName;
  o.otherCharge = calc.otherCharge;
  o.gstAmount = 0;
  o.grandTotal = calc.grandTotal;
  o.calculationVersion = Order::marketplaceCalculationVersion;
  o.couponApplied = couponUsed;
  // Filled even when the discount came out as zero, so the order shows which coupon was tried;
  // couponApplied tells whether it took effect.
  if (coupon) {
    o.couponId = coupon->couponId;
    o.couponTitle = coupon->title;
    o.couponDiscountType = MarketplaceCouponDiscountType::normalize(coupon->discountType);
    o.couponDiscountValue = coupon->discountValue;
    o.couponMaxDiscountAmount = coupon->maxDiscountAmount;
  }
  // The settings are copied into the order so that a later change by the wholesaler does not alter
  // the terms this order was placed under.
  o.minimumOrderAmountSnapshot = settings.minimumOrderAmount;
  o.minimumOrderQuantitySnapshot = settings.minimumOrderQuantity;
  o.gstEnabledSnapshot = settings.gstEnabled;
  o.pricesIncludeGstSnapshot = settings.pricesIncludeGst;
  o.showGstBreakupSnapshot = settings.showGstBreakup;
  o.deliveryChargeEnabledSnapshot = settings.deliveryChargeEnabled;
  o.packingChargeEnabledSnapshot = settings.packingChargeEnabled;
  o.otherChargeEnabledSnapshot = settings.otherChargeEnabled;
  o.orderTermsSnapshot = settings.orderTerms.trimmed();
  o.deliveryNoteSnapshot = settings.deliveryNote.trimmed();
  o.paymentNoteSnapshot = settings.paymentNote.trimmed();
  o.returnPolicyNoteSnapshot = settings.returnPolicyNote.trimmed();
  o.orderTermsAccepted = termsAccepted;
  o.placedAt = now;
  o.createdAt = now;
  o.updatedAt = now;
  o.createdBy = context.userId;
  o.version = 1;
  o.isDeleted = false;
  return o.recalculated();
}

}  // namespace

// Checks the input, fixes the ids and the time, runs the transaction and sends the notification
// after it has committed. A permission refusal takes a detour through the diagnosis, which
// replaces it with a more precise error; other failures reach the caller unchanged.
QCoro::Task<Order> OrdersFirestoreService::placeMarketplaceOrder(MarketplaceCart cart,
                                                                 std::optional<QString> enteredCouponCode,
                                                                 QString deliveryMethod, QString notes,
                                                                 QString paymentMode,
                                                                 MarketplaceCheckoutPreparedOrder prepared,
                                                                 BusinessProfile retailer,
                                                                 MarketplaceBusiness wholesaler) {
  auto self = shared_from_this();
  QString mode = paymentMode.trimmed();
  // Blank means credit. The refusal below quotes the mode as it was passed in, not the trimmed
  // text.
  if (mode.isEmpty()) mode = PaymentModes::credit;
  if (!PaymentModes::isSupported(mode))
    refuse(QStringLiteral("Unsupported payment mode: ") + paymentMode, QStringLiteral("unsupported-payment-mode"));
  requireTextLength(notes, QStringLiteral("Order notes"), 500, QStringLiteral("invalid-order-notes"));
  requireTextLength(deliveryMethod, QStringLiteral("Delivery method"), 50, QStringLiteral("invalid-delivery-method"));
  validateMarketplaceCartInput(cart, retailer, context_.businessId);

  auto call = std::make_shared<PlacementCall>();
  call->retailerId = pathSegment(retailer.businessId);
  call->wholesalerId = pathSegment(cart.wholesalerBusinessId);
  // Calling doc without a name yields a reference with a newly generated id and writes nothing.
  // Since it is drawn before the transaction, a body that runs again writes to the same documents
  // instead of creating a second order.
  call->orderId = ordersRef(call->retailerId).doc().id();
  call->now = DateTime(clock_->now()).toUtc();
  call->year = utcYear(call->now);
  // The code of the prepared checkout is the one that counts; the entered code is kept only for
  // the denial log. Validation is skipped for an empty code because that simply means no coupon.
  if (prepared.couponCode) call->couponCode = normalizeMarketplaceCouponCode(*prepared.couponCode);
  if (!call->couponCode.isEmpty()) call->couponCode = MarketplaceCouponLimits::requireValidCode(call->couponCode);
  // The moves come last because the lines above still read the cart, the retailer and the prepared
  // order.
  call->cart = std::move(cart);
  call->enteredCouponCode = std::move(enteredCouponCode);
  call->deliveryMethod = std::move(deliveryMethod);
  call->notes = std::move(notes);
  call->paymentMode = mode;
  call->prepared = std::move(prepared);
  call->retailerProfile = std::move(retailer);
  call->wholesalerCard = std::move(wholesaler);

  // C++ does not allow co_await inside a catch handler, so the refusal is stored here and the
  // diagnosis is awaited after the handler has ended.
  std::exception_ptr denied;
  std::optional<Order> created;
  try {
    created = co_await runPlacement(call);
  } catch (...) {
    if (!isPermissionDenied(std::current_exception())) throw;
    denied = std::current_exception();
  }
  if (denied) {
    // Every path through the diagnosis ends in a throw, so created holds an order whenever the
    // lines below are reached.
    co_await throwMarketplaceCheckoutPermissionDenied(call, denied);
  }
  co_await notifyNewOrderSafely(*created);
  co_return *created;
}

// Does all reads first, then the comparison with the prepared checkout, and all writes last, as
// Firestore transactions require. The body may run again after a conflict, so it keeps its lines,
// sums and counts in locals that start afresh and derives the rest from documents read in that
// run.
QCoro::Task<Order> OrdersFirestoreService::runPlacement(std::shared_ptr<PlacementCall> call) {
  auto self = shared_from_this();
  auto body = [this, call](backend::Transaction& tx) -> QCoro::Task<Order> {
    PlacementCall& c = *call;
    // The stage does not change again until the first write, so a denied read leaves
    // "transaction-started", and a denial at commit leaves "transaction-writes-enqueued".
    c.stage = QStringLiteral("transaction-started");
    const backend::DocumentSnapshot retailerDoc = co_await tx.get(businessRef(c.retailerId));
    if (!retailerDoc.exists)
      refuse(QStringLiteral("Retailer business profile was not found."), QStringLiteral("business-not-found"));
    const BusinessProfile retailer = businessFromDoc(retailerDoc);
    // Recorded before the validation, so the log can tell a profile that was read from one that
    // was not.
    c.retailer = retailer;
    validateRetailerForOrder(retailer);

    const backend::DocumentSnapshot cardDoc = co_await tx.get(marketplaceRef().doc(c.wholesalerId));
    if (!cardDoc.exists)
      refuse(QStringLiteral("Wholesaler was not found in marketplace."), QStringLiteral("wholesaler-not-found"));
    const MarketplaceBusiness card = cardFromDoc(cardDoc);
    c.wholesaler = card;
    validateWholesalerAccess(card);

    // This normalized method is what the order stores; the deliveryMethod passed by the caller
    // appears only in the denial log.
    const QString method = MarketplaceDeliveryMethods::normalize(c.prepared.legacyDeliveryMethod());
    if (method == MarketplaceDeliveryMethods::delivery && !card.deliveryEnabled)
      refuse(QStringLiteral("Delivery is not available for this wholesaler."), QStringLiteral("delivery-unavailable"));

    const backend::DocumentReference settingsRef =
        businessRef(c.wholesalerId).collection(QStringLiteral("marketplace_settings")).doc(QStringLiteral("main"));
    const backend::DocumentSnapshot settingsDoc = co_await tx.get(settingsRef);
    const MarketplaceSettings settings = settingsFromSnapshot(settingsDoc, card);
    // Without a settings document these values stem from the public card, so the check holds in
    // both cases.
    if (!settings.marketplaceVisible || settings.approvalStatus != QLatin1String("approved"))
      refuse(QStringLiteral("This wholesaler is not available in marketplace."), QStringLiteral("wholesaler-not-visible"));
    const QString deliveryType = MarketplaceDeliveryTypes::normalize(c.prepared.deliveryType);

    const backend::DocumentReference counterRef = countersRef(c.retailerId).doc(QStringLiteral("order_counter"));
    const backend::DocumentSnapshot counterDoc = co_await tx.get(counterRef);
    // The counter lies under the retailer, unlike the wholesaler's series used by createOrder. A
    // counter at 41 gives 42, and because it is read and written in one transaction, two orders
    // placed at once cannot share the number.
    const std::int64_t next = currentCounterNumber(counterDoc, c.year) + 1;
    const QString orderNumber = orderNumberFor(c.year, next);
    c.orderNumber = orderNumber;

    std::vector<OrderItem> lines;
    std::set<QString> seen;
    double subtotal = 0;
    std::int64_t quantity = 0;
    for (const MarketplaceCartItem& item : c.cart.items) {
      // Compared with the id in the card just read, not with the cart's own id, which the earlier
      // input check already covered.
      if (item.wholesalerBusinessId != card.businessId)
        refuse(QStringLiteral("Cart contains products from another wholesaler."), QStringLiteral("mixed-wholesaler-cart"));
      // Each line is checked against the whole stock on its own, so a repeated product could pass
      // with more units than exist: two lines of 4 would both fit a stock of 6.
      if (!seen.insert(item.productId).second)
        refuse(QStringLiteral("Duplicate product found in order."), QStringLiteral("duplicate-order-item"));
      const backend::DocumentReference productRef = productsRef(c.wholesalerId).doc(pathSegment(item.productId));
      const backend::DocumentSnapshot productDoc = co_await tx.get(productRef);
      if (!productDoc.exists)
        refuse(item.productName + QStringLiteral(" was not found."), QStringLiteral("product-not-found"), item.productId);
      const Product product = productFromDoc(productDoc, c.wholesalerId);
      validateMarketplaceProductForOrder(product, productDoc, item.quantity);
      // Priced from the product as read now. The cart contributes only the product and the
      // quantity, and the check on the subtotal below catches a price that has moved since.
      OrderItem line = orderLineFromProduct(product, item.quantity, c.wholesalerId);
      subtotal += line.subtotal;
      quantity += line.quantity;
      lines.push_back(std::move(line));
    }

    std::optional<MarketplaceCoupon> coupon;
    backend::DocumentReference couponRef;
    backend::DocumentReference retailerUsageRef;
    std::int64_t usesSoFar = 0;
    if (!c.couponCode.isEmpty()) {
      couponRef = businessRef(c.wholesalerId).collection(QStringLiteral("marketplace_coupons")).doc(c.couponCode);
      const backend::DocumentSnapshot couponDoc = co_await tx.get(couponRef);
      if (!couponDoc.exists)
        refuse(QStringLiteral("Coupon is no longer valid. Please remove it and try again."),
               QStringLiteral("coupon-not-found"));
      coupon = privateCouponFromDoc(couponDoc, c.wholesalerId);
      // The per-retailer limit is counted inside the transaction, so two
      // placements of one retailer cannot both pass it.
      retailerUsageRef = couponRef.collection(QStringLiteral("retailer_usage")).doc(c.retailerId);
      const backend::DocumentSnapshot usageDoc = co_await tx.get(retailerUsageRef);
      usesSoFar = retailerCouponUses(usageDoc, *coupon);
      // A limit of 0 means no limit. With a limit of 2, one earlier use passes and is stored as 2
      // below; the next order is refused.
      if (coupon->perRetailerLimit > 0 && usesSoFar >= coupon->perRetailerLimit)
        refuse(QStringLiteral("Coupon is no longer valid. Please remove it and try again."),
               QStringLiteral("coupon-per-retailer-limit"));
    }

    // Done before the calculation, so a changed product price is reported as a changed cart rather
    // than as changed checkout details.
    if (amountsDiffer(c.prepared.subtotal, subtotal))
      refuse(QStringLiteral("Cart total changed. Review the order before placing it."),
             QStringLiteral("checkout-total-changed"));

    MarketplaceCalculationService::Input input;
    input.subtotal = subtotal;
    input.totalQuantity = quantity;
    input.deliveryType = deliveryType;
    input.settings = settings;
    input.coupon = coupon;
    input.items = c.cart.items;
    // The calculation gets the same time the order is stamped with, and it stays the same when the
    // body runs again.
    input.now = c.now;
    const MarketplaceOrderCalculationResult calc = calculation_.calculateOrderTotal(input);
    if (!calc.canPlaceOrder) {
      // The calculation reports plain messages, so a coupon problem is recognised by the word in
      // any of them, in either case. Rewording those messages without "coupon" would change which
      // refusal the retailer gets.
      const bool couponMessage =
          coupon && std::any_of(calc.validationMessages.begin(), calc.validationMessages.end(),
                                [](const QString& m) { return m.toLower().contains(QLatin1String("coupon")); });
      if (couponMessage)
        refuse(QStringLiteral("Coupon is no longer valid. Please remove it and try again."),
               QStringLiteral("coupon-invalid"));
      // value(0) yields an empty text if the list is empty, where direct indexing would be out of
      // range.
      refuse(calc.validationMessages.value(0), QStringLiteral("checkout-invalid"));
    }
    const MarketplaceCheckoutPreparedOrder& p = c.prepared;
    // The parts are compared as well as the total, because changes can cancel out: a discount up
    // from 10 to 20 and a delivery charge up from 40 to 50 leave the total as it was, yet the
    // retailer agreed to other figures.
    if (amountsDiffer(p.discountAmount, calc.discountAmount) || amountsDiffer(p.deliveryCharge, calc.deliveryCharge) ||
        amountsDiffer(p.packingCharge, calc.packingCharge) || amountsDiffer(p.otherCharge, calc.otherCharge) ||
        amountsDiffer(p.grandTotal, calc.grandTotal))
      refuse(QStringLiteral("Checkout details changed. Please review and try again."),
             QStringLiteral("checkout-total-changed"));

    Order order = buildMarketplaceOrder(context_, c.orderId, orderNumber, retailer, card, c.notes, c.paymentMode,
                                        std::move(lines), method, calc, coupon, settings, p.termsAccepted, c.now);
    // One map is written to both places, so the retailer's and the wholesaler's copies start out
    // equal. It is also kept for the diagnosis.
    c.orderMap = order.toFirestoreJson();
    c.counterMap = counterData(next, c.year, c.now);
    const bool couponUsed = coupon && calc.discountAmount > 0;

    // The stage is named before each write is queued, so an error thrown by the call itself leaves
    // the name of that write.
    c.stage = QStringLiteral("enqueue-retailer-order");
    tx.set(ordersRef(c.retailerId).doc(c.orderId), c.orderMap);
    c.stage = QStringLiteral("enqueue-incoming-order");
    tx.set(incomingOrdersRef(c.wholesalerId).doc(c.orderId), c.orderMap);
    if (couponUsed) {
      c.stage = QStringLiteral("enqueue-private-coupon-counter");
      // Counts on from the value read in this transaction; a coupon used by someone else in
      // between makes the transaction conflict instead of losing a use. An update touches only
      // these two fields and leaves the rest of the coupon as it is.
      c.couponUpdateMap = ValueMap{{QStringLiteral("usedCount"), coupon->usedCount + 1},
                                   {QStringLiteral("updatedAt"), c.now.toTimestamp()}};
      tx.update(couponRef, c.couponUpdateMap);
      c.stage = QStringLiteral("enqueue-private-coupon-usage");
      MarketplaceCouponUsage usage;
      // Built from the order and the retailer, both fixed for this call, so a body that runs again
      // addresses the same usage document.
      usage.usageId = MarketplaceCouponUsage::usageIdFor(c.orderId, retailer.businessId);
      usage.couponId = coupon->couponId;
      usage.businessId = card.businessId;
      usage.retailerBusinessId = retailer.businessId;
      usage.retailerOwnerUid = retailer.ownerUid;
      usage.orderId = c.orderId;
      usage.orderNumber = orderNumber;
      usage.discountAmount = calc.discountAmount;
      usage.usedAt = c.now;
      c.usageMap = usage.toJson();
      tx.set(couponRef.collection(QStringLiteral("usage")).doc(usage.usageId), c.usageMap);
      // Writes the whole document, creation time included. That is how a count left over from an
      // earlier coupon with this code is replaced rather than continued.
      tx.set(retailerUsageRef, ValueMap{{QStringLiteral("count"), usesSoFar + 1},
                                        {QStringLiteral("couponCreatedAt"), coupon->createdAt.toTimestamp()},
                                        {QStringLiteral("updatedAt"), c.now.toTimestamp()}});
    }
    c.stage = QStringLiteral("enqueue-order-counter");
    // Commits together with the order, so a refused placement leaves the number free for the next
    // one.
    tx.set(counterRef, c.counterMap);
    c.stage = QStringLiteral("transaction-writes-enqueued");
    co_return order;
  };
  Order order = co_await store_->runTransaction(body);
  co_return order;
}

// ---- the diagnosis of a permission refusal ------------------------------------------

namespace {

void logInPieces(const QString& line) {
  // A line of 2000 characters is printed as pieces of 900, 900 and 200. The test for i == 0 lets
  // an empty line through once.
  for (qsizetype i = 0; i < line.size() || i == 0; i += 900) {
    qDebug().noquote() << line.mid(i, 900);
    if (line.isEmpty()) break;
  }
}

QString valueLogText(const Value& value) {
  try {
    // A value that cannot be encoded is logged as "?", so the log does not replace the error that
    // is about to be thrown.
    return json::encodeToString(value);
  } catch (...) {
    return QStringLiteral("?");
  }
}
// Each key with the kind of its value, never the value itself.
QString kindsText(const ValueMap& map) {
  QStringList parts;
  for (const auto& [key, value] : map) parts << key + QLatin1Char(':') + QString::fromLatin1(value.typeName());
  return parts.join(QLatin1Char(','));
}

}  // namespace

// Finds out what was refused by reading the same documents again, one at a time and outside the
// transaction. The first denied read gives an error that names its cause. If none is denied, the
// writes are taken to be what was refused: the details are logged and a general error is thrown.
// The original error is attached in both cases.
QCoro::Task<void> OrdersFirestoreService::throwMarketplaceCheckoutPermissionDenied(std::shared_ptr<PlacementCall> call,
                                                                                   std::exception_ptr error) {
  auto self = shared_from_this();
  const PlacementCall& c = *call;
  QString errorCode;
  QString errorMessage;
  try {
    // Rethrowing is the way to get at the type behind an exception_ptr. For any other type the
    // code and the message stay empty in the log.
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    errorCode = e.code();
    errorMessage = e.message();
  } catch (...) {
  }

  struct Check {
    backend::DocumentReference ref;
    QString code;
    QString message;
  };
  // Listed in the order in which the transaction reads, so the first denial found here matches the
  // first one it would have met. A read added to runPlacement needs its entry here, or its denial
  // is reported as a blocked write.
  std::vector<Check> checks;
  checks.push_back({businessRef(c.retailerId), QStringLiteral("marketplace-retailer-read-denied"),
                    QStringLiteral("Could not verify your retailer business. Please reopen Marketplace and try again.")});
  checks.push_back({marketplaceRef().doc(c.wholesalerId), QStringLiteral("marketplace-wholesaler-read-denied"),
                    QStringLiteral("This wholesaler is no longer available in Marketplace. Please reopen Marketplace "
                                   "and try again.")});
  checks.push_back({businessRef(c.wholesalerId)
                                .collection(QStringLiteral("marketplace_settings"))
                                .doc(QStringLiteral("main")),
                    QStringLiteral("marketplace-settings-read-denied"),
                    QStringLiteral("Could not verify this wholesaler checkout settings. Please reopen Marketplace and "
                                   "try again.")});
  checks.push_back({countersRef(c.retailerId).doc(QStringLiteral("order_counter")),
                    QStringLiteral("marketplace-order-counter-read-denied"),
                    QStringLiteral("Could not prepare your marketplace order number. Please reopen Marketplace and try "
                                   "again.")});
  std::set<QString> products;
  for (const MarketplaceCartItem& item : c.cart.items) {
    // A product listed twice is read once.
    if (!products.insert(item.productId).second) continue;
    checks.push_back({productsRef(c.wholesalerId).doc(pathSegment(item.productId)),
                      QStringLiteral("marketplace-product-read-denied"),
                      item.productName +
                          QStringLiteral(" is no longer available in Marketplace. Please remove it from cart and try "
                                         "again.")});
  }
  if (!c.couponCode.isEmpty()) {
    const backend::DocumentReference couponRef =
        businessRef(c.wholesalerId).collection(QStringLiteral("marketplace_coupons")).doc(c.couponCode);
    checks.push_back({couponRef, QStringLiteral("marketplace-coupon-read-denied"),
                      QStringLiteral("Coupon is no longer available. Please remove it and try again.")});
    checks.push_back({couponRef.collection(QStringLiteral("retailer_usage")).doc(c.retailerId),
                      QStringLiteral("marketplace-coupon-usage-read-denied"),
                      QStringLiteral("Could not verify coupon usage. Please remove the coupon and try again.")});
  }

  for (const Check& check : checks) {
    // The outcome is noted in flags and acted on after the handlers. A denial ends the search with
    // that check's message, another backend error moves on to the next check, an AppException is
    // passed on as it is, and anything else stops the checks and goes on to the log. A document
    // that does not exist is no failure here.
    bool deniedHere = false;
    bool stop = false;
    std::exception_ptr passThrough;
    try {
      const backend::DocumentSnapshot unused = co_await check.ref.get();
      Q_UNUSED(unused);
    } catch (const BackendException& e) {
      deniedHere = e.code() == backend::ErrorCode::PermissionDenied;
    } catch (const AppException&) {
      passThrough = std::current_exception();
    } catch (...) {
      stop = true;
    }
    if (passThrough) std::rethrow_exception(passThrough);
    if (deniedHere) throw AppException(check.message, check.code, error);
    if (stop) break;
  }

  logInPieces(QStringLiteral("================ MARKETPLACE_CHECKOUT_WRITE_DENIED ================"));
  logInPieces(QStringLiteral("error: %1 %2").arg(errorCode, errorMessage));
  logInPieces(QStringLiteral("context: business=%1 user=%2 category=%3 type=%4")
                  .arg(context_.businessId, context_.userId, context_.businessCategory, context_.businessType));
  // A number of "-" means the body stopped before it had read the counter.
  logInPieces(QStringLiteral("order: id=%1 number=%2 stage=%3").arg(c.orderId, c.orderNumber.value_or("-"), c.stage));
  logInPieces(QStringLiteral("coupon: entered=%1 prepared=%2 payment=%3 delivery=%4")
                  .arg(c.enteredCouponCode.value_or("-"), c.couponCode, c.paymentMode, c.deliveryMethod));
  logInPieces(QStringLiteral("paths: businesses/%1/orders/%3 businesses/%2/incoming_orders/%3 "
                             "businesses/%1/counters/order_counter")
                  .arg(c.retailerId, c.wholesalerId, c.orderId));
  // Ids, counts and the kinds of the written fields only: the log never
  // holds the businesses' records, the cart's lines or the order's amounts.
  logInPieces(QStringLiteral("read: retailer=%1 wholesaler=%2")
                  .arg(c.retailer ? QStringLiteral("yes") : QStringLiteral("no"),
                       c.wholesaler ? QStringLiteral("yes") : QStringLiteral("no")));
  QStringList productIds;
  std::int64_t units = 0;
  for (const MarketplaceCartItem& item : c.cart.items) {
    productIds << item.productId;
    units += item.quantity;
  }
  logInPieces(QStringLiteral("cart: lines=%1 units=%2 products=%3")
                  .arg(c.cart.items.size())
                  .arg(units)
                  .arg(productIds.join(QLatin1Char(','))));
  QStringList nullKeys;
  // The map is empty if the refusal came before the order was built, and this list and the key
  // list then come out empty too.
  for (const auto& [key, value] : c.orderMap)
    if (value.isNull()) nullKeys << key;
  logInPieces(QStringLiteral("order keys: ") + c.orderMap.keys().join(QLatin1Char(',')));
  logInPieces(QStringLiteral("null keys: ") + nullKeys.join(QLatin1Char(',')));
  // These are the only order fields logged with their values; the others appear below by kind. A
  // field added here has its content written to the log.
  static const char* const idFields[] = {"orderId",       "orderNumber", "retailerBusinessId", "retailerOwnerUid",
                                         "wholesalerBusinessId", "wholesalerOwnerUid", "createdBy", "status",
                                         "totalItems",    "version"};
  QStringList ids;
  for (const char* key : idFields) {
    const Value& v = c.orderMap.value(QString::fromLatin1(key));
    ids << QString::fromLatin1(key) + QLatin1Char('=') + valueLogText(v);
  }
  logInPieces(QStringLiteral("order ids: ") + ids.join(QStringLiteral(", ")));
  logInPieces(QStringLiteral("order kinds: ") + kindsText(c.orderMap));
  logInPieces(QStringLiteral("counter: ") + kindsText(c.counterMap));
  logInPieces(QStringLiteral("coupon update: ") + kindsText(c.couponUpdateMap));
  logInPieces(QStringLiteral("usage: ") + kindsText(c.usageMap));
  logInPieces(QStringLiteral("================ END_MARKETPLACE_CHECKOUT_WRITE_DENIED ================"));
  // Reached only when no check was denied. The retailer gets a message without details, while the
  // cause stays attached for the caller.
  throw AppException(QStringLiteral("Marketplace order writes were blocked. Please reopen Marketplace and try again."),
                     QStringLiteral("marketplace-order-write-permission-denied"), error);
}

}  // namespace zk
