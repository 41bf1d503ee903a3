/*
 * Checks the marketplace settings record and the small vocabularies it relies on for delivery
 * type, packing charge, weekly off day and approval. Normalising happens when stored data is read,
 * while validation and the derived flags judge the fields exactly as they stand, so a value such
 * as "Both" is accepted by the reader but refused later. The tests build records through fromJson
 * or defaultSettings, and the two are compared with each other to keep their defaults in step.
 */
#include "shared/models/marketplace_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared/models/model_read_error.h"

namespace zk {
namespace {

const DateTime kSettingsCreated = DateTime::utc(2024, 1, 2, 3, 4, 5);
// The last argument is 500 microseconds, matching the ".000500" in the text form below.
const DateTime kSettingsUpdated = DateTime::utc(2024, 6, 7, 8, 9, 10, 500);

// The stamps are stored as text ending in Z, which reads back as UTC. That lets the record be
// compared directly with one built from the UTC constants.
ValueMap minimalSettingsMap() {
  return ValueMap{{"businessId", "b1"},
                  {"ownerUid", "u1"},
                  {"createdAt", "2024-01-02T03:04:05Z"},
                  {"updatedAt", "2024-06-07T08:09:10.000500Z"}};
}

TEST(MarketplaceVocabulariesTest, Normalisers) {
  struct Case {
    std::function<QString(const QString&)> normalize;
    QString in, out;
  };
  // The normalisers are held as plain function pointers, so one table can run the four of them.
  const auto delivery = &MarketplaceDeliveryTypes::normalize;
  const auto packing = &MarketplacePackingChargeTypes::normalize;
  const auto offDay = &MarketplaceWeeklyOffDays::normalize;
  const auto approval = &MarketplaceApprovalStatuses::normalize;
  // Outer spaces are dropped in each vocabulary, but the rest differs. Delivery knows aliases such
  // as "pickup" and falls back to "both". Packing has no alias for "percent", which becomes
  // "fixed". Days need their full name, so "sun" gives "none". Approval is case-sensitive, so
  // "APPROVED" falls back to "not_requested" instead of granting approval.
  const std::vector<Case> cases = {
      {delivery, " Home Delivery ", "delivery"}, {delivery, "delivery", "delivery"},
      {delivery, "PICKUP", "self_pickup"},       {delivery, "self pickup", "self_pickup"},
      {delivery, "Self_Pickup", "self_pickup"},  {delivery, "courier", "both"},
      {delivery, "", "both"},                    {delivery, "Both", "both"},
      {packing, "Percentage", "percentage"},     {packing, "percent", "fixed"},
      {packing, " FIXED ", "fixed"},             {packing, "", "fixed"},
      {offDay, "Sunday", "sunday"},              {offDay, "sun", "none"},
      {offDay, " MONDAY ", "monday"},            {offDay, "", "none"},
      {approval, " approved ", "approved"},      {approval, "APPROVED", "not_requested"},
      {approval, "pending", "pending"},          {approval, "", "not_requested"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.normalize(c.in), c.out) << c.in.toStdString();

  // Labels normalise their input first, whereas isSupported below wants the exact stored spelling,
  // without extra spaces or capitals.
  EXPECT_EQ(MarketplaceDeliveryTypes::label("pickup"), "Self pickup");
  EXPECT_EQ(MarketplaceDeliveryTypes::label(" Delivery"), "Delivery");
  EXPECT_EQ(MarketplaceDeliveryTypes::label(""), "Self pickup and delivery");
  EXPECT_TRUE(MarketplaceDeliveryTypes::isSupported("both"));
  EXPECT_FALSE(MarketplaceDeliveryTypes::isSupported(" both"));
  EXPECT_FALSE(MarketplaceWeeklyOffDays::isSupported("Sunday"));
}

TEST(MarketplaceSettingsTest, MinimalMapEqualsDefaultsButUpdatedBy) {
  const MarketplaceSettings read = MarketplaceSettings::fromJson(minimalSettingsMap());
  // The factory sets updatedBy to the owner, but the reader leaves it empty when the key is
  // absent. After updatedAt has been aligned, that is the one difference left.
  MarketplaceSettings expected = MarketplaceSettings::defaultSettings("b1", "u1", std::nullopt, kSettingsCreated);
  expected.updatedAt = kSettingsUpdated;
  EXPECT_NE(read, expected);
  EXPECT_EQ(expected.updatedBy, "u1");
  expected.updatedBy = "";
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.hash(), expected.hash());
  EXPECT_EQ(read.deliveryRadiusKm, 20.0);
}

TEST(MarketplaceSettingsTest, ReaderNormalisesVocabulariesOnly) {
  ValueMap m = minimalSettingsMap();
  m.insert("deliveryType", " Home Delivery ");
  m.insert("packingChargeType", "Percentage");
  m.insert("weeklyOffDay", 5);  // its text form "5" is not a day
  m.insert("approvalStatus", Value());
  // The fraction is cut off, so 3.7 reads as 3.
  m.insert("minimumOrderQuantity", 3.7);
  // Free text is not a vocabulary, so its spaces survive the read.
  m.insert("otherChargeName", "  Loading ");
  const MarketplaceSettings s = MarketplaceSettings::fromJson(m);
  EXPECT_EQ(s.deliveryType, "delivery");
  EXPECT_EQ(s.packingChargeType, "percentage");
  EXPECT_EQ(s.weeklyOffDay, "none");
  EXPECT_EQ(s.approvalStatus, "not_requested");
  EXPECT_EQ(s.minimumOrderQuantity, 3);
  EXPECT_EQ(s.otherChargeName, "  Loading ");
  // The stored 0 is kept rather than raised to the default of 1. It is validationError that
  // refuses it.
  m.insert("minimumOrderQuantity", 0);
  EXPECT_EQ(MarketplaceSettings::fromJson(m).minimumOrderQuantity, 0);
}

TEST(MarketplaceSettingsTest, ReaderFailsOnWrongKinds) {
  for (const auto& [key, value] : std::vector<std::pair<const char*, Value>>{
           {"businessId", Value()}, {"ownerUid", 7}, {"acceptOrders", "true"},
           {"minimumOrderAmount", "10"}, {"orderTerms", 1}, {"createdAt", Value()}}) {
    // A fresh map for each case keeps one spoiled key from hiding the next.
    ValueMap m = minimalSettingsMap();
    m.insert(key, value);
    EXPECT_THROW(MarketplaceSettings::fromJson(m), ModelReadError) << key;
  }
}

TEST(MarketplaceSettingsTest, ValidationFirstBrokenRuleWins) {
  struct Case {
    std::function<void(MarketplaceSettings&)> change;
    std::optional<QString> message;
  };
  // The second case breaks two rules and expects the business id message, and "Both" with a
  // negative amount expects the delivery message, which fixes the order of the checks. NaN passes
  // because it is not below 0. The limit of 100 includes 100 itself and holds for percentages, so
  // a fixed charge of 250 is fine. Opening times are trimmed and need two-digit hours, and closing
  // may come before opening, as with 20:00 to 09:00.
  const std::vector<Case> cases = {
      {[](auto&) {}, std::nullopt},
      {[](auto& s) { s.businessId = "  "; s.deliveryType = "x"; }, "Business id is required."},
      {[](auto& s) { s.ownerUid = ""; }, "Owner id is required."},
      {[](auto& s) { s.deliveryType = "Both"; s.minimumOrderAmount = -1; }, "Select a valid delivery type."},
      {[](auto& s) { s.minimumOrderAmount = -0.01; }, "Minimum order amount cannot be negative."},
      {[](auto& s) { s.minimumOrderAmount = std::nan(""); }, std::nullopt},
      {[](auto& s) { s.minimumOrderQuantity = 0; }, "Minimum order quantity must be at least 1."},
      {[](auto& s) { s.fixedDeliveryCharge = -1; }, "Delivery charge cannot be negative."},
      {[](auto& s) { s.freeDeliveryAboveAmount = -1; }, "Free delivery amount cannot be negative."},
      {[](auto& s) { s.deliveryRadiusKm = -1; }, "Delivery radius cannot be negative."},
      {[](auto& s) { s.packingChargeType = "percent"; }, "Select a valid packing charge type."},
      {[](auto& s) { s.packingChargeValue = -1; }, "Packing charge cannot be negative."},
      {[](auto& s) { s.packingChargeType = "percentage"; s.packingChargeValue = 100; }, std::nullopt},
      {[](auto& s) { s.packingChargeType = "percentage"; s.packingChargeValue = 100.5; },
       "Packing charge percentage cannot exceed 100."},
      {[](auto& s) { s.packingChargeValue = 250; }, std::nullopt},
      {[](auto& s) { s.otherChargeAmount = -1; }, "Other charge cannot be negative."},
      {[](auto& s) { s.otherChargeName = " "; }, std::nullopt},
      {[](auto& s) { s.otherChargeEnabled = true; s.otherChargeName = "  "; }, "Other charge name is required."},
      {[](auto& s) { s.weeklyOffDay = "Sunday"; }, "Select a valid weekly off day."},
      {[](auto& s) { s.businessHoursEnabled = true; s.openingTime = " 09:00 "; s.closingTime = "20:00"; }, std::nullopt},
      {[](auto& s) { s.businessHoursEnabled = true; s.openingTime = "20:00"; s.closingTime = "09:00"; }, std::nullopt},
      {[](auto& s) { s.businessHoursEnabled = true; s.openingTime = "00:00"; s.closingTime = "23:59"; }, std::nullopt},
      {[](auto& s) { s.businessHoursEnabled = true; s.openingTime = "9:00"; s.closingTime = "20:00"; },
       "Opening and closing time must use HH:mm format."},
      {[](auto& s) { s.businessHoursEnabled = true; s.openingTime = "09:00"; s.closingTime = "24:00"; },
       "Opening and closing time must use HH:mm format."},
      {[](auto& s) { s.businessHoursEnabled = true; s.openingTime = "09:00"; s.closingTime = "٠٩:٠٠"; },
       "Opening and closing time must use HH:mm format."},  // ASCII digits only
      {[](auto& s) { s.businessHoursEnabled = false; }, std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case starts from new defaults so that changes do not add up.
    MarketplaceSettings s = MarketplaceSettings::defaultSettings("b1", "u1", std::nullopt, kSettingsCreated);
    cases[i].change(s);
    // The cases have no names, so the index is what identifies a failure.
    EXPECT_EQ(s.validationError(), cases[i].message) << "case " << i;
  }
}

TEST(MarketplaceSettingsTest, DerivedFlags) {
  // The factory normalises the approval status it is given, which is why " pending " is stored
  // without spaces.
  MarketplaceSettings s = MarketplaceSettings::defaultSettings("b1", "u1", QString(" pending "), kSettingsCreated);
  EXPECT_EQ(s.approvalStatus, "pending");
  s.marketplaceVisible = true;
  // Being visible is not enough while approval is pending. Approval turns the flag on, and
  // clearing isActive turns it off again.
  EXPECT_FALSE(s.canAcceptOrders());
  s.approvalStatus = "approved";
  EXPECT_TRUE(s.isApprovedAndVisible());
  EXPECT_TRUE(s.canAcceptOrders());
  s.isActive = false;
  EXPECT_FALSE(s.canAcceptOrders());

  EXPECT_TRUE(s.supportsDelivery() && s.supportsSelfPickup());
  // The flags compare the raw text, so the unnormalised "Both" supports neither way of delivery.
  s.deliveryType = "Both";
  EXPECT_FALSE(s.supportsDelivery() || s.supportsSelfPickup());
  s.deliveryType = "self_pickup";
  EXPECT_TRUE(s.supportsSelfPickup() && !s.supportsDelivery());

  EXPECT_FALSE(s.hasOrderTerms());
  // A note made up of spaces does not count as terms, but text in a single note does.
  s.paymentNote = "  ";
  EXPECT_FALSE(s.hasOrderTerms());
  s.deliveryNote = "Within 2 days";
  EXPECT_TRUE(s.hasOrderTerms());

  s.otherChargeEnabled = true;
  // Being switched on with an amount of 10 is not enough without a name, and a name is not enough
  // once the amount is 0.
  s.otherChargeAmount = 10;
  EXPECT_FALSE(s.hasOtherCharge());
  s.otherChargeName = "Loading";
  EXPECT_TRUE(s.hasOtherCharge());
  s.otherChargeAmount = 0;
  EXPECT_FALSE(s.hasOtherCharge());
}

TEST(MarketplaceSettingsTest, ToJsonAndRoundTrip) {
  const DateTime local = DateTime::local(2024, 3, 4, 10, 0);
  MarketplaceSettings s = MarketplaceSettings::defaultSettings("b1", "u1", std::nullopt, local);
  EXPECT_TRUE(s.createdAt.isUtc());  // the factory converts to UTC
  const ValueMap json = s.toJson();
  // A field added to the record without its key in toJson, or the reverse, should be matched by a
  // change to this count.
  EXPECT_EQ(json.size(), 42);
  EXPECT_EQ(json.value("minimumOrderQuantity"), Value(1));
  EXPECT_EQ(json.value("deliveryRadiusKm"), Value(20.0));
  EXPECT_EQ(json.value("deliveryType"), Value("both"));
  EXPECT_EQ(json.value("packingChargeType"), Value("fixed"));
  EXPECT_EQ(json.value("weeklyOffDay"), Value("none"));
  EXPECT_TRUE(json.value("updatedAt").isTimestamp());

  // These values differ from the defaults, so a key lost on the way would show up as a difference
  // instead of being filled in.
  s.orderTerms = "Cash only";
  s.packingChargeType = "percentage";
  s.fixedDeliveryCharge = 12.5;
  MarketplaceSettings back = MarketplaceSettings::fromJson(s.toJson());
  // The instant has to survive, but a UTC stamp can come back as local time, which equality treats
  // as different. The originals are therefore put back before the full comparison.
  EXPECT_EQ(back.createdAt.microsecondsSinceEpoch(), s.createdAt.microsecondsSinceEpoch());
  back.createdAt = s.createdAt;
  back.updatedAt = s.updatedAt;
  EXPECT_EQ(back, s);
  EXPECT_TRUE(s.toString().startsWith("MarketplaceSettings(businessId: b1, ownerUid: u1, "));
}

}  // namespace
}  // namespace zk
