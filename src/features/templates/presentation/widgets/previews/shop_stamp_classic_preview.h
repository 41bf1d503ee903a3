// A classic shop bill in a double-ruled frame with a square shop seal and no UPI block.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class ShopStampClassicPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  ShopStampClassicPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
