/*
 * Keeps the order form as one state that is copied, changed and published whole. Local edits pass
 * through updateOrder, which recalculates the order and clears earlier results; refused edits pass
 * through fail and leave the order alone. Asynchronous methods read the state again after waiting,
 * so that changes made meanwhile are not overwritten by an old copy. The generation counter
 * searches_ decides which request may fill the product list. Saving and placing share submit,
 * which prepares and validates the order before it is stored.
 */
#include "features/orders/presentation/providers/order_form_controller.h"

#include <QUuid>

#include "core/errors/error_handler.h"
#include "core/providers/account_session_providers.h"
#include "core/utils/validators.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

// The category starts as the retailer's own and is replaced by the wholesaler's once loadInitial
// has read the card. Names stay unset until then too.
OrderFormState OrderFormState::initial(const QString& orderId, const QString& businessId, const QString& userId,
                                       const QString& category, const QString& wholesalerBusinessId,
                                       const DateTime& now) {
  OrderFormState s;
  Order& o = s.order;
  o.orderId = orderId;
  o.retailerBusinessId = businessId;
  o.wholesalerBusinessId = wholesalerBusinessId;
  o.category = category;
  o.createdBy = userId;
  o.createdAt = now;
  o.updatedAt = now;
  return s;
}

// A null clock selects the default one. A clock passed in is not owned and must outlive the
// controller. The body reads context_ because the parameter has already been moved from.
OrderFormController::OrderFormController(std::shared_ptr<OrdersRepository> orders,
                                         std::shared_ptr<BusinessRepository> businesses, Context context,
                                         QString orderId, Clock* clock)
    : orders_(std::move(orders)),
      businesses_(std::move(businesses)),
      context_(std::move(context)),
      clock_(clock ? clock : &defaultClock()) {
  setState(OrderFormState::initial(orderId, context_.businessId, context_.userId, context_.businessCategory,
                                   context_.wholesalerBusinessId, now()));
}

DateTime OrderFormController::now() const { return DateTime(clock_->now()).toUtc(); }

// Only the error changes; lines, products and busy flags stay as they were.
void OrderFormController::fail(const QString& message, const QString& code) {
  OrderFormState next = state();
  next.error = Failure{message, code, {}};
  setState(std::move(next));
}

// Loads both parties and the first product page. The parties are needed for the form itself, the
// page only for the list, so a search started during the load takes over the list while the
// parties are still stored.
QCoro::Task<void> OrderFormController::loadInitial() {
  const AsyncGuard guard(this);
  // Starting a new generation makes replies to earlier list requests stale.
  const GenerationToken listToken = searches_.next();
  {
    OrderFormState next = state();
    next.isLoading = true;
    next.products.clear();
    next.hasMoreProducts = true;
    next.productLastDocument.reset();
    next.error.reset();
    setState(std::move(next));
  }
  auto orders = orders_;
  auto businesses = businesses_;
  const Context c = context_;
  std::optional<Failure> failure;
  std::optional<MarketplaceBusiness> card;
  std::optional<BusinessProfile> profile;
  orders::MarketplaceProductPage page;
  try {
    // Both reads are started before either is awaited, so they can overlap. Each is then awaited
    // even if the other failed, and the first failure kept wins: if both fail, the card's error is
    // the one reported.
    QCoro::Task<std::optional<MarketplaceBusiness>> cardTask = orders->getMarketplaceBusiness(c.wholesalerBusinessId);
    QCoro::Task<std::optional<BusinessProfile>> profileTask = businesses->getBusinessProfile(c.businessId);
    std::exception_ptr readFailure;
    try {
      card = co_await cardTask;
    } catch (...) {
      readFailure = std::current_exception();
    }
    try {
      profile = co_await profileTask;
    } catch (...) {
      if (!readFailure) readFailure = std::current_exception();
    }
    if (readFailure) std::rethrow_exception(readFailure);
    if (!card) throw AppException(QStringLiteral("Wholesaler was not found."), QStringLiteral("wholesaler-not-found"));
    if (!profile)
      throw AppException(QStringLiteral("Your business profile was not found."), QStringLiteral("business-not-found"));
    page = co_await orders->getWholesalerProductsPage(c.wholesalerBusinessId, std::nullopt, std::nullopt);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!guard) co_return;
  OrderFormState next = state();
  // A newer search has set this flag for itself and clears it when its own reply arrives.
  if (listToken.isCurrent()) next.isLoading = false;
  if (failure) {
    next.isLoading = false;
    next.error = failure;
    setState(std::move(next));
    co_return;
  }
  // Without a failure both card and profile are present, since a missing one was thrown above.
  // Only names, category and time are written into the current order, so lines added during the
  // load survive.
  next.order.retailerBusinessName = profile->businessName;
  next.order.wholesalerBusinessName = card->businessName;
  next.order.category = card->category;
  next.order.updatedAt = now();
  next.wholesaler = card;
  next.retailer = profile;
  // A search begun meanwhile owns the product list.
  if (listToken.isCurrent()) {
    next.products = std::move(page.products);
    next.productLastDocument = page.lastDocument;
    next.hasMoreProducts = page.hasMore;
  }
  next.error.reset();
  setState(std::move(next));
}

