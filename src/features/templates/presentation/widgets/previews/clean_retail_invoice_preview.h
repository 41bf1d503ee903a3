// An ink-friendly retail page: black text on white, thin grey rules.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class CleanRetailInvoicePreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  CleanRetailInvoicePreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);
  // The circle stamp beside a signatory line, in place of the signature, as the letterhead and
  // order designs have it.
  static void stampBesideSignatory(CardPageDesign& design, bool compact, const QColor& signatory);
};

}  // namespace zk
