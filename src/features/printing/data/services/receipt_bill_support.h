// What the receipt and its preview read of a bill beyond its fields: the notes metadata
// (invoice date, extra charges), the UPI payment link of its QR code and the CGST / SGST split.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

#include "shared/models/bill.h"
#include "shared/models/business_profile.h"

namespace zk {

struct ReceiptNotesInfo {
  std::optional<QDateTime> invoiceDate;
  double chargesTotal = 0.0;
  // The stored round-off includes the extra charges: the round-off alone.
  double actualRoundOffFor(double roundOff) const;
};

ReceiptNotesInfo receiptNotesInfo(const std::optional<QString>& notes);

// The payment link of the bill's QR code, or none (no UPI id, a UPI id without "@", nothing due,
// not in rupees).
std::optional<QString> receiptPaymentLink(const Bill& bill, const std::optional<BusinessProfile>& business);

// CGST and SGST of a total tax: the first half rounded to paise, the second the rest, so the two
// add up to the tax.
std::pair<double, double> receiptGstHalves(double totalTax);

}  // namespace zk
