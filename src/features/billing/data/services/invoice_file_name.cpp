/*
 * Builds the name of a bill's PDF in two steps, first the display number and then the cleaned,
 * prefixed file name, and reads the kind of a file back from its name. Reading back keeps no
 * record: it builds the receipt name again from the bill and compares.
 */
#include "features/billing/data/services/invoice_file_name.h"

#include <QFileInfo>

namespace zk {

QString invoiceDisplayNumber(const Bill& bill) {
  // A missing number and one of spaces only both end up empty here and fall through to the bill
  // id; left(8) gives the whole id when it is shorter.
  const QString number = bill.invoiceNumber.value_or(QString()).trimmed();
  if (!number.isEmpty()) return number;
  return (bill.isDraft() ? QStringLiteral("DRAFT-") : QStringLiteral("INV-")) + bill.billId.left(8);
}

QString createSafeInvoiceFilename(const Bill& bill) { return invoicePdfFileName(bill, InvoicePdfKind::a4Invoice); }

QString invoicePdfFileName(const Bill& bill, InvoicePdfKind kind) {
  QString name = invoiceDisplayNumber(bill);
  // Replaces in place, so the length stays the same: "INV/24 07" becomes "INV_24_07". Letters
  // outside ASCII are replaced too.
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                      u == u'.' || u == u'_' || u == u'-';
    if (!kept) c = QLatin1Char('_');
  }
  // The prefixes differ, so no invoice number can make the two names meet.
  const QString prefix = kind == InvoicePdfKind::thermalReceipt ? QStringLiteral("ZorviKavro_Receipt_")
                                                                 : QStringLiteral("ZorviKavro_Invoice_");
  return prefix + name + QStringLiteral(".pdf");
}

InvoicePdfKind invoicePdfKindOf(const Bill& bill, const QString& file) {
  // Only the last path part is compared, exactly and with case. The bill must still have the
  // number, or the id and draft state, it had when the receipt was saved; otherwise the receipt is
  // taken for an A4 invoice.
  return QFileInfo(file).fileName() == invoicePdfFileName(bill, InvoicePdfKind::thermalReceipt)
             ? InvoicePdfKind::thermalReceipt
             : InvoicePdfKind::a4Invoice;
}

}  // namespace zk
