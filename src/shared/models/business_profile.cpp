/*
 * Carries a business profile between its stored value map and BusinessProfile, and gives it a text
 * form. Reading sorts the fields into three groups: required ones that throw, optional ones that
 * stay null, and ones with a default. The currency alone goes through BusinessCurrencyCodes. The
 * key names are repeated in reading, writing and the text form, so a new field has to be added to
 * each.
 */
#include "shared/models/business_profile.h"

#include "shared/models/document_fields.h"
#include "shared/models/business_currency.h"

namespace zk {

using namespace fields;

// The fields are read in order and the first required one that fails ends the reading with an
// exception, so no half-filled profile is returned. Making another field required would shut out
// stored profiles that lack it.
BusinessProfile BusinessProfile::fromJson(const ValueMap& m) {
  BusinessProfile p;
  p.businessId = requiredText(m, "businessId");
  p.ownerUid = requiredText(m, "ownerUid");
  p.businessName = requiredText(m, "businessName");
  p.ownerName = requiredText(m, "ownerName");
  p.phone = requiredText(m, "phone");
  p.email = optionalText(m, "email");
  p.category = requiredText(m, "category");
  p.businessType = requiredText(m, "businessType");
  p.gstNumber = optionalText(m, "gstNumber");
  p.address = requiredText(m, "address");
  p.country = textOr(m, "country", QStringLiteral("India"));
  p.city = requiredText(m, "city");
  p.state = requiredText(m, "state");
  p.pincode = requiredText(m, "pincode");
  // The UPI id is required, while the bank name, account number and IFSC code below may each be
  // missing on their own; no check ties the three together.
  p.upiId = requiredText(m, "upiId");
  p.bankName = optionalText(m, "bankName");
  p.accountNumber = optionalText(m, "accountNumber");
  p.ifscCode = optionalText(m, "ifscCode");
  p.invoicePrefix = textOr(m, "invoicePrefix", QStringLiteral("ZK"));
  // This reader does not reject an unknown code but replaces it: a stored "eur" becomes "INR", and
  // toJson then writes "INR" back. Saving a profile that was merely read can therefore change this
  // key.
  p.currencyCode = BusinessCurrencyCodes::fromJson(m.value(QStringLiteral("currencyCode")));
  p.termsAndConditions = textOr(m, "termsAndConditions", defaultTerms);
  p.logoUrl = optionalText(m, "logoUrl");
  p.signatureUrl = optionalText(m, "signatureUrl");
  p.stampUrl = optionalText(m, "stampUrl");
  // The defaults differ on purpose of meaning: without these keys a business is active and not
  // deleted, but also not visible in the marketplace, which needs an explicit true.
  p.isActive = boolOr(m, "isActive", true);
  p.isDeleted = boolOr(m, "isDeleted", false);
  p.marketplaceVisible = boolOr(m, "marketplaceVisible", false);
  // The status and the times below are read independently, and nothing here compares them. A
  // profile may hold "not_requested" together with an approval time, so code that depends on their
  // agreement has to check it.
  p.approvalStatus = textOr(m, "approvalStatus", QStringLiteral("not_requested"));
  p.approvalRequestedAt = optionalTime(m, "approvalRequestedAt");
  p.approvedAt = optionalTime(m, "approvedAt");
  p.rejectedAt = optionalTime(m, "rejectedAt");
  p.rejectionReason = optionalText(m, "rejectionReason");
  p.marketplaceUpdatedAt = optionalTime(m, "marketplaceUpdatedAt");
  // A profile stored without a version counts as version 1, the same start value that a bill gets.
  p.version = intOr(m, "version", 1);
  p.createdAt = requiredTime(m, "createdAt");
  p.updatedAt = requiredTime(m, "updatedAt");
  return p;
}

// Unset optional fields are written as nulls under their keys, unlike Bill::toJson, which leaves
// some of them out. The map thus has the same keys for each profile, and clearing a field shows up
// as a null instead of a missing key.
ValueMap BusinessProfile::toJson() const {
  return ValueMap{
      {"businessId", businessId},
      {"ownerUid", ownerUid},
      {"businessName", businessName},
      {"ownerName", ownerName},
      {"phone", phone},
      {"email", toValue(email)},
      {"category", category},
      {"businessType", businessType},
      {"gstNumber", toValue(gstNumber)},
      {"address", address},
      {"country", country},
      {"city", city},
      {"state", state},
      {"pincode", pincode},
      {"upiId", upiId},
      {"bankName", toValue(bankName)},
      {"accountNumber", toValue(accountNumber)},
      {"ifscCode", toValue(ifscCode)},
      {"invoicePrefix", invoicePrefix},
      {"currencyCode", currencyCode},
      {"termsAndConditions", termsAndConditions},
      {"logoUrl", toValue(logoUrl)},
      {"signatureUrl", toValue(signatureUrl)},
      {"stampUrl", toValue(stampUrl)},
      {"isActive", isActive},
      {"isDeleted", isDeleted},
      {"marketplaceVisible", marketplaceVisible},
      {"approvalStatus", approvalStatus},
      {"approvalRequestedAt", toValue(approvalRequestedAt)},
      {"approvedAt", toValue(approvedAt)},
      {"rejectedAt", toValue(rejectedAt)},
      {"rejectionReason", toValue(rejectionReason)},
      {"marketplaceUpdatedAt", toValue(marketplaceUpdatedAt)},
      {"version", version},
      {"createdAt", toValue(createdAt)},
      {"updatedAt", toValue(updatedAt)},
  };
}

QString BusinessProfile::toString() const {
  return TextForm("BusinessProfile")
      .field("businessId", businessId)
      .field("ownerUid", ownerUid)
      .field("businessName", businessName)
      .field("ownerName", ownerName)
      .field("phone", phone)
      .field("email", email)
      .field("category", category)
      .field("businessType", businessType)
      .field("gstNumber", gstNumber)
      .field("address", address)
      .field("country", country)
      .field("city", city)
      .field("state", state)
      .field("pincode", pincode)
      .field("upiId", upiId)
      .field("bankName", bankName)
      .field("accountNumber", accountNumber)
      .field("ifscCode", ifscCode)
      .field("invoicePrefix", invoicePrefix)
      .field("currencyCode", currencyCode)
      .field("termsAndConditions", termsAndConditions)
      .field("logoUrl", logoUrl)
      .field("signatureUrl", signatureUrl)
      .field("stampUrl", stampUrl)
      .field("isActive", isActive)
      .field("isDeleted", isDeleted)
      .field("marketplaceVisible", marketplaceVisible)
      .field("approvalStatus", approvalStatus)
      .field("approvalRequestedAt", approvalRequestedAt)
      .field("approvedAt", approvedAt)
      .field("rejectedAt", rejectedAt)
      .field("rejectionReason", rejectionReason)
      .field("marketplaceUpdatedAt", marketplaceUpdatedAt)
      .field("version", version)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .str();
}

}  // namespace zk
