/*
 * Two product lists feed this shop's state: the first page, which a live watch keeps replacing,
 * and the pages loaded after it. Initialization checks the shop and reads its categories, then
 * hands over to loadInitialProducts, the reload that category changes and searches also go
 * through. A reload takes a new generation, and an answer that comes back from the repository is
 * applied only while its generation is current. In product mode the published list is rebuilt from
 * both lists and then filtered, while barcode and SKU results are published as found.
 */
#include "features/marketplace/presentation/providers/wholesaler_shop_provider.h"

#include <algorithm>
#include <map>

#include "core/errors/error_handler.h"
#include "core/utils/validators.h"

namespace zk {

WholesalerShopController::WholesalerShopController(std::shared_ptr<MarketplaceRepository> repository)
    : Observable<WholesalerShopState>(WholesalerShopState{}), repository_(std::move(repository)) {}

WholesalerShopController::~WholesalerShopController() { liveSubscription_.cancel(); }

void WholesalerShopController::dispose() {
  // Advancing the generation makes requests still in flight fail their guard when they resume;
  // cancelling the subscription stops the watch but not those.
  loadGeneration_.next();
  liveSubscription_.cancel();
}

std::optional<QString> WholesalerShopController::availabilityMessage(const std::optional<MarketplaceBusiness>& card) {
  const QString missing = QStringLiteral("This wholesaler is not available in marketplace.");
  if (!card) return missing;
  // Type and approval are tested before visibility and activity, so an unapproved shop that is
  // also hidden gets the general message, not the one about visibility.
  if (card->businessType != QLatin1String("wholesaler") || card->approvalStatus != QLatin1String("approved"))
    return missing;
  if (!card->marketplaceVisible) return QStringLiteral("This shop is currently not visible.");
  if (!card->isActive) return QStringLiteral("This shop is currently inactive.");
  return std::nullopt;
}

std::vector<MarketplaceProduct> WholesalerShopController::mergeProducts(const std::vector<MarketplaceProduct>& first,
                                                                        const std::vector<MarketplaceProduct>& second) {
  // With A and B in the first list and a newer A and C in the second, the result holds the newer
  // A, B and C. The map removes duplicates but leaves them in id order, so the sort that follows
  // is what puts them in display order.
  std::map<QString, MarketplaceProduct> byId;
  for (const MarketplaceProduct& p : first) byId.insert_or_assign(p.productId, p);
  for (const MarketplaceProduct& p : second) byId.insert_or_assign(p.productId, p);
  std::vector<MarketplaceProduct> out;
  out.reserve(byId.size());
  for (auto& [id, p] : byId) out.push_back(std::move(p));
  MarketplaceRepositoryImpl::sortProductsByNewest(out);
  return out;
}

std::vector<MarketplaceProduct> WholesalerShopController::filterProducts(const std::vector<MarketplaceProduct>& products,
                                                                         const std::optional<QString>& category,
                                                                         const QString& search) {
  // A missing or blank category means no category filter. A given one must match exactly, case
  // included, while the text matches any part of the name or brand in either case: " Tea " finds
  // "Green TEA".
  const QString c = category.value_or(QString()).trimmed();
  const QString q = search.trimmed().toLower();
  std::vector<MarketplaceProduct> out;
  for (const MarketplaceProduct& p : products) {
    if (!c.isEmpty() && p.category != c) continue;
    if (!q.isEmpty() && !p.productName.toLower().contains(q) && !p.brand.value_or(QString()).toLower().contains(q))
      continue;
    out.push_back(p);
  }
  return out;
}

std::vector<MarketplaceProduct> WholesalerShopController::filteredMerge() const {
  // In product mode the query is not sent to the repository, so a text search finds a product once
  // its page has been loaded. Both lists stay unfiltered by text for that reason.
  return filterProducts(mergeProducts(firstPageProducts_, loadedMoreProducts_), state().selectedCategory,
                        state().searchQuery);
}

void WholesalerShopController::fail(std::exception_ptr error) {
  WholesalerShopState s = state();
  // Both flags are cleared because a watch error can arrive while a later page is loading. The
  // products already shown stay in place beside the error.
  s.isLoading = false;
  s.isLoadingMore = false;
  s.error = ErrorHandler::handle(error);
  setState(std::move(s));
}

QCoro::Task<void> WholesalerShopController::initialize(QString wholesalerBusinessId) {
  if (state().isInitialized) co_return;
  // The generation moves on after the isInitialized test, so a repeated call returns without
  // invalidating the first one's requests.
  const AsyncGuard guard(this, loadGeneration_.next());
  {
    WholesalerShopState s = state();
    s.isInitialized = true;
    s.isLoading = true;
    s.error.reset();
    s.unavailableMessage.reset();
    setState(std::move(s));
  }
  std::exception_ptr failure;
  bool available = false;
  try {
    const std::optional<MarketplaceBusiness> card = co_await repository_->getWholesalerById(wholesalerBusinessId);
    if (!guard) co_return;
    const std::optional<QString> message = availabilityMessage(card);
    WholesalerShopState s = state();
    if (message) {
      s.isLoading = false;
      s.unavailableMessage = message;
    } else {
      // isLoading stays true here, so the loader runs on without a gap into the product load. The
      // wholesaler has to be in the state by then, because loadInitialProducts returns at once
      // without it.
      s.wholesaler = card;
      available = true;
    }
    setState(std::move(s));
    if (available) {
      const QStringList categories = co_await repository_->getWholesalerProductCategories(wholesalerBusinessId);
      if (!guard) co_return;
      WholesalerShopState next = state();
      next.categories = categories;
      setState(std::move(next));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (guard) fail(failure);
    co_return;
  }
  // The reload takes a generation of its own, which ends the one guarded here, so it comes after
  // the last guard check.
  if (available) co_await loadInitialProducts();
}

QCoro::Task<void> WholesalerShopController::loadInitialProducts() {
  // A search or category chosen before the shop check has finished is kept in the state and stops
  // here; initialize then loads with it.
  if (!state().wholesaler) co_return;
  // A new generation also drops a loadMore or an earlier reload that is still waiting for its
  // answer.
  const AsyncGuard guard(this, loadGeneration_.next());
  const QString seller = state().wholesaler->businessId;
  {
    WholesalerShopState s = state();
    s.isLoading = true;
    s.isLoadingMore = false;
    s.products.clear();
    s.hasMore = true;
    s.isFromCache = false;
    s.error.reset();
    s.lastDocument.reset();
    setState(std::move(s));
  }
  firstPageProducts_.clear();
  loadedMoreProducts_.clear();
  stopProductSync();
  const MarketplaceProductSearchMode mode = state().searchMode;
  const std::optional<QString> category = state().selectedCategory;
  const QString query = state().searchQuery;
  std::exception_ptr failure;
  try {
    if (mode != MarketplaceProductSearchMode::product) {
      std::vector<MarketplaceProduct> found;
      if (mode == MarketplaceProductSearchMode::barcode)
        found = co_await repository_->searchWholesalerProductsByBarcode(seller, query, category);
      else
        found = co_await repository_->searchWholesalerProductsBySku(seller, query, category);
      if (!guard) co_return;
      firstPageProducts_ = found;
      WholesalerShopState s = state();
      s.products = found;
      // An exact search is complete in one answer: hasMore is false and the cursor is empty, so
      // loadMore refuses. Returning from here also skips startProductSync, whose first page would
      // otherwise replace the matches.
      s.hasMore = false;
      s.isLoading = false;
      s.isFromCache = false;
      s.lastDocument.reset();
      s.error.reset();
      setState(std::move(s));
      co_return;
    }
    const MarketplaceProductPage page = co_await repository_->getWholesalerProductsPage(seller, category, std::nullopt);
    if (!guard) co_return;
    firstPageProducts_ = page.products;
    WholesalerShopState s = state();
    // filteredMerge reads firstPageProducts_, so the page has to be stored before this call.
    s.products = filteredMerge();
    s.lastDocument = page.lastDocument;
    s.hasMore = page.hasMore;
    s.isFromCache = page.isFromCache;
    s.isLoading = false;
    s.error.reset();
    setState(std::move(s));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (guard) fail(failure);
    co_return;
  }
  startProductSync();
}

void WholesalerShopController::stopProductSync() { liveSubscription_.cancel(); }

void WholesalerShopController::startProductSync() {
  liveSubscription_.cancel();
  if (state().searchMode != MarketplaceProductSearchMode::product || !state().wholesaler) return;
  // The handlers run after this function has returned, so they hold a QPointer, which turns null
  // once the controller is destroyed.
  QPointer<WholesalerShopController> self(this);
  // Pages of a stream started for an earlier reload are not applied.
  const GenerationToken token = loadGeneration_.token();
  MarketplaceProductPageHandlers handlers;
  handlers.onData = [self, token](const MarketplaceProductPage& page) {
    if (!self || !token.isCurrent()) return;
    self->firstPageProducts_ = page.products;
    // The shop's category list stays the wholesaler's whole list, read on
    // load: one page of products knows only its own categories.
    WholesalerShopState s = self->state();
    s.products = self->filteredMerge();
    // Once later pages are loaded, the cursor marks the end of the last of them. With pages 1 to 3
    // loaded, taking the cursor from a live update of page 1 would make loadMore fetch page 2
    // again.
    if (self->loadedMoreProducts_.empty()) {
      s.lastDocument = page.lastDocument;
      s.hasMore = page.hasMore;
    }
    s.isLoading = false;
    s.isLoadingMore = false;
    s.isFromCache = page.isFromCache;
    s.error.reset();
    self->setState(std::move(s));
  };
  handlers.onError = [self, token](std::exception_ptr e) {
    if (!self || !token.isCurrent()) return;
    self->fail(e);
  };
  liveSubscription_ =
      repository_->watchWholesalerProductsPage(state().wholesaler->businessId, state().selectedCategory, handlers);
}

QCoro::Task<void> WholesalerShopController::loadMore() {
  const WholesalerShopState& now = state();
  if (!now.wholesaler || now.isLoading || now.isLoadingMore || !now.hasMore || now.isFromCache ||
      now.searchMode != MarketplaceProductSearchMode::product)
    co_return;
  // A loadMore belongs to the current reload; a later reload drops it.
  const AsyncGuard guard(this, loadGeneration_.token());
  // Seller, category and cursor are copied before the wait, so the request keeps the values it
  // began with if the state changes meanwhile.
  const QString seller = now.wholesaler->businessId;
  const std::optional<QString> category = now.selectedCategory;
  const std::optional<backend::DocumentSnapshot> cursor = now.lastDocument;
  {
    WholesalerShopState s = state();
    s.isLoadingMore = true;
    s.error.reset();
    setState(std::move(s));
  }
  std::exception_ptr failure;
  try {
    const MarketplaceProductPage page = co_await repository_->getWholesalerProductsPage(seller, category, cursor);
    if (!guard) co_return;
    loadedMoreProducts_ = mergeProducts(loadedMoreProducts_, page.products);
    WholesalerShopState s = state();
    s.products = filteredMerge();
    // A page without a last document leaves the previous cursor standing.
    if (page.lastDocument) s.lastDocument = page.lastDocument;
    s.hasMore = page.hasMore;
    s.isFromCache = page.isFromCache;
    s.isLoadingMore = false;
    s.error.reset();
    setState(std::move(s));
  } catch (...) {
    failure = std::current_exception();
  }
  // When the guard no longer holds, the flags belong to a newer reload, which has already reset
  // isLoadingMore itself.
  if (failure && guard) {
    WholesalerShopState s = state();
    s.isLoadingMore = false;
    s.error = ErrorHandler::handle(failure);
    setState(std::move(s));
  }
}

QCoro::Task<void> WholesalerShopController::updateCategory(std::optional<QString> category) {
  const QString c = category.value_or(QString()).trimmed();
  WholesalerShopState s = state();
  // A blank category selects the whole catalogue. The state is set before the reload because
  // loadInitialProducts reads the category from there; query and mode carry over unchanged.
  if (c.isEmpty()) s.selectedCategory.reset();
  else s.selectedCategory = c;
  setState(std::move(s));
  co_await loadInitialProducts();
}

QCoro::Task<void> WholesalerShopController::search(QString text, MarketplaceProductSearchMode mode) {
  // A rejected text leaves the previous query, mode and products as they were and adds just the
  // error; no reload starts.
  const ValidationResult message = Validators::textLength(text, QStringLiteral("Search query"), 100);
  if (message) {
    WholesalerShopState s = state();
    s.error = Failure{*message, std::nullopt, {}};
    setState(std::move(s));
    co_return;
  }
  WholesalerShopState s = state();
  s.searchQuery = text.trimmed();
  s.searchMode = mode;
  setState(std::move(s));
  co_await loadInitialProducts();
}

}  // namespace zk
