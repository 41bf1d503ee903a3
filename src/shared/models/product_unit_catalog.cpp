/*
 * Holds the fixed table of unit ids and labels, built on first use and then shared by reference.
 * The label lookup and the support test both scan it, but only the label lookup has a fallback for
 * ids outside it.
 */
#include "shared/models/product_unit_catalog.h"

#include "shared/models/option_label.h"

namespace zk {

const std::vector<ProductUnitOption>& ProductUnitCatalog::all() {
  static const std::vector<ProductUnitOption> rows = {
      {QStringLiteral("piece"), QStringLiteral("Piece")},
      {QStringLiteral("box"), QStringLiteral("Box")},
      {QStringLiteral("packet"), QStringLiteral("Packet")},
      {QStringLiteral("kg"), QStringLiteral("Kg")},
      {QStringLiteral("gram"), QStringLiteral("Gram")},
      {QStringLiteral("liter"), QStringLiteral("Liter")},
      {QStringLiteral("ml"), QStringLiteral("ML")},
      {QStringLiteral("meter"), QStringLiteral("Meter")},
      {QStringLiteral("feet"), QStringLiteral("Feet")},
      {QStringLiteral("bundle"), QStringLiteral("Bundle")},
  };
  return rows;
}

QString ProductUnitCatalog::labelFor(const QString& id) {
  const QString trimmed = id.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Piece");
  // The comparison is case-sensitive even after trimming: " ml " finds the row labelled "ML",
  // while the id "ML" finds none and goes on to labelFromUnknownId.
  for (const auto& row : all())
    if (row.id == trimmed) return row.label;
  return labelFromUnknownId(trimmed);
}

bool ProductUnitCatalog::isSupported(const QString& id) {
  for (const auto& row : all())
    if (row.id == id) return true;
  return false;
}

}  // namespace zk
