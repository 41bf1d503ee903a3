// The navy band header with an orange badge, cards for the parties and a circle stamp.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class PremiumBlueOrangePreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  PremiumBlueOrangePreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
