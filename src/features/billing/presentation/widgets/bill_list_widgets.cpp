/*
 * Gives a bill the status word, colours and number that the invoice screens show. The status word
 * is worked out first and then selects the colours by exact match, so a translated or otherwise
 * changed word falls through to the last colour pair.
 */
#include "features/billing/presentation/widgets/bill_list_widgets.h"
#include "core/widgets/layout_clearing.h"

#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "features/billing/domain/providers/billing_provider.h"

namespace zk {

QString billDisplayStatus(const Bill& bill, const DateTime& now) {
  if (bill.isDraft()) return QStringLiteral("Draft");
  // Tested before the payment status, so a partly paid bill due yesterday reads Overdue, not
  // Partial. Both times become local days first, so a bill due today is not overdue at any hour.
  if (bill.dueAmount > 0 &&
      invoice_list::dueDateForBill(bill).toLocal().date() < now.toLocal().date()) {
    return QStringLiteral("Overdue");
  }
  if (bill.paymentStatus == QLatin1String("paid")) return QStringLiteral("Paid");
  if (bill.paymentStatus == QLatin1String("partial")) return QStringLiteral("Partial");
  if (bill.paymentStatus == QLatin1String("unpaid")) return QStringLiteral("Unpaid");
  return bill.paymentStatus;
}

BillStatusColors billStatusBadgeColors(const QString& s) {
  if (s == QLatin1String("Paid")) return {QColor("#137333"), QColor("#E6F4EA")};
  if (s == QLatin1String("Partial")) return {QColor("#1A73E8"), QColor("#E8F0FE")};
  if (s == QLatin1String("Overdue")) return {QColor("#C5221F"), QColor("#FCE8E6")};
  return {QColor("#B06000"), QColor("#FEF7E0")};
}

BillStatusColors billIconTileColors(const QString& s) {
  if (s == QLatin1String("Paid")) return {QColor("#0A2EC4"), QColor("#EAF0FF")};
  if (s == QLatin1String("Partial") || s == QLatin1String("Overdue")) return {QColor("#FF5B0A"), QColor("#FFF0DE")};
  return {QColor("#7C3AED"), QColor("#F0E7FF")};
}

QString billDisplayNumber(const Bill& bill) { return PdfInvoiceLayout::invoiceNumber(bill); }

}  // namespace zk
