// The two business types, in the order screens offer them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "shared/models/business_categories.h"

namespace zk {

class BusinessTypes {
 public:
  static inline const QString wholesaler = QStringLiteral("wholesaler");
  static inline const QString retailer = QStringLiteral("retailer");

  static const std::vector<BusinessOption>& all();
  // Exact, case-sensitive match of an id.
  static bool isSupported(const QString& value);
  // The label of the matching id; "Business" when none matches.
  static QString labelFor(const std::optional<QString>& value);
};

}  // namespace zk
