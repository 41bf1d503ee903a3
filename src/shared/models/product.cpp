#include "shared/models/product.h"

#include "shared/models/document_fields.h"
#include "core/utils/money_rounding.h"

namespace zk {

using namespace fields;

Product Product::fromJson(const ValueMap& m) {
  Product p;
  p.productId = requiredText(m, "productId");
  p.businessId = requiredText(m, "businessId");
  p.name = requiredText(m, "name");
  p.barcode = optionalText(m, "barcode");
  p.sku = optionalText(m, "sku");
  p.category = requiredText(m, "category");
  p.subCategory = optionalText(m, "subCategory");
  p.brand = optionalText(m, "brand");
  p.unit = requiredText(m, "unit");
  p.currentStock = intOr(m, "currentStock", 0);
  p.minimumStockAlert = intOr(m, "minimumStockAlert", 0);
  p.purchasePrice = doubleOr(m, "purchasePrice");
  p.isLowStock = boolOr(m, "isLowStock", false);
  p.stockValue = doubleOr(m, "stockValue");
  p.sellingPrice = requiredDouble(m, "sellingPrice");
  p.mrp = optionalDouble(m, "mrp");
  p.reorderLevel = optionalInt(m, "reorderLevel");
  p.taxApplicable = boolOr(m, "taxApplicable", true);
  p.taxRate = doubleOr(m, "taxRate");
  p.description = optionalText(m, "description");
  p.imageUrl = optionalText(m, "imageUrl");
  p.marketplaceVisible = boolOr(m, "marketplaceVisible", false);
  p.marketplaceUpdatedAt = optionalTime(m, "marketplaceUpdatedAt");
  p.isActive = boolOr(m, "isActive", true);
  p.isDeleted = boolOr(m, "isDeleted", false);
  p.version = intOr(m, "version", 1);
  p.createdAt = requiredTime(m, "createdAt");
  p.updatedAt = requiredTime(m, "updatedAt");
  p.updatedBy = requiredText(m, "updatedBy");
  return p;
}

ValueMap Product::toJson() const {
  return ValueMap{
      {"productId", productId},
      {"businessId", businessId},
      {"name", name},
      {"barcode", toValue(barcode)},
      {"sku", toValue(sku)},
      {"category", category},
      {"subCategory", toValue(subCategory)},
      {"brand", toValue(brand)},
      {"unit", unit},
      {"currentStock", currentStock},
      {"minimumStockAlert", minimumStockAlert},
      {"purchasePrice", purchasePrice},
      {"isLowStock", isLowStock},
      {"stockValue", stockValue},
      {"sellingPrice", sellingPrice},
      {"mrp", toValue(mrp)},
      {"reorderLevel", toValue(reorderLevel)},
      {"taxApplicable", taxApplicable},
      {"taxRate", taxRate},
      {"description", toValue(description)},
      {"imageUrl", toValue(imageUrl)},
      {"marketplaceVisible", marketplaceVisible},
      {"marketplaceUpdatedAt", toValue(marketplaceUpdatedAt)},
      {"isActive", isActive},
      {"isDeleted", isDeleted},
      {"version", version},
      {"createdAt", toValue(createdAt)},
      {"updatedAt", toValue(updatedAt)},
      {"updatedBy", updatedBy},
  };
}

Product Product::withDerivedFields() const {
  Product p = *this;
  p.isLowStock = currentStock <= minimumStockAlert;
  p.stockValue = roundMoney(static_cast<double>(currentStock) * purchasePrice);
  return p;
}

QString Product::toString() const {
  return TextForm("Product")
      .field("productId", productId)
      .field("businessId", businessId)
      .field("name", name)
      .field("barcode", barcode)
      .field("sku", sku)
      .field("category", category)
      .field("subCategory", subCategory)
      .field("brand", brand)
      .field("unit", unit)
      .field("currentStock", currentStock)
      .field("minimumStockAlert", minimumStockAlert)
      .field("purchasePrice", purchasePrice)
      .field("isLowStock", isLowStock)
      .field("stockValue", stockValue)
      .field("sellingPrice", sellingPrice)
      .field("mrp", mrp)
      .field("reorderLevel", reorderLevel)
      .field("taxApplicable", taxApplicable)
      .field("taxRate", taxRate)
      .field("description", description)
      .field("imageUrl", imageUrl)
      .field("marketplaceVisible", marketplaceVisible)
      .field("marketplaceUpdatedAt", marketplaceUpdatedAt)
      .field("isActive", isActive)
      .field("isDeleted", isDeleted)
      .field("version", version)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .field("updatedBy", updatedBy)
      .str();
}

}  // namespace zk
