// The business categories offered at business setup.
#pragma once

#include <QString>

#include <vector>

namespace zk {

struct BusinessOption {
  QString id;     // the stored value
  QString label;  // the English display text
  friend bool operator==(const BusinessOption&, const BusinessOption&) = default;
};

class BusinessCategories {
 public:
  // The 23 categories, in the order every list offers them.
  static const std::vector<BusinessOption>& all();
  // Exact id match; anything else (also a null id) is "Other".
  static QString labelFor(const QString& id);
  static bool isSupported(const QString& id);
};

}  // namespace zk
