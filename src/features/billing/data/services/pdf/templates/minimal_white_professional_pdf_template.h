// "minimal_white_professional": light blue on near-white, unboxed parties and a thin rule under the header.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

class MinimalWhiteProfessionalPdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const MinimalWhiteProfessionalPdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
  bool boxedParties() const override { return false; }
};

}  // namespace zk
