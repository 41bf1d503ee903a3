// An ink-friendly retail page: black text on white, thin grey rules.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class CleanRetailInvoicePreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  CleanRetailInvoicePreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardInvoiceStyle pageStyle();
};

}  // namespace zk
