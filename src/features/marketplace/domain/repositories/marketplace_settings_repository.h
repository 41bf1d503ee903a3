// A wholesaler's marketplace settings, for the active business and its owner
// only; writes are refused while offline.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/marketplace/data/services/marketplace_settings_firestore_service.h"
#include "platform/state/subscription.h"
#include "shared/models/marketplace_settings.h"

namespace zk {

class MarketplaceSettingsRepository {
 public:
  virtual ~MarketplaceSettingsRepository() = default;

  // Throws at once for another business; the view's failures arrive through
  // the handlers.
  virtual Subscription watchSettings(const QString& businessId, MarketplaceSettingsStreamHandlers handlers) = 0;
  virtual QCoro::Task<MarketplaceSettings> getOrCreateDefaultSettings(QString businessId, QString ownerUid,
                                                                      std::optional<QString> approvalStatus) = 0;
  // Stores edited settings and gives them back as stored. Refused with
  // "settings-version-conflict" when the stored settings are no longer the
  // ones the edit started from (their `updatedAt` differs).
  virtual QCoro::Task<MarketplaceSettings> updateSettings(QString businessId, MarketplaceSettings settings) = 0;
};

}  // namespace zk
