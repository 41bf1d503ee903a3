// The navy band header with an orange badge, cards for the parties and a circle stamp.
#pragma once

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

namespace zk {

class PremiumBlueOrangePreview : public CardInvoicePreview {
  Q_OBJECT

 public:
  PremiumBlueOrangePreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  static CardPageDesign pageDesign(const SampleInvoiceData& data, bool compact);

  // The square-ruled ledger look the two slate designs give this card: a plain header with "No. "
  // before the number, boxed parties, a ruled strip of facts, square table, frame and stamp, the
  // amount in words unboxed and tighter rows. `rule` draws the boxes and lines, `title` the party
  // titles, `muted` the addresses, phones and labels.
  struct Ledger {
    QColor rule, title, muted;
  };
  static void squareLedger(CardPageDesign& design, const SampleInvoiceData& data, bool compact, const Ledger& colours);
};

}  // namespace zk
