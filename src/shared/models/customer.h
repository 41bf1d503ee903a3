// One customer of the business with its khata amounts:
// businesses/{businessId}/customers/{customerId}.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct Customer {
  QString customerId;
  QString businessId;
  QString name;
  QString phone;
  std::optional<QString> email;
  std::optional<QString> address;
  std::optional<QString> alternatePhone;
  std::optional<QString> gstin;
  QString customerType = QStringLiteral("Retailer");  // "Retailer", "Wholesaler", "Distributor"
  std::optional<QString> businessName;
  std::optional<QString> city;
  std::optional<QString> state;
  std::optional<QString> pincode;
  double creditLimit = 0.0;
  std::optional<QString> paymentTerms;
  std::optional<QString> notes;
  bool hasDefaultDiscount = false;
  double defaultDiscountPercent = 0.0;
  double dueAmount = 0.0;        // outstanding, not overdue
  double overdueAmount = 0.0;    // outstanding, overdue
  double paidAmountMonth = 0.0;  // raised by every recorded payment
  bool isActive = true;
  bool isDeleted = false;
  std::int64_t version = 1;
  std::optional<QString> imageUrl;
  DateTime createdAt;
  DateTime updatedAt;
  QString updatedBy;

  // Throws ModelReadError for a missing required field or a wrong kind.
  static Customer fromJson(const ValueMap& map);
  // All 28 keys, nulls included.
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const Customer&, const Customer&) = default;
};

// "Paid this month" belongs to the local month of the customer's last write:
// once `now` lies in a later local month, the customer with paidAmountMonth 0;
// otherwise the customer unchanged. Every write of a customer applies it to the
// stored document first, and lists apply it before they count.
Customer rollPaidAmountMonth(Customer customer, const DateTime& now);

}  // namespace zk
