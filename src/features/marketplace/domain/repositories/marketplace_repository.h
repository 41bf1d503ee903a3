// The marketplace data layer. The buyer's reads: the wholesaler directory, a
// wholesaler's public card and the products it shows, page by page, by exact
// code and by category; online reads refresh the device's mirror, and
// offline, or when a read fails, the mirror answers. The seller's side: its
// marketplace profile, the approval request, its own products page and
// showing or hiding a product, each for the active business only.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "platform/backend/document_store.h"
#include "platform/state/subscription.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_product.h"
#include "shared/models/product.h"

namespace zk {

struct MarketplaceProductPage {
  std::vector<MarketplaceProduct> products;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = false;
  bool isFromCache = false;
};

struct MarketplaceProductManagementPage {
  std::vector<Product> products;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = false;
  bool isFromCache = false;
};

using MarketplaceProfileListener = std::function<void(const MarketplaceProfile&)>;
using MarketplaceErrorListener = std::function<void(std::exception_ptr)>;

struct MarketplaceWholesalerPage {
  std::vector<MarketplaceBusiness> businesses;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = false;
  bool isFromCache = false;
};

// A live first page of a wholesaler's catalogue.
struct MarketplaceProductPageHandlers {
  std::function<void(const MarketplaceProductPage&)> onData;
  std::function<void(std::exception_ptr)> onError;
};

class MarketplaceRepository {
 public:
  static constexpr int productPageSize = 20;
  static constexpr int categoryReadLimit = 100;
  static constexpr int wholesalerPageSize = 20;
  static constexpr int managementPageSize = 10;

  virtual ~MarketplaceRepository() = default;

  virtual QCoro::Task<MarketplaceProductPage> getWholesalerProductsPage(
      QString wholesalerBusinessId, std::optional<QString> category,
      std::optional<backend::DocumentSnapshot> lastDocument) = 0;
  virtual QCoro::Task<std::vector<MarketplaceProduct>> searchWholesalerProductsBySku(
      QString wholesalerBusinessId, QString sku, std::optional<QString> category) = 0;
  virtual QCoro::Task<std::vector<MarketplaceProduct>> searchWholesalerProductsByBarcode(
      QString wholesalerBusinessId, QString barcode, std::optional<QString> category) = 0;
  virtual QCoro::Task<QStringList> getWholesalerProductCategories(QString wholesalerBusinessId) = 0;
  // None when the card is missing or the wholesaler is not shown.
  virtual QCoro::Task<std::optional<MarketplaceBusiness>> getWholesalerById(QString wholesalerBusinessId) = 0;
  // The source (backend or mirror) is fixed when the stream is made.
  virtual Subscription watchWholesalerProductsPage(QString wholesalerBusinessId, std::optional<QString> category,
                                                   MarketplaceProductPageHandlers handlers) = 0;

  // The directory: one page of shown wholesalers of a category (and city),
  // filtered and sorted; the distance limit applies to known distances.
  virtual QCoro::Task<MarketplaceWholesalerPage> getWholesalersPage(
      QString category, std::optional<QString> city, std::optional<double> distanceKm, int pageSize,
      QString searchText, QString sortBy, std::optional<double> userLatitude, std::optional<double> userLongitude,
      std::optional<backend::DocumentSnapshot> lastDocument = std::nullopt) = 0;
  virtual QCoro::Task<std::vector<MarketplaceBusiness>> getCachedWholesalers(QString category,
                                                                             std::optional<QString> city) = 0;

  // Seller side. Throws "invalid-business-context" at once for another
  // business than the active one.
  virtual Subscription watchMarketplaceProfile(QString businessId, MarketplaceProfileListener onData,
                                               MarketplaceErrorListener onError) = 0;
  virtual QCoro::Task<void> requestMarketplaceApproval(BusinessProfile profile, QString businessId) = 0;
  virtual QCoro::Task<MarketplaceProductManagementPage> getProductsForMarketplaceManagementPage(
      QString businessId, int pageSize, QString searchText,
      std::optional<backend::DocumentSnapshot> lastDocument = std::nullopt) = 0;
  virtual QCoro::Task<void> updateProductMarketplaceVisibility(QString businessId, QString productId,
                                                               bool visible) = 0;
};

}  // namespace zk
