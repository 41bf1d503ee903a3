/*
 * Reads, writes and prints the product form defaults. Category, unit and stock alert go through
 * readers that never throw and fall back instead, while the two update fields use strict readers,
 * so a wrong kind there makes the whole read fail.
 */
#include "shared/models/inventory_settings.h"

#include <limits>

#include "shared/models/document_fields.h"
#include "shared/models/product_categories.h"
#include "shared/models/product_unit_catalog.h"

namespace zk {

using namespace fields;

InventorySettings InventorySettings::fromJson(const ValueMap& m) {
  InventorySettings s;
  s.defaultCategory =
      normalizedText(m, "defaultCategory", QStringLiteral("hardware"), ProductCategories::isSupported);
  s.defaultUnit = normalizedText(m, "defaultUnit", QStringLiteral("piece"), ProductUnitCatalog::isSupported);
  // Zero is both the fallback and the lowest accepted value, so -3 gives 0, "12" gives 12 and 4.9
  // gives 4.
  s.defaultMinimumStockAlert = boundedInt(m, "defaultMinimumStockAlert", 0, 0,
                                          std::numeric_limits<std::int64_t>::max());
  s.updatedAt = optionalTime(m, "updatedAt");
  s.updatedBy = optionalText(m, "updatedBy");
  return s;
}

ValueMap InventorySettings::toJson() const {
  // Empty optionals are written as null, so the map has the same five keys for every record.
  return ValueMap{
      {"defaultCategory", defaultCategory},
      {"defaultUnit", defaultUnit},
      {"defaultMinimumStockAlert", defaultMinimumStockAlert},
      {"updatedAt", toValue(updatedAt)},
      {"updatedBy", toValue(updatedBy)},
  };
}

QString InventorySettings::toString() const {
  return TextForm("InventorySettings")
      .field("defaultCategory", defaultCategory)
      .field("defaultUnit", defaultUnit)
      .field("defaultMinimumStockAlert", defaultMinimumStockAlert)
      .field("updatedAt", updatedAt)
      .field("updatedBy", updatedBy)
      .str();
}

}  // namespace zk
