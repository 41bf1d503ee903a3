// A tax-focused page with the business monogram, GST halves and a live UPI payment QR.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class ModernGstProPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  ModernGstProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardInvoiceStyle pageStyle();
};

}  // namespace zk
