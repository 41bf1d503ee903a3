// The UPI payment link that every payment QR code of a bill carries
// ("upi://pay?pa=...&pn=...&am=...&cu=INR&tn=Invoice+..."), and the one rule
// of which link a bill's QR shows.
#pragma once

#include <QString>

#include <optional>

#include "shared/models/bill.h"
#include "shared/models/business_profile.h"

namespace zk {

// The link for these values, or none when the trimmed UPI id is empty. pn is
// the trimmed business name ("ZorviKavro" when blank), am the amount with two
// decimals, cu always "INR", tn "Invoice " + the invoice number; keys and
// values are written as HTML form components.
std::optional<QString> buildUpiPaymentLink(const QString& businessName, const QString& invoiceNumber,
                                           const QString& upiId, double amount);

// What a bill's payment QR encodes, built from the bill as it is now:
// - none unless the business bills in INR (a UPI request is always in
//   rupees) and something is still due;
// - with a UPI id on the profile: the link for the due amount to that id
//   (none when the id has no "@");
// - without one: the link stored on the bill at finalisation, if any.
// invoiceNumber: the number to name (the bill's own, or "DRAFT" when it has
// none, unless one is given). Never throws.
std::optional<QString> paymentLinkForBill(const Bill& bill, const BusinessProfile& profile,
                                          const std::optional<QString>& invoiceNumber = std::nullopt);

// The builder of the screens, the receipt and finalisation: it refuses a UPI
// id without "@".
class UpiQrService {
 public:
  // Throws AppException "invalid-upi-id" when the trimmed id is not empty and
  // has no "@"; none when it is empty.
  std::optional<QString> buildPaymentData(const QString& businessName, const QString& invoiceNumber,
                                          const QString& upiId, double amount) const;
  // paymentLinkForBill, but a profile UPI id without "@" throws
  // "invalid-upi-id" instead of giving none.
  std::optional<QString> paymentDataForBill(const Bill& bill, const BusinessProfile& profile,
                                            const std::optional<QString>& invoiceNumber = std::nullopt) const;

  static void requireValidUpiId(const QString& upiId);
};

// The builder of the PDF render context: the same link, never failing.
class PdfQrService {
 public:
  std::optional<QString> buildUpiPaymentString(const QString& businessName, const QString& invoiceNumber,
                                               const QString& upiId, double amount) const {
    return buildUpiPaymentLink(businessName, invoiceNumber, upiId, amount);
  }
};

}  // namespace zk
