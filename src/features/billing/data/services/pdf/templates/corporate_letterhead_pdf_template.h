// "corporate_letterhead": navy and orange, a letterhead with the seller's GSTIN under the name and a boxed amount in words.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

class CorporateLetterheadPdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const CorporateLetterheadPdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  PaymentLayout paymentLayout() const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
