/*
 * Looks renderers up in the template registry, checking the id before fetching its entry. An id
 * that fails the check is logged, and the clean retail entry serves instead. Callers get a
 * reference and own nothing.
 */
#include "features/billing/data/services/pdf/pdf_template_factory.h"

#include <QDebug>

#include "features/templates/data/services/invoice_template_registry.h"
#include "shared/models/invoice_template_ids.h"

namespace zk {

void PdfTemplateFactory::logUnknownTemplate(const QString& templateId) {
  qDebug().noquote() << QStringLiteral("Unknown invoice template ID \"%1\", falling back to default.").arg(templateId);
}

const PdfInvoiceTemplateRenderer& PdfTemplateFactory::getRenderer(const QString& templateId) {
  if (InvoiceTemplateRegistry::isValid(templateId)) return InvoiceTemplateRegistry::getById(templateId).createPdfRenderer();
  logUnknownTemplate(templateId);
  return InvoiceTemplateRegistry::getById(InvoiceTemplateIds::cleanRetailInvoice).createPdfRenderer();
}

}  // namespace zk
