// Deep navy and bright blue with orange touches, a live payment QR and a GST totals block.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class ZorviBlueProPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  ZorviBlueProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardInvoiceStyle pageStyle();
};

}  // namespace zk
