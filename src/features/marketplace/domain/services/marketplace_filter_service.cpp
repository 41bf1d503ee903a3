/*
 * Works on a copy of each business: sets its distance where it can, drops those that are hidden,
 * miss the search or lie too far away, and sorts what is left. The distance must be set before the
 * distance limit and the nearest-first order, which both read it. The sorts are stable, so equal
 * entries keep their incoming order.
 */
#include "features/marketplace/domain/services/marketplace_filter_service.h"

#include <algorithm>
#include <cmath>

#include "core/utils/distance_utils.h"
#include "shared/models/business_categories.h"

namespace zk {

namespace {

// Missing values sort after present ones; two missing ones are equal.
int compareNullableDouble(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a && !b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  if (*a < *b) return -1;
  if (*a > *b) return 1;
  return 0;
}

}  // namespace

// All four conditions must hold, and the two texts must match exactly, including case.
bool isVisibleMarketplaceWholesaler(const MarketplaceBusiness& b) {
  return b.businessType == QLatin1String("wholesaler") && b.marketplaceVisible &&
         b.approvalStatus == QLatin1String("approved") && b.isActive;
}

std::vector<MarketplaceBusiness> filterAndSortMarketplaceBusinesses(const std::vector<MarketplaceBusiness>& businesses,
                                                                    std::optional<double> distanceKm,
                                                                    const QString& searchText, const QString& sortBy,
                                                                    std::optional<double> userLatitude,
                                                                    std::optional<double> userLongitude) {
  const QString search = searchText.trimmed().toLower();
  std::vector<MarketplaceBusiness> out;
  out.reserve(businesses.size());
  for (const MarketplaceBusiness& original : businesses) {
    MarketplaceBusiness b = original;
    // If either position is incomplete, the business keeps whatever distance it came with.
    if (userLatitude && userLongitude && b.latitude && b.longitude)
      b.distanceKm = calculateDistanceKm(*userLatitude, *userLongitude, *b.latitude, *b.longitude);
    if (!isVisibleMarketplaceWholesaler(b)) continue;
    // One hit in any of the three fields is enough, and an empty search lets everything through.
    if (!search.isEmpty() && !b.businessName.toLower().contains(search) && !b.city.toLower().contains(search) &&
        !BusinessCategories::labelFor(b.category).toLower().contains(search))
      continue;
    // With a limit of 5, a distance of 5.0 stays and 5.1 goes. The negated comparison also drops a
    // NaN distance.
    if (distanceKm && b.distanceKm && !(*b.distanceKm <= *distanceKm)) continue;
    out.push_back(std::move(b));
  }
  if (sortBy == MarketplaceSortKeys::nearest) {
    std::stable_sort(out.begin(), out.end(), [](const MarketplaceBusiness& a, const MarketplaceBusiness& b) {
      return compareNullableDouble(a.distanceKm, b.distanceKm) < 0;
    });
  } else if (sortBy == MarketplaceSortKeys::mostProducts) {
    std::stable_sort(out.begin(), out.end(), [](const MarketplaceBusiness& a, const MarketplaceBusiness& b) {
      return a.productsCount > b.productsCount;
    });
  } else if (sortBy == MarketplaceSortKeys::az) {
    // Names are lowercased for the comparison, so "apple" comes before "Banana"; the order is by
    // character code, not by locale.
    std::stable_sort(out.begin(), out.end(), [](const MarketplaceBusiness& a, const MarketplaceBusiness& b) {
      return a.businessName.toLower() < b.businessName.toLower();
    });
  } else {
    // Handles the recently active key and every unknown key: latest update first.
    std::stable_sort(out.begin(), out.end(), [](const MarketplaceBusiness& a, const MarketplaceBusiness& b) {
      return a.updatedAt.isAfter(b.updatedAt);
    });
  }
  return out;
}

}  // namespace zk
