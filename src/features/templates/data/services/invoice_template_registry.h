// The catalogue of the twelve invoice templates and the lookup by template id.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace zk {

class PdfInvoiceTemplateRenderer;

struct InvoiceTemplate {
  QString id;
  QString name;
};

struct InvoiceTemplateDefinition {
  InvoiceTemplate invoiceTemplate;
  std::function<const PdfInvoiceTemplateRenderer&()> rendererFactory;

  const QString& id() const { return invoiceTemplate.id; }
  const QString& name() const { return invoiceTemplate.name; }
  // The template's one constant renderer, the same object on every call.
  const PdfInvoiceTemplateRenderer& createPdfRenderer() const { return rendererFactory(); }
};

class InvoiceTemplateRegistry {
 public:
  static const std::vector<InvoiceTemplateDefinition>& all();
  static bool isValid(const QString& id);
  // The definition of the id, or that of "clean_retail_invoice" for an id outside the catalogue.
  static const InvoiceTemplateDefinition& getById(const QString& id);
};

}  // namespace zk
