// The one rounding of money to paise: halves away from zero on the double
// product, as every arithmetic of bills, orders and reports expects.
#pragma once

#include <cmath>

namespace zk {

inline double roundMoney(double value) { return std::round(value * 100) / 100; }

}  // namespace zk
