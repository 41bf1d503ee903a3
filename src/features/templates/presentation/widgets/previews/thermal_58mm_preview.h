// A narrow till receipt in a monospaced face: the shop, the bill, one two-line entry per item,
// the totals, a payment code glyph with the UPI id and the closing lines.
#pragma once

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

class Thermal58mmPreview : public InvoicePreview {
  Q_OBJECT

 public:
  Thermal58mmPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  void paintPage(QPainter& painter, const QSizeF& size) const override;
};

}  // namespace zk
