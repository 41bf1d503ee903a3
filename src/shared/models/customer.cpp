/*
 * Converts a customer between its stored map and the struct, and clears the monthly paid amount
 * once its month is over. fromJson and toJson must use the same keys, or a value written by one is
 * lost to the other. rollPaidAmountMonth is separate from reading: fromJson returns
 * paidAmountMonth as stored, so a caller that wants this month's figure has to apply the roll
 * itself.
 */
#include "shared/models/customer.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

Customer Customer::fromJson(const ValueMap& m) {
  Customer c;
  // The first bad field throws and no partly filled customer gets out. An empty text passes, as
  // only presence and kind are checked.
  c.customerId = requiredText(m, "customerId");
  c.businessId = requiredText(m, "businessId");
  c.name = requiredText(m, "name");
  c.phone = requiredText(m, "phone");
  c.email = optionalText(m, "email");
  c.address = optionalText(m, "address");
  c.alternatePhone = optionalText(m, "alternatePhone");
  c.gstin = optionalText(m, "gstin");
  // The fallback repeats the member's default in the struct; change both together, or new and
  // stored customers will differ.
  c.customerType = textOr(m, "customerType", QStringLiteral("Retailer"));
  c.businessName = optionalText(m, "businessName");
  c.city = optionalText(m, "city");
  c.state = optionalText(m, "state");
  c.pincode = optionalText(m, "pincode");
  c.creditLimit = doubleOr(m, "creditLimit");
  c.paymentTerms = optionalText(m, "paymentTerms");
  c.notes = optionalText(m, "notes");
  c.hasDefaultDiscount = boolOr(m, "hasDefaultDiscount", false);
  c.defaultDiscountPercent = doubleOr(m, "defaultDiscountPercent");
  c.dueAmount = doubleOr(m, "dueAmount");
  c.overdueAmount = doubleOr(m, "overdueAmount");
  c.paidAmountMonth = doubleOr(m, "paidAmountMonth");
  c.isActive = boolOr(m, "isActive", true);
  c.isDeleted = boolOr(m, "isDeleted", false);
  // A document without a version counts as version 1, and a fractional number loses its fraction.
  c.version = intOr(m, "version", 1);
  c.imageUrl = optionalText(m, "imageUrl");
  // There is no fallback for the times, since rollPaidAmountMonth depends on updatedAt.
  c.createdAt = requiredTime(m, "createdAt");
  c.updatedAt = requiredTime(m, "updatedAt");
  c.updatedBy = requiredText(m, "updatedBy");
  return c;
}

ValueMap Customer::toJson() const {
  // Unset optionals go through toValue and are written as null, which optionalText reads back as
  // unset.
  return ValueMap{
      {"customerId", customerId},
      {"businessId", businessId},
      {"name", name},
      {"phone", phone},
      {"email", toValue(email)},
      {"address", toValue(address)},
      {"alternatePhone", toValue(alternatePhone)},
      {"gstin", toValue(gstin)},
      {"customerType", customerType},
      {"businessName", toValue(businessName)},
      {"city", toValue(city)},
      {"state", toValue(state)},
      {"pincode", toValue(pincode)},
      {"creditLimit", creditLimit},
      {"paymentTerms", toValue(paymentTerms)},
      {"notes", toValue(notes)},
      {"hasDefaultDiscount", hasDefaultDiscount},
      {"defaultDiscountPercent", defaultDiscountPercent},
      {"dueAmount", dueAmount},
      {"overdueAmount", overdueAmount},
      {"paidAmountMonth", paidAmountMonth},
      {"isActive", isActive},
      {"isDeleted", isDeleted},
      {"version", version},
      {"imageUrl", toValue(imageUrl)},
      {"createdAt", toValue(createdAt)},
      {"updatedAt", toValue(updatedAt)},
      {"updatedBy", updatedBy},
  };
}

// Works on its own copy and changes only paidAmountMonth. updatedAt stays as it was, so applying
// this twice gives the same result. Run it before updatedAt is set to the time of a new write;
// afterwards the old month can no longer be recognised and last month's payments would stay in the
// sum.
Customer rollPaidAmountMonth(Customer customer, const DateTime& now) {
  // Both dates are taken in local time, because the month turns at local midnight. At UTC+5:30, a
  // write at 20:00 UTC on 31 January falls on 1 February and belongs to February.
  const QDate written = customer.updatedAt.toLocal().date();
  const QDate today = now.toLocal().date();
  // The year is compared first: December 2023 against January 2024 is earlier although 12 is
  // greater than 1. A last write in the same or a later month keeps the amount.
  const bool earlierMonth =
      written.year() < today.year() || (written.year() == today.year() && written.month() < today.month());
  if (earlierMonth) customer.paidAmountMonth = 0.0;
  return customer;
}

QString Customer::toString() const {
  return TextForm("Customer")
      .field("customerId", customerId)
      .field("businessId", businessId)
      .field("name", name)
      .field("phone", phone)
      .field("email", email)
      .field("address", address)
      .field("alternatePhone", alternatePhone)
      .field("gstin", gstin)
      .field("customerType", customerType)
      .field("businessName", businessName)
      .field("city", city)
      .field("state", state)
      .field("pincode", pincode)
      .field("creditLimit", creditLimit)
      .field("paymentTerms", paymentTerms)
      .field("notes", notes)
      .field("hasDefaultDiscount", hasDefaultDiscount)
      .field("defaultDiscountPercent", defaultDiscountPercent)
      .field("dueAmount", dueAmount)
      .field("overdueAmount", overdueAmount)
      .field("paidAmountMonth", paidAmountMonth)
      .field("isActive", isActive)
      .field("isDeleted", isDeleted)
      .field("version", version)
      .field("imageUrl", imageUrl)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .field("updatedBy", updatedBy)
      .str();
}

}  // namespace zk
