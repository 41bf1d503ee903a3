// The names under which a bill's PDFs are saved. The A4 invoice and the
// thermal receipt of one bill have names of their own, so saving one never
// replaces the other.
#pragma once

#include <QString>

#include "shared/models/bill.h"

namespace zk {

// Which of a bill's two PDF documents a file holds.
enum class InvoicePdfKind { a4Invoice, thermalReceipt };

// The bill's invoice number trimmed; without one, the first 8 characters of
// the bill id after "DRAFT-" (a draft) or "INV-" (anything else).
QString invoiceDisplayNumber(const Bill& bill);

// "ZorviKavro_Invoice_" + the display number with every character other than
// letters, digits, ".", "_" and "-" replaced by "_", + ".pdf".
QString createSafeInvoiceFilename(const Bill& bill);

// The A4 invoice's name above, or for the thermal receipt "ZorviKavro_Receipt_"
// + the same cleaned number + ".pdf".
QString invoicePdfFileName(const Bill& bill, InvoicePdfKind kind);
// The kind of a rendered file of the bill, told by its name: the receipt's
// name is a thermal receipt, any other file an A4 invoice.
InvoicePdfKind invoicePdfKindOf(const Bill& bill, const QString& file);

}  // namespace zk
