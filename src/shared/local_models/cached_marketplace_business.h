// A wholesaler's public card as a browsing business fetched it from the
// marketplace. The row's business (ownerBusinessId) is the browsing business;
// businessId names the wholesaler. Cards are never marked deleted.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/date_time.h"
#include "shared/models/marketplace_business.h"

namespace zk {

struct CachedMarketplaceBusiness {
  static inline const QString collection = QStringLiteral("CachedMarketplaceBusiness");

  std::optional<std::int64_t> rowId;
  QString ownerUserId;
  QString ownerBusinessId;
  QString businessId;
  QString category;
  QString city;
  QString payload;
  bool isActive = false;
  bool marketplaceVisible = false;
  QString approvalStatus;
  DateTime updatedAt;
  DateTime cachedAt;
  std::optional<std::int64_t> sourceVersion;  // always empty
  std::optional<DateTime> sourceUpdatedAt;

  static const localdb::CollectionSchema& schema();

  static CachedMarketplaceBusiness fromMarketplaceBusiness(const MarketplaceBusiness& card,
                                                           std::optional<std::int64_t> rowId,
                                                           const QString& ownerBusinessId,
                                                           const QString& ownerUserId);
  MarketplaceBusiness toMarketplaceBusiness() const;
  // Active, marketplace-visible and approved.
  bool isVisibleCard() const;

  localdb::Row toRow() const;
  static CachedMarketplaceBusiness fromRow(const localdb::Row& row);
};

}  // namespace zk
