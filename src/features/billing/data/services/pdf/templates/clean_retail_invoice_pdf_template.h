// "clean_retail_invoice": the default template, in blue on white.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

// Overrides the colours, header, footer and details card, and turns boxed parties off; the rest is
// inherited. It adds no fields, so the shared instance carries nothing over from one bill to the
// next.
class CleanRetailInvoicePdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const CleanRetailInvoicePdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  bool boxedParties() const override { return false; }
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
