#include "features/billing/presentation/widgets/bill_payment_entry.h"

#include <QWidget>

namespace zk {

void openRecordPaymentForBill(QWidget* context, const Bill& bill) {
  (void)context;
  (void)bill;
}

}  // namespace zk
