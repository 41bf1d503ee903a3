// The program's invoice PDF service.
#pragma once

#include <memory>

#include "core/app_control/app_control_providers.h"
#include "core/providers/service_providers.h"
#include "features/billing/data/services/invoice_pdf_service.h"

namespace zk {

// The renderer over the download folder service, with the invoice-templates
// switch: off, every invoice is made with the plain template.
std::shared_ptr<InvoicePdfService> makeInvoicePdfService(std::shared_ptr<AppDownloadService> downloads,
                                                         bool invoiceTemplatesEnabled);

// Only the one switch, so that no other change of the feature switches
// rebuilds what depends on it.
inline const Provider<bool> invoiceTemplatesEnabledProvider{
    QStringLiteral("invoiceTemplatesEnabled"),
    [](Ref& ref) { return ref.watch(featureFlagsProvider).invoiceTemplatesEnabled; }};

inline const Provider<std::shared_ptr<InvoicePdfService>> invoicePdfServiceProvider{
    QStringLiteral("invoicePdfService"),
    [](Ref& ref) {
      return makeInvoicePdfService(ref.watch(appDownloadServiceProvider), ref.watch(invoiceTemplatesEnabledProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk
