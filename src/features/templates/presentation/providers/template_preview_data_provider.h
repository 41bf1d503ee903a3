// The sample invoice the previews draw: the business's newest cached finalised bill (else its
// newest bill) with its cached profile; none, and so the demo, without either.
#pragma once

#include <optional>

#include "core/providers/live_state.h"
#include "features/templates/presentation/providers/template_providers.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/sample_invoice_data.h"
#include "providers/local_cache_provider.h"

namespace zk {

// With the invoice settings, the due date and the terms are those the bill's PDF prints.
SampleInvoiceData buildTemplatePreviewData(const Bill& bill, const BusinessProfile& profile,
                                           const std::optional<InvoiceSettings>& settings = std::nullopt);

// Any failure yields none: the screens then show the demo. Settings that cannot be read leave the
// bill's own dates.
QCoro::Task<std::optional<SampleInvoiceData>> loadTemplatePreviewData(
    LocalCacheManager cache, std::shared_ptr<InvoiceTemplateRepository> settings = nullptr,
    QString businessId = QString());

inline const Provider<std::shared_ptr<AsyncState<std::optional<SampleInvoiceData>>>> templatePreviewDataProvider{
    QStringLiteral("templatePreviewData"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<std::optional<SampleInvoiceData>>> {
      try {
        std::shared_ptr<InvoiceTemplateRepository> settings;
        QString businessId;
        try {
          businessId = requireAccountScope(ref).businessId;
          settings = ref.watch(invoiceTemplateRepositoryProvider);
        } catch (...) {
          settings.reset();
        }
        return asyncStateOf(loadTemplatePreviewData(ref.watch(localCacheProvider), std::move(settings), businessId));
      } catch (...) {
        auto none = std::make_shared<AsyncState<std::optional<SampleInvoiceData>>>();
        none->setState(AsyncValue<std::optional<SampleInvoiceData>>::data(std::nullopt));
        return none;
      }
    },
    Lifetime::AutoDispose};

}  // namespace zk
