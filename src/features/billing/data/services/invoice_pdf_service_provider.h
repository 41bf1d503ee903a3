// The program's invoice PDF service.
#pragma once

#include <memory>

#include "core/app_control/app_control_providers.h"
#include "core/providers/service_providers.h"
#include "core/services/network_image_cache.h"
#include "features/billing/data/services/invoice_pdf_service.h"

namespace zk {

// The renderer over the download folder service, with the invoice-templates
// switch: off, every invoice is made with the plain template. Pictures come
// through `images` (the program's image cache, which knows the file storage's
// links), or a cache of plain https downloads when none is given.
std::shared_ptr<InvoicePdfService> makeInvoicePdfService(std::shared_ptr<AppDownloadService> downloads,
                                                         bool invoiceTemplatesEnabled,
                                                         std::shared_ptr<NetworkImageCache> images = nullptr);

// Only the one switch, so that no other change of the feature switches
// rebuilds what depends on it.
inline const Provider<bool> invoiceTemplatesEnabledProvider{
    QStringLiteral("invoiceTemplatesEnabled"),
    [](Ref& ref) { return ref.watch(featureFlagsProvider).invoiceTemplatesEnabled; }};

inline const Provider<std::shared_ptr<InvoicePdfService>> invoicePdfServiceProvider{
    QStringLiteral("invoicePdfService"),
    [](Ref& ref) {
      return makeInvoicePdfService(ref.watch(appDownloadServiceProvider), ref.watch(invoiceTemplatesEnabledProvider),
                                   ref.watch(networkImageCacheProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk
