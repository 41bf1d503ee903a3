// The one immutable snapshot every invoice template draws from: the recalculated bill with its
// resolved number, dates, charges, round-off and GST split, the two parties, and the pictures and
// payment text.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "features/billing/data/services/pdf/context/invoice_pdf_gst_summary.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_metadata_parser.h"
#include "features/billing/domain/models/thermal_pdf_settings.h"
#include "platform/pdf/pdf_image.h"
#include "shared/models/bill.h"
#include "shared/models/invoice_settings.h"

namespace zk {

struct InvoicePdfPartySnapshot {
  std::optional<QString> name;
  std::optional<QString> contactName;
  std::optional<QString> phone;
  std::optional<QString> email;
  std::optional<QString> gstin;
  std::optional<QString> address;
  std::optional<QString> city;
  std::optional<QString> state;
  std::optional<QString> pincode;
  std::optional<QString> upiId;
  std::optional<QString> bankName;
  std::optional<QString> accountNumber;
  std::optional<QString> ifscCode;

  // Address, city, state and pincode that are not blank, as stored, joined with ", ".
  QString formattedAddress() const;
  bool hasGstin() const { return gstin && !gstin->trimmed().isEmpty(); }
};

struct InvoicePdfAssetBundle {
  std::optional<QString> qrData;
  pdf::PdfImage logo;  // null when not loaded
  pdf::PdfImage signature;
  pdf::PdfImage stamp;

  bool hasQr() const { return qrData && !qrData->trimmed().isEmpty(); }
};

struct InvoicePdfRenderContext {
  Bill bill;
  InvoiceSettings settings;
  QString invoiceNumber;
  DateTime invoiceDate;
  std::optional<DateTime> dueDate;
  QString paymentStatus;
  QString paymentMode;
  QString notes;
  std::optional<QString> terms;
  QString currencyCode;
  QString dateFormat;
  InvoicePdfPartySnapshot seller;
  InvoicePdfPartySnapshot buyer;
  std::vector<BillItem> items;
  double subtotal = 0;
  double totalDiscount = 0;
  double taxableAmount = 0;
  double totalTax = 0;
  double roundOff = 0;
  std::vector<InvoicePdfChargeLine> charges;
  double chargesTotal = 0;
  double grandTotal = 0;
  double paidAmount = 0;
  double dueAmount = 0;
  InvoicePdfAssetBundle assets;
  InvoicePdfGstSummary gstSummary;
  bool showLogo = false;
  bool showSignature = false;
  bool showQr = false;
  bool showTerms = false;
  bool showGst = false;
  bool showStamp = false;
  std::optional<ThermalPdfSettings> thermalPdfSettings;
};

}  // namespace zk
