// What the seller's screens ask of the marketplace besides settings and
// coupons: its own profile, the approval request, its products page by page
// and their marketplace visibility.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

#include "features/marketplace/domain/entities/marketplace_product_management_page.h"
#include "platform/state/subscription.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"

namespace zk {

struct MarketplaceProfileStreamHandlers {
  std::function<void(const MarketplaceProfile&)> onData;
  std::function<void(std::exception_ptr)> onError;
};

class MarketplaceSellerOperations {
 public:
  static constexpr int managementPageSize = 10;
  virtual ~MarketplaceSellerOperations() = default;

  // Throws at once for another business.
  virtual Subscription watchMarketplaceProfile(const QString& businessId, MarketplaceProfileStreamHandlers handlers) = 0;
  virtual QCoro::Task<void> requestMarketplaceApproval(BusinessProfile profile, QString businessId) = 0;
  virtual QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString businessId, int pageSize, QString search, std::optional<backend::DocumentSnapshot> lastDocument) = 0;
  virtual QCoro::Task<void> updateProductMarketplaceVisibility(QString businessId, QString productId, bool visible) = 0;
};

}  // namespace zk
