/*
 * Drives a filtered wholesaler list that is read page by page. The filter methods publish the
 * changed filter first and then run loadInitial, which takes its query from the published state,
 * while loadMore appends a page from the stored cursor. Each change copies the state, edits the
 * copy and publishes it through setState; after a wait the state is read again, so changes made
 * meanwhile are kept. initialize supplies the defaults that clearFilters later restores.
 */
#include "features/marketplace/presentation/providers/marketplace_browse_provider.h"

#include <QSet>

#include "core/errors/error_handler.h"
#include "core/utils/validators.h"

namespace zk {

MarketplaceFilter MarketplaceFilter::defaults(const BusinessProfile& profile) {
  MarketplaceFilter f;
  f.selectedCategory = profile.category;
  const QString city = profile.city.trimmed();
  // A city of spaces only counts as no city, so selectedCity stays unset instead of holding a
  // blank name.
  if (!city.isEmpty()) f.selectedCity = city;
  return f;
}

MarketplaceController::MarketplaceController(std::shared_ptr<MarketplaceRepository> repository,
                                             std::shared_ptr<const MarketplaceLocationService> location)
    : Observable<MarketplaceState>(MarketplaceState{}), repository_(std::move(repository)), location_(std::move(location)) {}

void MarketplaceController::setFilter(const MarketplaceFilter& filter) {
  MarketplaceState s = state();
  s.filter = filter;
  setState(std::move(s));
}

void MarketplaceController::setError(const QString& message) {
  MarketplaceState s = state();
  s.error = Failure{message, std::nullopt, {}};
  setState(std::move(s));
}

QCoro::Task<void> MarketplaceController::initialize(BusinessProfile profile) {
  if (state().isInitialized) co_return;
  const AsyncGuard guard(this);
  defaultFilter_ = MarketplaceFilter::defaults(profile);
  {
    MarketplaceState s = state();
    s.filter = *defaultFilter_;
    s.filter.locationMessage = QStringLiteral("Enable location for nearby wholesalers.");
    // Set before the first wait, so a second call made while the location is still being read
    // returns at once.
    s.isInitialized = true;
    setState(std::move(s));
  }
  const MarketplaceLocationResult where = co_await location_->readPassiveLocation();
  if (!guard) co_return;
  // Read again after the wait: a sort or city chosen meanwhile is kept, and only the position and
  // its message change.
  MarketplaceFilter f = state().filter;
  if (where.location) {
    f.userLatitude = where.location->latitude;
    f.userLongitude = where.location->longitude;
    f.locationMessage.reset();
  } else {
    f.locationMessage = where.message;
  }
  setFilter(f);
  co_await loadInitial();
}

QCoro::Task<void> MarketplaceController::loadInitial() {
  if (state().filter.selectedCategory.isEmpty()) co_return;
  // Taking the next generation makes the guards of earlier loads fail, so their answers can't
  // overwrite this one.
  const AsyncGuard guard(this, loadGeneration_.next());
  {
    MarketplaceState s = state();
    s.isLoading = true;
    // A further page overtaken by this load returns without clearing its own flag, so the flag is
    // cleared here; otherwise loadMore would stay blocked.
    s.isLoadingMore = false;
    s.businesses.clear();
    s.hasMore = true;
    s.isFromCache = false;
    s.error.reset();
    s.lastDocument.reset();
    setState(std::move(s));
  }
  const MarketplaceFilter f = state().filter;
  // The distance counts only when both coordinates are known. With the default 20 km and no
  // position, the limit is empty and the page is asked for without one.
  const std::optional<double> limit = f.hasPosition() ? f.selectedDistanceKm : std::nullopt;
  std::exception_ptr failure;
  try {
    const MarketplaceWholesalerPage page = co_await repository_->getWholesalersPage(
        f.selectedCategory, f.selectedCity, limit, MarketplaceRepository::wholesalerPageSize, f.searchQuery, f.sortBy,
        f.userLatitude, f.userLongitude, std::nullopt);
    if (!guard) co_return;
    MarketplaceState s = state();
    s.businesses = page.businesses;
    if (page.lastDocument) s.lastDocument = page.lastDocument;
    s.hasMore = page.hasMore;
    s.isFromCache = page.isFromCache;
    s.isLoading = false;
    s.error.reset();
    setState(std::move(s));
  } catch (...) {
    failure = std::current_exception();
  }
  // A failure of an overtaken load is dropped like its data, since the newer load now owns the
  // loading flag and the error.
  if (failure && guard) {
    MarketplaceState s = state();
    s.isLoading = false;
    s.error = ErrorHandler::handle(failure);
    setState(std::move(s));
  }
}

QCoro::Task<void> MarketplaceController::loadMore() {
  const MarketplaceState& now = state();
  if (now.isLoading || now.isLoadingMore || !now.hasMore || now.isFromCache || now.filter.selectedCategory.isEmpty())
    co_return;
  // Joins the current generation without starting a new one, so a later loadInitial cancels this
  // page but this page cancels nothing.
  const AsyncGuard guard(this, loadGeneration_.token());
  // Filter and cursor are copied together before the wait, so the request continues exactly the
  // list they belong to.
  const MarketplaceFilter f = now.filter;
  const std::optional<backend::DocumentSnapshot> cursor = now.lastDocument;
  {
    MarketplaceState s = state();
    s.isLoadingMore = true;
    s.error.reset();
    setState(std::move(s));
  }
  const std::optional<double> limit = f.hasPosition() ? f.selectedDistanceKm : std::nullopt;
  std::exception_ptr failure;
  try {
    const MarketplaceWholesalerPage page = co_await repository_->getWholesalersPage(
        f.selectedCategory, f.selectedCity, limit, MarketplaceRepository::wholesalerPageSize, f.searchQuery, f.sortBy,
        f.userLatitude, f.userLongitude, cursor);
    if (!guard) co_return;
    MarketplaceState s = state();
    // A page that fell back to the cache repeats wholesalers already shown.
    QSet<QString> shown;
    // With A and B shown and a page of B, C, C, only one C is added, because each added id also
    // joins the set.
    for (const MarketplaceBusiness& b : s.businesses) shown.insert(b.businessId);
    for (const MarketplaceBusiness& b : page.businesses)
      if (!shown.contains(b.businessId)) {
        shown.insert(b.businessId);
        s.businesses.push_back(b);
      }
    // A page without a cursor leaves the earlier one in place.
    if (page.lastDocument) s.lastDocument = page.lastDocument;
    s.hasMore = page.hasMore;
    s.isFromCache = page.isFromCache;
    s.isLoadingMore = false;
    s.error.reset();
    setState(std::move(s));
  } catch (...) {
    failure = std::current_exception();
  }
  // The wholesalers, cursor and hasMore are left alone, so calling loadMore again asks for the
  // same page.
  if (failure && guard) {
    MarketplaceState s = state();
    s.isLoadingMore = false;
    s.error = ErrorHandler::handle(failure);
    setState(std::move(s));
  }
}

QCoro::Task<void> MarketplaceController::search(QString text) {
  const ValidationResult message = Validators::textLength(text, QStringLiteral("Search query"), 100);
  // A message means the text was refused: it becomes the error, while the filter and the list stay
  // as they were.
  if (message) {
    setError(*message);
    co_return;
  }
  MarketplaceFilter f = state().filter;
  f.searchQuery = text.trimmed();
  setFilter(f);
  co_await loadInitial();
}

QCoro::Task<void> MarketplaceController::updateCategory(QString category) {
  MarketplaceFilter f = state().filter;
  f.selectedCategory = category;
  setFilter(f);
  co_await loadInitial();
}

QCoro::Task<void> MarketplaceController::updateCityFilter(QString city) {
  const QString trimmed = city.trimmed();
  const ValidationResult message = Validators::textLength(trimmed, QStringLiteral("City"), 60);
  if (message) {
    setError(*message);
    co_return;
  }
  MarketplaceFilter f = state().filter;
  // A blank city lifts the city condition.
  if (trimmed.isEmpty()) f.selectedCity.reset();
  else f.selectedCity = trimmed;
  setFilter(f);
  co_await loadInitial();
}

QCoro::Task<void> MarketplaceController::updateDistance(std::optional<double> km) {
  MarketplaceFilter f = state().filter;
  f.selectedDistanceKm = km;
  setFilter(f);
  co_await loadInitial();
}

QCoro::Task<void> MarketplaceController::updateSort(QString sortBy) {
  MarketplaceFilter f = state().filter;
  f.sortBy = sortBy;
  setFilter(f);
  co_await loadInitial();
}

QCoro::Task<void> MarketplaceController::clearFilters() {
  // Before initialize has run there are no defaults, and the current filter is simply loaded
  // again.
  if (defaultFilter_) setFilter(*defaultFilter_);
  co_await loadInitial();
}

}  // namespace zk
