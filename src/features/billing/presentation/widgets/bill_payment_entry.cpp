/*
 * Starts the payment sheet as a detached task, so the caller goes on without waiting and gets no
 * outcome; a null context also ends the call early.
 */
#include "features/billing/presentation/widgets/bill_payment_entry.h"

#include <QWidget>

#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

void openRecordPaymentForBill(QWidget* context, ProviderContainer& container, const Bill& bill) {
  if (!context || bill.isDraft() || !(bill.dueAmount > 0)) return;
  fireAndForget(RecordInvoicePaymentSheet::show(context, container, bill), QStringLiteral("Record payment"));
}

}  // namespace zk
