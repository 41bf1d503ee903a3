// The product categories of the product form.
#pragma once

#include <QString>

#include <vector>

namespace zk {

struct ProductCategoryOption {
  QString id;
  QString label;
  friend bool operator==(const ProductCategoryOption&, const ProductCategoryOption&) = default;
};

class ProductCategories {
 public:
  static const std::vector<ProductCategoryOption>& all();
  // Trimmed id; empty gives "Other", a known id its label, any other id a
  // label made from the id ("home-decor items" -> "Home Decor Items").
  static QString labelFor(const QString& id);
  // Exact, case-sensitive match.
  static bool isSupported(const QString& id);
};

}  // namespace zk
