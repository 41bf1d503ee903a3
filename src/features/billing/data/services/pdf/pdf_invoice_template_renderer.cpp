/*
 * Lays out the context and saves the document to bytes, awaiting nothing in between.
 */
#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

QCoro::Task<QByteArray> PdfInvoiceTemplateRenderer::renderWithContext(InvoicePdfRenderContext context) const {
  pdf::Document document = buildDocument(context);
  co_return document.save();
}

}  // namespace zk
