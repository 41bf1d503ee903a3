// The product units of the product form, as the stored records check them.
#pragma once

#include <QString>

#include <vector>

namespace zk {

struct ProductUnitOption {
  QString id;
  QString label;
  friend bool operator==(const ProductUnitOption&, const ProductUnitOption&) = default;
};

class ProductUnitCatalog {
 public:
  static const std::vector<ProductUnitOption>& all();
  // Trimmed id; empty gives "Piece", a known id its label, any other id a
  // label made from the id ("paper_bag" -> "Paper Bag").
  static QString labelFor(const QString& id);
  // Exact, case-sensitive match.
  static bool isSupported(const QString& id);
};

}  // namespace zk
