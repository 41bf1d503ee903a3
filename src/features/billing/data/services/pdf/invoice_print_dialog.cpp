#include "features/billing/data/services/pdf/invoice_print_dialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace zk {

bool SystemInvoicePrintDialog::print(const QString& jobName, pdf::Document& document) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(jobName);
  printer.setFullPage(true);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(jobName);
  if (dialog.exec() != QDialog::Accepted) return false;
  document.print(printer);
  return true;
}

}  // namespace zk
