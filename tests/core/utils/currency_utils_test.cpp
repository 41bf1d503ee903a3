/*
 * Checks how money, counts and dates are turned into text. Amounts pass through three styles with
 * rules of their own: full or whole figures, a compact form that rounds, and statistics that cut
 * off digits. Each takes its symbol from the active currency unless a code is passed. Literals
 * holding the rupee sign go through fromUtf8 or QStringLiteral, as the sign takes several bytes in
 * UTF-8.
 */
#include "core/utils/currency_utils.h"

#include <gtest/gtest.h>


#include <cmath>
#include <limits>

#include "core/utils/date_time_utils.h"
#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {
namespace {

// The active currency is static state shared by the whole process. It is set back to INR on both
// sides of a test, so one that switches to USD cannot change what later tests print.
class CurrencyUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { CurrencyUtils::setActiveCurrencyCode(QStringLiteral("INR")); }
  void TearDown() override { CurrencyUtils::setActiveCurrencyCode(QStringLiteral("INR")); }
};

TEST_F(CurrencyUtilsTest, BusinessCurrencyCodes) {
  EXPECT_EQ(BusinessCurrencyCodes::normalize(" usd "), "USD");
  // An unsupported code falls back to INR rather than failing, while isValid below reports it as
  // false.
  EXPECT_EQ(BusinessCurrencyCodes::normalize("EUR"), "INR");
  EXPECT_EQ(BusinessCurrencyCodes::normalize(""), "INR");
  EXPECT_EQ(BusinessCurrencyCodes::normalize(QString()), "INR");
  EXPECT_TRUE(BusinessCurrencyCodes::isValid(" Usd"));
  EXPECT_FALSE(BusinessCurrencyCodes::isValid("EUR"));
  EXPECT_EQ(BusinessCurrencyCodes::fromJson(Value("usd")), "USD");
  EXPECT_EQ(BusinessCurrencyCodes::fromJson(Value(12)), "INR");
  EXPECT_EQ(BusinessCurrencyCodes::fromJson(Value()), "INR");
  EXPECT_EQ(BusinessCurrencyCodes::shortLabel("usd"), "USD ($)");
  EXPECT_EQ(BusinessCurrencyCodes::shortLabel("xyz"), QStringLiteral("INR (₹)"));
  EXPECT_EQ(BusinessCurrencyCodes::locale("USD"), "en_US");
  EXPECT_EQ(BusinessCurrencyCodes::symbol("GBP"), QStringLiteral("₹"));
}

