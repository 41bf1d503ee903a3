/*
 * Keeps one fixed table of category ids and labels and answers the lookups by scanning it from the
 * top. The label lookup accepts any text, while the support test accepts only ids in the table, so
 * getting a label back does not show that the id is a known one.
 */
#include "shared/models/product_categories.h"

#include "shared/models/option_label.h"

namespace zk {

const std::vector<ProductCategoryOption>& ProductCategories::all() {
  static const std::vector<ProductCategoryOption> rows = {
      {QStringLiteral("hardware"), QStringLiteral("Hardware")},
      {QStringLiteral("kirana"), QStringLiteral("Kirana")},
      {QStringLiteral("medical"), QStringLiteral("Medical")},
      {QStringLiteral("agriculture"), QStringLiteral("Agriculture")},
      {QStringLiteral("garments"), QStringLiteral("Garments")},
      {QStringLiteral("electronics"), QStringLiteral("Electronics")},
      {QStringLiteral("accessories"), QStringLiteral("Accessories")},
      {QStringLiteral("stationery"), QStringLiteral("Stationery")},
      {QStringLiteral("other"), QStringLiteral("Other")},
  };
  return rows;
}

QString ProductCategories::labelFor(const QString& id) {
  const QString trimmed = id.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Other");
  for (const auto& row : all())
    if (row.id == trimmed) return row.label;
  return labelFromUnknownId(trimmed);
}

// The id is not trimmed here as it is in labelFor: " kirana" gets the label "Kirana" but is not
// supported.
bool ProductCategories::isSupported(const QString& id) {
  for (const auto& row : all())
    if (row.id == id) return true;
  return false;
}

}  // namespace zk
