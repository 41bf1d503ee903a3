/*
 * Derives the public copy of a product through its JSON form and writes it in the caller's
 * transaction. writeInTransaction compares the listing state before and after the change, then
 * stores either the full copy or the reduced one from goneCopyOf.
 */
#include "core/services/marketplace_product_listing.h"

namespace zk::marketplace_listing {

QString collectionPath(const QString& businessId) {
  return QStringLiteral("marketplace_businesses/") + businessId + QStringLiteral("/products");
}

bool isListed(const Product& product) {
  return product.marketplaceVisible && product.isActive && !product.isDeleted;
}

std::optional<MarketplaceProduct> publicCopyOf(const Product& product) {
  if (!isListed(product)) return std::nullopt;
  return MarketplaceProduct::fromJson(product.toJson());
}

Product productOf(const MarketplaceProduct& listed) {
  Product p;
  p.productId = listed.productId;
  p.businessId = listed.businessId;
  p.name = listed.productName;
  p.barcode = listed.barcode;
  p.sku = listed.sku;
  p.category = listed.category;
  p.subCategory = listed.subCategory;
  p.brand = listed.brand;
  p.unit = listed.unit;
  p.imageUrl = listed.imageUrl;
  p.sellingPrice = listed.sellingPrice;
  p.currentStock = listed.currentStock;
  p.description = listed.description;
  p.marketplaceVisible = listed.marketplaceVisible;
  p.isActive = listed.isActive;
  p.isDeleted = listed.isDeleted;
  p.updatedAt = listed.updatedAt;
  return p;
}

void writeInTransaction(backend::Transaction& tx, const backend::DocumentReference& productRef,
                        const std::optional<Product>& before, const Product& after) {
  // Hidden before and after means nothing to do. Listed before and hidden now goes on, so that the
  // old copy is cut down.
  if (!isListed(after) && !(before && isListed(*before))) return;
  // The product's own path names the seller and the product, whatever the
  // record carries.
  const QString businessId = productRef.path().section(QLatin1Char('/'), 1, 1);
  const backend::DocumentReference copy =
      productRef.store()->doc(collectionPath(businessId) + QLatin1Char('/') + productRef.id());
  // The ids are overwritten in a copy, so the content of the public document agrees with its
  // location.
  Product stored = after;
  stored.businessId = businessId;
  stored.productId = productRef.id();
  if (const std::optional<MarketplaceProduct> shown = publicCopyOf(stored))
    tx.set(copy, shown->toJson());
  else
    tx.set(copy, goneCopyOf(stored));
}

ValueMap goneCopyOf(const Product& product) {
  // Going through MarketplaceProduct first gives the key names of the public form, so the reduced
  // copy uses the same names as a full one.
  const ValueMap full = MarketplaceProduct::fromJson(product.toJson()).toJson();
  ValueMap kept;
  for (const char* key : {"productId", "businessId", "productName", "marketplaceVisible", "isActive", "isDeleted",
                          "updatedAt"}) {
    const QString name = QString::fromLatin1(key);
    kept.insert(name, full.value(name));
  }
  return kept;
}

}  // namespace zk::marketplace_listing
