// The sync preferences, the push switch and the local cache of the settings
// repository.
#include "features/settings/data/repositories/settings_repository_impl.h"

#include "core/sync/cache_scope.h"
#include "core/sync/local_cache_manager.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Gives the cache methods a manager for one business and user, and turns a missing database into
// an error that callers can show.
LocalCacheManager settingsLocalCache(const std::shared_ptr<LocalDatabaseService>& database, const QString& businessId,
                                     const QString& uid) {
  // Must come before the dereference below, since the database pointer may be null.
  if (!database)
    throw AppException(QStringLiteral("Business setup is required before using local cache."),
                       QStringLiteral("missing-business-context"));
  return LocalCacheManager(*database, businessId, uid);
}

}  // namespace

QCoro::Task<void> SettingsRepositoryImpl::savePushEnabled(bool enabled) {
  // Awaited before the write, so when this check throws, the switch is not sent to the service.
  co_await ensureOnline(QStringLiteral("Internet is required to save notification settings."));
  co_await service_->savePushEnabled(enabled);
}

backend::ListenerRegistration SettingsRepositoryImpl::watchSyncSettings(std::function<void(const SyncSettings&)> onNext,
                                                                        backend::ErrorListener onError) {
  // Watching has no online check, unlike saving.
  return service_->watchSyncSettings(std::move(onNext), std::move(onError));
}

QCoro::Task<void> SettingsRepositoryImpl::saveSyncSettings(SyncSettings settings) {
  co_await ensureOnline(QStringLiteral("Internet is required to save sync settings."));
  co_await service_->saveSyncSettings(settings);
}

QCoro::Task<int> SettingsRepositoryImpl::getPendingDraftsCount() {
  // Without a local database this throws "missing-business-context"; it does not report a count of
  // 0.
  LocalCacheManager cache = settingsLocalCache(localDatabase_, businessId_, service_->uid());
  // Both reads start before either is awaited.
  QCoro::Task<std::vector<Bill>> bills = cache.getBillDrafts();
  QCoro::Task<std::vector<Order>> orders = cache.getOrderDrafts();
  const std::vector<Bill> billDrafts = co_await bills;
  const std::vector<Order> orderDrafts = co_await orders;
  // Bill and order drafts are counted together: 2 bills and 3 orders give 5.
  co_return static_cast<int>(billDrafts.size() + orderDrafts.size());
}

QCoro::Task<void> SettingsRepositoryImpl::clearCache() {
  LocalCacheManager cache = settingsLocalCache(localDatabase_, businessId_, service_->uid());
  // Runs before the keys are removed; if it throws, the keys below stay as they were.
  co_await cache.clearDownloadedCache();
  // The exact keys of this business: a prefix match would also reach every
  // business whose id merely starts with this one.
  const QStringList keys{CacheKeys::dashboardSummary(businessId_), CacheKeys::dashboardStats(businessId_),
                         CacheKeys::invoiceTemplateDefault(businessId_), QStringLiteral("defaultInvoiceTemplateId")};
  for (const QString& key : keys) {
    // Writing no value clears the key. The removals run one after another, so a failure leaves the
    // remaining keys in place.
    QCoro::Task<void> removing = localStorage_->writeString(key, std::nullopt);
    co_await removing;
  }
}

}  // namespace zk
