// "premium_blue_orange": a deep blue header band with an orange bar, and the amount in words in orange.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

class PremiumBlueOrangePdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const PremiumBlueOrangePdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  PaymentLayout paymentLayout() const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
