// The billing repository of the ready account scope and the bill reads the
// screens watch. Every provider here goes when nothing listens any more.
#pragma once

#include <memory>
#include <optional>

#include "core/notifications/notification_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/business_providers.h"
#include "core/providers/service_providers.h"
#include "features/billing/data/repositories/billing_repository_impl.h"
#include "features/billing/data/services/invoice_pdf_service_provider.h"
#include "features/settings/domain/providers/settings_provider.h"
#include "platform/state/async_value.h"
#include "providers/local_cache_provider.h"

namespace zk {

// Without a ready scope every provider that watches this one is in error
// "account-session-not-ready".
inline const Provider<std::shared_ptr<BillingRepository>> billingRepositoryProvider{
    QStringLiteral("billingRepository"),
    [](Ref& ref) -> std::shared_ptr<BillingRepository> {
      const AccountScope scope = requireAccountScope(ref);
      ref.watch(firebaseServiceProvider);
      auto service = std::make_shared<BillingFirestoreService>(ref.watch(documentStoreProvider), scope.businessId,
                                                               scope.userId, ref.watch(notificationServiceProvider));
      return std::make_shared<BillingRepositoryImpl>(
          service, ref.watch(invoicePdfServiceProvider), ref.watch(localCacheProvider),
          ref.watch(networkStatusServiceProvider), scope.businessId,
          std::make_shared<LocalThermalPdfSaveRecordStorage>(ref.watch(localStorageServiceProvider)),
          ref.watch(appDownloadServiceProvider));
    },
    Lifetime::AutoDispose};

// The live bill of an id (BillingRepository::watchBill).
inline const ProviderFamily<std::shared_ptr<LiveState<std::optional<Bill>>>, QString> billWatchProvider{
    QStringLiteral("billWatch"),
    [](Ref& ref, const QString& billId) { return ref.watch(billingRepositoryProvider)->watchBill(billId); },
    Lifetime::AutoDispose};

// One read of the bill of an id (BillingRepository::getBill).
inline const ProviderFamily<std::shared_ptr<AsyncState<std::optional<Bill>>>, QString> billDetailsProvider{
    QStringLiteral("billDetails"),
    [](Ref& ref, const QString& billId) { return asyncStateOf(ref.watch(billingRepositoryProvider)->getBill(billId)); },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<AsyncState<InvoiceSettings>>> billingInvoiceSettingsProvider{
    QStringLiteral("billingInvoiceSettings"),
    [](Ref& ref) { return asyncStateOf(ref.watch(settingsRepositoryProvider)->getInvoiceSettings()); },
    Lifetime::AutoDispose};

// The profile of the business stored as active on this device; none without
// one.
inline const Provider<std::shared_ptr<AsyncState<std::optional<BusinessProfile>>>> billingBusinessProfileProvider{
    QStringLiteral("billingBusinessProfile"),
    [](Ref& ref) {
      const std::optional<QString> activeBusinessId = ref.watch(localStorageServiceProvider)->activeBusinessId();
      auto businesses = ref.watch(businessRepositoryProvider);
      return asyncStateOf([](std::optional<QString> id,
                             std::shared_ptr<BusinessRepository> repository) -> QCoro::Task<std::optional<BusinessProfile>> {
        if (!id || id->isEmpty()) co_return std::nullopt;
        std::optional<BusinessProfile> profile = co_await repository->getBusinessProfile(*id);
        co_return profile;
      }(activeBusinessId, businesses));
    },
    Lifetime::AutoDispose};

}  // namespace zk
