// The marketplace reads over the document store and the device's mirror.
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/providers/account_session_providers.h"
#include "core/sync/local_cache_manager.h"
#include "features/marketplace/data/services/marketplace_firestore_service.h"
#include "features/marketplace/domain/repositories/marketplace_repository.h"
#include "platform/state/provider_container.h"

namespace zk {

// Inherits enable_shared_from_this, so an instance has to be owned by a std::shared_ptr before
// shared_from_this() is called; on a stack object or a plain pointer that call throws
// std::bad_weak_ptr.
class MarketplaceRepositoryImpl : public MarketplaceRepository,
                                  public std::enable_shared_from_this<MarketplaceRepositoryImpl> {
 public:
  // The string ids and shared pointers are taken by value and can be moved into place. `clock` may
  // be left out, and is a plain pointer that this class doesn't delete: whoever passes one keeps
  // it alive as long as the repository.
  MarketplaceRepositoryImpl(std::shared_ptr<backend::DocumentStore> store, LocalCacheManager cache,
                            std::shared_ptr<NetworkStatusService> network, QString businessId, QString userId,
                            Clock* clock = nullptr);

  // The ids and filters of the coroutine methods are passed by value on purpose. A coroutine can
  // suspend and outlive the caller's expression, and a reference parameter would then point at a
  // string that is gone.
  QCoro::Task<MarketplaceProductPage> getWholesalerProductsPage(
      QString wholesalerBusinessId, std::optional<QString> category,
      std::optional<backend::DocumentSnapshot> lastDocument) override;
  QCoro::Task<std::vector<MarketplaceProduct>> searchWholesalerProductsBySku(QString wholesalerBusinessId, QString sku,
                                                                             std::optional<QString> category) override;
  QCoro::Task<std::vector<MarketplaceProduct>> searchWholesalerProductsByBarcode(
      QString wholesalerBusinessId, QString barcode, std::optional<QString> category) override;
  QCoro::Task<QStringList> getWholesalerProductCategories(QString wholesalerBusinessId) override;
  QCoro::Task<std::optional<MarketplaceBusiness>> getWholesalerById(QString wholesalerBusinessId) override;
  Subscription watchWholesalerProductsPage(QString wholesalerBusinessId, std::optional<QString> category,
                                           MarketplaceProductPageHandlers handlers) override;
  // The default for `lastDocument` belongs to the static type of the call: through a
  // MarketplaceRepository pointer the base's default applies, so the two declarations have to
  // agree.
  QCoro::Task<MarketplaceWholesalerPage> getWholesalersPage(
      QString category, std::optional<QString> city, std::optional<double> distanceKm, int pageSize,
      QString searchText, QString sortBy, std::optional<double> userLatitude, std::optional<double> userLongitude,
      std::optional<backend::DocumentSnapshot> lastDocument = std::nullopt) override;
  QCoro::Task<std::vector<MarketplaceBusiness>> getCachedWholesalers(QString category,
                                                                     std::optional<QString> city) override;
  Subscription watchMarketplaceProfile(QString businessId, MarketplaceProfileListener onData,
                                       MarketplaceErrorListener onError) override;
  QCoro::Task<void> requestMarketplaceApproval(BusinessProfile profile, QString businessId) override;
  QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString businessId, int pageSize, QString searchText,
      std::optional<backend::DocumentSnapshot> lastDocument = std::nullopt) override;
  QCoro::Task<void> updateProductMarketplaceVisibility(QString businessId, QString productId, bool visible) override;

  // Hands out a reference to the member, valid while the repository lives. Copy the shared_ptr to
  // keep the service longer.
  const std::shared_ptr<MarketplaceFirestoreService>& firestoreService() const { return service_; }

  // Static, like the two functions after it: the answer depends on the argument alone, not on the
  // signed-in business or user.
  static bool isVisibleProduct(const MarketplaceProduct& p);
  static bool isVisibleWholesaler(const MarketplaceBusiness& b);
  // Newest first; equal times by product id.
  static void sortProductsByNewest(std::vector<MarketplaceProduct>& products);

 private:
  // Builds the query without running it, which is why it is const and returns no task.
  backend::Query productsQuery(int limit, const QString& wholesalerBusinessId,
                               const std::optional<QString>& category) const;
  std::vector<MarketplaceProduct> visibleProducts(const backend::QuerySnapshot& snapshot,
                                                  const QString& wholesalerBusinessId) const;
  QCoro::Task<MarketplaceProductPage> cachedFirstPage(QString wholesalerBusinessId, std::optional<QString> category);
  // Has no result to test, so a refusal can reach the caller only as an exception.
  void ensureCurrentBusiness(const QString& businessId) const;
  // A task: it has to be awaited before the step that needs the network, and a failure surfaces at
  // that co_await.
  QCoro::Task<void> ensureOnline();
  // Gets category, city, sort order and page size only. The search text, distance and user
  // position given to getWholesalersPage don't reach this query.
  backend::Query wholesalersQuery(const QString& category, const std::optional<QString>& city,
                                  const QString& sortBy, int pageSize) const;
  // Takes the parameters of the SKU and barcode searches plus the name of the field to match, so
  // one body can serve either search.
  QCoro::Task<std::vector<MarketplaceProduct>> searchByExactField(QString field, QString wholesalerBusinessId,
                                                                  QString value, std::optional<QString> category);

  std::shared_ptr<backend::DocumentStore> store_;
  LocalCacheManager cache_;
  std::shared_ptr<NetworkStatusService> network_;
  QString businessId_;
  QString userId_;
  Clock* clock_;
  // Declared last: members are initialised in declaration order, so the store, ids and clock above
  // already exist when this one is set up, and it is destroyed before them.
  std::shared_ptr<MarketplaceFirestoreService> service_;
};

std::shared_ptr<MarketplaceRepository> makeMarketplaceRepository(Ref& ref);

// `inline` gives the whole program one provider object although many sources include this header.
// The lambda only forwards to makeMarketplaceRepository, which keeps the construction out of the
// header.
inline const Provider<std::shared_ptr<MarketplaceRepository>> marketplaceRepositoryProvider{
    QStringLiteral("marketplaceRepository"), [](Ref& ref) { return makeMarketplaceRepository(ref); },
    Lifetime::AutoDispose};

}  // namespace zk
