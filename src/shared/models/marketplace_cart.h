// A buyer's in-memory cart: one user, one buying business, lines of one
// seller only. It has a map form but is never stored or read back.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/models/marketplace_product.h"
#include "shared/models/order_model_support.h"

namespace zk {

struct MarketplaceCartItem {
  QString productId;
  QString wholesalerBusinessId;
  QString productName;
  std::optional<QString> barcode;
  std::optional<QString> sku;
  QString unit;
  std::int64_t quantity = 0;
  double sellingPrice = 0;
  double subtotal = 0;
  std::optional<QString> imageUrl;

  static MarketplaceCartItem fromProduct(const MarketplaceProduct& product, std::int64_t quantity);
  MarketplaceCartItem withQuantity(std::int64_t quantity) const;
  // quantity × price × 100, rounded half away from zero, / 100; the price
  // itself is not rounded.
  static double lineSubtotal(std::int64_t quantity, double sellingPrice);

  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceCartItem& a, const MarketplaceCartItem& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceCartItem"); }
  QString toString() const { return record::recordText(*this, "MarketplaceCartItem"); }

  template <typename F>
  static void eachField(F&& f) {
    using I = MarketplaceCartItem;
    using record::kDefault;
    f("productId", &I::productId, kDefault);
    f("wholesalerBusinessId", &I::wholesalerBusinessId, kDefault);
    f("productName", &I::productName, kDefault);
    f("barcode", &I::barcode, kDefault);
    f("sku", &I::sku, kDefault);
    f("unit", &I::unit, kDefault);
    f("quantity", &I::quantity, kDefault);
    f("sellingPrice", &I::sellingPrice, kDefault);
    f("subtotal", &I::subtotal, kDefault);
    f("imageUrl", &I::imageUrl, kDefault);
  }
};

struct MarketplaceCart {
  QString ownerUserId;
  QString ownerBusinessId;
  QString wholesalerBusinessId;
  QString wholesalerBusinessName;
  QString retailerBusinessId;
  QString retailerBusinessName;
  std::vector<MarketplaceCartItem> items;
  std::int64_t totalItems = 0;
  double subtotal = 0;
  DateTime updatedAt;

  // No lines, no seller, `updatedAt` now in UTC (or the given time).
  static MarketplaceCart empty(const QString& ownerUserId = {}, const QString& ownerBusinessId = {},
                               const std::optional<DateTime>& now = std::nullopt);

  // Whether the cart may be shown to this business and user (either may be
  // null): both given and matching the owners, or the cart has no lines.
  bool matchesScope(const std::optional<QString>& activeBusinessId,
                    const std::optional<QString>& userId) const;
  bool isEmpty() const { return items.empty(); }
  bool isNotEmpty() const { return !items.empty(); }

  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceCart& a, const MarketplaceCart& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceCart"); }
  QString toString() const { return record::recordText(*this, "MarketplaceCart"); }

  template <typename F>
  static void eachField(F&& f) {
    using C = MarketplaceCart;
    using record::kDefault;
    f("ownerUserId", &C::ownerUserId, kDefault);
    f("ownerBusinessId", &C::ownerBusinessId, kDefault);
    f("wholesalerBusinessId", &C::wholesalerBusinessId, kDefault);
    f("wholesalerBusinessName", &C::wholesalerBusinessName, kDefault);
    f("retailerBusinessId", &C::retailerBusinessId, kDefault);
    f("retailerBusinessName", &C::retailerBusinessName, kDefault);
    f("items", &C::items, kDefault);
    f("totalItems", &C::totalItems, kDefault);
    f("subtotal", &C::subtotal, kDefault);
    f("updatedAt", &C::updatedAt, kDefault);
  }
};

inline size_t qHash(const MarketplaceCartItem& v, size_t seed = 0) { return v.hash() ^ seed; }
inline size_t qHash(const MarketplaceCart& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
