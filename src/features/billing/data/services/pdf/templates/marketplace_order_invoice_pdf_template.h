// "marketplace_order_invoice": a business-to-business invoice in deep blue and orange, with an
// order summary card read from the bill's notes details and a settlement box for paying by UPI.
#pragma once

#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

namespace zk {

class MarketplaceOrderInvoicePdfTemplate : public PdfCardInvoiceTemplate {
 public:
  static const MarketplaceOrderInvoicePdfTemplate& instance();

  // The order values of the notes details; each none when no key of it holds a value.
  struct OrderValues {
    std::optional<QString> orderId;
    std::optional<QString> status;
    std::optional<QString> expectedDelivery;
  };
  static OrderValues orderValues(const InvoicePdfRenderContext& context);
  static OrderValues orderValues(const std::optional<QString>& billNotes);

 protected:
  const PdfInvoiceTheme& theme() const override;
  PaymentLayout paymentLayout() const override;
  pdf::Blocks buildBody(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const override;
  pdf::Blocks buildPaymentBlocks(const InvoicePdfRenderContext& context) const override;
  pdf::Blocks buildNotesAndTerms(const InvoicePdfRenderContext& context) const override;
  pdf::BlockPtr buildSignatureBlock(const InvoicePdfRenderContext& context) const override;
};

}  // namespace zk
