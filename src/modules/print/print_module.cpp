// Qt Print Support behind the invoice's print dialog.
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/modules/module_loader.h"
#include "platform/modules/print_dialog_module.h"
#include "platform/pdf/pdf_document.h"

namespace zk {

namespace {

class PrintModuleImpl final : public modules::PrintDialogModule {
 public:
  bool print(const QString& jobName, pdf::Document& document) override {
    // The dialog holds a pointer to this printer, so the printer is declared first and, as a
    // local, is destroyed after it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(jobName);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Reached only once the dialog is accepted, so the printer now carries the user's choices;
    // cancelling returns false with nothing drawn.
    document.print(printer);
    return true;
  }
};

}  // namespace

}  // namespace zk

ZK_DEFINE_MODULE(print, zk::PrintModuleImpl)
