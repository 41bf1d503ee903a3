/*
 * Turns a business profile into a local database row and back. The full profile travels as JSON in
 * payloadJson, and toBusinessProfile reads only that, so the name, type and category columns are
 * copies that never flow back into the profile. Schema, toRow and fromRow share one column table.
 */
#include "shared/local_models/cached_business_profile.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedBusinessProfile>& businessProfileColumns() {
  using localrow::column;
  using R = CachedBusinessProfile;
  // The profile's own columns come first, then the set from mirrorStateColumns, which is
  // instantiated for this struct.
  static const localrow::RowColumns<R> columns({
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::businessName>("businessName"),
      column<&R::businessType>("businessType"),
      column<&R::businessCategory>("businessCategory"),
      column<&R::payloadJson>("payloadJson"),
  }, localrow::mirrorStateColumns<R>());
  return columns;
}

}  // namespace

// The strings in the column lists must match the names the table declares, including cachedAt,
// which is not spelled out there.
const localdb::CollectionSchema& CachedBusinessProfile::schema() {
  static const localdb::CollectionSchema s{
      collection,
      businessProfileColumns().declarations(),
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
  // Only the owner is trimmed; the business id is stored exactly as the profile has it, so lookups
  // must use it unchanged.
  row.ownerUserId = ownerUserId.trimmed();
  row.businessId = profile.businessId;
  row.businessName = profile.businessName;
  row.businessType = profile.businessType;
  row.businessCategory = profile.category;
  row.payloadJson = encodeLocalJson(profile.toJson());
  row.sourceVersion = profile.version;
  row.sourceUpdatedAt = profile.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  // A deleted profile still gets a full row with its payload, and only this flag marks it.
  row.isDeleted = profile.isDeleted;
  return row;
}

BusinessProfile CachedBusinessProfile::toBusinessProfile() const {
  return BusinessProfile::fromJson(decodeLocalJson(payloadJson));
}

localdb::Row CachedBusinessProfile::toRow() const { return businessProfileColumns().toRow(*this); }

CachedBusinessProfile CachedBusinessProfile::fromRow(const localdb::Row& r) { return businessProfileColumns().fromRow(r); }

}  // namespace zk
