// "zorvi_blue_pro": an open blue invoice with a large heading, a "BILL TO" band, a blue-headed
// items table, a payment card beside the totals and a thank-you footer with the signature.
#pragma once

#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

class ZorviBlueProPdfTemplate : public PdfInvoiceTemplateRenderer {
 public:
  static const ZorviBlueProPdfTemplate& instance();
  pdf::Document buildDocument(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
