/*
 * Rounds the amount once to whole paise, splits that integer into rupees and paise, and spells
 * each part through words(). An empty result means the amount cannot be written, and bracketed()
 * passes it on instead of printing bare brackets.
 */
#include "core/utils/amount_in_words.h"

#include <cmath>

namespace zk {

namespace {

const char* const kUnits[] = {"",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
                              "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
                              "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString join(const QString& head, const QString& rest) { return rest.isEmpty() ? head : head + QLatin1Char(' ') + rest; }

// Beyond this many paise (a thousand crore crore rupees) the count no longer
// fits the arithmetic; no bill comes near it.
constexpr double kLargestPaise = 9.0e18;

}  // namespace

// Splits at the largest unit that fits and recurses on both parts: 120000 becomes words(1) with
// Lakh and words(20000), "One Lakh Twenty Thousand". A zero remainder gives an empty text, which
// join() drops along with its space. The crore count is itself spelled by recursion, so
// 10000000000 reads "One Thousand Crore".
QString AmountInWords::words(std::int64_t n) {
  if (n <= 0) return {};
  if (n < 20) return QLatin1String(kUnits[n]);
  if (n < 100) return join(QLatin1String(kTens[n / 10]), QLatin1String(kUnits[n % 10]));
  if (n < 1000) return join(words(n / 100) + QStringLiteral(" Hundred"), words(n % 100));
  if (n < 100000) return join(words(n / 1000) + QStringLiteral(" Thousand"), words(n % 1000));
  if (n < 10000000) return join(words(n / 100000) + QStringLiteral(" Lakh"), words(n % 100000));
  return join(words(n / 10000000) + QStringLiteral(" Crore"), words(n % 10000000));
}

QString AmountInWords::convert(double amount) {
  if (!std::isfinite(amount) || amount < 0) return {};
  // The paise of the figure printed beside the words: 945.604 prints and
  // reads 945.60, 99.999 prints and reads one hundred rupees.
  const double scaled = std::round(amount * 100);
  // Must come before the cast, since converting a double outside the range of int64 is undefined.
  if (scaled >= kLargestPaise) return {};
  const auto totalPaise = static_cast<std::int64_t>(scaled);
  const std::int64_t rupees = totalPaise / 100;
  const std::int64_t paise = totalPaise % 100;
  QString rupeePart;
  if (rupees > 0) rupeePart = words(rupees) + (rupees == 1 ? QStringLiteral(" Rupee") : QStringLiteral(" Rupees"));
  const QString paisePart = paise > 0 ? words(paise) + QStringLiteral(" Paise") : QString();
  if (rupeePart.isEmpty() && paisePart.isEmpty()) return QStringLiteral("Zero Rupees Only");
  // Exactly one part is empty here, so joining them gives the other alone: 0.75 reads "Seventy
  // Five Paise Only".
  if (rupeePart.isEmpty() || paisePart.isEmpty()) return rupeePart + paisePart + QStringLiteral(" Only");
  return rupeePart + QStringLiteral(" and ") + paisePart + QStringLiteral(" Only");
}

QString AmountInWords::bracketed(double amount) {
  const QString plain = convert(amount);
  if (plain.isEmpty()) return {};
  return QLatin1Char('(') + plain + QLatin1Char(')');
}

}  // namespace zk
