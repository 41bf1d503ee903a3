// The system print dialog for an invoice, behind an interface tests replace.
#pragma once

#include <QString>

#include "platform/pdf/pdf_document.h"

namespace zk {

class InvoicePrintDialog {
 public:
  virtual ~InvoicePrintDialog() = default;
  // Shows the dialog for the job and, when the user prints, paints the document on the printer in
  // the document's own page sizes. Answers whether it printed; throws when printing fails.
  virtual bool print(const QString& jobName, pdf::Document& document) = 0;
};

class SystemInvoicePrintDialog final : public InvoicePrintDialog {
 public:
  bool print(const QString& jobName, pdf::Document& document) override;
};

}  // namespace zk
