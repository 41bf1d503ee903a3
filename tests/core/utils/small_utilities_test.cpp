/*
 * Covers small independent helpers: the order of app versions, distances on the globe, sums over
 * documents, the choice of the active business id and the business type that needs a marketplace
 * read. The tests share no state; they pass plain values and compare the answers.
 */
#include <gtest/gtest.h>

#include "core/utils/active_business_id_resolver.h"
#include "core/utils/business_marketplace_sync_policy.h"
#include "core/utils/distance_utils.h"
#include "core/utils/firestore_query_utils.h"
#include "core/utils/version_compare.h"

namespace zk {
namespace {

TEST(VersionCompareTest, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.10.0", "1.9.9", 1},
      {"1.9.9", "1.10.0", -1},
      {"1.2", "1.2.0", 0},
      {"1.2.3-beta", "1.2.3", 0},
      {"1.2.3+45", "1.2.3", 0},
      {" 1.2.3-rc.1+7 ", "1.2.3", 0},
      {"2.0.0", "2", 0},
      {"1.3rc1", "1.3", 0},
      {"V1.2", "0.1", 0},
      {"1.0", "", 0},
      {"1..2", "9", 0},
      {"99999999999999999999.1", "0.2", -1},  // too large a part counts as 0
  };
  // Parts compare as numbers, so 10 beats 9, and missing parts count as 0. Suffixes such as
  // "-beta" or "+45" are ignored. A text without a readable version, such as "V1.2" or "1..2",
  // ties with the other side.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(compareAppVersions(c.a, c.b), c.expected);
  }
  EXPECT_TRUE(isAppVersionLowerThan("1.0.9", "1.1"));
  EXPECT_FALSE(isAppVersionLowerThan("2.0.0", "2"));
  // A tie is not lower, so an unreadable version does not count as outdated.
  EXPECT_FALSE(isAppVersionLowerThan("V1.2", "9.0"));
}

TEST(DistanceTest, Haversine) {
  EXPECT_EQ(calculateDistanceKm(19.076, 72.8777, 19.076, 72.8777), 0.0);
  // One degree along a meridian is 6371 * pi / 180 = 111.19 km.
  EXPECT_NEAR(calculateDistanceKm(10, 77, 11, 77), 111.19, 0.005);
  // Mumbai to Delhi.
  EXPECT_NEAR(calculateDistanceKm(19.0760, 72.8777, 28.6139, 77.2090), 1148.0949, 0.0001);
  EXPECT_NEAR(calculateDistanceKm(0, 0, 0, 180), 6371 * 3.14159265358979, 0.001);
}

TEST(FirestoreNumericSummaryTest, SumsNumbersOnly) {
  const std::vector<ValueMap> documents = {
      ValueMap{{"grandTotal", 100}, {"dueAmount", 20.5}},
      ValueMap{{"grandTotal", 50.25}, {"dueAmount", "12"}},
      ValueMap{{"dueAmount", Value()}},
  };
  const auto summary =
      FirestoreNumericSummary::fromDocuments(documents, {"grandTotal", "dueAmount", "grandTotal"});
  // The field is named twice above but summed once: 100 + 50.25, with nothing from the document
  // that lacks it.
  EXPECT_EQ(summary.sum("grandTotal"), 150.25);
  // The text "12" and the null value add nothing; text is not converted to a number.
  EXPECT_EQ(summary.sum("dueAmount"), 20.5);
  EXPECT_EQ(summary.sum("notSummed"), 0.0);
  EXPECT_EQ(summary.sums().size(), 2);
  EXPECT_EQ(FirestoreNumericSummary::fromDocuments({}, {"grandTotal"}).sum("grandTotal"), 0.0);
}

TEST(ActiveBusinessIdTest, StoredValueWinsWhenNotBlank) {
  // The second argument wins unless it is blank, and whichever is taken comes back trimmed.
  EXPECT_EQ(resolveActiveBusinessId(" s1 ", Value("  ")), "s1");
  EXPECT_EQ(resolveActiveBusinessId("s1", Value(" b2 ")), "b2");
  EXPECT_EQ(resolveActiveBusinessId("s1", Value(42)), "42");
  EXPECT_EQ(resolveActiveBusinessId(" ", Value()), std::nullopt);
  EXPECT_EQ(resolveActiveBusinessId(QString(), Value("")), std::nullopt);
  EXPECT_TRUE(shouldReadMarketplaceForBusinessUpdate("wholesaler"));
  EXPECT_FALSE(shouldReadMarketplaceForBusinessUpdate("Wholesaler"));
  EXPECT_FALSE(shouldReadMarketplaceForBusinessUpdate(" wholesaler"));
}

}  // namespace
}  // namespace zk
