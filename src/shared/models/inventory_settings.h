// The defaults of a business's product form:
// businesses/{businessId}/settings/inventory.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct InventorySettings {
  QString defaultCategory = QStringLiteral("hardware");
  QString defaultUnit = QStringLiteral("piece");
  std::int64_t defaultMinimumStockAlert = 0;
  std::optional<DateTime> updatedAt;
  std::optional<QString> updatedBy;

  // Unknown categories and units, and negative or unreadable alerts, fall
  // back to the defaults.
  static InventorySettings fromJson(const ValueMap& map);
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const InventorySettings&, const InventorySettings&) = default;
};

}  // namespace zk
