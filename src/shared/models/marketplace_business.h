// The public card of a seller in the marketplace (collection
// marketplace_businesses, one per business), the coupon records carried on
// it, and the seller's own combined view of its presence.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/models/order_model_support.h"

namespace zk {

// The small coupon record embedded in a card. It is carried, not
// interpreted; the coupons checkout applies are MarketplaceCoupon documents,
// whose keys differ. Prints as "MarketplaceCoupon(...)".
struct MarketplaceCardCoupon {
  QString code;
  QString discountType = QStringLiteral("flat");
  double discountAmount = 0;
  double minOrderAmount = 0;
  // Unset is kept apart from 0, so a coupon without a cap can be told from one whose stored cap is
  // 0. The same holds for usageLimit below.
  std::optional<double> maxDiscountAmount;
  bool isActive = true;
  std::optional<DateTime> expiresAt;
  std::optional<std::int64_t> usageLimit;
  std::int64_t usedCount = 0;

  static MarketplaceCardCoupon fromJson(const ValueMap& map);
  // The record helpers learn the members from eachField, so a new member reaches the map, the
  // comparison, the hash and the text only once it is listed there.
  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceCardCoupon& a, const MarketplaceCardCoupon& b) {
    return record::recordsEqual(a, b);
  }
  // The name passed here differs from the struct's own name and matches the one toString prints;
  // MarketplaceCoupon passes the same name for its own hash and text.
  size_t hash() const { return record::recordHash(*this, "MarketplaceCoupon"); }
  QString toString() const { return record::recordText(*this, "MarketplaceCoupon"); }

  // Hands the callback each key with a member pointer and a reading mode. No object is involved,
  // so the one list serves both filling a new record and walking a finished one.
  template <typename F>
  static void eachField(F&& f) {
    using C = MarketplaceCardCoupon;
    using record::kDefault;
    using record::kRequired;
    // Only the code and the discount amount must be present on reading. The initial 0 of
    // discountAmount therefore serves coupons built in code and does not stand in for a missing
    // key.
    f("code", &C::code, kRequired);
    f("discountType", &C::discountType, kDefault);
    f("discountAmount", &C::discountAmount, kRequired);
    f("minOrderAmount", &C::minOrderAmount, kDefault);
    f("maxDiscountAmount", &C::maxDiscountAmount, kDefault);
    f("isActive", &C::isActive, kDefault);
    f("expiresAt", &C::expiresAt, kDefault);
    f("usageLimit", &C::usageLimit, kDefault);
    f("usedCount", &C::usedCount, kDefault);
  }
};

// The card as the marketplace stores it. Reading goes through fromJson, which first fills the
// members by way of eachField and then sets the currency code; writing, comparing, hashing and
// printing use the same field list without further steps. Its initial values describe a seller who
// accepts orders but is neither visible nor approved yet.
struct MarketplaceBusiness {
  QString businessId;
  QString businessName;
  QString ownerName;
  QString category;
  QString businessType;
  QString city;
  QString state;
  QString pincode;
  QString address;
  QString phone;
  // Matches what fromJson falls back on, so a card built in code and one read without a currency
  // agree.
  QString currencyCode = QStringLiteral("INR");
  std::optional<QString> logoUrl;
  std::int64_t productsCount = 0;
  // The rating, coordinates and distance are optional because 0 is a meaningful value for them:
  // latitude 0 lies on the equator, and distance 0 means the same spot.
  std::optional<double> rating;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> distanceKm;
  QString ownerUid;
  bool marketplaceVisible = false;
  // This text and marketplaceVisible are separate members, and setting one does not change the
  // other.
  QString approvalStatus = QStringLiteral("not_requested");
  bool isActive = true;
  bool acceptOrders = true;
  // The delivery type and the flags hasDelivery, hasSelfPickup and deliveryEnabled are held
  // independently. Code that changes one of them leaves the others as they were.
  QString deliveryType = QStringLiteral("both");
  double minimumOrderAmount = 0;
  bool hasDelivery = true;
  bool hasSelfPickup = true;
  bool couponsEnabled = false;
  bool deliveryEnabled = true;
  double deliveryCharge = 0;
  double otherCharges = 0;
  QString otherChargesApplyTo = QStringLiteral("all");
  // These elements use the keys discountAmount and minOrderAmount, where a MarketplaceCoupon has
  // discountValue and minimumOrderAmount, so the map of one cannot simply be read as the other.
  std::vector<MarketplaceCardCoupon> coupons;
  DateTime createdAt;
  DateTime updatedAt;

