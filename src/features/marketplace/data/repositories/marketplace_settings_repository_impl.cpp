/*
 * Guards the marketplace settings service: a call must name the business this repository was made
 * for before it gets through. Reading the stream needs no more than that, while the two calls that
 * may write also require a connection. The checks run from cheap to costly, ids first and network
 * last, so a wrong id is refused without waiting on the network.
 */
#include "features/marketplace/data/repositories/marketplace_settings_repository_impl.h"

#include "shared/models/app_exception.h"

namespace zk {

MarketplaceSettingsRepositoryImpl::MarketplaceSettingsRepositoryImpl(
    std::shared_ptr<MarketplaceSettingsFirestoreService> service, std::shared_ptr<NetworkStatusService> network,
    QString businessId, QString userId)
    : service_(std::move(service)),
      network_(std::move(network)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {}

// An empty id gets its own error code, so a caller can tell a missing business from a wrong one.
// With "b1" active, "" gives missing-business-context and "b2" gives invalid-business-context.
void MarketplaceSettingsRepositoryImpl::ensureCurrentBusiness(const QString& businessId) const {
  if (businessId.isEmpty())
    throw AppException(QStringLiteral("Business id is required."), QStringLiteral("missing-business-context"));
  if (businessId != businessId_)
    throw AppException(QStringLiteral("Only the active business can manage marketplace settings."),
                       QStringLiteral("invalid-business-context"));
}

QCoro::Task<void> MarketplaceSettingsRepositoryImpl::ensureOnline() {
  co_await network_->requireOnlineAction(QStringLiteral("Go online to update marketplace settings."));
}

Subscription MarketplaceSettingsRepositoryImpl::watchSettings(const QString& businessId,
                                                              MarketplaceSettingsStreamHandlers handlers) {
  // This method is no coroutine, so a refusal is thrown straight at the caller and doesn't arrive
  // through the stream's handlers.
  ensureCurrentBusiness(businessId);
  return service_->watchSettings(std::move(handlers));
}

QCoro::Task<MarketplaceSettings> MarketplaceSettingsRepositoryImpl::getOrCreateDefaultSettings(
    QString businessId, QString ownerUid, std::optional<QString> approvalStatus) {
  ensureCurrentBusiness(businessId);
  // Compares the claimed owner with the user this repository was made for; the business document
  // itself isn't read here.
  if (ownerUid != userId_)
    throw AppException(QStringLiteral("Only the business owner can manage marketplace settings."),
                       QStringLiteral("permission-denied"));
  // Needed although the name starts with "get": the call may have to create the settings.
  co_await ensureOnline();
  MarketplaceSettings settings = co_await service_->getOrCreateDefaultSettings(approvalStatus, ownerUid);
  co_return settings;
}

QCoro::Task<MarketplaceSettings> MarketplaceSettingsRepositoryImpl::updateSettings(QString businessId, MarketplaceSettings settings) {
  ensureCurrentBusiness(businessId);
  // The settings carry their own business id, which could differ from the argument already
  // checked. Without this test, settings of "b2" could be passed along with the id "b1".
  if (settings.businessId != businessId)
    throw AppException(QStringLiteral("Marketplace settings business does not match."),
                       QStringLiteral("invalid-business-context"));
  co_await ensureOnline();
  MarketplaceSettings stored = co_await service_->updateSettings(std::move(settings));
  co_return stored;
}

}  // namespace zk
