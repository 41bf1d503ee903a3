// The one rounding of money to paise: halves away from zero on the double
// product, as every arithmetic of bills, orders and reports expects.
#pragma once

#include <cmath>

namespace zk {

inline double roundMoney(double value) { return std::round(value * 100) / 100; }

}  // namespace zk

#include <QString>

namespace zk {

// The amount with exactly `decimals` decimals, rounded halves away from zero. A value that rounds
// to zero is written without a sign, so -0.004 never shows as "-0.00".
inline QString fixedDecimal(double value, int decimals = 2) {
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // folds -0.0 into 0.0
  return QString::number(rounded, 'f', decimals);
}

}  // namespace zk
