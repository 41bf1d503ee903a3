#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

#include "core/utils/amount_in_words.h"

namespace zk {
namespace {

// A whole number read back from its words in the Indian system; none for a
// word the rule never writes or one out of its place.
std::optional<std::int64_t> numberNamedBy(const QStringList& words) {
  static const QHash<QString, int> small = {
      {"One", 1},       {"Two", 2},        {"Three", 3},     {"Four", 4},      {"Five", 5},      {"Six", 6},
      {"Seven", 7},     {"Eight", 8},      {"Nine", 9},      {"Ten", 10},      {"Eleven", 11},   {"Twelve", 12},
      {"Thirteen", 13}, {"Fourteen", 14},  {"Fifteen", 15},  {"Sixteen", 16},  {"Seventeen", 17}, {"Eighteen", 18},
      {"Nineteen", 19}, {"Twenty", 20},    {"Thirty", 30},   {"Forty", 40},    {"Fifty", 50},    {"Sixty", 60},
      {"Seventy", 70},  {"Eighty", 80},    {"Ninety", 90}};
  static const QHash<QString, std::int64_t> scales = {{"Thousand", 1000}, {"Lakh", 100000}, {"Crore", 10000000}};
  if (words.isEmpty()) return std::nullopt;
  std::int64_t total = 0;
  std::int64_t group = 0;  // what stands below a thousand since the last scale
  int lastSmall = 0;
  for (const QString& word : words) {
    if (small.contains(word)) {
      const int value = small.value(word);
      // A unit may follow a tens word, nothing else may follow a small word.
      if (lastSmall != 0 && !(lastSmall >= 20 && value < 10)) return std::nullopt;
      group += value;
      lastSmall = value;
      continue;
    }
    lastSmall = 0;
    if (word == QLatin1String("Hundred")) {
      if (group < 1 || group > 9) return std::nullopt;
      group *= 100;
      continue;
    }
    if (!scales.contains(word)) return std::nullopt;
    const std::int64_t scale = scales.value(word);
    if (group == 0 && total == 0) return std::nullopt;
    // A count of crores spelled with smaller scales ("One Thousand Crore")
    // multiplies everything before it.
    if (total > 0 && total < scale) total = (total + group) * scale;
    else total += group * scale;
    group = 0;
  }
  return total + group;
}

// The paise an amount in words names, in either form; none when the text is
// not one the rule writes (a plural "Rupees" for one rupee among them).
std::optional<std::int64_t> paiseNamedBy(QString text) {
  if (text.startsWith(QLatin1Char('('))) {
    if (!text.endsWith(QLatin1Char(')'))) return std::nullopt;
    text = text.mid(1, text.size() - 2);
  }
  if (!text.endsWith(QLatin1String(" Only"))) return std::nullopt;
  text.chop(5);
  if (text == QLatin1String("Zero Rupees")) return 0;
  std::int64_t rupees = 0;
  std::int64_t paise = 0;
  QStringList pending;
  bool sawRupees = false;
  bool sawPaise = false;
  for (const QString& word : text.split(QLatin1Char(' '))) {
    if (word == QLatin1String("Rupee") || word == QLatin1String("Rupees")) {
      const std::optional<std::int64_t> n = numberNamedBy(pending);
      if (!n || sawRupees || (*n == 1) != (word == QLatin1String("Rupee"))) return std::nullopt;
      rupees = *n;
      sawRupees = true;
      pending.clear();
    } else if (word == QLatin1String("Paise")) {
      const std::optional<std::int64_t> n = numberNamedBy(pending);
      if (!n || *n > 99 || sawPaise) return std::nullopt;
      paise = *n;
      sawPaise = true;
      pending.clear();
    } else if (word == QLatin1String("and")) {
      if (!sawRupees || !pending.isEmpty()) return std::nullopt;
    } else {
      pending << word;
    }
  }
  if (!pending.isEmpty() || (!sawRupees && !sawPaise)) return std::nullopt;
  return rupees * 100 + paise;
}

std::int64_t paiseOf(double amount) { return static_cast<std::int64_t>(std::llround(amount * 100)); }

TEST(AmountInWordsTest, TrickyAmountsReadBackToThePaisa) {
  const std::pair<double, const char*> cases[] = {
      {0, "Zero Rupees Only"},
      {0.01, "One Paise Only"},
      {1, "One Rupee Only"},
      {1.5, "One Rupee and Fifty Paise Only"},
      {10, "Ten Rupees Only"},
      {11, "Eleven Rupees Only"},
      {19, "Nineteen Rupees Only"},
      {20, "Twenty Rupees Only"},
      {21, "Twenty One Rupees Only"},
      {99.99, "Ninety Nine Rupees and Ninety Nine Paise Only"},
      {100, "One Hundred Rupees Only"},
      {101, "One Hundred One Rupees Only"},
      {945.60, "Nine Hundred Forty Five Rupees and Sixty Paise Only"},
      {1000, "One Thousand Rupees Only"},
      {100000, "One Lakh Rupees Only"},
      {1234567.89, "Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Rupees and Eighty Nine Paise Only"},
      {10000000, "One Crore Rupees Only"},
      {99999999.99,
       "Nine Crore Ninety Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine Rupees and Ninety Nine Paise Only"},
      // Beyond the table of the round trip: the crore count in words of its own.
      {123456789, "Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred Eighty Nine Rupees Only"},
      {1000000000, "One Hundred Crore Rupees Only"},
      {10000000000.0, "One Thousand Crore Rupees Only"},
      // The figure printed beside the words is rounded to the paisa, and so are they.
      {99.999, "One Hundred Rupees Only"},
      {945.604, "Nine Hundred Forty Five Rupees and Sixty Paise Only"},
  };
  for (const auto& [amount, expected] : cases) {
    SCOPED_TRACE(amount);
    const QString plain = AmountInWords::convert(amount);
    EXPECT_EQ(plain, QString::fromLatin1(expected));
    EXPECT_EQ(AmountInWords::bracketed(amount), QLatin1Char('(') + plain + QLatin1Char(')'));
    EXPECT_EQ(paiseNamedBy(plain), paiseOf(amount));
    EXPECT_EQ(paiseNamedBy(AmountInWords::bracketed(amount)), paiseOf(amount));
  }
  // The reader itself refuses what the rule must never write.
  EXPECT_EQ(paiseNamedBy(QStringLiteral("One Rupees Only")), std::nullopt);
  EXPECT_EQ(paiseNamedBy(QStringLiteral("Nine Hundred Forty Six Only")), std::nullopt);
  EXPECT_EQ(paiseNamedBy(QStringLiteral("One Hundred and Five Rupees Only")), std::nullopt);
}

TEST(AmountInWordsTest, AmountsUpToTwentyThousandRupeesReadBack) {
  for (std::int64_t paise = 0; paise <= 2'000'000; paise += 31) {
    const double amount = static_cast<double>(paise) / 100;
    ASSERT_EQ(paiseNamedBy(AmountInWords::convert(amount)), paise) << AmountInWords::convert(amount).toStdString();
  }
  for (std::int64_t rupees = 1; rupees < 10'000'000'000LL; rupees = rupees * 10 + 3) {
    ASSERT_EQ(paiseNamedBy(AmountInWords::convert(static_cast<double>(rupees))), rupees * 100) << rupees;
  }
}

TEST(AmountInWordsTest, NothingIsWrittenForANegativeOrEndlessAmount) {
  for (const double amount : {-1.0, -0.01, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(AmountInWords::convert(amount), QString()) << amount;
    EXPECT_EQ(AmountInWords::bracketed(amount), QString()) << amount;
  }
  EXPECT_EQ(AmountInWords::words(0), QString());
  EXPECT_EQ(AmountInWords::words(120000), QStringLiteral("One Lakh Twenty Thousand"));
}

}  // namespace
}  // namespace zk
