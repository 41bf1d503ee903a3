// The wholesaler directory's filter and sort, applied to each page as it
// arrives and to the cached list.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "shared/models/marketplace_business.h"

namespace zk {

struct MarketplaceSortKeys {
  static inline const QString nearest = QStringLiteral("nearest");
  static inline const QString mostProducts = QStringLiteral("most_products");
  static inline const QString recentlyActive = QStringLiteral("recently_active");
  static inline const QString az = QStringLiteral("az");
};

bool isVisibleMarketplaceWholesaler(const MarketplaceBusiness& b);

// Distances from the user when both positions are known, shown wholesalers
// only, the search on name, city and category label, the distance limit
// (those without a distance stay), then the sort key's order. Never changes
// its input.
std::vector<MarketplaceBusiness> filterAndSortMarketplaceBusinesses(const std::vector<MarketplaceBusiness>& businesses,
                                                                    std::optional<double> distanceKm,
                                                                    const QString& searchText, const QString& sortBy,
                                                                    std::optional<double> userLatitude,
                                                                    std::optional<double> userLongitude);

}  // namespace zk
