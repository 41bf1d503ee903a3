// A business profile mirrored in the local database; the business id is the
// document id.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/business_profile.h"
#include "shared/models/date_time.h"

namespace zk {

struct CachedBusinessProfile {
  static inline const QString collection = QStringLiteral("CachedBusinessProfile");

  std::optional<std::int64_t> rowId;
  QString ownerUserId;  // whom the row was cached for, not the profile's owner
  QString businessId;
  std::optional<QString> businessName;
  std::optional<QString> businessType;
  std::optional<QString> businessCategory;
  QString payloadJson;
  std::optional<std::int64_t> sourceVersion;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime cachedAt;
  bool isDeleted = false;
  std::optional<DateTime> deletedAt;  // never set

  static const localdb::CollectionSchema& schema();

  static CachedBusinessProfile fromBusinessProfile(const BusinessProfile& profile, const QString& ownerUserId,
                                                   std::optional<std::int64_t> rowId = std::nullopt);
  // The payload read as a business profile, as stored.
  BusinessProfile toBusinessProfile() const;

  localdb::Row toRow() const;
  static CachedBusinessProfile fromRow(const localdb::Row& row);
};

}  // namespace zk
