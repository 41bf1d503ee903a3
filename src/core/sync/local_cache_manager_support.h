// Steps shared by the operations of the local cache manager: typed reads of
// a collection, the preferred rows of a scope, one copy per document within a
// write call, the tombstone rule and the time-ordered page.
#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/sync/cache_conflict_rule.h"
#include "core/sync/cache_scope.h"
#include "core/sync/local_page_cursor.h"
#include "platform/async/clock.h"
#include "platform/localdb/database.h"

namespace zk::cachedetail {

using localdb::Filter;
using localdb::Sort;

template <typename R>
std::vector<R> load(const localdb::Database& db, std::vector<Filter> filters, std::vector<Sort> sort = {}) {
  const std::vector<localdb::Row> rows = db.find(R::collection, localdb::Query{std::move(filters), std::move(sort)});
  std::vector<R> out;
  out.reserve(rows.size());
  for (const localdb::Row& row : rows) out.push_back(R::fromRow(row));
  return out;
}

template <typename R, typename BusinessOf, typename IdOf>
std::vector<R> prefer(const std::vector<R>& rows, const QString& businessId, const QString& userId,
                      BusinessOf businessOf, IdOf idOf) {
  return preferScopedRecords<R>(
      rows, businessId, userId, [&](const R& r) { return businessOf(r); }, [&](const R& r) { return idOf(r); },
      [](const R& r) { return std::optional<QString>(r.ownerUserId); });
}

template <typename R, typename BusinessOf, typename IdOf>
std::optional<R> preferOne(const std::vector<R>& rows, const QString& businessId, const QString& userId,
                           BusinessOf businessOf, IdOf idOf) {
  std::vector<R> preferred = prefer(rows, businessId, userId, businessOf, idOf);
  if (preferred.empty()) return std::nullopt;
  return std::move(preferred.front());
}

// One copy per document of one write call, in the place of its first copy:
// a later copy takes that place when the conflict rule would let it replace
// the earlier one. Without this, two copies of a document that has no row yet
// would become two rows, and reads would keep the first, perhaps older, one.
template <typename Doc, typename KeyOf, typename TimeOf, typename VersionOf>
std::vector<Doc> onePerDocument(const std::vector<Doc>& docs, KeyOf keyOf, TimeOf timeOf, VersionOf versionOf) {
  std::vector<Doc> out;
  out.reserve(docs.size());
  QHash<QString, std::size_t> index;
  for (const Doc& doc : docs) {
    const QString key = keyOf(doc);
    auto it = index.find(key);
    if (it == index.end()) {
      index.insert(key, out.size());
      out.push_back(doc);
      continue;
    }
    Doc& kept = out[*it];
    if (shouldApplyRemoteCacheUpdate(std::optional<DateTime>(timeOf(kept)), versionOf(kept), timeOf(doc), versionOf(doc)))
      kept = doc;
  }
  return out;
}

// A deletion mark never replaces a row that already holds a newer version of
// the document: an old "deleted" copy arriving late must not hide it.
inline bool tombstoneMayLand(std::optional<std::int64_t> cachedVersion, std::int64_t version) {
  return !cachedVersion || version >= *cachedVersion;
}

inline DateTime nowUtc() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

// The deletion mark of one document in a mirror: written onto the row the
// conflict rule prefers when the version lets it land, or onto a fresh row
// (makeRow) when the document was never mirrored.
struct TombstoneWrite {
  QString businessId;
  QString readerUserId;  // whose copy is preferred
  QString owner;
  DateTime deletedAt;
  DateTime updatedAt;
  std::int64_t version = 0;
};

template <typename R, typename BusinessOf, typename KeyOf, typename CachedVersionOf, typename MakeRow>
void writeTombstone(localdb::Database& db, const QString& idField, const QString& id, const TombstoneWrite& mark,
                    BusinessOf businessOf, KeyOf keyOf, CachedVersionOf cachedVersionOf, MakeRow makeRow) {
  const auto rows = load<R>(db, {Filter::eq(QStringLiteral("businessId"), mark.businessId), Filter::eq(idField, id)});
  std::optional<R> row = preferOne(rows, mark.businessId, mark.readerUserId, businessOf, keyOf);
  if (row && !tombstoneMayLand(cachedVersionOf(*row), mark.version)) return;
  if (!row) row = makeRow();
  row->ownerUserId = mark.owner;
  row->sourceUpdatedAt = mark.updatedAt;
  row->sourceVersion = mark.version;
  row->cachedAt = nowUtc();
  row->isDeleted = true;
  row->deletedAt = mark.deletedAt;
  db.put(R::collection, row->toRow());
}

inline int effectivePageSize(int pageSize) { return pageSize <= 0 ? 20 : pageSize; }

// A page of rows already sorted in LocalPageCursor::compareRows order, after
// a time-ordered cursor.
template <typename Item, typename R, typename KeyOf, typename TimeOf, typename Convert>
LocalPage<Item> buildLocalPage(const std::optional<LocalPageCursor>& cursor, int pageSize,
                               const std::vector<R>& rows, KeyOf keyOf, TimeOf timeOf, Convert convert) {
  std::size_t start = 0;
  if (cursor) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const R& r) { return cursor->isStrictlyAfter(keyOf(r), timeOf(r)); });
    if (it == rows.end()) return {};
    start = static_cast<std::size_t>(it - rows.begin());
  }
  const std::size_t size = static_cast<std::size_t>(effectivePageSize(pageSize));
  const std::size_t end = std::min(rows.size(), start + size);
  LocalPage<Item> page;
  page.items.reserve(end - start);
  for (std::size_t i = start; i < end; ++i) page.items.push_back(convert(rows[i]));
  if (end > start) page.nextCursor = LocalPageCursor{timeOf(rows[end - 1]), keyOf(rows[end - 1]), LocalPageCursor::timeOrdered};
  if (cursor && page.nextCursor && *page.nextCursor == *cursor) {
    page.hasMore = false;
    return page;
  }
  page.hasMore = end < rows.size();
  return page;
}

}  // namespace zk::cachedetail

#include "core/sync/local_cache_manager.h"

namespace zk {

template <typename T, typename Read>
localdb::Subscription LocalCacheManager::watchCollection(const QString& collection, Read read,
                                                         ListCallback<T> onData, ErrorCallback onError) const {
  std::shared_ptr<localdb::Database> database;
  try {
    database = db();
  } catch (...) {
    if (onError) onError(std::current_exception());
    return {};
  }
  std::weak_ptr<localdb::Database> weak = database;
  // Notices arrive after each commit, one at a time, and each is answered by
  // a fresh read of committed rows.
  return database->watch(
      collection,
      [weak, read = std::move(read), onData = std::move(onData), onError = std::move(onError)] {
        const auto d = weak.lock();
        if (!d) return;
        try {
          onData(read(*d));
        } catch (...) {
          if (onError) onError(std::current_exception());
        }
      },
      /*fireImmediately=*/true);
}

}  // namespace zk