// INR groups the last three digits and then pairs, USD groups in threes. The minus sign stands
// before the symbol, and an amount that rounds to zero loses it, as -0.001 does. Neither 2.675 nor
// 1.005 is exact in binary: times 100 in double arithmetic they give 267.5 and 100.49999999999999,
// which is why one goes up to 2.68 and the other down to 1.00.
TEST_F(CurrencyUtilsTest, FullAndWholeMoney) {
  struct Case {
    double amount;
    const char* code;
    const char* full;
    const char* whole;
  } cases[] = {
      {1234567, "INR", "₹12,34,567.00", "₹12,34,567"},
      {1234567, "USD", "$1,234,567.00", "$1,234,567"},
      {123456.5, "INR", "₹1,23,456.50", "₹1,23,457"},
      {123456.7, "INR", "₹1,23,456.70", "₹1,23,457"},
      {123456.5, "USD", "$123,456.50", "$123,457"},
      {-1500.25, "INR", "-₹1,500.25", "-₹1,500"},
      {0.05, "INR", "₹0.05", "₹0"},
      {999, "INR", "₹999.00", "₹999"},
      {2.675, "INR", "₹2.68", "₹3"},
      {1.005, "INR", "₹1.00", "₹1"},
      {-0.001, "INR", "₹0.00", "₹0"},
      {123456789012.34, "INR", "₹1,23,45,67,89,012.34", "₹1,23,45,67,89,012"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(CurrencyUtils::formatFull(c.amount, c.code), QString::fromUtf8(c.full));
    EXPECT_EQ(CurrencyUtils::format(c.amount, c.code), QString::fromUtf8(c.full));
    EXPECT_EQ(CurrencyUtils::formatWhole(c.amount, c.code), QString::fromUtf8(c.whole));
  }
}

TEST_F(CurrencyUtilsTest, ActiveCurrencyIsUsedWhenNoneIsNamed) {
  CurrencyUtils::setActiveCurrencyCode(" usd");
  EXPECT_EQ(CurrencyUtils::activeCurrencyCode(), "USD");
  EXPECT_EQ(CurrencyUtils::formatFull(1234567), "$1,234,567.00");
  EXPECT_EQ(CurrencyUtils::formatFull(1234567, "INR"), QStringLiteral("₹12,34,567.00"));
  // Only the symbol follows the currency. The units stay Indian: 150000 / 100000 is 1.5 lakh, in
  // dollars too.
  EXPECT_EQ(CurrencyUtils::formatStatsAmount(150000), "$1.5L");
  CurrencyUtils::setActiveCurrencyCode("EUR");
  EXPECT_EQ(CurrencyUtils::symbol(), QStringLiteral("₹"));
}

TEST_F(CurrencyUtilsTest, CountsCompactAndStatistics) {
  EXPECT_EQ(CurrencyUtils::formatFullCount(1234567), "12,34,567");
  EXPECT_EQ(CurrencyUtils::formatFullCount(-1000), "-1,000");
  // The smallest 64-bit value has no positive counterpart in its type, so simply negating it to
  // drop the sign would overflow.
  EXPECT_EQ(CurrencyUtils::formatFullCount(std::numeric_limits<std::int64_t>::min()),
            "-92,23,37,20,36,85,47,75,808");

  struct Case {
    double amount;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{{999, "₹999"},
                                                   {999.5, "₹999.50"},
                                                   {282.8, "₹282.80"},
                                                   {250, "₹250"},
                                                   {249.999, "₹250"},
                                                   {999.999, "₹1K"},
                                                   {0.125, "₹0.13"},
                                                   {1000, "₹1K"},
                                                   {1234, "₹1.23K"},
                                                   {-1500, "-₹1.5K"},
                                                   {150000, "₹1.5L"},
                                                   {25000000, "₹2.5Cr"},
                                                   {12345678900, "₹1.23K Cr"},
                                                   {std::nan(""), "0"}}) {
    SCOPED_TRACE(c.expected);
    // The unit fits the rounded amount: 999.999 becomes 1000 and so 1K, not 1000 without a unit.
    // From a thousand crore the count is shortened again: 12345678900 / 10000000 is about 1234.57
    // crore, written 1.23K Cr. NaN gives a bare 0 with no symbol.
    EXPECT_EQ(CurrencyUtils::formatCompact(c.amount), QString::fromUtf8(c.expected));
  }

  // Statistic cards truncate, in exact hundredths of the unit.
  for (const Case& c : std::initializer_list<Case>{{99999, "₹99,999"},
                                                   {-99999, "-₹99,999"},
                                                   {100000, "₹1L"},
                                                   {113000, "₹1.13L"},
                                                   {115000, "₹1.15L"},
                                                   {199999, "₹1.99L"},
                                                   {-250000, "-₹2.5L"},
                                                   {9999999, "₹99.99L"},
                                                   {99999999, "₹9.99Cr"},
                                                   {123456789, "₹12.34Cr"},
                                                   {5700000000, "₹570Cr"},
                                                   {10000000000, "₹1K Cr"},
                                                   {std::nan(""), "0"},
                                                   {INFINITY, "0"}}) {
    SCOPED_TRACE(c.expected);
    // Unlike the compact form there is no K below a lakh, so 99999 stays in full. Cutting keeps an
    // amount under the next step: 199999 is 1.99L, not 2L, and 9999999 stays at 99.99L instead of
    // reaching a crore.
    EXPECT_EQ(CurrencyUtils::formatStatsAmount(c.amount), QString::fromUtf8(c.expected));
  }
  // Whole amounts that are multiples of a hundredth of the unit show exactly.
  for (std::int64_t thousands = 100; thousands < 10000; ++thousands) {
    // One step is 1000, a hundredth of a lakh, so the loop covers 1L to 99.99L. It would catch a
    // detour through a fraction: 1.15 * 100 falls just short of 115 in double arithmetic and would
    // be cut to 1.14.
    const double amount = static_cast<double>(thousands * 1000);
    // Built with integers alone: 100 gives 1L, 150 gives 1.5L, and 105 gives 1.05L, where the
    // padding keeps the zero.
    const QString expected = QStringLiteral("₹") +
                             QString::number(thousands / 100) +
                             (thousands % 100 == 0 ? QString()
                              : thousands % 10 == 0 ? QStringLiteral(".%1").arg(thousands % 100 / 10)
                                                    : QStringLiteral(".%1").arg(thousands % 100, 2, 10, QLatin1Char('0'))) +
                             QStringLiteral("L");
    ASSERT_EQ(CurrencyUtils::formatStatsAmount(amount), expected) << thousands;
  }

  EXPECT_EQ(CurrencyUtils::formatStatsCount(99999), "99,999");
  EXPECT_EQ(CurrencyUtils::formatStatsCount(100000), "1L");
  EXPECT_EQ(CurrencyUtils::formatStatsCount(115000), "1.15L");
  EXPECT_EQ(CurrencyUtils::formatStatsCount(-20000000), "-2Cr");
  EXPECT_EQ(CurrencyUtils::formatStatsCount(100000000000), "10K Cr");
}

TEST_F(CurrencyUtilsTest, MoneyRoundingHalvesAwayFromZero) {
  // Compared exactly, so the result must be the very double that the literal 2.68 stands for.
  EXPECT_EQ(roundMoney(2.675), 2.68);
  EXPECT_EQ(roundMoney(1.005), 1.00);
  EXPECT_EQ(roundMoney(-2.675), -2.68);
}

TEST(DateTimeUtilsTest, IndianEnglishForms) {
  const QDateTime afternoon(QDate(2025, 9, 5), QTime(13, 7), Qt::UTC);
  EXPECT_EQ(DateTimeUtils::formatDate(afternoon), "05 Sept 2025");
  EXPECT_EQ(DateTimeUtils::formatDateTime(afternoon), "05 Sept 2025, 01:07 pm");
  // Written in its own time zone kind, not converted.
  const QDateTime localMidnight(QDate(2025, 1, 31), QTime(0, 5), Qt::LocalTime);
  // Hour 0 is written as 12 am, and hour 12 below as 12 pm.
  EXPECT_EQ(DateTimeUtils::formatDateTime(localMidnight), "31 Jan 2025, 12:05 am");
  const QDateTime noon(QDate(2024, 12, 1), QTime(12, 0), Qt::UTC);
  EXPECT_EQ(DateTimeUtils::formatDateTime(noon), "01 Dec 2024, 12:00 pm");
  // An invalid date gives empty text.
  EXPECT_EQ(DateTimeUtils::formatDate(QDateTime()), "");
}

}  // namespace
}  // namespace zk
