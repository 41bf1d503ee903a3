/*
 * Holds what the order reads and writes share: building document paths, turning documents into
 * models, numbering orders, checking the two parties and sending notices. Models get their id from
 * the document itself, added to a copy of its data before decoding. Failed checks go through
 * refuse, which does not return and carries a message for the user and a code. Order numbers come
 * from a counter document that is read, formatted and written back per year. Notices are meant to
 * run after the order is stored, so their failures are logged and go no further.
 */
#include "features/orders/data/services/orders_firestore_service.h"

#include <QDebug>

#include "core/services/marketplace_product_listing.h"
#include "core/utils/validators.h"
#include "features/orders/data/services/orders_firestore_support.h"
#include "platform/errors.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace orders_detail {

// Ids are joined into paths as plain text, so a slash would change the depth: "a/b" after
// "businesses/" names a collection inside another document. A valid id is returned unchanged,
// which lets callers use the check inline.
QString pathSegment(const QString& id) {
  if (id.isEmpty() || id.contains(QLatin1Char('/')) || id == QLatin1String(".") || id == QLatin1String(".."))
    refuse(QStringLiteral("The order reference is invalid."), QStringLiteral("invalid-document-id"));
  return id;
}

BusinessProfile businessFromDoc(const backend::DocumentSnapshot& doc) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  BusinessProfile p = BusinessProfile::fromJson(data);
  // Set again after decoding, so the profile's id is the document's id whatever fromJson made of
  // the data.
  p.businessId = doc.id;
  return p;
}

MarketplaceBusiness cardFromDoc(const backend::DocumentSnapshot& doc) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  return MarketplaceBusiness::fromJson(data);
}

// Decodes the public marketplace copy first and then converts it to the Product that the order
// form uses. The owner's id comes from the caller, who knows whose collection was read.
Product productFromDoc(const backend::DocumentSnapshot& doc, const QString& wholesalerBusinessId) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("productId"), doc.id);
  data.insert(QStringLiteral("businessId"), wholesalerBusinessId);
  return marketplace_listing::productOf(MarketplaceProduct::fromJson(data));
}

MarketplaceCoupon privateCouponFromDoc(const backend::DocumentSnapshot& doc, const QString& wholesalerBusinessId) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("couponId"), doc.id);
  // The document id doubles as the coupon code, in normal form: an id of "save10" gives the code
  // "SAVE10", while couponId keeps the id as stored.
  data.insert(QStringLiteral("code"), doc.id.trimmed().toUpper());
  data.insert(QStringLiteral("businessId"), wholesalerBusinessId);
  return MarketplaceCoupon::fromJson(data);
}

// Copies the product's details into the line, so a later change to the product does not alter this
// line. The quantity is used as given.
OrderItem orderLineFromProduct(const Product& product, std::int64_t quantity, const QString& wholesalerBusinessId) {
  OrderItem line;
  line.productId = product.productId;
  line.productName = product.name;
  line.barcode = product.barcode;
  line.sku = product.sku;
  line.unit = product.unit;
  line.imageUrl = product.imageUrl;
  line.quantity = quantity;
  line.sellingPrice = roundMoney(product.sellingPrice);
  // Multiplies the unrounded price and rounds once at the end, so the subtotal can differ slightly
  // from the quantity times the rounded sellingPrice on the same line.
  line.subtotal = roundMoney(static_cast<double>(quantity) * product.sellingPrice);
  line.wholesalerBusinessId = wholesalerBusinessId;
  return line;
}

void requireTextLength(const QString& text, const QString& label, int maximum, const QString& code, bool required) {
  // The validator returns a message only when the text fails, so an empty result means that the
  // text is accepted.
  if (const ValidationResult message = Validators::textLength(text, label, maximum, required)) refuse(*message, code);
}

bool isPermissionDenied(std::exception_ptr error) {
  try {
    // Rethrowing is the way to look at the type inside an exception_ptr. The pointer must not be
    // null, as rethrowing a null one is undefined. Errors of other types count as not denied.
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    return e.code() == backend::ErrorCode::PermissionDenied;
  } catch (...) {
    return false;
  }
}

}  // namespace orders_detail

using namespace orders_detail;

// notifications may be null, which turns notices off. A null clock selects the default one; a
// clock passed in is not owned and must outlive the service.
OrdersFirestoreService::OrdersFirestoreService(std::shared_ptr<backend::DocumentStore> store, Context context,
                                               std::shared_ptr<OrderNotificationService> notifications, Clock* clock)
    : store_(std::move(store)),
      context_(std::move(context)),
      notifications_(std::move(notifications)),
      clock_(clock ? clock : &defaultClock()) {}

