// Where the bill screens open the record-payment sheet of a bill.
#pragma once

#include "shared/models/bill.h"

class QWidget;

namespace zk {

class ProviderContainer;

// Opens the editor's record-payment sheet for a finalised bill that still has
// money due; does nothing for a draft or a settled bill.
void openRecordPaymentForBill(QWidget* context, ProviderContainer& container, const Bill& bill);

}  // namespace zk
