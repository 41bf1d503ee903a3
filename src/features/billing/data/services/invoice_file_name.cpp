#include "features/billing/data/services/invoice_file_name.h"

namespace zk {

QString invoiceDisplayNumber(const Bill& bill) {
  const QString number = bill.invoiceNumber.value_or(QString()).trimmed();
  if (!number.isEmpty()) return number;
  return (bill.isDraft() ? QStringLiteral("DRAFT-") : QStringLiteral("INV-")) + bill.billId.left(8);
}

QString createSafeInvoiceFilename(const Bill& bill) {
  QString name = invoiceDisplayNumber(bill);
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                      u == u'.' || u == u'_' || u == u'-';
    if (!kept) c = QLatin1Char('_');
  }
  return QStringLiteral("ZorviKavro_Invoice_") + name + QStringLiteral(".pdf");
}

}  // namespace zk
