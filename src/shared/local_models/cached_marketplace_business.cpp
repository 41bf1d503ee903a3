#include "shared/local_models/cached_marketplace_business.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedMarketplaceBusiness::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"ownerBusinessId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"category", ColumnType::Text},
          {"city", ColumnType::Text},
          {"payload", ColumnType::Text},
          {"isActive", ColumnType::Bool},
          {"marketplaceVisible", ColumnType::Bool},
          {"approvalStatus", ColumnType::Text},
          {"updatedAt", ColumnType::DateTime},
          {"cachedAt", ColumnType::DateTime},
          {"sourceVersion", ColumnType::Int64, true},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "ownerBusinessId", "businessId"}},
          {{"ownerBusinessId", "businessId"}},
          {{"businessId"}},
          {{"category"}},
          {{"city"}},
          // The wholesaler list: one browsing business's visible cards, latest first.
          {{"ownerBusinessId", "isActive", "marketplaceVisible", "approvalStatus", "updatedAt"}},
      },
  };
  return s;
}

CachedMarketplaceBusiness CachedMarketplaceBusiness::fromMarketplaceBusiness(const MarketplaceBusiness& card,
                                                                             std::optional<std::int64_t> rowId,
                                                                             const QString& ownerBusinessId,
                                                                             const QString& ownerUserId) {
  CachedMarketplaceBusiness row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.ownerBusinessId = ownerBusinessId;
  row.businessId = card.businessId;
  row.category = card.category;
  row.city = card.city;
  row.payload = encodeLocalJson(card.toJson());
  row.isActive = card.isActive;
  row.marketplaceVisible = card.marketplaceVisible;
  row.approvalStatus = card.approvalStatus;
  row.updatedAt = card.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  row.sourceUpdatedAt = card.updatedAt;
  return row;
}

MarketplaceBusiness CachedMarketplaceBusiness::toMarketplaceBusiness() const {
  return MarketplaceBusiness::fromJson(decodeLocalJson(payload));
}

bool CachedMarketplaceBusiness::isVisibleCard() const {
  return isActive && marketplaceVisible && approvalStatus == QLatin1String("approved");
}

localdb::Row CachedMarketplaceBusiness::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"ownerBusinessId", ownerBusinessId},
                          {"businessId", businessId},
                          {"category", category},
                          {"city", city},
                          {"payload", payload},
                          {"isActive", isActive},
                          {"marketplaceVisible", marketplaceVisible},
                          {"approvalStatus", approvalStatus},
                          {"updatedAt", time(updatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"sourceVersion", integer(sourceVersion)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                      }};
}

CachedMarketplaceBusiness CachedMarketplaceBusiness::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedMarketplaceBusiness row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.ownerBusinessId = reqText(r, "ownerBusinessId");
  row.businessId = reqText(r, "businessId");
  row.category = reqText(r, "category");
  row.city = reqText(r, "city");
  row.payload = reqText(r, "payload");
  row.isActive = flag(r, "isActive");
  row.marketplaceVisible = flag(r, "marketplaceVisible");
  row.approvalStatus = reqText(r, "approvalStatus");
  row.updatedAt = reqTime(r, "updatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  return row;
}

}  // namespace zk
