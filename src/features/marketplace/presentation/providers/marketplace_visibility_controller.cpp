/*
 * Manages a seller's product list, the visibility switch of each product and the approval request,
 * all in one shared state. List loads are tied to loadGeneration_, so a newer first page overtakes
 * them, whereas the two write operations only check that the controller still exists, because
 * their outcome must be recorded whatever the list does meanwhile. The state is read again after
 * each wait before it is changed. The functions at the end build the repository and feed the live
 * profile and online flag.
 */
#include "features/marketplace/presentation/providers/marketplace_visibility_controller.h"

#include <QPointer>

#include "core/connectivity/connectivity_providers.h"
#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/marketplace/data/repositories/marketplace_seller_operations_impl.h"

namespace zk {

MarketplaceVisibilityController::MarketplaceVisibilityController(std::shared_ptr<MarketplaceSellerOperations> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<void> MarketplaceVisibilityController::initialize(QString businessId) {
  if (state().initializedBusinessId == businessId) co_return;
  MarketplaceVisibilityState next = state();
  // Recorded before the load starts, so a repeated call for the same business does nothing even
  // while the first page is on its way. Another business id passes the check and loads again.
  next.initializedBusinessId = businessId;
  setState(std::move(next));
  co_await loadInitial(businessId);
}

QCoro::Task<void> MarketplaceVisibilityController::loadInitial(QString businessId) {
  // From here on, answers belonging to earlier generations fail their guard and are discarded.
  const AsyncGuard guard(this, loadGeneration_.next());
  {
    MarketplaceVisibilityState next = state();
    next.isLoadingProducts = true;
    // An overtaken loadMore leaves without resetting this flag, so the new first page has to do
    // it.
    next.isLoadingMore = false;
    next.products.clear();
    next.hasMore = true;
    next.error.reset();
    next.successMessage.reset();
    next.lastDocument.reset();
    setState(std::move(next));
  }
  auto repository = repository_;
  const QString query = state().searchQuery;
  std::optional<MarketplaceProductManagementPage> page;
  std::optional<Failure> failure;
  try {
    page = co_await repository->getProductsForMarketplaceManagementPage(
        businessId, MarketplaceSellerOperations::managementPageSize, query, std::nullopt);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  // Checked once for both outcomes: neither the products nor the failure of an overtaken load
  // reach the state.
  if (!guard) co_return;
  MarketplaceVisibilityState next = state();
  next.isLoadingProducts = false;
  if (failure) {
    next.error = failure;
  } else {
    next.products = page->products;
    next.lastDocument = page->lastDocument;
    next.hasMore = page->hasMore;
    next.isFromCache = page->isFromCache;
    next.error.reset();
  }
  setState(std::move(next));
}

QCoro::Task<void> MarketplaceVisibilityController::loadMore(QString businessId) {
  // One page at a time, and none after the last. A list that came from the cache isn't continued
  // either; loadInitial has to run again first.
  if (state().isLoadingProducts || state().isLoadingMore || !state().hasMore || state().isFromCache) co_return;
  {
    MarketplaceVisibilityState next = state();
    next.isLoadingMore = true;
    next.error.reset();
    setState(std::move(next));
  }
  // Uses the current token rather than the next one, as a further page belongs to the list already
  // shown.
  const AsyncGuard guard(this, loadGeneration_.token());
  auto repository = repository_;
  const QString query = state().searchQuery;
  const std::optional<backend::DocumentSnapshot> cursor = state().lastDocument;
  std::optional<MarketplaceProductManagementPage> page;
  std::optional<Failure> failure;
  try {
    page = co_await repository->getProductsForMarketplaceManagementPage(
        businessId, MarketplaceSellerOperations::managementPageSize, query, cursor);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!guard) co_return;
  MarketplaceVisibilityState next = state();
  next.isLoadingMore = false;
  if (failure) {
    next.error = failure;
    // The products and the cursor stay, so the same page can be asked for again.
    setState(std::move(next));
    co_return;
  }
  // A cache answer after the connection dropped is the first page again:
  // only products not shown yet are added.
  QSet<QString> shown;
  for (const Product& p : next.products) shown.insert(p.productId);
  for (const Product& p : page->products) {
    if (shown.contains(p.productId)) continue;
    // Also guards against repeats within the page: with P1 shown, a page of P1, P2, P2 adds P2
    // once.
    shown.insert(p.productId);
    next.products.push_back(p);
  }
  // If the page brings no cursor, the last known one is kept.
  if (page->lastDocument) next.lastDocument = page->lastDocument;
  next.hasMore = page->hasMore;
  next.isFromCache = page->isFromCache;
  next.error.reset();
  setState(std::move(next));
}

QCoro::Task<void> MarketplaceVisibilityController::search(QString businessId, QString query) {
  // A refused query sets only the error; the previous query and its products remain.
  if (const std::optional<QString> tooLong = Validators::textLength(query, QStringLiteral("Search query"), 100)) {
    MarketplaceVisibilityState next = state();
    next.error = Failure{*tooLong, std::nullopt, {}};
    setState(std::move(next));
    co_return;
  }
  MarketplaceVisibilityState next = state();
  // Must be published before loadInitial, which reads the query from the state and not from an
  // argument.
  next.searchQuery = query.trimmed();
  setState(std::move(next));
  co_await loadInitial(businessId);
}

QCoro::Task<void> MarketplaceVisibilityController::updateProductVisibility(QString businessId, QString productId,
                                                                          bool visible) {
  // The lock is per product: a second change to the same product is ignored while one runs, but
  // other products can be changed at the same time.
  if (state().busyProductIds.contains(productId)) co_return;
  {
    MarketplaceVisibilityState next = state();
    next.busyProductIds.insert(productId);
    next.error.reset();
    next.successMessage.reset();
    setState(std::move(next));
  }
  // No generation guard here: a reload during the write must not stop the busy mark from being
  // removed, or the product would stay locked.
  QPointer<MarketplaceVisibilityController> self(this);
  auto repository = repository_;
  std::optional<Failure> failure;
  try {
    co_await repository->updateProductMarketplaceVisibility(businessId, productId, visible);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!self) co_return;
  MarketplaceVisibilityState next = state();
  // Removes only this product's mark from the fresh state, leaving those of other running changes.
  next.busyProductIds.remove(productId);
  if (failure) {
    next.error = failure;
  } else {
    // The list may have been replaced during the wait. If the product is no longer in it, nothing
    // is altered here, though the write itself succeeded.
    for (Product& p : next.products)
      if (p.productId == productId) p.marketplaceVisible = visible;
    next.successMessage =
        visible ? QStringLiteral("Product is visible in marketplace.") : QStringLiteral("Product hidden from marketplace.");
    next.error.reset();
  }
  setState(std::move(next));
}

QCoro::Task<void> MarketplaceVisibilityController::requestApproval(BusinessProfile profile) {
  // Blocks a second request until the first has answered; both success and failure clear the flag
  // below.
  if (state().isRequestingApproval) co_return;
  {
    MarketplaceVisibilityState next = state();
    next.isRequestingApproval = true;
    next.error.reset();
    next.successMessage.reset();
    setState(std::move(next));
  }
  QPointer<MarketplaceVisibilityController> self(this);
  auto repository = repository_;
  std::optional<Failure> failure;
  try {
    co_await repository->requestMarketplaceApproval(profile, profile.businessId);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!self) co_return;
  MarketplaceVisibilityState next = state();
  next.isRequestingApproval = false;
  if (failure) {
    next.error = failure;
  } else {
    next.successMessage = QStringLiteral("Approval request submitted.");
    next.error.reset();
  }
  setState(std::move(next));
}

void MarketplaceVisibilityController::clearMessages() {
  MarketplaceVisibilityState next = state();
  next.error.reset();
  next.successMessage.reset();
  setState(std::move(next));
}

std::shared_ptr<MarketplaceSellerOperations> makeMarketplaceSellerOperations(Ref& ref) {
  return std::make_shared<MarketplaceSellerOperationsImpl>(ref.watch(marketplaceRepositoryProvider));
}

std::shared_ptr<AsyncState<MarketplaceProfile>> followMarketplaceProfile(Ref& ref, const QString& businessId) {
  auto state = std::make_shared<AsyncState<MarketplaceProfile>>();
  // Held weakly by the handlers, so events that outlast the state are dropped.
  std::weak_ptr<AsyncState<MarketplaceProfile>> weak = state;
  auto repository = ref.watch(marketplaceSellerOperationsProvider);
  MarketplaceProfileStreamHandlers sink;
  sink.onData = [weak](const MarketplaceProfile& profile) {
    if (auto live = weak.lock()) live->setState(AsyncValue<MarketplaceProfile>::data(profile));
  };
  sink.onError = [weak](std::exception_ptr error) {
    if (auto live = weak.lock()) live->setState(AsyncValue<MarketplaceProfile>::error(error));
  };
  try {
    // A failed start becomes an error in the returned state instead of an exception for the
    // caller.
    ref.own(repository->watchMarketplaceProfile(businessId, std::move(sink)));
  } catch (...) {
    state->setState(AsyncValue<MarketplaceProfile>::error(std::current_exception()));
  }
  return state;
}

std::shared_ptr<AsyncState<bool>> followVisibilityOnline(Ref& ref) {
  auto state = std::make_shared<AsyncState<bool>>();
  std::weak_ptr<AsyncState<bool>> weak = state;
  // Only reported values are published; unlike the profile stream, there is no error handler, and
  // a throw from the subscription passes to the caller.
  ref.own(ref.watch(networkStatusServiceProvider)->watchOnlineStatus([weak](bool online) {
    if (auto live = weak.lock()) live->setState(AsyncValue<bool>::data(online));
  }));
  return state;
}

}  // namespace zk
