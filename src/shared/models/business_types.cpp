/*
 * Answers every question about business types from one list, so an entry added in all() is at once
 * supported and labelled.
 */
#include "shared/models/business_types.h"

namespace zk {

const std::vector<BusinessOption>& BusinessTypes::all() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<BusinessOption> options = {
      {wholesaler, QStringLiteral("Wholesaler")},
      {retailer, QStringLiteral("Retailer")},
  };
  return options;
}

bool BusinessTypes::isSupported(const QString& value) {
  for (const auto& o : all()) {
    if (o.id == value) return true;
  }
  return false;
}

QString BusinessTypes::labelFor(const std::optional<QString>& value) {
  if (value) {
    for (const auto& o : all()) {
      if (o.id == *value) return o.label;
    }
  }
  return QStringLiteral("Business");
}

}  // namespace zk
