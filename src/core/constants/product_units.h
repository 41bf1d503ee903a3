// The product units of the product form, and how the screens write them in the copy language.
#pragma once

#include <QString>

#include "shared/models/product_unit_catalog.h"

namespace zk {

class ProductUnits : public ProductUnitCatalog {
 public:
  // The stored unit as a screen writes it beside a figure: the stored text, or the unit's name in
  // the copy language when that has its own word for it ("pcs" reads "पीस" in Hindi).
  static QString shownFor(const QString& id);
  // The same in capitals, as a product's badge shows it. The text is translated before it is
  // put in capitals: "PCS" has no row of its own.
  static QString badgeFor(const QString& id) { return shownFor(id).toUpper(); }
};

}  // namespace zk
