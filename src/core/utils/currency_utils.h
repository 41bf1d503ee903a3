// Money and count texts in the business's currency: Indian digit grouping
// for rupees, Western grouping for dollars, and the short lakh and crore
// forms of statistic cards.
#pragma once

#include <QString>

#include <cstdint>

namespace zk {

class CurrencyUtils {
 public:
  // The currency of every call that names none; always a normalised code.
  static void setActiveCurrencyCode(const QString& code);
  static QString activeCurrencyCode();

  // A null code means the active currency.
  static QString symbol(const QString& currencyCode = {});

  // Two decimals in the currency's grouping: ₹1,23,456.50, $123,456.50.
  static QString format(double amount, const QString& currencyCode = {});
  static QString formatFull(double amount, const QString& currencyCode = {});
  // Rounded to whole units: ₹1,23,457.
  static QString formatWhole(double amount, const QString& currencyCode = {});
  // Indian grouping, no symbol: 12,34,567.
  static QString formatFullCount(std::int64_t count);
  // ₹250, ₹999.50, ₹1.23K, ₹1.5L, ₹2.5Cr, ₹1.23K Cr (rounded to two decimals; below 1,000 an
  // amount with paise keeps both decimals).
  static QString formatCompact(double amount);
  // Whole amounts up to 99,999, then lakh / crore truncated to two decimals.
  static QString formatStatsAmount(double amount);
  static QString formatStatsCount(std::int64_t count);
};

}  // namespace zk
