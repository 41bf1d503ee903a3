// A navy and gold royal header with the crowned emblem and the corner ribbon, a stamp beside the signature.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class RoyalBusinessProPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  RoyalBusinessProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardInvoiceStyle pageStyle();
};

}  // namespace zk