  // Takes the approval status and delivery type as stored (no normalising);
  // only the currency code is normalised. Throws ModelReadError for a missing
  // required key or a value of the wrong kind.
  static MarketplaceBusiness fromJson(const ValueMap& map);
  ValueMap toJson() const { return record::writeRecord(*this); }

  // Compares by value over the listed fields, timestamps included, so two cards that differ only
  // in updatedAt are not equal.
  friend bool operator==(const MarketplaceBusiness& a, const MarketplaceBusiness& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceBusiness"); }
  QString toString() const { return record::recordText(*this, "MarketplaceBusiness"); }

  template <typename F>
  static void eachField(F&& f) {
    using B = MarketplaceBusiness;
    using record::kCustom;
    using record::kDefault;
    using record::kRequired;
    f("businessId", &B::businessId, kRequired);
    f("businessName", &B::businessName, kRequired);
    f("ownerName", &B::ownerName, kDefault);
    f("category", &B::category, kRequired);
    f("businessType", &B::businessType, kRequired);
    f("city", &B::city, kRequired);
    f("state", &B::state, kRequired);
    f("pincode", &B::pincode, kDefault);
    f("address", &B::address, kDefault);
    f("phone", &B::phone, kDefault);
    // Marked custom because fromJson sets it after the general read, through the currency
    // normaliser. For example, " usd " becomes "USD", while "EUR" or a missing key becomes "INR".
    f("currencyCode", &B::currencyCode, kCustom);
    f("logoUrl", &B::logoUrl, kDefault);
    f("productsCount", &B::productsCount, kDefault);
    f("rating", &B::rating, kDefault);
    f("latitude", &B::latitude, kDefault);
    f("longitude", &B::longitude, kDefault);
    f("distanceKm", &B::distanceKm, kDefault);
    // A card without its owner's uid cannot be read, whereas a missing ownerName is accepted.
    f("ownerUid", &B::ownerUid, kRequired);
    f("marketplaceVisible", &B::marketplaceVisible, kDefault);
    f("approvalStatus", &B::approvalStatus, kDefault);
    f("isActive", &B::isActive, kDefault);
    f("acceptOrders", &B::acceptOrders, kDefault);
    f("deliveryType", &B::deliveryType, kDefault);
    f("minimumOrderAmount", &B::minimumOrderAmount, kDefault);
    f("hasDelivery", &B::hasDelivery, kDefault);
    f("hasSelfPickup", &B::hasSelfPickup, kDefault);
    f("couponsEnabled", &B::couponsEnabled, kDefault);
    f("deliveryEnabled", &B::deliveryEnabled, kDefault);
    f("deliveryCharge", &B::deliveryCharge, kDefault);
    f("otherCharges", &B::otherCharges, kDefault);
    f("otherChargesApplyTo", &B::otherChargesApplyTo, kDefault);
    f("coupons", &B::coupons, kDefault);
    // Both times are required, so a card lacking either one fails to read instead of getting an
    // invented time.
    f("createdAt", &B::createdAt, kRequired);
    f("updatedAt", &B::updatedAt, kRequired);
  }
};

// The seller's own view: its business document and its card joined. Never
// stored or read; the marketplace service assembles it.
struct MarketplaceProfile {
  QString businessId;
  QString businessName;
  QString ownerName;
  QString category;
  QString businessType;
  QString city;
  QString state;
  QString pincode;
  QString address;
  QString phone;
  // Starts empty, unlike the card's "INR", and no fromJson normalises it here. Whoever assembles
  // the profile has to supply the code.
  QString currencyCode;
  std::optional<QString> logoUrl;
  std::int64_t productsCount = 0;
  bool marketplaceVisible = false;
  // Also starts empty, where a card starts as "not_requested", so the assembling code has to set
  // it as well.
  QString approvalStatus;
  // The approval history from here to rejectionReason exists only in this view; the card carries
  // just the resulting status. Each part is optional, since a request may not have been made or
  // decided yet.
  std::optional<DateTime> approvalRequestedAt;
  std::optional<DateTime> approvedAt;
  std::optional<DateTime> rejectedAt;
  std::optional<QString> rejectionReason;
  bool isActive = true;
  bool acceptOrders = true;
  QString deliveryType = QStringLiteral("both");
  double minimumOrderAmount = 0;
  bool hasDelivery = true;
  bool hasSelfPickup = true;
  bool couponsEnabled = false;
  bool deliveryEnabled = true;
  double deliveryCharge = 0;
  double otherCharges = 0;
  QString otherChargesApplyTo = QStringLiteral("all");
  std::vector<MarketplaceCardCoupon> coupons;
  // The profile has an update time but no creation time, and it also leaves out the owner's uid,
  // rating, coordinates and distance that a card has.
  DateTime updatedAt;

