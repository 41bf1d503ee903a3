/*
 * Stores a wholesaler's card as a row that belongs to the business browsing it. The full card goes
 * into a JSON payload, and some of its fields are copied into columns so that the database can
 * filter and sort on them. Reading the card back uses the payload, while the visibility test uses
 * the columns. One column table serves the schema and both row conversions.
 */
#include "shared/local_models/cached_marketplace_business.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedMarketplaceBusiness>& marketplaceBusinessColumns() {
  using localrow::column;
  using R = CachedMarketplaceBusiness;
  // The indexes and the service's filters repeat these names as plain text, so a rename here has
  // to be made there as well.
  static const localrow::RowColumns<R> columns{
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::ownerBusinessId>("ownerBusinessId"),
      column<&R::businessId>("businessId"),
      column<&R::category>("category"),
      column<&R::city>("city"),
      column<&R::payload>("payload"),
      column<&R::isActive>("isActive"),
      column<&R::marketplaceVisible>("marketplaceVisible"),
      column<&R::approvalStatus>("approvalStatus"),
      column<&R::updatedAt>("updatedAt"),
      column<&R::cachedAt>("cachedAt"),
      column<&R::sourceVersion>("sourceVersion"),
      column<&R::sourceUpdatedAt>("sourceUpdatedAt"),
  };
  return columns;
}

}  // namespace

const localdb::CollectionSchema& CachedMarketplaceBusiness::schema() {
  static const localdb::CollectionSchema s{
      collection,
      marketplaceBusinessColumns().declarations(),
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
  // The owner id is trimmed before it is stored, so a lookup by owner has to use the trimmed form
  // to match.
  row.ownerUserId = ownerUserId.trimmed();
  row.ownerBusinessId = ownerBusinessId;
  row.businessId = card.businessId;
  row.category = card.category;
  row.city = card.city;
  // Changing a copied column later does not change this text, so such an edit would not show in
  // toMarketplaceBusiness.
  row.payload = encodeLocalJson(card.toJson());
  row.isActive = card.isActive;
  row.marketplaceVisible = card.marketplaceVisible;
  row.approvalStatus = card.approvalStatus;
  row.updatedAt = card.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  // The card's own update time fills both updatedAt and sourceUpdatedAt, while cachedAt records
  // when this device made the copy.
  row.sourceUpdatedAt = card.updatedAt;
  return row;
}

MarketplaceBusiness CachedMarketplaceBusiness::toMarketplaceBusiness() const {
  return MarketplaceBusiness::fromJson(decodeLocalJson(payload));
}

// Works from the columns without decoding the payload. The status must match exactly: "Approved"
// with a capital gives false.
bool CachedMarketplaceBusiness::isVisibleCard() const {
  return isActive && marketplaceVisible && approvalStatus == QLatin1String("approved");
}

localdb::Row CachedMarketplaceBusiness::toRow() const { return marketplaceBusinessColumns().toRow(*this); }

CachedMarketplaceBusiness CachedMarketplaceBusiness::fromRow(const localdb::Row& r) { return marketplaceBusinessColumns().fromRow(r); }

}  // namespace zk
