// The two business types, in the order screens offer them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zk {

struct BusinessTypeOption {
  QString id;     // the stored value
  QString label;  // the English display text
  friend bool operator==(const BusinessTypeOption&, const BusinessTypeOption&) = default;
};

class BusinessTypes {
 public:
  static inline const QString wholesaler = QStringLiteral("wholesaler");
  static inline const QString retailer = QStringLiteral("retailer");

  static const std::vector<BusinessTypeOption>& all();
  // Exact, case-sensitive match of an id.
  static bool isSupported(const QString& value);
  // The label of the matching id; "Business" when none matches.
  static QString labelFor(const std::optional<QString>& value);
};

}  // namespace zk
