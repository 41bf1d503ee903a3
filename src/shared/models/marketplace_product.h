// A seller's product as the marketplace shows it to buyers, read from the
// seller's inventory product documents or from the local marketplace cache.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/order_model_support.h"

namespace zk {

struct MarketplaceProduct {
  QString productId;
  QString businessId;
  QString productName;
  std::optional<QString> barcode;
  std::optional<QString> sku;
  QString category = QStringLiteral("other");
  std::optional<QString> subCategory;
  std::optional<QString> brand;
  QString unit = QStringLiteral("pcs");
  std::optional<QString> imageUrl;
  double sellingPrice = 0;
  std::int64_t currentStock = 0;
  std::optional<std::int64_t> minimumOrderQuantity;
  std::optional<QString> description;
  bool marketplaceVisible = false;
  bool isActive = true;
  bool isDeleted = false;
  DateTime updatedAt;

  // Accepts "wholesalerBusinessId" for the seller and the inventory
  // document's "name" for the product name. Throws ModelReadError for a
  // missing required key or a value of the wrong kind.
  static MarketplaceProduct fromJson(const ValueMap& map);
  // Always under "productName" and "businessId".
  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceProduct& a, const MarketplaceProduct& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceProduct"); }
  QString toString() const { return record::recordText(*this, "MarketplaceProduct"); }

  template <typename F>
  static void eachField(F&& f) {
    using P = MarketplaceProduct;
    using record::kCustom;
    using record::kDefault;
    using record::kRequired;
    f("productId", &P::productId, kRequired);
    f("businessId", &P::businessId, kCustom);
    f("productName", &P::productName, kCustom);
    f("barcode", &P::barcode, kDefault);
    f("sku", &P::sku, kDefault);
    f("category", &P::category, kDefault);
    f("subCategory", &P::subCategory, kDefault);
    f("brand", &P::brand, kDefault);
    f("unit", &P::unit, kDefault);
    f("imageUrl", &P::imageUrl, kDefault);
    f("sellingPrice", &P::sellingPrice, kDefault);
    f("currentStock", &P::currentStock, kDefault);
    f("minimumOrderQuantity", &P::minimumOrderQuantity, kDefault);
    f("description", &P::description, kDefault);
    f("marketplaceVisible", &P::marketplaceVisible, kDefault);
    f("isActive", &P::isActive, kDefault);
    f("isDeleted", &P::isDeleted, kDefault);
    f("updatedAt", &P::updatedAt, kRequired);
  }
};

inline size_t qHash(const MarketplaceProduct& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
