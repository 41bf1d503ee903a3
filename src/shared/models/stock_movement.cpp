/*
 * Converts stock movements between stored maps and typed records, and classifies the movement
 * types. Reading and writing use the same twelve keys, so a field added to one side has to be
 * added to the other and to the text form. Types remain plain strings throughout, and the type
 * helpers compare them as they are.
 */
#include "shared/models/stock_movement.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

StockMovement StockMovement::fromJson(const ValueMap& m) {
  StockMovement s;
  s.movementId = requiredText(m, "movementId");
  s.businessId = requiredText(m, "businessId");
  s.productId = requiredText(m, "productId");
  // The type is not checked against StockMovementTypes, nor newStock against previousStock and
  // quantity. A record with an unknown type still loads, and a caller that cares has to ask
  // isSupported.
  s.type = requiredText(m, "type");
  s.quantity = requiredInt(m, "quantity");
  s.previousStock = requiredInt(m, "previousStock");
  s.newStock = requiredInt(m, "newStock");
  s.referenceId = optionalText(m, "referenceId");
  s.referenceType = optionalText(m, "referenceType");
  s.notes = optionalText(m, "notes");
  s.createdBy = requiredText(m, "createdBy");
  s.createdAt = requiredTime(m, "createdAt");
  return s;
}

ValueMap StockMovement::toJson() const {
  return ValueMap{
      {"movementId", movementId},
      {"businessId", businessId},
      {"productId", productId},
      {"type", type},
      {"quantity", quantity},
      {"previousStock", previousStock},
      {"newStock", newStock},
      {"referenceId", toValue(referenceId)},
      {"referenceType", toValue(referenceType)},
      {"notes", toValue(notes)},
      {"createdBy", createdBy},
      {"createdAt", toValue(createdAt)},
  };
}

QString StockMovement::toString() const {
  return TextForm("StockMovement")
      .field("movementId", movementId)
      .field("businessId", businessId)
      .field("productId", productId)
      .field("type", type)
      .field("quantity", quantity)
      .field("previousStock", previousStock)
      .field("newStock", newStock)
      .field("referenceId", referenceId)
      .field("referenceType", referenceType)
      .field("notes", notes)
      .field("createdBy", createdBy)
      .field("createdAt", createdAt)
      .str();
}

const QStringList& StockMovementTypes::all() {
  static const QStringList types = {purchase,   sale,     manualAdd, manualRemove,
                                    adjustment, returned, damaged};
  return types;
}

bool StockMovementTypes::isSupported(const QString& value) { return all().contains(value); }

// An unknown type gives false just as a sale does, so false alone does not mean that stock went
// out. An adjustment counts as inward whatever its previousStock and newStock say.
bool StockMovementTypes::isInward(const QString& type) {
  return type == purchase || type == manualAdd || type == adjustment || type == returned;
}

}  // namespace zk
