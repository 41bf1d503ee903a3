#include "core/utils/currency_utils.h"

#include <cmath>

#include "shared/models/business_currency.h"

namespace zk {

namespace {

QString& activeCode() {
  static QString code = BusinessCurrencyCodes::inr;
  return code;
}

QString resolvedCode(const QString& currencyCode) {
  return currencyCode.isNull() ? activeCode() : BusinessCurrencyCodes::normalize(currencyCode);
}

// Groups a run of digits: Indian "#,##,##0" (last three, then twos) or
// Western "#,##0" (threes).
QString groupDigits(const QString& digits, bool indian) {
  QString out;
  const qsizetype n = digits.size();
  out.reserve(n + n / 2);
  for (qsizetype i = 0; i < n; ++i) {
    const qsizetype remaining = n - i;  // digits from here to the end
    if (i > 0) {
      const bool separator = indian ? (remaining == 3 || (remaining > 3 && (remaining - 3) % 2 == 0))
                                    : (remaining % 3 == 0);
      if (separator) out.append(QLatin1Char(','));
    }
    out.append(digits.at(i));
  }
  return out;
}

// The digits of a non-negative whole double (any magnitude).
QString wholeDigits(double whole) { return QString::number(whole, 'f', 0); }

QString money(double amount, const QString& currencyCode, int decimals) {
  const QString code = resolvedCode(currencyCode);
  const bool indian = code == BusinessCurrencyCodes::inr;
  const QString symbol = BusinessCurrencyCodes::symbol(code);
  if (!std::isfinite(amount)) {
    const QString text = std::isnan(amount) ? QStringLiteral("NaN") : QStringLiteral("∞");
    return (amount < 0 ? QStringLiteral("-") : QString()) + symbol + text;
  }
  const double scale = decimals == 2 ? 100.0 : 1.0;
  const double units = std::round(std::fabs(amount) * scale);
  QString digits = wholeDigits(units);
  QString fraction;
  if (decimals == 2) {
    if (digits.size() < 3) digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    fraction = QLatin1Char('.') + digits.right(2);
    digits.chop(2);
  }
  // An amount that rounds to zero shows no sign.
  const QString sign = (amount < 0 && units != 0) ? QStringLiteral("-") : QString();
  return sign + symbol + groupDigits(digits, indian) + fraction;
}

// Drops trailing zeros after the point, then a bare point.
QString trimZeros(QString text) {
  if (!text.contains(QLatin1Char('.'))) return text;
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

// A non-negative value written with two decimals, rounded to nearest; an
// exact tie goes up, as a decimal reader of the value expects.
QString fixedTwo(double value) {
  const double scaled = value * 100;
  // Ties are exact only for multiples of 1/8, where the product is exact too.
  if (std::floor(value * 8) == value * 8 && scaled - std::floor(scaled) == 0.5) {
    const double up = std::floor(scaled) + 1;
    QString digits = wholeDigits(up);
    if (digits.size() < 3) digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    return digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
  }
  return QString::number(value, 'f', 2);
}

// floor(a / unit) for a non-negative a and a whole unit, exact for every a
// below 2^53: the quotient of the division is corrected by one when the
// division rounded across a whole number.
double exactFloorDiv(double a, double unit) {
  double q = std::floor(a / unit);
  if (q * unit > a) q -= 1;
  else if ((q + 1) * unit <= a) q += 1;
  return q;
}

// The lakh / crore / thousand-crore form of statistic cards for a magnitude
// above 99,999, truncated to two decimals in whole hundredths of the unit.
QString statsCompact(double a) {
  double hundredthUnit;
  QString suffix;
  if (a < 10'000'000.0) {
    hundredthUnit = 1'000.0;  // a hundredth of a lakh
    suffix = QStringLiteral("L");
  } else if (a < 10'000'000'000.0) {
    hundredthUnit = 100'000.0;  // a hundredth of a crore
    suffix = QStringLiteral("Cr");
  } else {
    hundredthUnit = 100'000'000.0;  // a hundredth of a thousand crore
    suffix = QStringLiteral("K Cr");
  }
  const double hundredths = exactFloorDiv(a, hundredthUnit);
  QString digits = wholeDigits(hundredths);
  if (digits.size() < 3) digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
  const QString text = digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
  return trimZeros(text) + suffix;
}

}  // namespace

void CurrencyUtils::setActiveCurrencyCode(const QString& code) {
  activeCode() = BusinessCurrencyCodes::normalize(code);
}

QString CurrencyUtils::activeCurrencyCode() { return activeCode(); }

QString CurrencyUtils::symbol(const QString& currencyCode) {
  return BusinessCurrencyCodes::symbol(resolvedCode(currencyCode));
}

QString CurrencyUtils::format(double amount, const QString& currencyCode) {
  return money(amount, currencyCode, 2);
}

QString CurrencyUtils::formatFull(double amount, const QString& currencyCode) {
  return money(amount, currencyCode, 2);
}

QString CurrencyUtils::formatWhole(double amount, const QString& currencyCode) {
  return money(amount, currencyCode, 0);
}

QString CurrencyUtils::formatFullCount(std::int64_t count) {
  const bool negative = count < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(count + 1)) + 1 : static_cast<std::uint64_t>(count);
  return (negative ? QStringLiteral("-") : QString()) +
         groupDigits(QString::number(magnitude), true);
}

QString CurrencyUtils::formatCompact(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("0");
  const QString sign = amount < 0 ? QStringLiteral("-") : QString();
  const double a = std::fabs(amount);
  const QString prefix = sign + symbol();
  if (a < 1'000.0) {
    // An amount of rupees and paise keeps both decimals, as money is written everywhere
    // (₹282.80, never ₹282.8); one that rounds to whole rupees is written without them.
    const QString paise = fixedTwo(a);
    if (paise == QLatin1String("1000.00")) return prefix + QStringLiteral("1K");
    return prefix + (paise.endsWith(QLatin1String(".00")) ? paise.chopped(3) : paise);
  }
  double scaled;
  QString suffix;
  if (a < 100'000.0) {
    scaled = a / 1'000.0;
    suffix = QStringLiteral("K");
  } else if (a < 10'000'000.0) {
    scaled = a / 100'000.0;
    suffix = QStringLiteral("L");
  } else if (a < 10'000'000'000.0) {
    scaled = a / 10'000'000.0;
    suffix = QStringLiteral("Cr");
  } else {
    scaled = a / 10'000'000.0 / 1'000.0;
    suffix = QStringLiteral("K Cr");
  }
  return prefix + trimZeros(fixedTwo(scaled)) + suffix;
}

QString CurrencyUtils::formatStatsAmount(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("0");
  const double a = std::fabs(amount);
  if (a <= 99'999.0) return formatWhole(amount);
  return (amount < 0 ? QStringLiteral("-") : QString()) + symbol() + statsCompact(a);
}

QString CurrencyUtils::formatStatsCount(std::int64_t count) {
  const double a = std::fabs(static_cast<double>(count));
  if (a <= 99'999.0) return formatFullCount(count);
  return (count < 0 ? QStringLiteral("-") : QString()) + statsCompact(a);
}

}  // namespace zk
