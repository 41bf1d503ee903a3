// The catalogue of the twelve invoice templates and the lookup by template id.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace zk {

class PdfInvoiceTemplateRenderer;

// What a template is, as lists, cards and the settings store read it.
struct InvoiceTemplate {
  QString id;
  QString name;
  QString description;
  QString category;  // "modern", "classic", "minimal" or "colorful"
  QStringList paperSizes;
  bool supportsGst = true;
  bool supportsQr = true;
  bool supportsSignature = true;
  bool supportsLogo = true;
  bool isThermal = false;
  bool isUnlisted = false;
  int sortOrder = 0;

  // Exact, case-sensitive.
  bool supportsPaperSize(const QString& paperSize) const { return paperSizes.contains(paperSize); }
  friend bool operator==(const InvoiceTemplate&, const InvoiceTemplate&) = default;
};

// The on-screen picture of a template is the screens' (TemplatePreviewFactory); the catalogue keeps
// the size it is laid out at.
using TemplatePdfRendererBuilder = const PdfInvoiceTemplateRenderer& (*)();
using TemplatePreviewSizeRule = QSize (*)(bool compact);

struct InvoiceTemplateDefinition {
  InvoiceTemplate invoiceTemplate;
  TemplatePdfRendererBuilder pdfRendererBuilder = nullptr;
  TemplatePreviewSizeRule previewSizeFor = nullptr;

  const QString& id() const { return invoiceTemplate.id; }
  const QString& name() const { return invoiceTemplate.name; }
  // The template's one constant renderer, the same object on every call.
  const PdfInvoiceTemplateRenderer& createPdfRenderer() const { return pdfRendererBuilder(); }
  // The logical size the preview is laid out at before it is scaled.
  QSize previewSize(bool compact) const { return previewSizeFor(compact); }
};

class InvoiceTemplateRegistry {
 public:
  // The twelve definitions, in sort order.
  static const std::vector<InvoiceTemplateDefinition>& all();
  // The templates that may be offered (the unlisted thermal one left out), in sort order.
  static std::vector<InvoiceTemplate> templates();
  static bool isValid(const QString& id);
  // The definition of the id, or that of "clean_retail_invoice" for an id outside the catalogue.
  static const InvoiceTemplateDefinition& getById(const QString& id);
  static const InvoiceTemplateDefinition& defaultDefinition();
};

}  // namespace zk
