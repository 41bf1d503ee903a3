// The name under which a bill's invoice PDF is saved. The A4 and the thermal
// PDF of one bill share it.
#pragma once

#include <QString>

#include "shared/models/bill.h"

namespace zk {

// The bill's invoice number trimmed; without one, the first 8 characters of
// the bill id after "DRAFT-" (a draft) or "INV-" (anything else).
QString invoiceDisplayNumber(const Bill& bill);

// "ZorviKavro_Invoice_" + the display number with every character other than
// letters, digits, ".", "_" and "-" replaced by "_", + ".pdf".
QString createSafeInvoiceFilename(const Bill& bill);

}  // namespace zk
