// How a business's invoices are numbered, laid out and defaulted:
// businesses/{businessId}/settings/invoice. The default record is
// InvoiceSettings{}.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/business_profile.h"
#include "shared/models/date_time.h"

namespace zk {

struct InvoiceSettings {
  QString invoicePrefix = QStringLiteral("ZK");
  QString termsAndConditions = BusinessProfile::defaultTerms;
  QString defaultInvoiceTemplateId = QStringLiteral("clean_retail_invoice");
  bool showLogo = true;
  bool showSignature = true;
  bool showQrCode = true;
  bool showTerms = true;
  bool showGstDetails = true;
  QString defaultPaperSize = QStringLiteral("a4");
  QString invoiceDateFormat = QStringLiteral("dd MMM yyyy");
  std::int64_t defaultDueDays = 6;  // 0..365
  QString currencyCode = QStringLiteral("INR");
  QString primaryColorHex = QStringLiteral("#2563EB");
  double defaultTaxPercentage = 0.0;
  bool roundOffEnabled = true;
  bool showPaymentInstructions = true;
  std::optional<DateTime> updatedAt;
  std::optional<QString> updatedBy;

  // The show switches also accept their former keys (showLogoOnInvoice, ...);
  // template, paper, date pattern, due days, currency and colour fall back to
  // their defaults. Throws ModelReadError for other fields of the wrong kind.
  static InvoiceSettings fromJson(const ValueMap& map);
  // The 18 current keys, nulls included.
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const InvoiceSettings&, const InvoiceSettings&) = default;
};

}  // namespace zk
