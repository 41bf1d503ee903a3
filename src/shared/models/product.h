// One item of the business's inventory:
// businesses/{businessId}/products/{productId}.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct Product {
  QString productId;
  QString businessId;
  QString name;
  std::optional<QString> barcode;
  std::optional<QString> sku;
  QString category;  // taken as stored
  std::optional<QString> subCategory;
  std::optional<QString> brand;
  QString unit;  // taken as stored
  std::int64_t currentStock = 0;
  std::int64_t minimumStockAlert = 0;
  double purchasePrice = 0.0;
  bool isLowStock = false;  // derived, see withDerivedFields
  double stockValue = 0.0;  // derived, see withDerivedFields
  double sellingPrice = 0.0;
  std::optional<double> mrp;                  // the printed maximum retail price, when given
  std::optional<std::int64_t> reorderLevel;   // the stock at which to order again, when given
  bool taxApplicable = true;
  double taxRate = 0.0;
  std::optional<QString> description;
  std::optional<QString> imageUrl;
  bool marketplaceVisible = false;
  std::optional<DateTime> marketplaceUpdatedAt;
  bool isActive = true;
  bool isDeleted = false;
  std::int64_t version = 1;
  DateTime createdAt;
  DateTime updatedAt;
  QString updatedBy;

  // Keeps the stored derived fields as they are. Throws ModelReadError for a
  // missing required field or a wrong kind.
  static Product fromJson(const ValueMap& map);
  // All 29 keys, nulls included.
  ValueMap toJson() const;

  // Reads the compact JSON text of toJson (times as ISO-8601 UTC text such
  // as "2024-05-01T04:45:30.250Z", what the local cache keeps) straight into
  // the fields, without a value tree in between. Nothing for any text outside
  // that plain form (an unknown or repeated key, an escape, a lone surrogate,
  // another time form, a value of another kind, a missing required field):
  // fromJson of the decoded text then gives the same product or the error.
  static std::optional<Product> fromPlainJsonText(QStringView text);

  // The stored derived fields are never trusted: every reader from the
  // backend or the local mirror and every writer of stock recomputes them.
  // isLowStock = current stock at or below the alert; stockValue = current
  // stock times purchase price, rounded to paise.
  Product withDerivedFields() const;

  QString toString() const;
  friend bool operator==(const Product&, const Product&) = default;
};

}  // namespace zk
