/*
 * Turns two points given in degrees into a surface distance in kilometres.
 */
#include "core/utils/distance_utils.h"

#include <cmath>
#include <numbers>

namespace zk {

double calculateDistanceKm(double latitude1, double longitude1, double latitude2,
                           double longitude2) {
  constexpr double earthRadiusKm = 6371;
  constexpr double toRadians = std::numbers::pi / 180;
  const double phi1 = latitude1 * toRadians;
  const double phi2 = latitude2 * toRadians;
  const double deltaPhi = (latitude2 - latitude1) * toRadians;
  const double deltaLambda = (longitude2 - longitude1) * toRadians;
  const double sinPhi = std::sin(deltaPhi / 2);
  const double sinLambda = std::sin(deltaLambda / 2);
  // h runs from 0 for equal points to 1 for opposite ones, where atan2 gives pi / 2 and the result
  // is half the circumference, about 20015 km.
  const double h = sinPhi * sinPhi + std::cos(phi1) * std::cos(phi2) * sinLambda * sinLambda;
  return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * earthRadiusKm;
}

}  // namespace zk
