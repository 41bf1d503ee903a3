// The sober distributor's page: slate with teal accents, supplier and buyer blocks, a square stamp.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class WholesaleProInvoicePreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  WholesaleProInvoicePreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
