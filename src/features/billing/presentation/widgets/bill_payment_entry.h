// Where the bill screens open the record-payment sheet of a bill.
#pragma once

#include "shared/models/bill.h"

class QWidget;

namespace zk {

void openRecordPaymentForBill(QWidget* context, const Bill& bill);

}  // namespace zk
