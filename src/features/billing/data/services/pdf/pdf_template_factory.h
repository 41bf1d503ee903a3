// The renderer of a template id: the catalogue's, or the default template's for an unknown id.
#pragma once

#include <QString>

#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

class PdfTemplateFactory {
 public:
  static const PdfInvoiceTemplateRenderer& getRenderer(const QString& templateId);
  // "Unknown invoice template ID "x", falling back to default."
  static void logUnknownTemplate(const QString& templateId);
};

}  // namespace zk
