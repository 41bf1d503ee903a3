/*
 * Passes the job to the print module, looked up anew on each call, and returns its answer
 * unchanged.
 */
#include "features/billing/data/services/pdf/invoice_print_dialog.h"

#include "platform/modules/module_loader.h"
#include "platform/modules/print_dialog_module.h"

namespace zk {

bool SystemInvoicePrintDialog::print(const QString& jobName, pdf::Document& document) {
  return modules::module<modules::PrintDialogModule>("print", QStringLiteral("Printing")).print(jobName, document);
}

}  // namespace zk
