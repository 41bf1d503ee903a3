/*
 * Declares the settings repository for one business and one user, both fixed at construction; the
 * ids passed to its methods are checked against these, not used to switch business.
 */
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "features/marketplace/domain/repositories/marketplace_settings_repository.h"

namespace zk {

class MarketplaceSettingsRepositoryImpl : public MarketplaceSettingsRepository {
 public:
  MarketplaceSettingsRepositoryImpl(std::shared_ptr<MarketplaceSettingsFirestoreService> service,
                                    std::shared_ptr<NetworkStatusService> network, QString businessId, QString userId);

  Subscription watchSettings(const QString& businessId, MarketplaceSettingsStreamHandlers handlers) override;
  QCoro::Task<MarketplaceSettings> getOrCreateDefaultSettings(QString businessId, QString ownerUid,
                                                              std::optional<QString> approvalStatus) override;
  QCoro::Task<MarketplaceSettings> updateSettings(QString businessId, MarketplaceSettings settings) override;

 private:
  // Synchronous, so a reference parameter is fine here, while the coroutines take their strings by
  // value to keep them across suspension.
  void ensureCurrentBusiness(const QString& businessId) const;
  QCoro::Task<void> ensureOnline();

  std::shared_ptr<MarketplaceSettingsFirestoreService> service_;
  std::shared_ptr<NetworkStatusService> network_;
  // The active business; a change of business needs a new repository, as no method reassigns it.
  QString businessId_;
  QString userId_;
};

}  // namespace zk
