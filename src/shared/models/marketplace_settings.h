// A wholesaler's terms of trade on the marketplace (one document per business
// at businesses/{businessId}/marketplace_settings/main), with the small
// vocabularies that go with it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "shared/models/order_model_support.h"

namespace zk {

// Holds text constants and static lookups, with no state per object. The constants are the words
// kept in stored documents, so changing a spelling would make normalize send existing values to
// another word.
struct MarketplaceDeliveryTypes {
  static inline const QString selfPickup = QStringLiteral("self_pickup");
  static inline const QString delivery = QStringLiteral("delivery");
  // Also the fallback of normalize and the starting value of MarketplaceSettings::deliveryType.
  static inline const QString both = QStringLiteral("both");
  // In the order self pickup, delivery, both.
  static const QStringList& values();
  // Exactly one of the values: no trimming, no case folding.
  static bool isSupported(const QString& value);
  // "delivery"/"home delivery" -> "delivery"; "self_pickup"/"pickup"/"self
  // pickup" -> "self_pickup"; anything else -> "both" (trimmed, lower-cased first).
  static QString normalize(const QString& value);
  // "Self pickup", "Delivery" or "Self pickup and delivery" of the normalised value.
  static QString label(const QString& value);
};

// Decides how packingChargeValue is checked: as a percentage it may not exceed 100, as a fixed
// charge it has no upper limit.
struct MarketplacePackingChargeTypes {
  static inline const QString fixed = QStringLiteral("fixed");
  static inline const QString percentage = QStringLiteral("percentage");
  static const QStringList& values();
  // Exact comparison, so "Percentage" is refused here although normalize would accept it.
  static bool isSupported(const QString& value);
  // Anything but "fixed" or "percentage" is "fixed" ("percent" included).
  static QString normalize(const QString& value);
};

// Lower-case English day names, Monday first, after "none". "none" has a constant of its own
// because it is the fallback.
struct MarketplaceWeeklyOffDays {
  static inline const QString none = QStringLiteral("none");
  static const QStringList& values();
  static bool isSupported(const QString& value);
  // Trimmed and lower-cased before the lookup; any text that is no full day name gives "none".
  static QString normalize(const QString& value);
};

// "approved" is the one status that lets isApprovedAndVisible be true; it treats the other three
// alike.
struct MarketplaceApprovalStatuses {
  static inline const QString notRequested = QStringLiteral("not_requested");
  static inline const QString pending = QStringLiteral("pending");
  static inline const QString approved = QStringLiteral("approved");
  static inline const QString rejected = QStringLiteral("rejected");
  static const QStringList& values();
  static bool isSupported(const QString& value);
  // Trimmed but not case-folded: "Approved" is "not_requested".
  static QString normalize(const QString& value);
};

// Plain data: assigning a member checks nothing, so run validationError after edits. A new stored
// field needs a member with a starting value and a line in eachField, and a vocabulary field also
// needs its own step in fromJson.
struct MarketplaceSettings {
  QString businessId;
  QString ownerUid;
  // Starts off, so new settings are not visible or open for orders until it is set, whatever the
  // approval status.
  bool marketplaceVisible = false;
  // Being true is not enough by itself: canAcceptOrders also wants the settings visible, active
  // and approved.
  bool acceptOrders = true;
  // Each vocabulary field starts at the word its normalize falls back to, so a default and an
  // unknown stored word mean the same. The word is repeated here as a literal; keep the two in
  // step.
  QString approvalStatus = QStringLiteral("not_requested");
  bool isActive = true;
  bool showWhatsappNumber = true;
  bool showCallNumber = true;
  bool showAddress = true;
  bool showBusinessHours = false;
  double minimumOrderAmount = 0;
  // The smallest valid value is 1; 0 fails validation.
  std::int64_t minimumOrderQuantity = 1;
  bool allowOrderCancellation = true;
  bool autoAcceptOrders = false;
  QString deliveryType = QStringLiteral("both");
  // The delivery switch and figures are stored and checked for negatives, but this class works out
  // no charge from them.
  bool deliveryChargeEnabled = false;
  double fixedDeliveryCharge = 0;
  double freeDeliveryAboveAmount = 0;
  double deliveryRadiusKm = 20;
  bool packingChargeEnabled = false;
  QString packingChargeType = QStringLiteral("fixed");
  // From 0 to 100 when the type is "percentage", otherwise an amount of 0 or more.
  double packingChargeValue = 0;
  bool otherChargeEnabled = false;
  // May stay empty while otherChargeEnabled is false. Once the charge is on, a blank name fails
  // validation and makes hasOtherCharge false.
  QString otherChargeName;
  double otherChargeAmount = 0;
  bool gstEnabled = false;
  bool pricesIncludeGst = false;
  bool showGstBreakup = false;
  bool hideOutOfStockProducts = true;
  bool showOnlyMarketplaceVisibleProducts = true;
  bool couponsEnabled = false;
  QString orderTerms;
  QString deliveryNote;
  QString paymentNote;
  QString returnPolicyNote;
  // Turning this on makes both times below compulsory. They start empty, so the switch alone
  // leaves the settings invalid.
  bool businessHoursEnabled = false;
  QString weeklyOffDay = QStringLiteral("none");
  // 24-hour text with two-digit hours, such as "09:00".
  QString openingTime;
  QString closingTime;
  // Both times are required keys, so a document lacking either is refused on reading; updatedBy
  // may be missing.
  DateTime createdAt;
  DateTime updatedAt;
  QString updatedBy;

