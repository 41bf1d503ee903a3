/*
 * Checks the text formatFixedDecimal gives for halves, negatives and values that round to zero.
 */
#include <gtest/gtest.h>

#include "shared/models/money_rounding.h"

namespace zk {
namespace {

TEST(FormatFixedDecimal, RoundsHalvesAwayFromZeroAndDropsNegativeZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5, 0, "3"},       {-2.5, 0, "-3"},      {0.125, 2, "0.13"},  {2.675, 2, "2.68"},
      {1.005, 2, "1.00"},  {-0.004, 2, "0.00"},  {-0.0, 2, "0.00"},   {-0.006, 2, "-0.01"},
      {33.35, 1, "33.4"},  {1234567.891, 2, "1234567.89"},             {7, 2, "7.00"},
      {-12.3456, 3, "-12.346"},
  };
  // Neither 2.675 nor 1.005 is exact in binary: times 100, the first lands on 267.5 and the second
  // just below 100.5, in line with "2.68" and "1.00".
  for (const auto& c : cases)
    EXPECT_EQ(formatFixedDecimal(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value << " " << c.decimals;
}

}  // namespace
}  // namespace zk
