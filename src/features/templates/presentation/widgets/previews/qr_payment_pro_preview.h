// Blue and orange, built around the payment QR: no tax rows, the amount due, no stamp, no HSN column.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class QrPaymentProPreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  QrPaymentProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
};

}  // namespace zk
