/*
 * Checks reading, writing and comparing of MarketplaceBusiness with its embedded coupons, and the
 * written form of MarketplaceProfile. Most cases take minimalCard(), change one or more keys and
 * read the map again. Absent settings get defaults, currency codes are normalised, and other words
 * are kept as stored, while a missing city or a malformed coupon fails the whole card. Written
 * maps keep a key for unset optionals, so the tests look for null and not for absence.
 */
#include "shared/models/marketplace_business.h"

#include <gtest/gtest.h>

#include "shared/models/model_read_error.h"

namespace zk {
namespace {

// The two times are stored in different forms, milliseconds and ISO text, so each read of this
// card covers both. The first gives a local time and the second, with its Z, a UTC time.
ValueMap minimalCard() {
  return ValueMap{{"businessId", "w1"},    {"businessName", "Wholesale"}, {"category", "grocery"},
                  {"businessType", "wholesaler"}, {"city", "Pune"}, {"state", "MH"},
                  {"ownerUid", "u1"},      {"createdAt", 1714500000000LL},
                  {"updatedAt", "2024-05-01T04:45:30.250Z"}};
}

TEST(MarketplaceBusinessTest, MinimalCardTakesTheDefaults) {
  const MarketplaceBusiness b = MarketplaceBusiness::fromJson(minimalCard());
  EXPECT_EQ(b.ownerName, "");
  EXPECT_EQ(b.pincode, "");
  EXPECT_EQ(b.currencyCode, "INR");
  EXPECT_EQ(b.productsCount, 0);
  // These are optionals tested for presence, not for value: a stored rating of 0.0 would count as
  // present and fail this line.
  EXPECT_FALSE(b.logoUrl || b.rating || b.latitude || b.longitude || b.distanceKm);
  EXPECT_FALSE(b.marketplaceVisible);
  EXPECT_EQ(b.approvalStatus, "not_requested");
  EXPECT_TRUE(b.isActive && b.acceptOrders && b.hasDelivery && b.hasSelfPickup && b.deliveryEnabled);
  EXPECT_FALSE(b.couponsEnabled);
  EXPECT_EQ(b.deliveryType, "both");
  EXPECT_EQ(b.minimumOrderAmount + b.deliveryCharge + b.otherCharges, 0.0);
  EXPECT_EQ(b.otherChargesApplyTo, "all");
  EXPECT_TRUE(b.coupons.empty());
  EXPECT_EQ(b.createdAt.millisecondsSinceEpoch(), 1714500000000LL);
}

TEST(MarketplaceBusinessTest, CurrencyIsNormalisedButVocabulariesAreNot) {
  struct Case {
    Value stored;
    QString expected;
  };
  for (const Case& c : std::vector<Case>{{" usd ", "USD"}, {"EUR", "INR"}, {Value(), "INR"}, {"inr", "INR"}}) {
    ValueMap m = minimalCard();
    m.insert("currencyCode", c.stored);
    EXPECT_EQ(MarketplaceBusiness::fromJson(m).currencyCode, c.expected);
  }
  ValueMap m = minimalCard();
  // Spelling and case are left alone here, and an empty approvalStatus is not replaced by
  // "not_requested"; that default is for an absent key. The count 12.8 is cut to 12.
  m.insert("deliveryType", "Home Delivery");
  m.insert("approvalStatus", "");
  m.insert("productsCount", 12.8);
  const MarketplaceBusiness b = MarketplaceBusiness::fromJson(m);
  EXPECT_EQ(b.deliveryType, "Home Delivery");
  EXPECT_EQ(b.approvalStatus, "");
  EXPECT_EQ(b.productsCount, 12);
}

TEST(MarketplaceBusinessTest, EmbeddedCoupons) {
  ValueMap m = minimalCard();
  // A code and an amount are enough for a coupon; the whole number 50 is read as 50.0.
  m.insert("coupons", Value::list({Value(ValueMap{{"code", "SAVE"}, {"discountAmount", 50}})}));
  const MarketplaceBusiness b = MarketplaceBusiness::fromJson(m);
  ASSERT_EQ(b.coupons.size(), 1u);
  const MarketplaceCardCoupon& c = b.coupons[0];
  EXPECT_EQ(c.discountType, "flat");
  EXPECT_EQ(c.discountAmount, 50.0);
  EXPECT_EQ(c.minOrderAmount, 0.0);
  EXPECT_FALSE(c.maxDiscountAmount || c.expiresAt || c.usageLimit);
  EXPECT_TRUE(c.isActive);
  EXPECT_EQ(c.usedCount, 0);

  // In order: no discountAmount, no code, an entry that is not a map, and a map where the list
  // should be.
  for (const Value& bad : {Value::list({Value(ValueMap{{"code", "SAVE"}})}),
                           Value::list({Value(ValueMap{{"discountAmount", 5}})}), Value::list({Value("x")}),
                           Value(ValueMap{})}) {
    ValueMap broken = minimalCard();
    broken.insert("coupons", bad);
    EXPECT_THROW(MarketplaceBusiness::fromJson(broken), ModelReadError);
  }
  ValueMap missing = minimalCard();
  missing.remove("city");
  EXPECT_THROW(MarketplaceBusiness::fromJson(missing), ModelReadError);
}

TEST(MarketplaceBusinessTest, ToJsonRoundTripAndEquality) {
  MarketplaceBusiness b = MarketplaceBusiness::fromJson(minimalCard());
  // The milliseconds were read as local time; this keeps the instant and changes the flag.
  b.createdAt = b.createdAt.toUtc();
  MarketplaceCardCoupon first;
  first.code = "A";
  first.discountAmount = 10;
  first.expiresAt = DateTime::utc(2025, 1, 1);
  first.usageLimit = 4;
  // Copied from first and given another code, so the swap further down changes nothing but the
  // order of the coupons.
  MarketplaceCardCoupon second = first;
  second.code = "B";
  b.coupons = {first, second};
  b.rating = 4.5;
  const ValueMap json = b.toJson();
  EXPECT_EQ(json.size(), 34);
  // rating is not in this list because it was set to 4.5 above.
  for (const char* key : {"latitude", "longitude", "distanceKm", "logoUrl"})
    EXPECT_TRUE(json.contains(key) && json.value(key).isNull()) << key;
  EXPECT_EQ(json.value("coupons").asList().at(0).asMap().size(), 9);
  EXPECT_TRUE(json.value("productsCount").isInt());

  MarketplaceBusiness back = MarketplaceBusiness::fromJson(json);
  // Equality counts the UTC flag, and backend timestamps are read back as local. So the expiry is
  // compared by instant, and then the original times are put back before the whole objects are
  // compared.
  EXPECT_EQ(back.coupons[0].expiresAt->microsecondsSinceEpoch(), first.expiresAt->microsecondsSinceEpoch());
  back.createdAt = b.createdAt;
  back.updatedAt = b.updatedAt;
  for (auto& c : back.coupons) c.expiresAt = first.expiresAt;
  EXPECT_EQ(back, b);
  EXPECT_EQ(back.hash(), b.hash());

  MarketplaceBusiness swapped = b;
  // Coupon order is part of equality, even with the same two coupons.
  std::swap(swapped.coupons[0], swapped.coupons[1]);
  EXPECT_NE(swapped, b);
  EXPECT_TRUE(b.toString().startsWith("MarketplaceBusiness(businessId: w1, "));
  // The text form names the coupon MarketplaceCoupon, although the type is MarketplaceCardCoupon.
  EXPECT_TRUE(b.toString().contains("coupons: [MarketplaceCoupon(code: A, "));
}

TEST(MarketplaceProfileTest, ToJson) {
  MarketplaceProfile p;
  p.businessId = "w1";
  p.approvedAt = DateTime::utc(2024, 1, 1);
  const ValueMap json = p.toJson();
  EXPECT_EQ(json.size(), 32);
  EXPECT_TRUE(json.value("approvedAt").isTimestamp());
  EXPECT_TRUE(json.value("rejectedAt").isNull());
  // updatedAt is not set in this test but is still written as a timestamp, unlike rejectedAt,
  // which is written as null.
  EXPECT_TRUE(json.value("updatedAt").isTimestamp());
  EXPECT_EQ(json.value("deliveryType"), Value("both"));
  EXPECT_TRUE(json.value("coupons").isList());
}

}  // namespace
}  // namespace zk
