// The one rounding of money to paise: halves away from zero on the double
// product, as every arithmetic of bills, orders and reports expects.
#pragma once

#include <QString>

#include <cmath>
#include <cstdint>

namespace zk {

inline double roundMoney(double value) { return std::round(value * 100) / 100; }

// value with exactly `decimals` digits after the point (0 to 6), rounded the
// same way as roundMoney (halves away from zero on the scaled double), and
// never "-0.00": a value that rounds to zero prints without a sign. Shown
// amounts and percents go through this, never through printf, whose rounding
// of halves follows the binary value.
inline QString formatFixedDecimal(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  if (!std::isfinite(value)) return QString::number(value);
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const double scaled = std::round(value * static_cast<double>(scale));
  if (std::fabs(scaled) >= 9.0e18) return QString::number(value, 'f', decimals);
  std::int64_t units = static_cast<std::int64_t>(scaled);
  const bool negative = units < 0;
  if (negative) units = -units;
  QString text = QString::number(units / scale);
  if (decimals > 0) {
    text += QLatin1Char('.') + QString::number(units % scale).rightJustified(decimals, QLatin1Char('0'));
  }
  return negative ? QLatin1Char('-') + text : text;
}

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
