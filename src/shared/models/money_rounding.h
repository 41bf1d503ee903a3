// Money is a double rounded to paise after each step that says so: the
// double-precision product with 100 is rounded to the nearest whole number,
// halves away from zero, then divided by 100 (2.675 -> 2.68, 1.005 -> 1.00,
// -0.125 -> -0.13). Not-a-number and infinite amounts pass through.
#pragma once

#include <cmath>

namespace zk {

inline double roundToPaise(double amount) {
  if (!std::isfinite(amount)) return amount;
  return std::round(amount * 100.0) / 100.0;
}

}  // namespace zk