  // Throws ModelReadError when a required key is missing or a value has the
  // wrong kind; the four vocabulary fields never fail.
  static MarketplaceSettings fromJson(const ValueMap& map);
  // Writes what the members hold, so validate beforehand if the result is to be stored.
  ValueMap toJson() const;

  // A seller that has configured nothing. `now` defaults to the current time.
  static MarketplaceSettings defaultSettings(const QString& businessId, const QString& ownerUid,
                                             const std::optional<QString>& approvalStatus = std::nullopt,
                                             const std::optional<DateTime>& now = std::nullopt);

  // The message of the first rule the settings break, or none.
  std::optional<QString> validationError() const;

  bool supportsDelivery() const;
  bool supportsSelfPickup() const;
  // Visible, active and approved together; one false condition hides the seller.
  bool isApprovedAndVisible() const;
  bool canAcceptOrders() const;
  // True as soon as one of the order terms or the three notes has text other than white space.
  bool hasOrderTerms() const;
  bool hasOtherCharge() const;

  friend bool operator==(const MarketplaceSettings& a, const MarketplaceSettings& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceSettings"); }
  QString toString() const { return record::recordText(*this, "MarketplaceSettings"); }

  // Hands f the stored key, the member and how the key is read, one field after another. The key
  // is the name used in stored documents: a member can be renamed freely, but a changed key no
  // longer finds existing data.
  template <typename F>
  static void eachField(F&& f) {
    using S = MarketplaceSettings;
    using record::kCustom;
    using record::kDefault;
    using record::kRequired;
    f("businessId", &S::businessId, kRequired);
    f("ownerUid", &S::ownerUid, kRequired);
    f("marketplaceVisible", &S::marketplaceVisible, kDefault);
    f("acceptOrders", &S::acceptOrders, kDefault);
    // kCustom marks a field that fromJson fills itself, here through normalize. A field marked so
    // without a step in fromJson would not get its stored value there.
    f("approvalStatus", &S::approvalStatus, kCustom);
    f("isActive", &S::isActive, kDefault);
    f("showWhatsappNumber", &S::showWhatsappNumber, kDefault);
    f("showCallNumber", &S::showCallNumber, kDefault);
    f("showAddress", &S::showAddress, kDefault);
    f("showBusinessHours", &S::showBusinessHours, kDefault);
    f("minimumOrderAmount", &S::minimumOrderAmount, kDefault);
    f("minimumOrderQuantity", &S::minimumOrderQuantity, kDefault);
    f("allowOrderCancellation", &S::allowOrderCancellation, kDefault);
    f("autoAcceptOrders", &S::autoAcceptOrders, kDefault);
    f("deliveryType", &S::deliveryType, kCustom);
    f("deliveryChargeEnabled", &S::deliveryChargeEnabled, kDefault);
    f("fixedDeliveryCharge", &S::fixedDeliveryCharge, kDefault);
    f("freeDeliveryAboveAmount", &S::freeDeliveryAboveAmount, kDefault);
    f("deliveryRadiusKm", &S::deliveryRadiusKm, kDefault);
    f("packingChargeEnabled", &S::packingChargeEnabled, kDefault);
    f("packingChargeType", &S::packingChargeType, kCustom);
    f("packingChargeValue", &S::packingChargeValue, kDefault);
    f("otherChargeEnabled", &S::otherChargeEnabled, kDefault);
    f("otherChargeName", &S::otherChargeName, kDefault);
    f("otherChargeAmount", &S::otherChargeAmount, kDefault);
    f("gstEnabled", &S::gstEnabled, kDefault);
    f("pricesIncludeGst", &S::pricesIncludeGst, kDefault);
    f("showGstBreakup", &S::showGstBreakup, kDefault);
    f("hideOutOfStockProducts", &S::hideOutOfStockProducts, kDefault);
    f("showOnlyMarketplaceVisibleProducts", &S::showOnlyMarketplaceVisibleProducts, kDefault);
    f("couponsEnabled", &S::couponsEnabled, kDefault);
    f("orderTerms", &S::orderTerms, kDefault);
    f("deliveryNote", &S::deliveryNote, kDefault);
    f("paymentNote", &S::paymentNote, kDefault);
    f("returnPolicyNote", &S::returnPolicyNote, kDefault);
    f("businessHoursEnabled", &S::businessHoursEnabled, kDefault);
    f("weeklyOffDay", &S::weeklyOffDay, kCustom);
    f("openingTime", &S::openingTime, kDefault);
    f("closingTime", &S::closingTime, kDefault);
    f("createdAt", &S::createdAt, kRequired);
    f("updatedAt", &S::updatedAt, kRequired);
    f("updatedBy", &S::updatedBy, kDefault);
  }
};

// Lets settings serve as keys in QHash and QSet, which find this function through the namespace.
inline size_t qHash(const MarketplaceSettings& s, size_t seed = 0) { return s.hash() ^ seed; }

}  // namespace zk
