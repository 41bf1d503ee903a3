// The seller's marketplace operations over the document store and the
// device's product mirror.
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/marketplace/domain/repositories/marketplace_seller_operations.h"
#include "platform/backend/document_store.h"

namespace zk {

class MarketplaceSellerOperationsImpl : public MarketplaceSellerOperations {
 public:
  MarketplaceSellerOperationsImpl(std::shared_ptr<backend::DocumentStore> store, LocalCacheManager cache,
                                  std::shared_ptr<NetworkStatusService> network, QString businessId, QString userId);

  Subscription watchMarketplaceProfile(const QString& businessId, MarketplaceProfileStreamHandlers handlers) override;
  QCoro::Task<void> requestMarketplaceApproval(BusinessProfile profile, QString businessId) override;
  QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString businessId, int pageSize, QString search, std::optional<backend::DocumentSnapshot> lastDocument) override;
  QCoro::Task<void> updateProductMarketplaceVisibility(QString businessId, QString productId, bool visible) override;

  // The visible products counted onto the card, when there is one.
  QCoro::Task<void> syncVisibleProductsCount();

 private:
  void ensureCurrentBusiness(const QString& businessId) const;
  QCoro::Task<void> ensureOnline();
  BusinessProfile managedBusiness(const backend::DocumentSnapshot& doc) const;

  std::shared_ptr<backend::DocumentStore> store_;
  LocalCacheManager cache_;
  std::shared_ptr<NetworkStatusService> network_;
  QString businessId_;
  QString userId_;
};

}  // namespace zk
