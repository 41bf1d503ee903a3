// "shop_stamp_classic": slate, an upper-case shop name, an unfilled details card and a bordered stamp square.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

class ShopStampClassicPdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const ShopStampClassicPdfTemplate& instance();

 protected:
  const PdfInvoiceTheme& theme() const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
  PaymentLayout paymentLayout() const override;
  pdf::BlockPtr buildSignatureBlock(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
