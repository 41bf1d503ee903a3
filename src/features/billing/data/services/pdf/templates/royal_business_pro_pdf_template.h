// "royal_business_pro": a navy and gold A4 invoice with a monogram, a band of key figures, a boxed
// items table filling the middle of the page, a bank, payment and totals grid, and a signature and
// thank-you footer in a script face. A table longer than the page continues on further pages, the
// grid and footer standing at the foot of the last.
#pragma once

#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

class RoyalBusinessProPdfTemplate : public PdfInvoiceTemplateRenderer {
 public:
  static const RoyalBusinessProPdfTemplate& instance();
  pdf::Document buildDocument(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
