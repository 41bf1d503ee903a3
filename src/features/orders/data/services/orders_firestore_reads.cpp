// The read side of orders: list pages and their search, the live stream and
// the one-shot read of one order, and the order form's products page.
#include <QRegularExpression>

#include <algorithm>
#include <map>

#include "features/orders/data/services/orders_firestore_service.h"
#include "features/orders/data/services/orders_firestore_support.h"

namespace zk {

using namespace orders_detail;

namespace {

// U+F8FF lies near the top of the Basic Multilingual Plane, in the private use area, so ordinary
// text sorts below it. The range from "abc" to "abc" plus this character therefore covers the
// strings that begin with "abc", which is how the searches below get a prefix match out of an
// ordered query.
const QString kPrefixEnd = QString(QChar(0xF8FF));

// Matches anywhere in a product name, either business name or the order number, unlike the prefix
// queries. lowerText must already be in lower case, because only the order's side is lowered here.
// An order without a number can still match by its names.
bool matchesOrderText(const Order& order, const QString& lowerText) {
  for (const OrderItem& item : order.items)
    if (item.productName.toLower().contains(lowerText)) return true;
  if (order.retailerBusinessName.toLower().contains(lowerText)) return true;
  if (order.wholesalerBusinessName.toLower().contains(lowerText)) return true;
  return order.orderNumber && order.orderNumber->toLower().contains(lowerText);
}

// The sort is stable, so orders with the same createdAt keep the order they came in; after a
// merged search that is ascending order id, which keeps the list from shuffling between runs.
void newestFirst(std::vector<Order>& orders) {
  std::stable_sort(orders.begin(), orders.end(),
                   [](const Order& a, const Order& b) { return a.createdAt.isAfter(b.createdAt); });
}

std::vector<Order> ordersOf(const backend::QuerySnapshot& snapshot) {
  std::vector<Order> out;
  out.reserve(snapshot.docs.size());
  for (const backend::DocumentSnapshot& doc : snapshot.docs) out.push_back(OrdersFirestoreService::orderFromDoc(doc));
  return out;
}

}  // namespace

namespace {

// A status group ("confirmed", "processing", "returned") as an "in"
// condition, any other status as equality.
backend::Query withStatusAndPayment(backend::Query q, const OrdersPageRequest& request) {
  // An absent status and a blank one both become the empty string here, and that adds no status
  // condition.
  const QString status = request.status.value_or(QString()).trimmed();
  const QStringList statuses = orderStatusFilterValues(status);
  const bool group = status == QLatin1String("confirmed") || status == QLatin1String("processing") ||
                     status == QLatin1String("returned");
  if (group) {
    ValueList values;
    for (const QString& s : statuses) values.push_back(s);
    q = q.where("status", "in", Value(std::move(values)));
  } else if (!status.isEmpty()) {
    q = q.where("status", "==", status);
  }
  const QString payment = request.paymentStatus.value_or(QString()).trimmed();
  if (!payment.isEmpty()) q = q.where("paymentMode", "==", payment);
  return q;
}

}  // namespace

// The base list query, used for plain pages and for the window of recent orders in a search. The
// lower bound on createdAt and the sort use the same field, because Firestore ties a range
// condition to the leading sort field.
backend::Query OrdersFirestoreService::ordersQuery(const OrdersPageRequest& request, int limit) const {
  backend::Query q = request.role == QLatin1String("retailer") ? ordersRef(context_.businessId)
                                                               : incomingOrdersRef(context_.businessId);
  q = withStatusAndPayment(q.where("isDeleted", "==", false), request);
  if (request.createdFrom) q = q.where("createdAt", ">=", request.createdFrom->toTimestamp());
  return q.orderBy("createdAt", true).limit(limit);
}

// A prefix query on one field: the sort on that field gives startAt and endAt their meaning. The
// comparison is case-sensitive, so the caller must pass the value in its stored case. With
// "ORD-2025" it reaches "ORD-2025-000042". It does not apply createdFrom, since its range is
// already spent on another field; searchOrdersPage takes a separate path for that case.
backend::Query OrdersFirestoreService::ordersSearchQuery(const OrdersPageRequest& request, const QString& field,
                                                         const QString& value) const {
  backend::Query q = request.role == QLatin1String("retailer") ? ordersRef(context_.businessId)
                                                               : incomingOrdersRef(context_.businessId);
  q = withStatusAndPayment(q.where("isDeleted", "==", false), request);
  ValueList from{Value(value)};
  ValueList to{Value(value + kPrefixEnd)};
  return q.orderBy(backend::FieldPath(field)).startAt(std::move(from)).endAt(std::move(to)).limit(request.pageSize);
}

QCoro::Task<OrderPage> OrdersFirestoreService::getOrdersPage(OrdersPageRequest request) {
  // Keeps the service alive while the coroutine is suspended, as a caller may drop its last
  // pointer before the read ends. The service must therefore be owned by a shared_ptr. The request
  // is taken by value for the same reason: it then lives in the coroutine frame.
  auto self = shared_from_this();
  const QString text = request.searchQuery.value_or(QString()).trimmed();
  if (!text.isEmpty()) {
    OrderPage found = co_await searchOrdersPage(request, text);
    co_return found;
  }
  backend::Query q = ordersQuery(request, request.pageSize);
  // The cursor is a position in this exact query, so role, filters and sort must stay the same
  // from one page to the next.
  if (request.lastDocument) q = q.startAfter(*request.lastDocument);
  const backend::QuerySnapshot snapshot = co_await q.get();
  OrderPage page;
  page.orders = ordersOf(snapshot);
  // An empty page hands back the cursor it was given, so a repeated request continues from the
  // same place and does not start over at the first page.
  page.lastDocument = snapshot.empty() ? request.lastDocument : std::optional(snapshot.docs.back());
  // A full page is taken as a sign of more. With 40 orders and a page size of 20, the second page
  // still reports more, and the third comes back empty and ends the list.
  page.hasMore = snapshot.size() == request.pageSize;
  co_return page;
}

QCoro::Task<OrderPage> OrdersFirestoreService::searchOrdersPage(OrdersPageRequest request, QString text) {
  auto self = shared_from_this();
  // Accepts text that starts with a digit, or with "ORD-" and a digit, in either case: "ord-2025"
  // and "2025" count as number-like, "Ordinary Foods" does not.
  static const QRegularExpression orderNumberLike(QStringLiteral("^(ORD-)?\\d"),
                                                  QRegularExpression::CaseInsensitiveOption);
  const bool byNumber = orderNumberLike.match(text).hasMatch();
  // For a name search the field is the other party's name: a retailer looks for wholesalers, and a
  // wholesaler looks for retailers.
  const QString field = byNumber ? QStringLiteral("orderNumber")
                        : request.role == QLatin1String("retailer") ? QStringLiteral("wholesalerBusinessName")
                                                                    : QStringLiteral("retailerBusinessName");
  // Order numbers are built with an upper-case prefix, so "ord-2025" has to be raised before a
  // case-sensitive query. Names keep the case the user typed.
  const QString value = byNumber ? text.toUpper() : text;
  const QString lower = text.toLower();

  std::vector<Order> result;
  if (request.createdFrom) {
    // With a start date, only the 100 orders that ordersQuery returns for that period are
    // examined, and the text is matched here in memory. An older match outside that window is not
    // found.
    const backend::Query recentQuery = ordersQuery(request, 100);
    const backend::QuerySnapshot recent = co_await recentQuery.get();
    for (Order& o : ordersOf(recent))
      if (matchesOrderText(o, lower)) result.push_back(std::move(o));
  } else {
    // The three reads run at once; a failure of any fails the search, once
    // all three have ended.
    const backend::Query fieldQuery = ordersSearchQuery(request, field, value);
    const backend::Query numberQuery = ordersSearchQuery(request, QStringLiteral("orderNumber"), text.toUpper());
    // This window catches what a prefix cannot: "mart" finds "Super Mart" or a product name only
    // if the order is among these 100.
    const backend::Query recentQuery = ordersQuery(request, 100);
    QCoro::Task<backend::QuerySnapshot> byField = fieldQuery.get();
    QCoro::Task<backend::QuerySnapshot> byOrderNumber = numberQuery.get();
    QCoro::Task<backend::QuerySnapshot> recentTask = recentQuery.get();
    // The error is carried out of the handler because co_await is not allowed inside a catch
    // block, and the remaining tasks must still be awaited. When several reads fail, the one
    // awaited first is reported, whichever failed first in time.
    std::exception_ptr failure;
    backend::QuerySnapshot first;
    backend::QuerySnapshot second;
    backend::QuerySnapshot recent;
    try {
      first = co_await byField;
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      second = co_await byOrderNumber;
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    try {
      recent = co_await recentTask;
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
    // Keyed by order id, so an order found by more than one read appears once, with the copy from
    // the later loop replacing the earlier one. The first two sets were already matched by the
    // query; only the recent window needs the text check.
    std::map<QString, Order> merged;
    for (Order& o : ordersOf(first)) merged.insert_or_assign(o.orderId, std::move(o));
    for (Order& o : ordersOf(second)) merged.insert_or_assign(o.orderId, std::move(o));
    for (Order& o : ordersOf(recent))
      if (matchesOrderText(o, lower)) merged.insert_or_assign(o.orderId, std::move(o));
    for (auto& [id, o] : merged) result.push_back(std::move(o));
  }
  // Sorting has to come before the cut. With a page size of 20 the merge can hold up to 20 + 20 +
  // 100 = 140 orders in id order, and cutting first would drop recent ones at random.
  newestFirst(result);
  if (result.size() > static_cast<std::size_t>(std::max(request.pageSize, 0))) result.resize(request.pageSize);
  OrderPage page;
  page.orders = std::move(result);
  // A search is answered as a single page: lastDocument stays unset, and the cursor in the request
  // is not used.
  page.hasMore = false;
  co_return page;
}

// ---- one order -----------------------------------------------------------------

namespace {

// The live state of one watched order: which document it follows and the
// listener that follows it.
struct OrderWatchState {
  // Shared by the listeners through weak pointers and owned by the cancel closure of the
  // Subscription. Once that closure is gone, a late callback fails to lock the state and does
  // nothing.
  backend::ListenerRegistration primary;
  backend::ListenerRegistration fallback;
  bool onFallback = false;
  bool cancelled = false;
};

}  // namespace

Subscription OrdersFirestoreService::watchOrderWithFallback(backend::DocumentReference primary,
                                                            std::optional<backend::DocumentReference> fallback,
                                                            OrderStreamHandlers sink) {
  auto state = std::make_shared<OrderWatchState>();
  std::weak_ptr<OrderWatchState> weak = state;
  const Context context = context_;
  // Captures copies of the context and the sink, not the service, so a stream does not depend on
  // the service staying alive. A missing document is reported as data, as nullopt, not as an
  // error.
  auto decode = [context, sink](const backend::DocumentSnapshot& doc) {
    if (!doc.exists) {
      if (sink.onData) sink.onData(std::nullopt);
      return;
    }
    try {
      Order order = orderFromDoc(doc);
      // The refusal is thrown inside the try, so it reaches the watcher through onError. An
      // exception thrown by onData itself takes the same way.
      if (order.retailerBusinessId != context.businessId && order.wholesalerBusinessId != context.businessId)
        refuse(QStringLiteral("You do not have access to this order."), QStringLiteral("permission-denied"));
      if (sink.onData) sink.onData(order);
    } catch (...) {
      if (sink.onError) sink.onError(std::current_exception());
    }
  };
  auto onError = [sink](const BackendException& e) {
    if (sink.onError) sink.onError(std::make_exception_ptr(e));
  };
  state->primary = primary.onSnapshot(
      [weak, decode, fallback, onError](const backend::DocumentSnapshot& doc) {
        auto live = weak.lock();
        // The primary listener stays registered after the switch, so its later snapshots are
        // dropped here; otherwise two copies of the order would feed one sink.
        if (!live || live->cancelled || live->onFallback) return;
        if (!doc.exists && fallback) {
          // From now on the order is followed in its older single copy.
          live->onFallback = true;
          // onFallback is set before this call, so another primary snapshot cannot register a
          // second fallback listener.
          live->fallback = fallback->onSnapshot(
              [weak, decode](const backend::DocumentSnapshot& other) {
                auto again = weak.lock();
                if (!again || again->cancelled) return;
                decode(other);
              },
              onError);
          return;
        }
        decode(doc);
      },
      onError);
  // The flag goes up before the listeners are removed, so a snapshot delivered during removal is
  // ignored. The fallback is removed even if it was never started, which requires remove() to
  // accept an empty registration.
  return Subscription([state] {
    state->cancelled = true;
    state->primary.remove();
    state->fallback.remove();
  });
}

Subscription OrdersFirestoreService::watchOrderById(QString businessId, bool isRetailerView, QString orderId,
                                                    OrderStreamHandlers sink) {
  // An invalid id is refused right here, as an exception from the call itself and not through the
  // sink.
  const QString id = pathSegment(orderId);
  const backend::DocumentReference ref =
      isRetailerView ? ordersRef(businessId).doc(id) : incomingOrdersRef(businessId).doc(id);
  return watchOrderWithFallback(ref, std::nullopt, std::move(sink));
}

Subscription OrdersFirestoreService::watchOrder(QString orderId, QString wholesalerBusinessId,
                                                OrderStreamHandlers sink) {
  const QString id = pathSegment(orderId);
  // Each side follows its own copy first. For retailer R and wholesaler W, R watches
  // businesses/R/orders/id and W watches businesses/W/incoming_orders/id; both fall back to
  // businesses/W/orders/id.
  const backend::DocumentReference primary = context_.businessId == wholesalerBusinessId
                                                 ? incomingOrdersRef(wholesalerBusinessId).doc(id)
                                                 : ordersRef(context_.businessId).doc(id);
  return watchOrderWithFallback(primary, ordersRef(wholesalerBusinessId).doc(id), std::move(sink));
}

QCoro::Task<std::optional<Order>> OrdersFirestoreService::getOrderById(QString businessId, bool isRetailerView,
                                                                      QString orderId) {
  auto self = shared_from_this();
  const QString id = pathSegment(orderId);
  const backend::DocumentReference ref =
      isRetailerView ? ordersRef(businessId).doc(id) : incomingOrdersRef(businessId).doc(id);
  const backend::DocumentSnapshot doc = co_await ref.get();
  if (!doc.exists) co_return std::nullopt;
  Order order = orderFromDoc(doc);
  // businessId is the caller's choice, so the decoded order is checked against the signed-in
  // context as well. A missing order gives nullopt, while an order of other parties is refused.
  ensureOrderVisibleToCurrentBusiness(order);
  co_return order;
}

QCoro::Task<std::optional<Order>> OrdersFirestoreService::getOrder(QString orderId, QString wholesalerBusinessId) {
  auto self = shared_from_this();
  const bool isWholesaler = context_.businessId == wholesalerBusinessId;
  // The one-shot counterpart of watchOrder, with the same two places in the same order. Only
  // absence leads on to the single copy; a failed read or a refusal leaves the coroutine at once.
  std::optional<Order> own = co_await getOrderById(context_.businessId, !isWholesaler, orderId);
  if (own) co_return own;
  const backend::DocumentReference singleCopy = ordersRef(wholesalerBusinessId).doc(pathSegment(orderId));
  const backend::DocumentSnapshot doc = co_await singleCopy.get();
  if (!doc.exists) co_return std::nullopt;
  Order order = orderFromDoc(doc);
  ensureOrderVisibleToCurrentBusiness(order);
  co_return order;
}

// ---- the order form's products -------------------------------------------------------

QCoro::Task<orders::MarketplaceProductPage> OrdersFirestoreService::getWholesalerProductsPage(
    QString wholesalerBusinessId, std::optional<backend::DocumentSnapshot> lastDocument,
    std::optional<QString> searchQuery) {
  auto self = shared_from_this();
  // Runs before any product is read: a wholesaler that exists but is inactive, hidden or
  // unapproved is refused inside this call, and only a missing card comes back empty.
  const std::optional<MarketplaceBusiness> card = co_await getMarketplaceBusiness(wholesalerBusinessId);
  if (!card) refuse(QStringLiteral("Wholesaler was not found."), QStringLiteral("wholesaler-not-found"));
  const QString text = searchQuery.value_or(QString()).trimmed();
  static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
  // Only what the wholesaler shows in the marketplace is offered, read from
  // the public copies: the wholesaler's own product documents stay private.
  backend::Query q = productsRef(wholesalerBusinessId)
                         .where("isDeleted", "==", false)
                         .where("isActive", "==", true)
                         .where("marketplaceVisible", "==", true);
  if (!text.isEmpty()) {
    // Text of digits alone is looked up as a barcode prefix, anything else as a name prefix:
    // "8901" goes to barcode, "7up" to productName. Both compare as strings, and the name is
    // case-sensitive.
    const char* field = digitsOnly.match(text).hasMatch() ? "barcode" : "productName";
    ValueList from{Value(text)};
    ValueList to{Value(text + kPrefixEnd)};
    q = q.orderBy(field).startAt(std::move(from)).endAt(std::move(to));
  } else {
    q = q.orderBy("updatedAt", true);
  }
  q = q.limit(20);
  // The sort depends on the search text, so a cursor fits only the text it was obtained with; a
  // changed search has to start without one.
  if (lastDocument) q = q.startAfter(*lastDocument);
  const backend::QuerySnapshot snapshot = co_await q.get();
  orders::MarketplaceProductPage page;
  for (const backend::DocumentSnapshot& doc : snapshot.docs)
    page.products.push_back(productFromDoc(doc, wholesalerBusinessId));
  page.lastDocument = snapshot.empty() ? lastDocument : std::optional(snapshot.docs.back());
  // Must stay equal to the limit set above, or the end of the list is misjudged.
  page.hasMore = snapshot.size() == 20;
  co_return page;
}

}  // namespace zk
