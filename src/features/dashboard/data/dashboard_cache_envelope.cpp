/*
 * Keeps dashboard data as JSON text in local storage, wrapped in an envelope that names the
 * business, the owner if known, and the time of writing. Writing turns the payload into plain JSON
 * values before encoding it; reading decodes the text, checks that the record fits the business
 * and user, and hands back the payload with its dates. A stored map without an envelope is wrapped
 * and written back during the read. The public functions choose the storage key and leave the rest
 * to the shared helpers.
 */
#include "features/dashboard/data/dashboard_cache_envelope.h"

#include <QDebug>

#include "core/sync/cache_scope.h"
#include "platform/async/clock.h"
#include "platform/value/json.h"
#include "shared/models/value_text.h"

namespace zk {
namespace {

DateTime nowUtc() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

// Dates are written as ISO text, so the string case is the usual one. Blank or unparsable text and
// other types give no date instead of an error.
std::optional<DateTime> envelopeDate(const Value& value) {
  switch (value.type()) {
    case Value::Type::DateTime:
    case Value::Type::Timestamp:
      return DateTime::fromTimestamp(value.toTimestamp(), true);
    case Value::Type::String: {
      const QString text = value.toString().trimmed();
      if (text.isEmpty()) return std::nullopt;
      const std::optional<Timestamp> parsed = json::parseIsoTimestamp(text);
      if (!parsed) return std::nullopt;
      return DateTime::fromTimestamp(*parsed, true);
    }
    default:
      return std::nullopt;
  }
}

// The arguments are taken by value because a coroutine may resume after the caller's own variables
// are gone. Errors from the store pass to the caller.
QCoro::Task<void> writeDashboardCache(QString businessId, QString key, std::shared_ptr<LocalStorageService> store,
                                      std::optional<QString> ownerUserId, ValueMap payload,
                                      std::optional<DateTime> sourceUpdatedAt) {
  // An empty payload writes nothing, so an entry already under the key stays as it is.
  if (payload.isEmpty()) co_return;
  ValueMap envelope;
  // The reader tells an envelope from an older value by this field being present and not null,
  // together with a map payload; it does not compare the number.
  envelope.insert(QStringLiteral("schemaVersion"), 1);
  envelope.insert(QStringLiteral("businessId"), businessId);
  // A missing or blank owner leaves the field out, and the record then reads back as ownerless.
  const QString owner = ownerUserId.value_or(QString()).trimmed();
  if (!owner.isEmpty()) envelope.insert(QStringLiteral("ownerUserId"), owner);
  envelope.insert(QStringLiteral("cachedAt"), nowUtc().toIso8601String());
  if (sourceUpdatedAt) envelope.insert(QStringLiteral("sourceUpdatedAt"), sourceUpdatedAt->toUtc().toIso8601String());
  envelope.insert(QStringLiteral("payload"), normalizeForDashboardJson(Value(std::move(payload))));
  const QString text = json::encodeToString(Value(std::move(envelope)));
  co_await store->writeCacheString(key, text);
}

// The scope check comes first, so a record for another scope is refused before its payload is
// looked at. A missing current user is passed to that check as an empty string.
std::optional<DashboardCacheEnvelope> envelopeFromMap(const ValueMap& map, const QString& businessId,
                                                      const std::optional<QString>& currentUserId) {
  const QString recordBusiness = valueText(map.value(QStringLiteral("businessId"))).value_or(QString());
  const std::optional<QString> owner = valueText(map.value(QStringLiteral("ownerUserId")));
  if (!isCacheRecordUsableForScope(businessId, currentUserId.value_or(QString()), recordBusiness, owner))
    return std::nullopt;
  const Value& payload = map.value(QStringLiteral("payload"));
  if (!payload.isMap()) return std::nullopt;
  DashboardCacheEnvelope envelope;
  envelope.payload = payload.asMap();
  // An unreadable write time counts as now, whereas an unreadable source time stays unset.
  envelope.cachedAt = envelopeDate(map.value(QStringLiteral("cachedAt"))).value_or(nowUtc());
  envelope.sourceUpdatedAt = envelopeDate(map.value(QStringLiteral("sourceUpdatedAt")));
  envelope.isOwnerless = !owner || owner->trimmed().isEmpty();
  return envelope;
}

// Gives no value for missing, blank, undecodable or non-map text, so callers see all of these as
// an empty cache.
QCoro::Task<std::optional<DashboardCacheEnvelope>> readDashboardCache(QString businessId, QString key,
                                                                      std::shared_ptr<LocalStorageService> store,
                                                                      std::optional<QString> currentUserId) {
  std::optional<DashboardCacheEnvelope> legacy;
  try {
    const std::optional<QString> text = store->readString(key);
    if (!text || text->trimmed().isEmpty()) co_return std::nullopt;
    const Value decoded = json::decode(*text);
    if (!decoded.isMap()) co_return std::nullopt;
    const ValueMap& map = decoded.asMap();
    const Value* version = map.find(QStringLiteral("schemaVersion"));
    // A map such as {"schemaVersion":1,"payload":{...}} is handled here, and a refusal by the
    // scope check is final. A map such as {"total":500} goes on below as an older value.
    if (version && !version->isNull() && map.value(QStringLiteral("payload")).isMap())
      co_return envelopeFromMap(map, businessId, currentUserId);
    // Without a business id the older value could not be filed under a business, so it is not
    // used.
    if (businessId.trimmed().isEmpty()) co_return std::nullopt;
    // The whole map becomes the payload, with its own lastUpdatedAt as the source time.
    legacy = DashboardCacheEnvelope{map, nowUtc(), envelopeDate(map.value(QStringLiteral("lastUpdatedAt"))), true};
  } catch (const std::exception& e) {
    qDebug().noquote() << "Dashboard cache unreadable:" << key << e.what();
    co_return std::nullopt;
  }
  // A value from before envelopes existed names no user, so it is rewritten
  // ownerless: the next user of the business may read it, but it is not
  // handed to whoever happened to read it first.
  bool written = true;
  try {
    // Works on a copy of the payload, since the original is returned afterwards. An empty map is
    // not rewritten, yet it still counts as success and is returned.
    co_await writeDashboardCache(businessId, key, store, std::nullopt, legacy->payload, legacy->sourceUpdatedAt);
  } catch (const std::exception& e) {
    qDebug().noquote() << "Dashboard cache migration failed:" << key << e.what();
    written = false;
  }
  // An older value that could not be rewritten is treated as a cache miss.
  if (!written) co_return std::nullopt;
  co_return legacy;
}

}  // namespace

// Rebuilds maps and lists recursively and leaves the input unchanged. Dates become ISO text and
// bytes become Base64, so the bytes of "hi" turn into "aGk=". Nothing marks the converted values,
// so after decoding they stay strings.
Value normalizeForDashboardJson(const Value& value) {
  switch (value.type()) {
    case Value::Type::DateTime:
    case Value::Type::Timestamp:
      return DateTime::fromTimestamp(value.toTimestamp(), true).toIso8601String();
    case Value::Type::Map: {
      ValueMap out;
      for (const auto& [k, v] : value.asMap()) out.insert(k, normalizeForDashboardJson(v));
      return out;
    }
    case Value::Type::List: {
      ValueList out;
      for (const Value& v : value.asList()) out.push_back(normalizeForDashboardJson(v));
      return out;
    }
    case Value::Type::Bytes:
      return QString::fromLatin1(value.toBytes().toBase64());
    default:
      return value;
  }
}

// Stats are stored without a source time, so reading them back leaves sourceUpdatedAt unset.
QCoro::Task<void> writeDashboardStatsCache(QString businessId, std::shared_ptr<LocalStorageService> store,
                                           std::optional<QString> ownerUserId, ValueMap payload) {
  const QString key = CacheKeys::dashboardStats(businessId);
  co_await writeDashboardCache(businessId, key, store, ownerUserId, std::move(payload), std::nullopt);
}

// Must build its key the same way as writeDashboardStatsCache, or it would not find what that
// wrote.
QCoro::Task<std::optional<DashboardCacheEnvelope>> readDashboardStatsCache(
    QString businessId, std::shared_ptr<LocalStorageService> store, std::optional<QString> currentUserId) {
  const QString key = CacheKeys::dashboardStats(businessId);
  std::optional<DashboardCacheEnvelope> envelope = co_await readDashboardCache(businessId, key, store, currentUserId);
  co_return envelope;
}

// Differs from the stats read only in its key, so it too may write to the store when it meets an
// older value.
QCoro::Task<std::optional<DashboardCacheEnvelope>> readDashboardSummaryCache(
    QString businessId, std::shared_ptr<LocalStorageService> store, std::optional<QString> currentUserId) {
  const QString key = CacheKeys::dashboardSummary(businessId);
  std::optional<DashboardCacheEnvelope> envelope = co_await readDashboardCache(businessId, key, store, currentUserId);
  co_return envelope;
}

}  // namespace zk
