// "qr_payment_pro": blue and orange, with a UPI payment panel of its own.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

// Replaces the theme and five block builders of PdfCardInvoiceTemplate, and leaves the rest of the
// invoice to that base. The overrides are protected, so callers reach the template through the
// shared const instance and the public interface it inherits.
class QrPaymentProPdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const QrPaymentProPdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
  pdf::Blocks buildPaymentBlocks(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
