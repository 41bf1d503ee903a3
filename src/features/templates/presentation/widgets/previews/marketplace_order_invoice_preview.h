// A B2B order invoice between a retailer and a wholesaler, with a gradient band header.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class MarketplaceOrderInvoicePreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  MarketplaceOrderInvoicePreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
