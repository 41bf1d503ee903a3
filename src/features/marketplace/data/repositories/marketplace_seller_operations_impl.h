// The seller's marketplace operations of the marketplace repository, for the
// seller's controllers.
#pragma once

#include <memory>

#include "features/marketplace/domain/repositories/marketplace_repository.h"
#include "features/marketplace/domain/repositories/marketplace_seller_operations.h"

namespace zk {

// Narrows the full marketplace repository to the four calls a seller needs. It holds no state and
// no checks of its own, so rules and errors are those of the wrapped repository.
class MarketplaceSellerOperationsImpl : public MarketplaceSellerOperations {
 public:
  // `repository` must not be null, as the methods dereference it without a test.
  explicit MarketplaceSellerOperationsImpl(std::shared_ptr<MarketplaceRepository> repository)
      : repository_(std::move(repository)) {}

  // Splits the handler struct into the two separate listeners the repository takes. The struct is
  // a by-value copy, so moving both members out doesn't touch the caller's.
  Subscription watchMarketplaceProfile(const QString& businessId, MarketplaceProfileStreamHandlers handlers) override {
    return repository_->watchMarketplaceProfile(businessId, std::move(handlers.onData), std::move(handlers.onError));
  }
  // Returns the repository's task as it is instead of awaiting it, so this layer adds no coroutine
  // of its own; the other two task methods do likewise.
  QCoro::Task<void> requestMarketplaceApproval(BusinessProfile profile, QString businessId) override {
    return repository_->requestMarketplaceApproval(std::move(profile), std::move(businessId));
  }
  QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString businessId, int pageSize, QString search, std::optional<backend::DocumentSnapshot> lastDocument) override {
    return repository_->getProductsForMarketplaceManagementPage(std::move(businessId), pageSize, std::move(search),
                                                                std::move(lastDocument));
  }
  QCoro::Task<void> updateProductMarketplaceVisibility(QString businessId, QString productId, bool visible) override {
    return repository_->updateProductMarketplaceVisibility(std::move(businessId), std::move(productId), visible);
  }

 private:
  std::shared_ptr<MarketplaceRepository> repository_;
};

}  // namespace zk
