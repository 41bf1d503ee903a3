/*
 * Checks how stored documents become BusinessProfile and AppUser objects, how these and
 * DeviceSession are written back, and how BusinessTypes looks up ids. The profile tests start from
 * storedProfile(), a map that leaves out keys such as country and email, change a key where needed
 * and read the result with fromJson. Three outcomes are kept apart: a default fills the gap, an
 * odd value is kept as it is, or ModelReadError is thrown. The writing tests count keys and expect
 * null for unset optionals, so a new stored field changes the expected counts.
 */
#include <gtest/gtest.h>

#include "shared/models/app_user.h"
#include "shared/models/business_profile.h"
#include "shared/models/business_types.h"
#include "shared/models/device_session.h"
#include "shared/models/model_read_error.h"

namespace zk {
namespace {

// 1716372000 seconds is 2024-05-22 10:00:00 UTC, the instant that DeviceSessionTest spells out as
// a calendar date. kUpdated lies an hour and half a second later.
const Value kCreated(Timestamp{1716372000, 0});
const Value kUpdated(Timestamp{1716375600, 500000000});

// Builds a fresh map on each call, so the edits of one case cannot leak into the next. Adding a
// key that has a default would hide that default from DefaultsOfAMinimalDocument.
ValueMap storedProfile() {
  return ValueMap{{"businessId", "biz"},  {"ownerUid", "u1"},     {"businessName", "Shop"},
                  {"ownerName", "Asha"},  {"phone", "9876543210"}, {"category", "kirana"},
                  {"businessType", "retailer"}, {"address", "1 Road"}, {"city", "Pune"},
                  {"state", "Maharashtra"}, {"pincode", "411001"}, {"upiId", "asha@upi"},
                  {"createdAt", kCreated}, {"updatedAt", kUpdated}};
}

TEST(BusinessProfileTest, DefaultsOfAMinimalDocument) {
  const BusinessProfile p = BusinessProfile::fromJson(storedProfile());
  EXPECT_EQ(p.country, "India");
  EXPECT_EQ(p.invoicePrefix, "ZK");
  EXPECT_EQ(p.currencyCode, "INR");
  EXPECT_EQ(p.termsAndConditions,
            "Goods once sold will not be returned. Thank you for your business.");
  EXPECT_TRUE(p.isActive);
  EXPECT_FALSE(p.isDeleted);
  EXPECT_FALSE(p.marketplaceVisible);
  EXPECT_EQ(p.approvalStatus, "not_requested");
  EXPECT_EQ(p.version, 1);
  EXPECT_EQ(p.email, std::nullopt);
  EXPECT_EQ(p.createdAt, DateTime::fromMicrosecondsSinceEpoch(1716372000000000, false));
}

TEST(BusinessProfileTest, FieldRules) {
  struct Case { const char* key; Value stored; const char* field; QString expected; };
  // Null and empty differ: an empty invoicePrefix is kept, a null one becomes "ZK". The currency
  // ignores case and outer spaces, so "  usd " gives "USD", and it falls back to "INR" for "EUR"
  // and even for a number, where a wrong kind in email or version fails the read. An unknown
  // approvalStatus passes through.
  const Case cases[] = {
      {"invoicePrefix", Value(""), "invoicePrefix", ""},
      {"invoicePrefix", Value(), "invoicePrefix", "ZK"},
      {"currencyCode", Value("  usd "), "currencyCode", "USD"},
      {"currencyCode", Value("EUR"), "currencyCode", "INR"},
      {"currencyCode", Value(5), "currencyCode", "INR"},
      {"approvalStatus", Value("odd"), "approvalStatus", "odd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ValueMap m = storedProfile();
    m.insert(c.key, c.stored);
    const BusinessProfile p = BusinessProfile::fromJson(m);
    // A row for a field other than invoicePrefix or currencyCode is compared with approvalStatus,
    // so testing a further field needs its own branch here.
    const QString actual = QString::fromLatin1(c.field) == "invoicePrefix" ? p.invoicePrefix
                           : QString::fromLatin1(c.field) == "currencyCode" ? p.currencyCode
                                                                             : p.approvalStatus;
    EXPECT_EQ(actual, c.expected);
  }
  ValueMap m = storedProfile();
  // A whole number stored as a real is accepted for version, while the text "3" makes the read
  // fail in UnreadableDocuments.
  m.insert("version", 3.0);
  EXPECT_EQ(BusinessProfile::fromJson(m).version, 3);
}

TEST(BusinessProfileTest, UnreadableDocuments) {
  // The remove flag separates an absent key from one stored as null; when it is true, value is not
  // used.
  struct Case { const char* name; const char* key; Value value; bool remove; };
  const Case cases[] = {
      {"no upiId", "upiId", Value(), true},
      {"null upiId", "upiId", Value(), false},
      {"version as text", "version", Value("3"), false},
      {"isActive as text", "isActive", Value("false"), false},
      {"email as number", "email", Value(1), false},
      {"no createdAt", "createdAt", Value(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap m = storedProfile();
    if (c.remove) m.remove(c.key);
    else m.insert(c.key, c.value);
    EXPECT_THROW(BusinessProfile::fromJson(m), ModelReadError);
  }
  ValueMap m = storedProfile();
  // An absent createdAt is reported with the word null, just like one stored as null.
  m.remove("createdAt");
  try {
    BusinessProfile::fromJson(m);
  } catch (const ModelReadError& e) {
    EXPECT_EQ(e.message(), "Invalid timestamp value: null");
  }
}

TEST(BusinessProfileTest, WritesAllKeysAndRoundTrips) {
  BusinessProfile p = BusinessProfile::fromJson(storedProfile());
  p.gstNumber = QString("27AAPFU0939F1ZV");
  // One microsecond past the second must come out as 1000 nanoseconds. The time is local (false)
  // because backend timestamps read back as local and equality counts the UTC flag; a UTC value
  // here would break the round trip below.
  p.approvedAt = DateTime::fromMicrosecondsSinceEpoch(1716372000000001, false);
  const ValueMap m = p.toJson();
  EXPECT_EQ(m.size(), 36);
  EXPECT_TRUE(m.contains("email") && m["email"].isNull());
  EXPECT_EQ(m["approvedAt"], Value(Timestamp{1716372000, 1000}));
  EXPECT_EQ(BusinessProfile::fromJson(m), p);
  BusinessProfile other = p;
  other.gstNumber = std::nullopt;
  EXPECT_NE(other, p);
}

TEST(BusinessTypesTest, ExactIdsOnly) {
  EXPECT_TRUE(BusinessTypes::isSupported("wholesaler"));
  EXPECT_FALSE(BusinessTypes::isSupported("Retailer"));
  EXPECT_EQ(BusinessTypes::labelFor(QString("retailer")), "Retailer");
  // A differently cased id and no id at all share the fallback label.
  EXPECT_EQ(BusinessTypes::labelFor(QString("Retailer")), "Business");
  EXPECT_EQ(BusinessTypes::labelFor(std::nullopt), "Business");
  ASSERT_EQ(BusinessTypes::all().size(), 2u);
  EXPECT_EQ(BusinessTypes::all()[0].id, "wholesaler");
}

TEST(AppUserTest, ReadsWritesAndFails) {
  // accountStatus is accepted on reading but is not among the nine keys written, so toJson()
  // output does not carry it.
  ValueMap m{{"uid", "u1"}, {"activeBusinessId", Value()}, {"accountStatus", "active"},
             {"createdAt", kCreated}, {"updatedAt", kUpdated}};
  const AppUser u = AppUser::fromJson(m);
  EXPECT_FALSE(u.isBusinessProfileCompleted);
  EXPECT_EQ(u.activeBusinessId, std::nullopt);
  const ValueMap written = u.toJson();
  EXPECT_EQ(written.keys(), (QStringList{"uid", "email", "displayName", "photoUrl", "phone",
                                         "isBusinessProfileCompleted", "activeBusinessId",
                                         "createdAt", "updatedAt"}));
  EXPECT_TRUE(written["activeBusinessId"].isNull());
  EXPECT_EQ(AppUser::fromJson(written), u);
  m.remove("updatedAt");
  EXPECT_THROW(AppUser::fromJson(m), ModelReadError);
}

TEST(DeviceSessionTest, WritesTwelveKeys) {
  // Eight fields are set; logoutAt and fcmToken stay unset and must still be written, as null
  // rather than left out.
  DeviceSession s;
  s.sessionId = "s1";
  s.uid = "u1";
  s.deviceId = "d1";
  s.deviceType = "windows";
  s.platform = "windows";
  s.appVersion = "1.0.0+1";
  s.loginAt = DateTime::utc(2024, 5, 22, 10);
  s.lastActiveAt = DateTime::utc(2024, 5, 22, 11);
  const ValueMap m = s.toJson();
  EXPECT_EQ(m.size(), 12);
  EXPECT_TRUE(m.contains("logoutAt") && m["logoutAt"].isNull());
  EXPECT_TRUE(m.contains("fcmToken") && m["fcmToken"].isNull());
  EXPECT_EQ(m["loginAt"], Value(Timestamp{1716372000, 0}));
  EXPECT_TRUE(s.toString().startsWith("DeviceSession(sessionId: s1, uid: u1,"));
}

}  // namespace
}  // namespace zk
