// A direct order from the order form: checked, priced from the wholesaler's
// products, numbered in the wholesaler's direct-order series, and stored as
// the two copies a marketplace order has (the retailer's and the
// wholesaler's incoming copy), so that both sides' lists show it.
#include <set>

#include "features/orders/data/services/orders_firestore_service.h"
#include "features/orders/data/services/orders_firestore_support.h"
#include "features/orders/domain/order_statuses.h"
#include "platform/errors.h"

namespace zk {

using namespace orders_detail;

namespace {

// Runs before any read, on the recalculated input, so a malformed order costs no transaction. It
// checks only what the caller sent; whether the products exist, are visible and in stock is
// settled later from their documents. The code after each check relies on refuse not returning.
void validateOrderInput(const Order& order, const OrdersFirestoreService::Context& context) {
  if (order.retailerBusinessId != context.businessId)
    refuse(QStringLiteral("You can only place orders for your active business."),
           QStringLiteral("invalid-retailer-business"));
  if (context.businessType != QLatin1String("retailer"))
    refuse(QStringLiteral("This business type cannot place marketplace orders."),
           QStringLiteral("retailer-access-required"));
  if (order.items.empty())
    refuse(QStringLiteral("Add at least one item before placing the order."), QStringLiteral("empty-order"));
  // Exactly 50 lines pass and 51 are refused. Each line costs one product read inside the
  // transaction, so this also bounds the reads of one order.
  if (order.items.size() > 50)
    refuse(QStringLiteral("A bill can contain up to 50 different products."), QStringLiteral("max-order-lines"));
  requireTextLength(order.notes.value_or(QString()), QStringLiteral("Order notes"), 500,
                    QStringLiteral("invalid-order-notes"));
  for (const OrderItem& item : order.items) {
    if (item.quantity < 1)
      refuse(QStringLiteral("Quantity must be greater than zero for ") + item.productName + QStringLiteral("."),
             QStringLiteral("invalid-order-quantity"));
    if (item.quantity > 50)
      refuse(QStringLiteral("Maximum quantity per product in one bill is 50."), QStringLiteral("invalid-order-quantity"));
    // Zero is accepted, a negative price is not. The price goes no further than this check:
    // createOrder builds the stored lines from the product document and the quantity.
    if (item.sellingPrice < 0)
      refuse(QStringLiteral("Invalid price for ") + item.productName + QStringLiteral("."),
             QStringLiteral("invalid-order-price"));
  }
}

// Judges the product as just read in the transaction, in a fixed order, so one that is both
// deleted and out of stock is reported as deleted. The product id goes along as detail to identify
// the failing line.
void validateDirectOrderProduct(const Product& product, const backend::DocumentSnapshot& doc, std::int64_t quantity) {
  const std::any detail = product.productId;
  if (product.isDeleted)
    refuse(product.name + QStringLiteral(" was deleted by the wholesaler."), QStringLiteral("product-deleted-conflict"),
           detail);
  if (!product.isActive) refuse(product.name + QStringLiteral(" is inactive."), QStringLiteral("product-inactive"), detail);
  // The order form offers only the wholesaler's visible products; one hidden
  // since is refused as at checkout.
  const Value& visible = doc.data.value(QStringLiteral("marketplaceVisible"));
  // A missing field, or one that is not a bool, counts as hidden.
  if (!(visible.isBool() && visible.toBool()))
    refuse(product.name + QStringLiteral(" is not visible in marketplace."), QStringLiteral("product-hidden"), detail);
  // Equal is enough: stock 5 takes a quantity of 5 and refuses 6. Stock is compared here, not
  // reduced; the transaction writes no product.
  if (product.currentStock < quantity)
    refuse(product.name + QStringLiteral(" has only ") + QString::number(product.currentStock) +
               QStringLiteral(" available."),
           QStringLiteral("product-out-of-stock"), detail);
}

// The stored direct order: a fresh order (the order form's initial values
// for every charge, coupon, snapshot, actor and reason field) carrying the
// input's id, notes and placing time, the parties as read, and the lines
// priced from the backend.
Order buildDirectOrder(const Order& input, const QString& orderNumber, const BusinessProfile& retailer,
                       const MarketplaceBusiness& card, std::vector<OrderItem> lines, const QString& userId,
                       const DateTime& now) {
  // Starts from an empty Order rather than a copy of input, so a status or charge set by the
  // caller does not reach the stored document.
  Order o;
  o.orderId = input.orderId;
  o.notes = input.notes;
  o.placedAt = input.placedAt;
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
  o.paymentStatus = QStringLiteral("unpaid");
  o.paymentMode = QStringLiteral("credit");
  o.items = std::move(lines);
  o.createdBy = userId;
  // Both times come from the one clock reading in createOrder, while placedAt keeps the caller's
  // time, so they can differ.
  o.createdAt = now;
  o.updatedAt = now;
  o.version = 1;
  o.isDeleted = false;
  return o.recalculated();
}

}  // namespace

// Works in three steps: checks on the input alone, one transaction that does all reads before its
// first write, and the notification after the commit. The order id comes from the caller, which is
// what makes a repeated submission recognisable.
QCoro::Task<Order> OrdersFirestoreService::createOrder(Order order) {
  auto self = shared_from_this();
  const Order input = order.recalculated();
  validateOrderInput(input, context_);
  const QString orderId = pathSegment(input.orderId);
  const QString retailerId = pathSegment(context_.businessId);
  const QString wholesalerId = pathSegment(input.wholesalerBusinessId);
  const backend::DocumentReference legacyRef = ordersRef(wholesalerId).doc(orderId);
  const backend::DocumentReference retailerCopyRef = ordersRef(retailerId).doc(orderId);
  const backend::DocumentReference incomingRef = incomingOrdersRef(wholesalerId).doc(orderId);
  const backend::DocumentReference counterRef = orderCountersRef(wholesalerId).doc(QStringLiteral("main"));
  // Read once outside the transaction body, so a body that is run again after a conflict keeps the
  // same time and year.
  const DateTime now = DateTime(clock_->now()).toUtc();
  const QString year = utcYear(now);

  // The body holds a bare this; self in the enclosing coroutine keeps the service alive until the
  // transaction has finished. Everything else is captured by value.
  auto body = [this, input, wholesalerId, legacyRef, retailerCopyRef, incomingRef, counterRef, now,
               year](backend::Transaction& tx) -> QCoro::Task<Order> {
    // The older single copy under the wholesaler counts as submitted too.
    std::vector<backend::DocumentReference> earlierPlaces;
    earlierPlaces.push_back(legacyRef);
    earlierPlaces.push_back(retailerCopyRef);
    earlierPlaces.push_back(incomingRef);
    for (const backend::DocumentReference& ref : earlierPlaces) {
      const backend::DocumentSnapshot existing = co_await tx.get(ref);
      // The check sits inside the transaction, so two submissions of the same id at once cannot
      // both find the three places empty and both commit.
      if (existing.exists) refuse(QStringLiteral("This order was already submitted."), QStringLiteral("duplicate-order"));
    }
    const backend::DocumentSnapshot retailerDoc = co_await tx.get(businessRef(context_.businessId));
    if (!retailerDoc.exists)
      refuse(QStringLiteral("Retailer business profile was not found."), QStringLiteral("business-not-found"));
    const BusinessProfile retailer = businessFromDoc(retailerDoc);
    validateRetailerForOrder(retailer);
    const backend::DocumentSnapshot cardDoc = co_await tx.get(marketplaceRef().doc(wholesalerId));
    if (!cardDoc.exists)
      refuse(QStringLiteral("Wholesaler was not found in marketplace."), QStringLiteral("wholesaler-not-found"));
    const MarketplaceBusiness card = cardFromDoc(cardDoc);
    validateWholesalerAccess(card);
    const backend::DocumentSnapshot counterDoc = co_await tx.get(counterRef);
    // A counter at 7 makes this order number 8. The new value is written back below in the same
    // transaction, so two orders cannot take the same number.
    const std::int64_t next = currentCounterNumber(counterDoc, year) + 1;

    std::vector<OrderItem> lines;
    std::set<QString> seen;
    for (const OrderItem& item : input.items) {
      // Two lines of one product would each be compared with the full stock: with 5 in stock, two
      // lines of 3 would both pass although 6 are asked for.
      if (!seen.insert(item.productId).second)
        refuse(QStringLiteral("Duplicate product found in order."), QStringLiteral("duplicate-order-item"));
      const backend::DocumentReference productRef = productsRef(wholesalerId).doc(pathSegment(item.productId));
      backend::DocumentSnapshot productDoc;
      bool hidden = false;
      try {
        productDoc = co_await tx.get(productRef);
      } catch (const BackendException& e) {
        // A shop reads only what a wholesaler shows in the marketplace.
        if (e.code() != backend::ErrorCode::PermissionDenied) throw;
        // A refused read is turned into the answer a hidden product gets; other backend errors
        // leave the transaction unchanged.
        hidden = true;
      }
      if (hidden)
        refuse(item.productName + QStringLiteral(" is not visible in marketplace."), QStringLiteral("product-hidden"),
               item.productId);
      if (!productDoc.exists)
        refuse(item.productName + QStringLiteral(" was not found."), QStringLiteral("product-not-found"), item.productId);
      const Product product = productFromDoc(productDoc, wholesalerId);
      validateDirectOrderProduct(product, productDoc, item.quantity);
      lines.push_back(orderLineFromProduct(product, item.quantity, wholesalerId));
    }

    Order created = buildDirectOrder(input, orderNumberFor(year, next), retailer, card, std::move(lines),
                                     context_.userId, now);
    const ValueMap map = created.toFirestoreJson();
    // One map serves both copies, so they start out identical. They commit together with the
    // counter or not at all, so a failed order uses up no number.
    tx.set(retailerCopyRef, map);
    tx.set(incomingRef, map);
    tx.set(counterRef, counterData(next, year, now));
    co_return created;
  };
  Order created = co_await store_->runTransaction(body);
  // Awaited after the commit and outside the body, so a body that runs twice still leads to one
  // notification.
  co_await notifyNewOrderSafely(created);
  co_return created;
}

}  // namespace zk
