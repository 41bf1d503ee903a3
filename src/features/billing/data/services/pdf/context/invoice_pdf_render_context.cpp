/*
 * Builds a party's one-line address; with only city "Pune" and pincode "411001" set it gives
 * "Pune, 411001".
 */
#include "features/billing/data/services/pdf/context/invoice_pdf_render_context.h"

namespace zk {

QString InvoicePdfPartySnapshot::formattedAddress() const {
  QStringList parts;
  for (const auto* part : {&address, &city, &state, &pincode}) {
    if (*part && !(*part)->trimmed().isEmpty()) parts << **part;
  }
  return parts.join(QStringLiteral(", "));
}

}  // namespace zk
