// The buyer's reads of the marketplace: a wholesaler's public card and the
// products it shows, page by page, by exact code and by category. Online
// reads refresh the device's mirror; offline, or when a read fails, the
// mirror answers.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "platform/backend/document_store.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_product.h"

namespace zk {

struct MarketplaceProductPage {
  std::vector<MarketplaceProduct> products;
  std::optional<backend::DocumentSnapshot> lastDocument;
  bool hasMore = false;
  bool isFromCache = false;
};

class MarketplaceRepository {
 public:
  static constexpr int productPageSize = 20;
  static constexpr int categoryReadLimit = 100;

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
};

}  // namespace zk
