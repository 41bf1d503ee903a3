// A white, low-ink professional page with a single accent.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class MinimalWhiteProfessionalPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  MinimalWhiteProfessionalPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
