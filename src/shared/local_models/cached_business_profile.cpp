#include "shared/local_models/cached_business_profile.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedBusinessProfile::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"businessName", ColumnType::Text, true},
          {"businessType", ColumnType::Text, true},
          {"businessCategory", ColumnType::Text, true},
          {"payloadJson", ColumnType::Text},
          {"sourceVersion", ColumnType::Int64, true},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"isDeleted", ColumnType::Bool},
          {"deletedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId"}},
          {{"businessId"}},
          {{"cachedAt"}},
      },
  };
  return s;
}

CachedBusinessProfile CachedBusinessProfile::fromBusinessProfile(const BusinessProfile& profile,
                                                                 const QString& ownerUserId,
                                                                 std::optional<std::int64_t> rowId) {
  CachedBusinessProfile row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.businessId = profile.businessId;
  row.businessName = profile.businessName;
  row.businessType = profile.businessType;
  row.businessCategory = profile.category;
  row.payloadJson = encodeLocalJson(profile.toJson());
  row.sourceVersion = profile.version;
  row.sourceUpdatedAt = profile.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  row.isDeleted = profile.isDeleted;
  return row;
}

BusinessProfile CachedBusinessProfile::toBusinessProfile() const {
  return BusinessProfile::fromJson(decodeLocalJson(payloadJson));
}

localdb::Row CachedBusinessProfile::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"businessId", businessId},
                          {"businessName", text(businessName)},
                          {"businessType", text(businessType)},
                          {"businessCategory", text(businessCategory)},
                          {"payloadJson", payloadJson},
                          {"sourceVersion", integer(sourceVersion)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"isDeleted", isDeleted},
                          {"deletedAt", time(deletedAt)},
                      }};
}

CachedBusinessProfile CachedBusinessProfile::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedBusinessProfile row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.businessId = reqText(r, "businessId");
  row.businessName = optText(r, "businessName");
  row.businessType = optText(r, "businessType");
  row.businessCategory = optText(r, "businessCategory");
  row.payloadJson = reqText(r, "payloadJson");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.isDeleted = flag(r, "isDeleted");
  row.deletedAt = optTime(r, "deletedAt");
  return row;
}

}  // namespace zk
