/*
 * Holds the fixed table of business categories and answers lookups by id. The label and support
 * checks both scan the table that all returns, so a category added there is known to both at once.
 */
#include "shared/models/business_categories.h"

namespace zk {

const std::vector<BusinessOption>& BusinessCategories::all() {
  // Built once on the first call and kept until the program ends, so callers may hold the returned
  // reference. The row order is what callers see, and the ids are stored values: changing one cuts
  // off records that already carry it.
  static const std::vector<BusinessOption> rows = {
      {QStringLiteral("hardware"), QStringLiteral("Hardware")},
      {QStringLiteral("kirana"), QStringLiteral("Kirana")},
      {QStringLiteral("medical"), QStringLiteral("Medical")},
      {QStringLiteral("agriculture"), QStringLiteral("Agriculture")},
      {QStringLiteral("garments"), QStringLiteral("Garments")},
      {QStringLiteral("mobile_accessories"), QStringLiteral("Mobile Accessories")},
      {QStringLiteral("stationery"), QStringLiteral("Stationery")},
      {QStringLiteral("electronics"), QStringLiteral("Electronics")},
      {QStringLiteral("general_store"), QStringLiteral("General Store")},
      {QStringLiteral("footwear"), QStringLiteral("Footwear & Shoes")},
      {QStringLiteral("cosmetics"), QStringLiteral("Cosmetics & Beauty")},
      {QStringLiteral("jewelry"), QStringLiteral("Jewelry & Watches")},
      {QStringLiteral("restaurant"), QStringLiteral("Restaurant & Cafe")},
      {QStringLiteral("bakery"), QStringLiteral("Bakery & Sweets")},
      {QStringLiteral("furniture"), QStringLiteral("Furniture & Decor")},
      {QStringLiteral("automobiles"), QStringLiteral("Automobile & Service")},
      {QStringLiteral("toy_store"), QStringLiteral("Toys & Baby Products")},
      {QStringLiteral("gift_store"), QStringLiteral("Gift & Novelty Shop")},
      {QStringLiteral("sports"), QStringLiteral("Sports & Fitness")},
      {QStringLiteral("books"), QStringLiteral("Books & Bookstore")},
      {QStringLiteral("electrical"), QStringLiteral("Electricals")},
      {QStringLiteral("construction"), QStringLiteral("Building Materials & Construction")},
      {QStringLiteral("other"), QStringLiteral("Other")},
  };
  return rows;
}

QString BusinessCategories::labelFor(const QString& id) {
  for (const auto& row : all())
    if (row.id == id) return row.label;
  // The fallback equals the label of the "other" row, so the label alone cannot tell a real
  // "other" from an unknown id; isSupported can.
  return QStringLiteral("Other");
}

bool BusinessCategories::isSupported(const QString& id) {
  // The comparison is case-sensitive and does not trim: "kirana" is found, "Kirana" is not.
  for (const auto& row : all())
    if (row.id == id) return true;
  return false;
}

}  // namespace zk
