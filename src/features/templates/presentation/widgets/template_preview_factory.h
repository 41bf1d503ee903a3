// The one road from a template id to its on-screen preview.
#pragma once

#include <QString>

#include <memory>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

class TemplatePreviewFactory {
 public:
  // The catalogue's preview of the id (the default template's for an unknown id).
  static std::unique_ptr<InvoicePreview> buildPreview(const QString& templateId, const SampleInvoiceData& data,
                                                      bool compact);
};

}  // namespace zk
