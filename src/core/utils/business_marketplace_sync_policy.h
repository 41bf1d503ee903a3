// Whether a business-profile update must also read (and so keep in step)
// the business's marketplace card: only wholesalers have one.
#pragma once

#include <QString>

namespace zk {

// Exactly "wholesaler": no trimming, case-sensitive.
inline bool shouldReadMarketplaceForBusinessUpdate(const QString& businessType) {
  return businessType == QLatin1String("wholesaler");
}

}  // namespace zk