backend::DocumentReference OrdersFirestoreService::businessRef(const QString& businessId) const {
  // Paths for orders, incoming orders and counters start here, so the id check applies to them as
  // well.
  return store_->doc(QStringLiteral("businesses/") + pathSegment(businessId));
}
backend::CollectionReference OrdersFirestoreService::ordersRef(const QString& businessId) const {
  return businessRef(businessId).collection(QStringLiteral("orders"));
}
backend::CollectionReference OrdersFirestoreService::incomingOrdersRef(const QString& businessId) const {
  return businessRef(businessId).collection(QStringLiteral("incoming_orders"));
}
backend::CollectionReference OrdersFirestoreService::countersRef(const QString& businessId) const {
  return businessRef(businessId).collection(QStringLiteral("counters"));
}
backend::CollectionReference OrdersFirestoreService::orderCountersRef(const QString& businessId) const {
  return businessRef(businessId).collection(QStringLiteral("order_counters"));
}
backend::CollectionReference OrdersFirestoreService::productsRef(const QString& businessId) const {
  // The path comes from the marketplace listing code, so the reader here and that code agree on
  // where the public copies lie.
  return store_->collection(marketplace_listing::collectionPath(businessId));
}
backend::CollectionReference OrdersFirestoreService::marketplaceRef() const {
  return store_->collection(QStringLiteral("marketplace_businesses"));
}

// ---- numbering ---------------------------------------------------------------

std::int64_t OrdersFirestoreService::currentCounterNumber(const backend::DocumentSnapshot& counter,
                                                          const QString& year) {
  // Zero means that no number has been used yet in this year: either the counter does not exist or
  // it belongs to another year, and numbering starts again.
  if (!counter.exists) return 0;
  const Value& storedYear = counter.data.value(QStringLiteral("financialYear"));
  // The year may be stored as text, integer or double; "2025", 2025 and 2025.0 all match the year
  // "2025". Another type counts as a different year.
  const bool sameYear = storedYear.isString()  ? storedYear.toString() == year
                        : storedYear.isInt()   ? QString::number(storedYear.toInt()) == year
                        : storedYear.isDouble() ? storedYear.toDouble() == year.toDouble()
                                               : false;
  if (!sameYear) return 0;
  const Value& number = counter.data.value(QStringLiteral("currentNumber"));
  // Within the same year, a missing, negative or non-integer number is refused instead of being
  // read as zero, because restarting would give out order numbers already in use.
  if (number.isInt() && number.toInt() >= 0) return number.toInt();
  refuse(QStringLiteral("Order counter is invalid. Please try again."), QStringLiteral("order-counter-failure"));
}

QString OrdersFirestoreService::orderNumberFor(const QString& year, std::int64_t number) {
  // Six digits is a minimum width: year "2025" and 42 give "ORD-2025-000042", while 1000000 keeps
  // its seven digits and, compared as text, sorts before "ORD-2025-999999".
  return QStringLiteral("ORD-%1-%2").arg(year).arg(number, 6, 10, QLatin1Char('0'));
}

QString OrdersFirestoreService::utcYear(const DateTime& now) {
  // UTC makes the year change at the same instant on every device. At 02:00 on 1 January 2026 in a
  // zone five hours ahead it is still 21:00 on 31 December in UTC, so the result is "2025".
  return QString::number(now.toUtc().date().year()).rightJustified(4, QLatin1Char('0'));
}

// Writes the fields that currentCounterNumber reads back: the number as an integer, the only type
// it accepts, and the year as text.
ValueMap OrdersFirestoreService::counterData(std::int64_t number, const QString& year, const DateTime& now) {
  return ValueMap{{QStringLiteral("currentNumber"), number},
                  {QStringLiteral("prefix"), QStringLiteral("ORD")},
                  {QStringLiteral("financialYear"), year},
                  {QStringLiteral("updatedAt"), now.toTimestamp()}};
}

// List pages, live streams and one-shot reads all decode through here, so they show an order in
// the same recalculated form.
Order OrdersFirestoreService::orderFromDoc(const backend::DocumentSnapshot& doc) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("orderId"), doc.id);
  return Order::fromJson(data).recalculated();
}

// ---- the parties -------------------------------------------------------------

