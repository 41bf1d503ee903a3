/*
 * Reads stored marketplace settings, writes them back and judges whether they can be used. Reading
 * is lenient for the four vocabulary fields: fromJson passes their text through the matching
 * normalize, so an unknown word becomes that vocabulary's fallback. validationError is strict: it
 * asks isSupported, which compares exactly, so text assigned to a field without normalize can fail
 * there. The yes/no queries at the end compare with the same constants and so also rely on the
 * normalized spelling.
 */
#include "shared/models/marketplace_settings.h"

#include <QRegularExpression>

namespace zk {

namespace {

// Lets " Home Delivery " match "home delivery". The approval statuses do not use this; they are
// trimmed and keep their case.
QString folded(const QString& value) { return value.trimmed().toLower(); }

// The text form of a stored vocabulary value, or none for a missing key or null.
std::optional<QString> vocabularyText(const ValueMap& map, const char* key) {
  const Value* v = fields::present(map, key);
  if (!v) return std::nullopt;
  // A value that is not a string is turned into text instead of being refused, so it still reaches
  // normalize and ends there as a known word.
  return v->isString() ? v->toString() : fields::textForm(*v);
}

bool isBlank(const QString& s) { return s.trimmed().isEmpty(); }

// Hours need two digits and run from 00 to 23: "09:30" and "23:59" pass, "9:30" and "24:00" do
// not. Outer spaces are ignored for the check, but the stored text keeps them.
bool isValidTime(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
  return pattern.match(text.trimmed()).hasMatch();
}

}  // namespace

// ---- vocabularies --------------------------------------------------------------

const QStringList& MarketplaceDeliveryTypes::values() {
  // Built on the first call and then shared by all callers, who get a reference and not a copy.
  static const QStringList list{selfPickup, delivery, both};
  return list;
}
bool MarketplaceDeliveryTypes::isSupported(const QString& value) { return values().contains(value); }
QString MarketplaceDeliveryTypes::normalize(const QString& value) {
  const QString v = folded(value);
  if (v == QLatin1String("delivery") || v == QLatin1String("home delivery")) return delivery;
  if (v == QLatin1String("self_pickup") || v == QLatin1String("pickup") ||
      v == QLatin1String("self pickup"))
    return selfPickup;
  // Empty text lands here too, so a blank delivery type counts as offering both ways.
  return both;
}
QString MarketplaceDeliveryTypes::label(const QString& value) {
  // Normalizing first means the label never shows a raw stored word: "PICKUP" gives "Self pickup".
  const QString v = normalize(value);
  if (v == selfPickup) return QStringLiteral("Self pickup");
  if (v == delivery) return QStringLiteral("Delivery");
  return QStringLiteral("Self pickup and delivery");
}

const QStringList& MarketplacePackingChargeTypes::values() {
  static const QStringList list{fixed, percentage};
  return list;
}
bool MarketplacePackingChargeTypes::isSupported(const QString& value) { return values().contains(value); }
QString MarketplacePackingChargeTypes::normalize(const QString& value) {
  const QString v = folded(value);
  return v == percentage ? percentage : fixed;
}

const QStringList& MarketplaceWeeklyOffDays::values() {
  // "none" is a member of the list, so a seller without a day off passes validation.
  static const QStringList list{none,
                                QStringLiteral("monday"),
                                QStringLiteral("tuesday"),
                                QStringLiteral("wednesday"),
                                QStringLiteral("thursday"),
                                QStringLiteral("friday"),
                                QStringLiteral("saturday"),
                                QStringLiteral("sunday")};
  return list;
}
bool MarketplaceWeeklyOffDays::isSupported(const QString& value) { return values().contains(value); }
QString MarketplaceWeeklyOffDays::normalize(const QString& value) {
  const QString v = folded(value);
  // "Sunday" becomes "sunday", while a short form such as "sun" becomes "none".
  return values().contains(v) ? v : none;
}

const QStringList& MarketplaceApprovalStatuses::values() {
  static const QStringList list{notRequested, pending, approved, rejected};
  return list;
}
bool MarketplaceApprovalStatuses::isSupported(const QString& value) { return values().contains(value); }
QString MarketplaceApprovalStatuses::normalize(const QString& value) {
  const QString v = value.trimmed();
  // An unknown status falls back to one that isApprovedAndVisible refuses, so unreadable text
  // cannot count as approval.
  return values().contains(v) ? v : notRequested;
}

// ---- the settings ------------------------------------------------------------------

MarketplaceSettings MarketplaceSettings::fromJson(const ValueMap& map) {
  MarketplaceSettings s;
  // Runs first because it throws on a missing required key or a wrong kind; the vocabulary fields
  // below are then set on a record that has been read.
  record::readRecord(s, map);
  // Without text the field is left as it stands; normalize sees only values that are really there.
  if (auto v = vocabularyText(map, "approvalStatus")) s.approvalStatus = MarketplaceApprovalStatuses::normalize(*v);
  if (auto v = vocabularyText(map, "deliveryType")) s.deliveryType = MarketplaceDeliveryTypes::normalize(*v);
  if (auto v = vocabularyText(map, "packingChargeType"))
    s.packingChargeType = MarketplacePackingChargeTypes::normalize(*v);
  if (auto v = vocabularyText(map, "weeklyOffDay")) s.weeklyOffDay = MarketplaceWeeklyOffDays::normalize(*v);
  return s;
}

ValueMap MarketplaceSettings::toJson() const { return record::writeRecord(*this); }

MarketplaceSettings MarketplaceSettings::defaultSettings(const QString& businessId,
                                                         const QString& ownerUid,
                                                         const std::optional<QString>& approvalStatus,
                                                         const std::optional<DateTime>& now) {
  // Taken once, so createdAt and updatedAt are exactly equal in new settings. A given time is
  // converted to UTC as well.
  const DateTime at = now ? now->toUtc() : DateTime(QDateTime::currentDateTimeUtc()).toUtc();
  MarketplaceSettings s;
  s.businessId = businessId;
  s.ownerUid = ownerUid;
  // A caller's status is normalized like a stored one. Even "approved" does not open the shop
  // here, since marketplaceVisible starts as false.
  s.approvalStatus = approvalStatus ? MarketplaceApprovalStatuses::normalize(*approvalStatus)
                                    : MarketplaceApprovalStatuses::notRequested;
  s.createdAt = at;
  s.updatedAt = at;
  s.updatedBy = ownerUid;
  return s;
}

// Rules run from top to bottom and stop at the first failure: a blank owner id together with a
// negative charge reports only the owner id. fromJson and toJson do not call this, so callers who
// need valid settings must.
std::optional<QString> MarketplaceSettings::validationError() const {
  // A NaN compares false with everything, so it breaks none of these rules.
  if (isBlank(businessId)) return QStringLiteral("Business id is required.");
  if (isBlank(ownerUid)) return QStringLiteral("Owner id is required.");
  if (!MarketplaceDeliveryTypes::isSupported(deliveryType)) return QStringLiteral("Select a valid delivery type.");
  // Amounts are checked even when the switch beside them is off. Zero is allowed for them, unlike
  // the minimum quantity below.
  if (minimumOrderAmount < 0) return QStringLiteral("Minimum order amount cannot be negative.");
  if (minimumOrderQuantity < 1) return QStringLiteral("Minimum order quantity must be at least 1.");
  if (fixedDeliveryCharge < 0) return QStringLiteral("Delivery charge cannot be negative.");
  if (freeDeliveryAboveAmount < 0) return QStringLiteral("Free delivery amount cannot be negative.");
  if (deliveryRadiusKm < 0) return QStringLiteral("Delivery radius cannot be negative.");
  if (!MarketplacePackingChargeTypes::isSupported(packingChargeType))
    return QStringLiteral("Select a valid packing charge type.");
  if (packingChargeValue < 0) return QStringLiteral("Packing charge cannot be negative.");
  // The cap holds for percentages alone: 150 passes as a fixed charge and fails as a percentage,
  // while 100 passes as either.
  if (packingChargeType == MarketplacePackingChargeTypes::percentage && packingChargeValue > 100)
    return QStringLiteral("Packing charge percentage cannot exceed 100.");
  if (otherChargeAmount < 0) return QStringLiteral("Other charge cannot be negative.");
  // The name matters just while the charge is switched on; its amount was checked above in any
  // case.
  if (otherChargeEnabled && isBlank(otherChargeName)) return QStringLiteral("Other charge name is required.");
  if (!MarketplaceWeeklyOffDays::isSupported(weeklyOffDay)) return QStringLiteral("Select a valid weekly off day.");
  // Skipped while business hours are off, so empty times are fine then. The two times are not
  // compared with each other: 20:00 to 04:00 passes.
  if (businessHoursEnabled && (!isValidTime(openingTime) || !isValidTime(closingTime)))
    return QStringLiteral("Opening and closing time must use HH:mm format.");
  return std::nullopt;
}

bool MarketplaceSettings::supportsDelivery() const {
  // "both" answers yes here and in supportsSelfPickup; text that was not normalized, such as
  // "Delivery", answers no in each.
  return deliveryType == MarketplaceDeliveryTypes::delivery || deliveryType == MarketplaceDeliveryTypes::both;
}
bool MarketplaceSettings::supportsSelfPickup() const {
  return deliveryType == MarketplaceDeliveryTypes::selfPickup || deliveryType == MarketplaceDeliveryTypes::both;
}
bool MarketplaceSettings::isApprovedAndVisible() const {
  return marketplaceVisible && isActive && approvalStatus == MarketplaceApprovalStatuses::approved;
}
// The seller's own switch comes on top of visibility, activity and approval; all four must hold.
bool MarketplaceSettings::canAcceptOrders() const { return acceptOrders && isApprovedAndVisible(); }
bool MarketplaceSettings::hasOrderTerms() const {
  return !isBlank(orderTerms) || !isBlank(deliveryNote) || !isBlank(paymentNote) || !isBlank(returnPolicyNote);
}
bool MarketplaceSettings::hasOtherCharge() const {
  // Stricter than validationError, which accepts an enabled charge of 0: such a charge is valid
  // but does not count as one.
  return otherChargeEnabled && otherChargeAmount > 0 && !isBlank(otherChargeName);
}

}  // namespace zk
