// One recorded change of a product's stock:
// businesses/{businessId}/stock_movements/{movementId}.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct StockMovement {
  QString movementId;
  QString businessId;
  QString productId;
  QString type;  // one of StockMovementTypes, taken as stored
  std::int64_t quantity = 0;  // always positive
  std::int64_t previousStock = 0;
  std::int64_t newStock = 0;
  std::optional<QString> referenceId;
  std::optional<QString> referenceType;  // "bill", "manual_inventory", "product_opening_stock"
  std::optional<QString> notes;
  QString createdBy;
  DateTime createdAt;

  // Every field but referenceId, referenceType and notes is required.
  // Throws ModelReadError.
  static StockMovement fromJson(const ValueMap& map);
  // All twelve keys, nulls included.
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const StockMovement&, const StockMovement&) = default;
};

class StockMovementTypes {
 public:
  static inline const QString purchase = QStringLiteral("purchase");
  static inline const QString sale = QStringLiteral("sale");
  static inline const QString manualAdd = QStringLiteral("manual_add");
  static inline const QString manualRemove = QStringLiteral("manual_remove");
  static inline const QString adjustment = QStringLiteral("adjustment");
  static inline const QString returned = QStringLiteral("return");
  static inline const QString damaged = QStringLiteral("damaged");

  // The seven types, in order.
  static const QStringList& all();
  // Exact, case-sensitive match.
  static bool isSupported(const QString& value);
  // True for the types that raise the stock (purchase, manual_add,
  // adjustment, return); false for sale, manual_remove and damaged.
  static bool isInward(const QString& type);
};

}  // namespace zk
