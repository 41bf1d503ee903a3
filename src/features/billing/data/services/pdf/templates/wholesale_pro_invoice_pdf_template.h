// "wholesale_pro_invoice": slate and compact: a smaller base size, a denser items table and tighter gaps.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

class WholesaleProInvoicePdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const WholesaleProInvoicePdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
  BodyGaps bodyGaps() const override { return {10, 10, 12, 12}; }
  PaymentLayout paymentLayout() const override;
};

}  // namespace zk