void OrdersFirestoreService::validateRetailerForOrder(const BusinessProfile& retailer) const {
  // The order of these checks decides which message is shown. Identity comes first: both the
  // business and its owner must match the signed-in context before the profile's state is looked
  // at.
  if (retailer.businessId != context_.businessId || retailer.ownerUid != context_.userId)
    refuse(QStringLiteral("You can only place orders for your active business."),
           QStringLiteral("invalid-retailer-business"));
  if (retailer.isDeleted || !retailer.isActive)
    refuse(QStringLiteral("Your business profile is inactive."), QStringLiteral("business-inactive"));
  // The context holds the category from sign-in; if the profile has changed since, the session is
  // out of date and the order is refused.
  if (retailer.category != context_.businessCategory)
    refuse(QStringLiteral("Business category changed. Please sign in again."),
           QStringLiteral("category-context-mismatch"));
  if (retailer.businessType != QLatin1String("retailer"))
    refuse(QStringLiteral("Only retailers can place marketplace orders."), QStringLiteral("retailer-access-required"));
}

void OrdersFirestoreService::validateWholesalerAccess(const MarketplaceBusiness& wholesaler) const {
  // Comes first, so a user's own business gets this message even when its card is also inactive or
  // hidden.
  if (wholesaler.businessId == context_.businessId)
    refuse(QStringLiteral("You cannot place an order with your own business."), QStringLiteral("self-order-blocked"));
  if (!wholesaler.isActive)
    refuse(QStringLiteral("This wholesaler is inactive."), QStringLiteral("wholesaler-inactive"));
  if (!wholesaler.marketplaceVisible || wholesaler.approvalStatus != QLatin1String("approved"))
    refuse(QStringLiteral("This wholesaler is not available in marketplace."), QStringLiteral("wholesaler-not-visible"));
  if (wholesaler.businessType != QLatin1String("wholesaler"))
    refuse(QStringLiteral("This business is not available for wholesale orders."), QStringLiteral("not-a-wholesaler"));
}

void OrdersFirestoreService::ensureOrderVisibleToCurrentBusiness(const Order& order) const {
  // Being either party is enough. The live stream repeats this test on its own copy of the
  // context, so a change here belongs there too.
  if (order.retailerBusinessId != context_.businessId && order.wholesalerBusinessId != context_.businessId)
    refuse(QStringLiteral("You do not have access to this order."), QStringLiteral("permission-denied"));
}

// Separates two outcomes: nullopt when there is no card, a refusal when the card exists but may
// not be ordered from. A returned card has therefore passed validateWholesalerAccess.
QCoro::Task<std::optional<MarketplaceBusiness>> OrdersFirestoreService::getMarketplaceBusiness(
    QString wholesalerBusinessId) {
  auto self = shared_from_this();
  const backend::DocumentReference ref = marketplaceRef().doc(pathSegment(wholesalerBusinessId));
  const backend::DocumentSnapshot doc = co_await ref.get();
  if (!doc.exists) co_return std::nullopt;
  MarketplaceBusiness card = cardFromDoc(doc);
  validateWholesalerAccess(card);
  co_return card;
}

// ---- notices after a commit ------------------------------------------------------

QCoro::Task<void> OrdersFirestoreService::notifyNewOrderSafely(Order order) {
  // The local copy keeps the notifier alive across the await. Nothing of the service is touched
  // after that point, so no pointer to the service itself is needed.
  auto notifications = notifications_;
  if (!notifications) co_return;
  try {
    co_await notifications->notifyOrderPlaced(std::move(order));
  } catch (...) {
    // Swallowed on purpose: passing the error on would make a stored order look failed and invite
    // a second one.
    qDebug() << "New order notice failed; the order stands";
  }
}

// Statuses are compared exactly, and one without a branch, such as "processing", ends quietly with
// no notice.
QCoro::Task<void> OrdersFirestoreService::notifyOrderStatusSafely(Order order, QString status) {
  auto notifications = notifications_;
  if (!notifications) co_return;
  try {
    if (status == QLatin1String("accepted")) co_await notifications->notifyOrderAccepted(std::move(order));
    else if (status == QLatin1String("rejected")) co_await notifications->notifyOrderRejected(std::move(order));
    else if (status == QLatin1String("dispatched")) co_await notifications->notifyOrderDispatched(std::move(order));
    else if (status == QLatin1String("delivered")) co_await notifications->notifyOrderDelivered(std::move(order));
    else if (status == QLatin1String("cancelled")) co_await notifications->notifyOrderCancelled(std::move(order));
  } catch (...) {
    qDebug() << "Order status notice failed; the change stands";
  }
}

}  // namespace zk