  // One-way: there is no matching fromJson, so a profile cannot be rebuilt from this map by the
  // type itself.
  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceProfile& a, const MarketplaceProfile& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceProfile"); }
  QString toString() const { return record::recordText(*this, "MarketplaceProfile"); }

  template <typename F>
  static void eachField(F&& f) {
    using P = MarketplaceProfile;
    using record::kDefault;
    // Every field is listed with the default mode, as no reader exists that would have to insist
    // on a key. A member added to the struct must still be listed here to take part in equality
    // and hashing.
    f("businessId", &P::businessId, kDefault);
    f("businessName", &P::businessName, kDefault);
    f("ownerName", &P::ownerName, kDefault);
    f("category", &P::category, kDefault);
    f("businessType", &P::businessType, kDefault);
    f("city", &P::city, kDefault);
    f("state", &P::state, kDefault);
    f("pincode", &P::pincode, kDefault);
    f("address", &P::address, kDefault);
    f("phone", &P::phone, kDefault);
    f("currencyCode", &P::currencyCode, kDefault);
    f("logoUrl", &P::logoUrl, kDefault);
    f("productsCount", &P::productsCount, kDefault);
    f("marketplaceVisible", &P::marketplaceVisible, kDefault);
    f("approvalStatus", &P::approvalStatus, kDefault);
    f("approvalRequestedAt", &P::approvalRequestedAt, kDefault);
    f("approvedAt", &P::approvedAt, kDefault);
    f("rejectedAt", &P::rejectedAt, kDefault);
    f("rejectionReason", &P::rejectionReason, kDefault);
    f("isActive", &P::isActive, kDefault);
    f("acceptOrders", &P::acceptOrders, kDefault);
    f("deliveryType", &P::deliveryType, kDefault);
    f("minimumOrderAmount", &P::minimumOrderAmount, kDefault);
    f("hasDelivery", &P::hasDelivery, kDefault);
    f("hasSelfPickup", &P::hasSelfPickup, kDefault);
    f("couponsEnabled", &P::couponsEnabled, kDefault);
    f("deliveryEnabled", &P::deliveryEnabled, kDefault);
    f("deliveryCharge", &P::deliveryCharge, kDefault);
    f("otherCharges", &P::otherCharges, kDefault);
    f("otherChargesApplyTo", &P::otherChargesApplyTo, kDefault);
    f("coupons", &P::coupons, kDefault);
    f("updatedAt", &P::updatedAt, kDefault);
  }
};

// These overloads let the types serve as QHash keys and QSet elements; Qt finds them by
// argument-dependent lookup, so they must stay in this namespace. With seed 0 the result is the
// plain hash. Equality and hash share one field list, which keeps equal values on equal hashes.
inline size_t qHash(const MarketplaceCardCoupon& v, size_t seed = 0) { return v.hash() ^ seed; }
inline size_t qHash(const MarketplaceBusiness& v, size_t seed = 0) { return v.hash() ^ seed; }
inline size_t qHash(const MarketplaceProfile& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
