// The product units of the product form.
#pragma once

#include <QString>

#include <vector>

namespace zk {

struct ProductUnitOption {
  QString id;
  QString label;
  friend bool operator==(const ProductUnitOption&, const ProductUnitOption&) = default;
};

class ProductUnits {
 public:
  static const std::vector<ProductUnitOption>& all();
  // Trimmed id; empty gives "Piece", a known id its label, any other id a
  // label made from the id ("paper_bag" -> "Paper Bag").
  static QString labelFor(const QString& id);
  // The stored unit as a screen writes it beside a figure: the stored text, or the unit's name in
  // the copy language when that has its own word for it ("pcs" reads "पीस" in Hindi).
  static QString shownFor(const QString& id);
  // The same in capitals, as a product's badge shows it. The text is translated before it is
  // put in capitals: "PCS" has no row of its own.
  static QString badgeFor(const QString& id) { return shownFor(id).toUpper(); }
  // Exact, case-sensitive match.
  static bool isSupported(const QString& id);
};

}  // namespace zk
