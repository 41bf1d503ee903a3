// The document of one business, businesses/{businessId}.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

// Holds everything stored about one business, with starting values for a record that has just been
// created. fromJson and toJson convert it from and to a ValueMap. Plain members are always written
// with a value, while the std::optional ones may be unset and are then written as null.
struct BusinessProfile {
  static inline const QString defaultTerms =
      QStringLiteral("Goods once sold will not be returned. Thank you for your business.");

  QString businessId;
  QString ownerUid;
  QString businessName;
  QString ownerName;
  QString phone;
  std::optional<QString> email;
  QString category;
  QString businessType;  // "wholesaler" or "retailer"
  std::optional<QString> gstNumber;
  QString address;
  QString country = QStringLiteral("India");
  QString city;
  QString state;
  QString pincode;
  QString upiId;
  std::optional<QString> bankName;
  std::optional<QString> accountNumber;
  std::optional<QString> ifscCode;
  QString invoicePrefix = QStringLiteral("ZK");
  QString currencyCode = QStringLiteral("INR");
  // Each profile starts with its own copy of the shared text, so editing one leaves defaultTerms
  // untouched.
  QString termsAndConditions = defaultTerms;
  std::optional<QString> logoUrl;
  std::optional<QString> signatureUrl;
  std::optional<QString> stampUrl;
  bool isActive = true;
  bool isDeleted = false;
  bool marketplaceVisible = false;
  // A fresh profile is active but hidden from the marketplace, and no approval has been asked for.
  QString approvalStatus = QStringLiteral("not_requested");
  std::optional<DateTime> approvalRequestedAt;
  std::optional<DateTime> approvedAt;
  std::optional<DateTime> rejectedAt;
  std::optional<QString> rejectionReason;
  std::optional<DateTime> marketplaceUpdatedAt;
  std::int64_t version = 1;
  // Starts at the epoch, not the current time, so a newly built profile needs both times set.
  DateTime createdAt;
  DateTime updatedAt;

  // Throws ModelReadError for a missing required field or a wrong kind.
  static BusinessProfile fromJson(const ValueMap& map);
  // All 36 keys, nulls included.
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const BusinessProfile&, const BusinessProfile&) = default;
};

}  // namespace zk
