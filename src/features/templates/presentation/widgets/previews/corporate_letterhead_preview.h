// A company letterhead: the name in navy serif over a double rule.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class CorporateLetterheadPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  CorporateLetterheadPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
