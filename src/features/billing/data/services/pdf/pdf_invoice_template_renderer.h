// What every invoice template is: a constant, stateless object that turns a render context into
// a laid-out document, and that document into PDF bytes.
#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include "features/billing/data/services/pdf/context/invoice_pdf_render_context.h"
#include "platform/pdf/pdf_document.h"

namespace zk {

class PdfInvoiceTemplateRenderer {
 public:
  virtual ~PdfInvoiceTemplateRenderer() = default;

  // The template's pages for this context; printing paints the same document.
  virtual pdf::Document buildDocument(const InvoicePdfRenderContext& context) const = 0;

  // The finished PDF. Layout failures (a block taller than a page) are thrown as they come.
  QCoro::Task<QByteArray> renderWithContext(InvoicePdfRenderContext context) const;
};

}  // namespace zk
