// What the retailer's wholesaler list shows: the filter, the wholesalers
// loaded page by page, and the loading and error flags. Every filter change
// starts again from the first page.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/marketplace/data/services/marketplace_location_service.h"
#include "platform/async/generation.h"
#include "platform/state/async_value.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_profile.h"

namespace zk {

struct MarketplaceFilter {
  QString selectedCategory;
  std::optional<QString> selectedCity;
  std::optional<double> selectedDistanceKm = 20.0;
  QString searchQuery;
  QString sortBy = QStringLiteral("nearest");
  std::optional<double> userLatitude;
  std::optional<double> userLongitude;
  std::optional<QString> locationMessage;

  static MarketplaceFilter defaults(const BusinessProfile& profile);
  bool hasPosition() const { return userLatitude && userLongitude; }
  friend bool operator==(const MarketplaceFilter&, const MarketplaceFilter&) = default;
};

struct MarketplaceState {
  std::vector<MarketplaceBusiness> businesses;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool hasMore = true;
  MarketplaceFilter filter;
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<Failure> error;
  bool isFromCache = false;
  bool isInitialized = false;
};

class MarketplaceController : public Observable<MarketplaceState> {
 public:
  MarketplaceController(std::shared_ptr<MarketplaceRepository> repository,
                        std::shared_ptr<const MarketplaceLocationService> location);

  QCoro::Task<void> initialize(BusinessProfile profile);
  QCoro::Task<void> loadInitial();
  QCoro::Task<void> loadMore();
  QCoro::Task<void> search(QString text);
  QCoro::Task<void> updateCategory(QString category);
  QCoro::Task<void> updateCityFilter(QString city);
  QCoro::Task<void> updateDistance(std::optional<double> km);
  QCoro::Task<void> updateSort(QString sortBy);
  QCoro::Task<void> clearFilters();

 private:
  void setFilter(const MarketplaceFilter& filter);
  void setError(const QString& message);

  std::shared_ptr<MarketplaceRepository> repository_;
  std::shared_ptr<const MarketplaceLocationService> location_;
  std::optional<MarketplaceFilter> defaultFilter_;
  // A first-page load starts a new generation: an older load's answer, or a
  // further page asked for before it, is dropped when it arrives.
  Generation loadGeneration_;
};

inline const Provider<std::shared_ptr<MarketplaceController>> marketplaceControllerProvider{
    QStringLiteral("marketplaceController"),
    [](Ref& ref) {
      return std::make_shared<MarketplaceController>(ref.watch(marketplaceRepositoryProvider),
                                                     ref.watch(marketplaceLocationServiceProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk

namespace zk {

// The cart's wholesaler as the directory gives it: none when missing or not
// shown.
inline const ProviderFamily<std::shared_ptr<AsyncState<std::optional<MarketplaceBusiness>>>, QString>
    marketplaceWholesalerProvider{QStringLiteral("marketplaceWholesaler"),
                                  [](Ref& ref, const QString& businessId) {
                                    return asyncStateOf(
                                        ref.watch(marketplaceRepositoryProvider)->getWholesalerById(businessId));
                                  },
                                  Lifetime::AutoDispose};

}  // namespace zk
