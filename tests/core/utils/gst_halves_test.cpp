/*
 * Checks that splitting a tax into two rounded halves loses nothing, with an odd last hundredth
 * going to cgst.
 */
#include "core/utils/gst_halves.h"

#include <gtest/gtest.h>

#include "shared/models/money_rounding.h"

namespace zk {
namespace {

TEST(GstHalvesTest, HalvesAlwaysAddUpToTheTax) {
  struct Case {
    double tax;
    double cgst;
    double sgst;
  };
  for (const Case& c : {Case{181.45, 90.73, 90.72}, Case{180.0, 90.0, 90.0}, Case{0.01, 0.01, 0.0},
                        Case{0.0, 0.0, 0.0}, Case{2.35, 1.18, 1.17}, Case{1000.05, 500.03, 500.02}}) {
    const GstHalves halves = splitGstHalves(c.tax);
    // Half of 181.45 is 90.725, so cgst takes 90.73 and sgst the remaining 90.72.
    EXPECT_DOUBLE_EQ(halves.cgst, c.cgst) << c.tax;
    EXPECT_DOUBLE_EQ(halves.sgst, c.sgst) << c.tax;
    EXPECT_DOUBLE_EQ(roundMoney(halves.cgst + halves.sgst), c.tax) << c.tax;
  }
}

}  // namespace
}  // namespace zk
