// Great-circle distance between two points given in degrees (haversine, on
// a sphere of radius 6371 km).
#pragma once

namespace zk {

double calculateDistanceKm(double latitude1, double longitude1, double latitude2,
                           double longitude2);

}  // namespace zk
