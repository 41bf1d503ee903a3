// The sample invoice the previews draw: the business's newest cached finalised bill (else its
// newest bill) with its cached profile; none, and so the demo, without either.
#pragma once

#include <optional>

#include "core/providers/live_state.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/sample_invoice_data.h"
#include "shared/providers/local_cache_provider.h"

namespace zk {

SampleInvoiceData buildTemplatePreviewData(const Bill& bill, const BusinessProfile& profile);

// Any failure yields none: the screens then show the demo.
QCoro::Task<std::optional<SampleInvoiceData>> loadTemplatePreviewData(LocalCacheManager cache);

inline const Provider<std::shared_ptr<AsyncState<std::optional<SampleInvoiceData>>>> templatePreviewDataProvider{
    QStringLiteral("templatePreviewData"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<std::optional<SampleInvoiceData>>> {
      try {
        return asyncStateOf(loadTemplatePreviewData(ref.watch(localCacheProvider)));
      } catch (...) {
        auto none = std::make_shared<AsyncState<std::optional<SampleInvoiceData>>>();
        none->setState(AsyncValue<std::optional<SampleInvoiceData>>::data(std::nullopt));
        return none;
      }
    },
    Lifetime::AutoDispose};

}  // namespace zk
