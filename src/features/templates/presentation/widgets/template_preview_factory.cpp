#include "features/templates/presentation/widgets/template_preview_factory.h"

#include "features/templates/data/services/invoice_template_registry.h"

namespace zk {

std::unique_ptr<InvoicePreview> TemplatePreviewFactory::buildPreview(const QString& templateId,
                                                                    const SampleInvoiceData& data, bool compact) {
  QWidget* built = InvoiceTemplateRegistry::getById(templateId).buildPreview(data, compact);
  auto* preview = qobject_cast<InvoicePreview*>(built);
  if (!preview) {
    delete built;
    return nullptr;
  }
  return std::unique_ptr<InvoicePreview>(preview);
}

}  // namespace zk