// Replaces the list with the first page for the text. The length check comes before the new
// generation, so a refused text disturbs neither the list shown nor a request under way.
QCoro::Task<void> OrderFormController::searchProducts(QString text) {
  if (const ValidationResult message = Validators::textLength(text, QStringLiteral("Search"), 100)) {
    fail(*message, QStringLiteral("invalid-search-query"));
    co_return;
  }
  // The guard is tied to this search's generation and lapses when a later search or initial load
  // begins.
  const AsyncGuard guard(this, searches_.next());
  {
    OrderFormState next = state();
    next.productSearchQuery = text.trimmed();
    next.products.clear();
    next.isLoading = true;
    next.hasMoreProducts = true;
    next.productLastDocument.reset();
    next.error.reset();
    setState(std::move(next));
  }
  auto orders = orders_;
  const QString query = state().productSearchQuery;
  std::optional<Failure> failure;
  orders::MarketplaceProductPage page;
  try {
    page = co_await orders->getWholesalerProductsPage(context_.wholesalerBusinessId, std::nullopt, query);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  // A reply to an older search text is dropped.
  if (!guard) co_return;
  OrderFormState next = state();
  next.isLoading = false;
  if (failure) {
    // The list stays empty after a failure, but hasMoreProducts is still true and no last document
    // is set, so loadMoreProducts can ask for the first page again.
    next.error = failure;
  } else {
    next.products = std::move(page.products);
    next.productLastDocument = page.lastDocument;
    next.hasMoreProducts = page.hasMore;
    next.error.reset();
  }
  setState(std::move(next));
}

// Appends the next page for the current search. It does nothing while a list request is running or
// when the last page said there is no more.
QCoro::Task<void> OrderFormController::loadMoreProducts() {
  const OrderFormState current = state();
  if (current.isLoading || current.isLoadingMoreProducts || !current.hasMoreProducts) co_return;
  // Joins the current generation instead of starting one: paging does not make other requests
  // stale, but a new search makes this page stale.
  const AsyncGuard guard(this, searches_.token());
  {
    OrderFormState next = current;
    next.isLoadingMoreProducts = true;
    next.error.reset();
    setState(std::move(next));
  }
  auto orders = orders_;
  std::optional<Failure> failure;
  orders::MarketplaceProductPage page;
  try {
    // Cursor and search text come from the same snapshot, because a cursor is only meaningful for
    // the query that produced it.
    page = co_await orders->getWholesalerProductsPage(context_.wholesalerBusinessId, current.productLastDocument,
                                                      current.productSearchQuery);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!guard) co_return;
  OrderFormState next = state();
  next.isLoadingMoreProducts = false;
  if (failure) {
    next.error = failure;
  } else {
    // Products are added behind those shown: 30 shown and a page of 10 make 40. On failure list
    // and cursor stay put, so a repeated call asks for the same page.
    next.products.insert(next.products.end(), page.products.begin(), page.products.end());
    next.productLastDocument = page.lastDocument;
    next.hasMoreProducts = page.hasMore;
    next.error.reset();
  }
  setState(std::move(next));
}

// Adds a line with quantity 1 or raises the existing line by one. A product therefore has a single
// line, found by its id.
void OrderFormController::addProduct(const Product& product) {
  if (product.isDeleted || !product.isActive) {
    fail(product.name + QStringLiteral(" is not available for orders."), QStringLiteral("product-unavailable"));
    return;
  }
  Order order = state().order;
  auto it = std::find_if(order.items.begin(), order.items.end(),
                         [&](const OrderItem& item) { return item.productId == product.productId; });
  if (it == order.items.end()) {
    // The limit counts lines, not pieces, and is tested only for a new product: with 50 lines a
    // 51st product is refused, while one already listed can still be raised.
    if (order.items.size() >= 50) {
      fail(QStringLiteral("A bill can contain up to 50 different products."), QStringLiteral("max-order-lines"));
      return;
    }
    // The line copies the product's name, price and other details, so raising its quantity later
    // keeps the price it was added with.
    OrderItem line;
    line.productId = product.productId;
    line.productName = product.name;
    line.barcode = product.barcode;
    line.sku = product.sku;
    line.unit = product.unit;
    line.sellingPrice = product.sellingPrice;
    line.imageUrl = product.imageUrl;
    line.wholesalerBusinessId = product.businessId;
    line.quantity = 1;
    line.subtotal = 0;
    order.items.push_back(line);
  } else {
    // A quantity of 49 becomes 50; at 50 the call is refused and the order stays unchanged.
    if (it->quantity >= 50) {
      fail(QStringLiteral("Maximum quantity per product in one bill is 50."), QStringLiteral("max-order-line-quantity"));
      return;
    }
    it->quantity += 1;
  }
  updateOrder(std::move(order));
}

// Sets the quantity outright, from 1 to 50. Zero is an error and does not remove the line;
// removeItem does that. An id not on the order changes no line, though the order is still stamped
// and published.
void OrderFormController::updateQuantity(const QString& productId, std::int64_t quantity) {
  Order order = state().order;
  if (quantity < 1 || quantity > 50) {
    QString message = QStringLiteral("Maximum quantity per product in one bill is 50.");
    if (quantity < 1) {
      auto it = std::find_if(order.items.begin(), order.items.end(),
                             [&](const OrderItem& item) { return item.productId == productId; });
      message = it == order.items.end()
                    ? QStringLiteral("Quantity must be greater than zero.")
                    : QStringLiteral("Quantity must be greater than zero for ") + it->productName + QStringLiteral(".");
    }
    fail(message, QStringLiteral("invalid-order-quantity"));
    return;
  }
  for (OrderItem& item : order.items)
    if (item.productId == productId) item.quantity = quantity;
  updateOrder(std::move(order));
}

void OrderFormController::removeItem(const QString& productId) {
  Order order = state().order;
  std::erase_if(order.items, [&](const OrderItem& item) { return item.productId == productId; });
  updateOrder(std::move(order));
}

// The limit applies to the trimmed text, and blank notes are stored as absent: "  " clears the
// notes.
void OrderFormController::updateNotes(const QString& text) {
  const QString trimmed = text.trimmed();
  if (const ValidationResult message = Validators::textLength(trimmed, QStringLiteral("Order notes"), 500)) {
    fail(*message, QStringLiteral("invalid-order-notes"));
    return;
  }
  Order order = state().order;
  if (trimmed.isEmpty()) order.notes.reset();
  else order.notes = trimmed;
  updateOrder(std::move(order));
}

// The common end of every local edit. A saved or placed result describes the order before the
// edit, so both are cleared along with the last error.
void OrderFormController::updateOrder(Order order) {
  order.updatedAt = now();
  OrderFormState next = state();
  next.order = order.recalculated();
  next.error.reset();
  next.savedDraft.reset();
  next.placedOrder.reset();
  setState(std::move(next));
}

// Builds the order to store without touching the state. Parties, creator and status are set again
// from the context, because the order may come from a loaded draft; one without a retailer id gets
// this business here.
Order OrderFormController::preparedOrder() const {
  const OrderFormState& s = state();
  Order o = s.order;
  o.retailerBusinessId = context_.businessId;
  if (s.retailer) o.retailerBusinessName = s.retailer->businessName;
  o.wholesalerBusinessId = context_.wholesalerBusinessId;
  if (s.wholesaler) o.wholesalerBusinessName = s.wholesaler->businessName;
  // Until the wholesaler's card has loaded, the retailer's own category stands in.
  o.category = s.wholesaler ? s.wholesaler->category : context_.businessCategory;
  o.status = QStringLiteral("pending");
  o.createdBy = context_.userId;
  o.updatedAt = now();
  return o.recalculated();
}

// Throws on the first broken rule, and submit turns that into the state's error. The limits are
// checked again because a loaded draft enters the form without passing addProduct or
// updateQuantity: a stored line of 60 pieces is caught here.
void OrderFormController::validate(const Order& order, bool requireLine) {
  if (requireLine && order.items.empty())
    throw AppException(QStringLiteral("Add at least one item before placing the order."), QStringLiteral("empty-order"));
  if (order.items.size() > 50)
    throw AppException(QStringLiteral("A bill can contain up to 50 different products."),
                       QStringLiteral("max-order-lines"));
  if (const ValidationResult message =
          Validators::textLength(order.notes.value_or(QString()), QStringLiteral("Order notes"), 500))
    throw AppException(*message, QStringLiteral("invalid-order-notes"));
  for (const OrderItem& item : order.items) {
    if (item.quantity <= 0)
      throw AppException(QStringLiteral("Quantity must be greater than zero for ") + item.productName + QStringLiteral("."),
                         QStringLiteral("invalid-order-quantity"));
    if (item.quantity > 50)
      throw AppException(QStringLiteral("Maximum quantity per product in one bill is 50."),
                         QStringLiteral("invalid-order-quantity"));
  }
}

// The member pointers choose the flag and the result field, so both uses share one sequence. The
// return value is empty when the same kind of submit is already running or when it failed.
QCoro::Task<std::optional<Order>> OrderFormController::submit(bool place, bool OrderFormState::*busy,
                                                             std::optional<Order> OrderFormState::*result) {
  if (state().*busy) co_return std::nullopt;
  const AsyncGuard guard(this);
  {
    OrderFormState next = state();
    next.*busy = true;
    next.error.reset();
    next.savedDraft.reset();
    next.placedOrder.reset();
    setState(std::move(next));
  }
  auto orders = orders_;
  std::optional<Failure> failure;
  std::optional<Order> stored;
  try {
    // Preparing and validating inside the try block lets a refused order end like a failed
    // request, with the busy flag cleared.
    const Order prepared = preparedOrder();
    validate(prepared, place);
    if (place) stored = co_await orders->createOrder(prepared);
    else stored = co_await orders->saveDraftOrder(prepared);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  // The stored order is returned even when the guard has lapsed, so the caller still learns of the
  // success; only the state is left alone.
  if (!guard) co_return stored;
  OrderFormState next = state();
  next.*busy = false;
  if (failure) {
    next.error = failure;
  } else {
    // The form continues with the order as the repository returned it, not with the copy that was
    // sent.
    next.order = *stored;
    next.*result = stored;
    next.error.reset();
  }
  setState(std::move(next));
  co_return stored;
}

// An order without lines may be saved as a draft; placeOrder requires at least one.
QCoro::Task<std::optional<Order>> OrderFormController::saveDraft() {
  return submit(false, &OrderFormState::isSavingDraft, &OrderFormState::savedDraft);
}

// Replaces the whole order with the stored draft, including lines already in the form. If the
// draft is missing or belongs to other parties, the current order stays and only the error is set.
QCoro::Task<void> OrderFormController::loadDraft(QString draftId) {
  const AsyncGuard guard(this);
  auto orders = orders_;
  std::optional<Failure> failure;
  std::optional<Order> draft;
  try {
    draft = co_await orders->getDraftOrder(draftId);
    if (!draft) throw AppException(QStringLiteral("Order draft was not found."), QStringLiteral("order-draft-not-found"));
    // The form orders from one wholesaler for one business: a draft of
    // another would be placed with the wrong party's lines and prices.
    if (draft->wholesalerBusinessId != context_.wholesalerBusinessId ||
        (!draft->retailerBusinessId.isEmpty() && draft->retailerBusinessId != context_.businessId))
      throw AppException(QStringLiteral("This draft belongs to another wholesaler."),
                         QStringLiteral("order-draft-wholesaler-mismatch"));
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!guard) co_return;
  OrderFormState next = state();
  if (failure) {
    next.error = failure;
  } else {
    next.order = *draft;
    next.error.reset();
    next.savedDraft.reset();
    next.placedOrder.reset();
  }
  setState(std::move(next));
}

QCoro::Task<std::optional<Order>> OrderFormController::placeOrder() {
  return submit(true, &OrderFormState::isPlacing, &OrderFormState::placedOrder);
}

// Gives each controller a fresh order id. The id stays in the form's order, so placing again after
// a failure sends the same one.
std::shared_ptr<OrderFormController> makeOrderFormController(Ref& ref, const QString& wholesalerBusinessId) {
  const AccountScope scope = requireAccountScope(ref);
  auto orders = ref.watch(ordersRepositoryProvider);
  auto businesses = ref.watch(businessRepositoryProvider);
  auto controller = std::make_shared<OrderFormController>(
      orders, businesses,
      OrderFormController::Context{wholesalerBusinessId, scope.businessId, scope.userId, scope.businessCategory},
      QUuid::createUuid().toString(QUuid::WithoutBraces));
  // The load runs on its own and the controller is returned without waiting for it; its failures
  // are shown through the state.
  fireAndForget(controller->loadInitial(), QStringLiteral("Order form"));
  return controller;
}

}  // namespace zk
