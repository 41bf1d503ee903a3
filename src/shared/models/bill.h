// A bill (a GST invoice or not) with its lines and extra charges: the value
// the bill editor and the fast bill hold, the local drafts and mirror keep,
// and businesses/{businessId}/bills/{billId} stores.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/value/value.h"
#include "shared/models/bill_extra_charge.h"
#include "shared/models/bill_item.h"
#include "shared/models/date_time.h"

namespace zk {

struct Bill {
  QString billId;
  QString businessId;
  std::optional<QString> customerId;
  std::optional<QString> invoiceNumber;
  std::optional<QString> invoiceTemplateId;
  std::optional<DateTime> invoiceDate;
  std::optional<DateTime> dueDate;
  std::optional<QString> customerName;
  std::optional<QString> customerPhone;
  std::optional<QString> customerAddress;
  std::optional<QString> customerGstin;
  QString billType = QStringLiteral("non_gst");
  QString paymentStatus = QStringLiteral("unpaid");
  QString paymentMode = QStringLiteral("cash");
  double subtotal = 0.0;
  double totalDiscount = 0.0;
  double taxableAmount = 0.0;
  double totalTax = 0.0;
  double roundOff = 0.0;
  double grandTotal = 0.0;
  double paidAmount = 0.0;
  double dueAmount = 0.0;
  std::optional<QString> notes;
  std::optional<QString> termsAndConditions;
  std::vector<BillItem> items;
  std::vector<BillExtraCharge> extraCharges;
  std::optional<QString> invoiceStampUrl;
  std::optional<std::int64_t> invoiceMetaVersion;
  std::optional<QString> qrPaymentData;
  std::optional<QString> pdfUrl;
  QString status = QStringLiteral("draft");
  QString createdBy;
  DateTime createdAt;
  DateTime updatedAt;
  std::int64_t version = 1;
  bool isDeleted = false;
  QString billMode = QStringLiteral("standard");

  // Throws ModelReadError for a missing billId, businessId or createdBy, an
  // unreadable createdAt or updatedAt, a value of the wrong kind, or a bad
  // line. Extra charges never make it fail.
  static Bill fromJson(const ValueMap& map);
  // Keys in field order; invoiceDate, dueDate, customerGstin, invoiceStampUrl
  // and invoiceMetaVersion are left out when null, other nulls are written.
  // The lines are written as their maps.
  ValueMap toJson() const;
  // toJson plus the search keys "invoiceNumberSearch", "customerNameSearch"
  // and "customerPhoneSearch" (each only when it has a value).
  ValueMap toFirestoreJson() const;

  bool isDraft() const { return status == QLatin1String("draft"); }
  bool isFinalized() const { return status == QLatin1String("finalized"); }
  bool isGstBill() const { return billType == QLatin1String("gst"); }

  // The one bill arithmetic: lines, totals, due amount and payment status
  // worked out from the lines, the valid charges, the round-off and the paid
  // amount. Invalid charges are dropped.
  Bill recalculated() const;

  // Trimmed, lower-cased, runs of white space made one blank; null when
  // empty.
  static std::optional<QString> normalizeSearch(const std::optional<QString>& text);
  // The decimal digits alone; null when there are none.
  static std::optional<QString> normalizePhoneSearch(const std::optional<QString>& text);

  QString toString() const;
  friend bool operator==(const Bill&, const Bill&) = default;
};

}  // namespace zk
