/*
 * Checks two mappings: a bill's phone or name to a customer key, and an optional text to one of
 * two roles.
 */
#include <gtest/gtest.h>

#include "core/utils/stats_keys.h"

namespace zk {
namespace {

TEST(StatsKeys, CustomerKeyPrefersPhoneAndNormalises) {
  struct Case {
    ValueMap bill;
    std::optional<QString> key;
  };
  const std::vector<Case> cases = {
      {{{"customerPhone", " 98765 "}, {"customerName", "Asha"}}, QStringLiteral("phone:98765")},
      {{{"customerPhone", "AbC"}}, QStringLiteral("phone:abc")},
      {{{"customerPhone", "   "}, {"customerName", "  Ravi Kumar "}}, QStringLiteral("name:ravi kumar")},
      {{{"customerPhone", Value()}, {"customerName", "RAVI"}}, QStringLiteral("name:ravi")},
      {{{"customerPhone", 9876543210LL}}, QStringLiteral("phone:9876543210")},
      {{{"customerName", ""}}, std::nullopt},
      {{}, std::nullopt},
  };
  // A missing, null or blank phone falls through to the name. Both are trimmed and put in lower
  // case, so "RAVI" gives "name:ravi", and the prefix keeps a phone apart from a name with the
  // same characters. With neither there is no key, not an empty one.
  for (const Case& c : cases) EXPECT_EQ(_customerKey(c.bill), c.key);
}

TEST(StatsKeys, DefaultRoleOnlyForExactWholesaler) {
  EXPECT_EQ(_defaultRoleFor(QStringLiteral("wholesaler")), QStringLiteral("wholesaler"));
  // The match is case-sensitive; absent and null text also end at "retailer".
  EXPECT_EQ(_defaultRoleFor(QStringLiteral("Wholesaler")), QStringLiteral("retailer"));
  EXPECT_EQ(_defaultRoleFor(QStringLiteral("retailer")), QStringLiteral("retailer"));
  EXPECT_EQ(_defaultRoleFor(std::nullopt), QStringLiteral("retailer"));
  EXPECT_EQ(_defaultRoleFor(QString()), QStringLiteral("retailer"));
}

}  // namespace
}  // namespace zk
