// "modern_gst_pro": a dense, ruled A4 tax invoice. Up to six lines stand on one framed page with
// the totals beside the item count; longer invoices flow over as many pages as they need.
#pragma once

#include <optional>

#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

class ModernGstProPdfTemplate : public PdfInvoiceTemplateRenderer {
 public:
  static const ModernGstProPdfTemplate& instance();
  pdf::Document buildDocument(const InvoicePdfRenderContext& context) const override;

  // The invoices with more lines than this flow over several pages.
  static constexpr int kSinglePageLines = 6;

  // Indian digit grouping with two decimals: 1234567.5 -> "12,34,567.50".
  static QString indianNumber(double amount);
  // A state, never an address: the buyer's from the first two GSTIN digits
  // ("27-Maharashtra") or its stated state; else the seller's the same way,
  // since every sale is made within the seller's state; else empty.
  static QString placeOfSupply(const InvoicePdfPartySnapshot& buyer, const InvoicePdfPartySnapshot& seller);
  // "Net 15 Days", "Due on receipt", or empty without a due date.
  static QString paymentTerms(const DateTime& invoiceDate, const std::optional<DateTime>& dueDate);
  // Characters 3 to 12 of a 15-character GSTIN.
  static std::optional<QString> panFromGstin(const std::optional<QString>& gstin);
  // "GS" for Green Valley Stores, "SU" for Sunrise.
  static QString initials(const std::optional<QString>& name);
  // The one tax rate above 0 all taxed lines share, if they share one.
  static std::optional<double> singleGstRate(const std::vector<BillItem>& items);
};

}  // namespace zk
