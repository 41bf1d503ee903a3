// The manager itself, the bill mirror and the bill pages.
#include "core/sync/local_cache_manager.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

#include "core/sync/local_cache_manager_support.h"
#include "shared/local_models/cached_bill.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/app_exception.h"

namespace zk {

using namespace cachedetail;

namespace {

QString billBusiness(const CachedBill& r) { return r.businessId; }
QString billKey(const CachedBill& r) { return r.billId; }
// The time behind the "newest" order. The sort, the page builder and the cursor all take it from
// here; if one used another time, a cursor would point to a place the sorted list does not have.
std::optional<DateTime> billSortTimestamp(const CachedBill& r) {
  return r.sourceUpdatedAt ? r.sourceUpdatedAt : std::optional<DateTime>(r.createdAt);
}

// Overdue-only wins over the requested mode, and an unknown mode becomes "newest", so the page
// code has just four values to tell apart.
QString normalizedBillSortMode(bool overdueOnly, const QString& sortMode) {
  if (overdueOnly) return QStringLiteral("oldest");
  if (sortMode == QLatin1String("oldest") || sortMode == QLatin1String("amountHigh") ||
      sortMode == QLatin1String("amountLow"))
    return sortMode;
  return QStringLiteral("newest");
}

// The mode in front ties a cursor to its sort order: one made as "oldest", NUL, "b7" finds no row
// when the list is read as "amountHigh".
QString billCursorKey(const QString& sortMode, const QString& billId) {
  return sortMode + QChar(u'\0') + billId;
}

// The needle must already be in lower case, as only the field is lowered here. An absent field
// does not match.
bool containsText(const std::optional<QString>& field, const QString& needle) {
  return field && field->toLower().contains(needle);
}

}  // namespace

// Only a pointer to the database service is kept, so the service must outlive the manager and its
// copies, including those held by watches.
LocalCacheManager::LocalCacheManager(LocalDatabaseService& database, QString businessId, QString ownerUserId)
    : database_(&database), businessId_(std::move(businessId)), ownerUserId_(std::move(ownerUserId)) {}

std::shared_ptr<localdb::Database> LocalCacheManager::db() const { return database_->openDatabase(); }

// Goes through cacheBills so that a single bill meets the same version check and pruning as a
// batch.
QCoro::Task<> LocalCacheManager::upsertBill(Bill bill) { std::vector<Bill> one;
  one.push_back(std::move(bill));
  co_await cacheBills(std::move(one)); }

QCoro::Task<> LocalCacheManager::cacheBills(std::vector<Bill> bills) {
  if (bills.empty()) co_return;
  const auto database = co_await database_->database();
  // The cut comes before duplicates are merged, so two copies of one bill take two of the 500
  // places.
  if (bills.size() > static_cast<std::size_t>(maxBillsPerWrite)) bills.resize(maxBillsPerWrite);
  // Duplicates have to go before the loop: it compares each bill with the stored rows, not with
  // the batch being built, so two copies of a new bill would both be added. The key includes the
  // business, since the same bill id may occur in two of them.
  const std::vector<Bill> incoming = onePerDocument(
      bills, [](const Bill& b) { return b.businessId + QChar(u'\n') + b.billId; },
      [](const Bill& b) { return b.updatedAt; },
      [](const Bill& b) { return std::optional<std::int64_t>(b.version); });
  // Lookup, comparison, write and pruning share one transaction, so the rows compared are the rows
  // replaced.
  database->writeTransaction([&] {
    std::vector<localdb::Row> batch;
    for (const Bill& bill : incoming) {
      const auto rows = load<CachedBill>(
          *database, {Filter::eq("businessId", bill.businessId), Filter::eq("billId", bill.billId)});
      const auto existing = preferOne(rows, businessId_, ownerUserId_, billBusiness, billKey);
      std::optional<std::int64_t> localVersion;
      std::optional<DateTime> localTime;
      if (existing) {
        // The source's version and time come first because the incoming bill is compared with what
        // was last downloaded. With sourceVersion 7 and version 9 the comparison uses 7; version
        // counts only when sourceVersion is absent.
        localVersion = existing->sourceVersion ? existing->sourceVersion : existing->version;
        localTime = existing->sourceUpdatedAt ? existing->sourceUpdatedAt : existing->updatedAt;
      }
      if (!shouldApplyRemoteCacheUpdate(localTime, localVersion, bill.updatedAt, bill.version)) continue;
      // Passing on the found row's id aims the write at that row; without it a refreshed bill
      // would be stored as a second row.
      batch.push_back(
          CachedBill::fromBill(bill, ownerForWrite(), existing ? existing->rowId : std::nullopt).toRow());
    }
    // When no bill passed the check nothing has grown, so pruning is skipped too.
    if (batch.empty()) return;
    database->putAll(CachedBill::collection, batch);
    pruneStoredBillCache(*database);
  });
}

// Drops the live bills cached longest ago once more than maxLiveBillsKept remain. It runs inside
// the caller's write transaction. The cheap count comes first, so rows are loaded only when the
// limit may be passed.
void LocalCacheManager::pruneStoredBillCache(localdb::Database& database) const {
  const std::vector<Filter> live{Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)};
  // Preferred rows are never more than the rows themselves.
  if (database.count(CachedBill::collection, live) <= maxLiveBillsKept) return;
  std::vector<CachedBill> rows =
      prefer(load<CachedBill>(database, live), businessId_, ownerUserId_, billBusiness, billKey);
  if (rows.size() <= static_cast<std::size_t>(maxLiveBillsKept)) return;
  // Earliest cachedAt first. Bills cached at the same microsecond go by row id, which makes the
  // choice of rows to delete repeatable.
  std::stable_sort(rows.begin(), rows.end(), [](const CachedBill& a, const CachedBill& b) {
    if (a.cachedAt.microsecondsSinceEpoch() != b.cachedAt.microsecondsSinceEpoch())
      return a.cachedAt.microsecondsSinceEpoch() < b.cachedAt.microsecondsSinceEpoch();
    return a.rowId.value_or(0) < b.rowId.value_or(0);
  });
  std::vector<std::int64_t> ids;
  // With 1003 preferred rows the excess is 3, and the first three of the sorted rows go. The early
  // return above keeps this unsigned subtraction from wrapping.
  const std::size_t excess = rows.size() - maxLiveBillsKept;
  for (std::size_t i = 0; i < excess; ++i) ids.push_back(*rows[i].rowId);
  database.remove(CachedBill::collection, ids);
}

QCoro::Task<> LocalCacheManager::markBillDeleted(QString billId, DateTime deletedAt, DateTime updatedAt,
                                                 std::int64_t version) {
  const auto database = co_await database_->database();
  // Carries the user id twice: as given for finding the preferred row, and trimmed as the owner to
  // store.
  const TombstoneWrite mark{businessId_, ownerUserId_, ownerForWrite(), deletedAt, updatedAt, version};
  database->writeTransaction([&] {
    writeTombstone<CachedBill>(
        *database, QStringLiteral("billId"), billId, mark, billBusiness, billKey,
        [](const CachedBill& r) { return r.sourceVersion ? r.sourceVersion : r.version; },
        [&] {
          // A deletion brings no bill document, so this row gets an empty JSON object as its
          // payload and the deletion time as its creation time.
          CachedBill row;
          row.businessId = businessId_;
          row.billId = billId;
          row.payload = QStringLiteral("{}");
          row.version = version;
          row.createdAt = deletedAt;
          row.updatedAt = updatedAt;
          return row;
        });
  });
}

QCoro::Task<> LocalCacheManager::removeCachedBill(QString billId) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    // No filter on owner or isDeleted, so tombstones go as well. Afterwards no version is left to
    // compare with, and a later download of the bill is judged as if it had never been cached.
    database->removeWhere(CachedBill::collection,
                          {Filter::eq("businessId", businessId_), Filter::eq("billId", billId)});
  });
}

QCoro::Task<std::optional<Bill>> LocalCacheManager::getCachedBill(QString billId) {
  const auto database = co_await database_->database();
  const auto rows = load<CachedBill>(*database, {Filter::eq("businessId", businessId_),
                                                 Filter::eq("billId", billId), Filter::eq("isDeleted", false)});
  // Tombstones were filtered out by the query, so the choice is among live rows only.
  const auto row = preferOne(rows, businessId_, ownerUserId_, billBusiness, billKey);
  std::optional<Bill> bill;
  if (row) bill = row->toBill();
  co_return bill;
}

std::vector<Bill> LocalCacheManager::readCachedBills(localdb::Database& database) const {
  std::vector<CachedBill> rows =
      prefer(load<CachedBill>(database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)}),
             businessId_, ownerUserId_, billBusiness, billKey);
  std::sort(rows.begin(), rows.end(), [](const CachedBill& a, const CachedBill& b) {
    return LocalPageCursor::compareRows(a.billId, billSortTimestamp(a), b.billId, billSortTimestamp(b)) < 0;
  });
  // Cut after sorting, so the newest 500 stay, and before decoding, so the payloads of the others
  // are not read.
  if (rows.size() > static_cast<std::size_t>(maxBillsListed)) rows.resize(maxBillsListed);
  std::vector<Bill> bills;
  bills.reserve(rows.size());
  for (const CachedBill& row : rows) bills.push_back(row.toBill());
  return bills;
}

QCoro::Task<std::vector<Bill>> LocalCacheManager::getCachedBills() {
  const auto database = co_await database_->database();
  co_return readCachedBills(*database);
}

// The reader holds a copy of the manager rather than its address, so the subscription keeps
// working after this manager is gone.
localdb::Subscription LocalCacheManager::watchCachedRecentBills(ListCallback<Bill> onData, ErrorCallback onError) {
  return watchCollection<Bill>(
      CachedBill::collection, [self = *this](localdb::Database& d) { return self.readCachedBills(d); },
      std::move(onData), std::move(onError));
}

std::vector<Bill> LocalCacheManager::readNewestBills(localdb::Database& database, int limit, bool finalizedOnly) const {
  std::vector<CachedBill> rows =
      prefer(load<CachedBill>(database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)}),
             businessId_, ownerUserId_, billBusiness, billKey);
  // By the bill's own creation, not by its last change: a payment on an old
  // bill moves it up the mirror's list, never above the bills made after it.
  std::sort(rows.begin(), rows.end(), [](const CachedBill& a, const CachedBill& b) {
    return LocalPageCursor::compareRows(a.billId, a.createdAt, b.billId, b.createdAt) < 0;
  });
  std::vector<Bill> bills;
  for (const CachedBill& row : rows) {
    // Tested before decoding, so a limit of 0 or less gives an empty list.
    if (static_cast<int>(bills.size()) >= limit) break;
    Bill bill = row.toBill();
    // The status is taken from the decoded bill, hence the test after toBill. A skipped bill does
    // not use up the limit, so the scan goes on to older bills until enough are found.
    if (finalizedOnly && bill.status != QLatin1String("finalized")) continue;
    bills.push_back(std::move(bill));
  }
  return bills;
}

QCoro::Task<std::vector<Bill>> LocalCacheManager::getCachedNewestBills(int limit, bool finalizedOnly) {
  const auto database = co_await database_->database();
  co_return readNewestBills(*database, limit, finalizedOnly);
}

localdb::Subscription LocalCacheManager::watchCachedNewestBills(int limit, ListCallback<Bill> onData,
                                                                ErrorCallback onError) {
  return watchCollection<Bill>(
      CachedBill::collection, [self = *this, limit](localdb::Database& d) { return self.readNewestBills(d, limit, false); },
      std::move(onData), std::move(onError));
}

bool LocalCacheManager::isBillOverdueForCache(double dueAmount, const QString& paymentStatus,
                                              const std::optional<DateTime>& dueDate) const {
  // Written as a negation so that an amount that is not a number counts as not overdue too.
  if (!(dueAmount > 0)) return false;
  if (paymentStatus != QLatin1String("partial") && paymentStatus != QLatin1String("unpaid")) return false;
  if (!dueDate) return false;
  // Both days on the device's calendar, as the online list counts them: a
  // due date held in UTC would otherwise turn a bill overdue a day early in
  // zones ahead of UTC.
  const QDate dueDay = dueDate->toLocal().date();
  const QDate today = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), false).date();
  // The due day itself counts: a bill due on 5 May is overdue from the start of 5 May, local time.
  return dueDay <= today;
}

QCoro::Task<LocalPage<Bill>> LocalCacheManager::getCachedBillsPage(std::optional<LocalPageCursor> cursor,
                                                                   int pageSize, bool overdueOnly,
                                                                   std::optional<QString> paymentStatus,
                                                                   QString sortMode,
                                                                   std::optional<QString> searchQuery) {
  const auto database = co_await database_->database();
  // A search text of blanks becomes empty here and is treated as no search. Lower case is what
  // containsText expects.
  const QString search = searchQuery.value_or(QString()).trimmed().toLower();
  const QString mode = normalizedBillSortMode(overdueOnly, sortMode);
  if (search.isEmpty()) {
    // No value means the index cannot serve this request and the full scan below takes over. An
    // empty page is a real answer and is returned as it is.
    if (auto page = indexedBillsPage(*database, cursor, pageSize, overdueOnly, paymentStatus, mode))
      co_return std::move(*page);
  }

  // Filters and sorts run on the row's list columns, which hold what the
  // decoded bill would; only the bills of the page are decoded.
  std::vector<CachedBill> rows =
      prefer(load<CachedBill>(*database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)}),
             businessId_, ownerUserId_, billBusiness, billKey);
  // Filtering follows the choice of preferred rows; the other way round, a less preferred copy
  // could pass the filter and stand in for a bill whose preferred row fails it. With overdueOnly
  // set, the paymentStatus argument is ignored.
  std::erase_if(rows, [&](const CachedBill& r) {
    if (!search.isEmpty() && !containsText(r.invoiceNumber, search) && !containsText(r.customerName, search) &&
        !containsText(r.customerPhone, search))
      return true;
    if (overdueOnly) return !isBillOverdueForCache(r.dueAmount, r.paymentStatus, r.dueDate);
    if (paymentStatus && !paymentStatus->isEmpty()) return r.paymentStatus != *paymentStatus;
    return false;
  });

  auto byId = [](const CachedBill& a, const CachedBill& b) { return QString::compare(a.billId, b.billId) < 0; };
  if (mode == QLatin1String("oldest")) {
    std::sort(rows.begin(), rows.end(), [&](const CachedBill& a, const CachedBill& b) {
      // Compared in whole milliseconds: bills created at 250.1 ms and 250.9 ms tie and go by bill
      // id. billBefore uses the same rule, so both ways of reading give the same order.
      const auto am = LocalPageCursor::millis(a.createdAt), bm = LocalPageCursor::millis(b.createdAt);
      return am != bm ? am < bm : byId(a, b);
    });
  } else if (mode == QLatin1String("amountHigh")) {
    std::sort(rows.begin(), rows.end(), [&](const CachedBill& a, const CachedBill& b) {
      return a.grandTotal != b.grandTotal ? a.grandTotal > b.grandTotal : byId(a, b);
    });
  } else if (mode == QLatin1String("amountLow")) {
    std::sort(rows.begin(), rows.end(), [&](const CachedBill& a, const CachedBill& b) {
      return a.grandTotal != b.grandTotal ? a.grandTotal < b.grandTotal : byId(a, b);
    });
  } else {
    std::sort(rows.begin(), rows.end(), [](const CachedBill& a, const CachedBill& b) {
      return LocalPageCursor::compareRows(a.billId, billSortTimestamp(a), b.billId, billSortTimestamp(b)) < 0;
    });
  }

  if (mode == QLatin1String("newest")) {
    co_return buildLocalPage<Bill>(cursor, pageSize, rows, billKey, billSortTimestamp,
                                   [](const CachedBill& r) { return r.toBill(); });
  }

  // Position pages: the cursor names the last row by sort mode and bill id,
  // so a cursor of another mode or kind matches nothing.
  std::size_t start = 0;
  if (cursor) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const CachedBill& r) {
      return billCursorKey(mode, r.billId) == cursor->key;
    });
    // The cursor's bill was deleted, no longer passes the filters or belongs to another mode.
    // There is no place to continue from, so the page is empty rather than starting again at the
    // top.
    if (it == rows.end()) co_return LocalPage<Bill>{};
    start = static_cast<std::size_t>(it - rows.begin()) + 1;
  }
  // With 45 rows, a page size of 20 and the cursor on index 19, start is 20 and end is 40, so
  // hasMore is set. The next page covers 40 to 44 and clears it.
  const std::size_t end = std::min(rows.size(), start + static_cast<std::size_t>(effectivePageSize(pageSize)));
  LocalPage<Bill> page;
  for (std::size_t i = start; i < end; ++i) page.items.push_back(rows[i].toBill());
  // After the last row start equals end; without this test rows[end - 1] would name a row already
  // shown, or read before the first one in an empty list.
  if (end > start)
    page.nextCursor = LocalPageCursor{std::nullopt, billCursorKey(mode, rows[end - 1].billId), LocalPageCursor::positioned};
  page.hasMore = end < rows.size();
  co_return page;
}

namespace {

// The exact order of a bill page, on the row's columns.
bool billBefore(const QString& mode, const CachedBill& a, const CachedBill& b) {
  if (mode == QLatin1String("newest"))
    return LocalPageCursor::compareRows(a.billId, billSortTimestamp(a), b.billId, billSortTimestamp(b)) < 0;
  if (mode == QLatin1String("oldest")) {
    const auto am = LocalPageCursor::millis(a.createdAt), bm = LocalPageCursor::millis(b.createdAt);
    if (am != bm) return am < bm;
  } else if (a.grandTotal != b.grandTotal) {
    return mode == QLatin1String("amountHigh") ? a.grandTotal > b.grandTotal : a.grandTotal < b.grandTotal;
  }
  // Reached on equal times or amounts. Bill ids ascend in both amount directions, which agrees
  // with the sort given to the query and with the step past the cursor's bill.
  return QString::compare(a.billId, b.billId) < 0;
}

Value micros(std::int64_t us) { return Value(Timestamp::fromMicros(us)); }

}  // namespace

// Reads only about one page of rows: the filters run in the query, the rows
// come in the order of a sorted index, and each row is checked to be the
// preferred row of its bill before it counts. Rows whose times share a
// millisecond are fetched as a whole group, so the exact order (milliseconds,
// then bill id) holds across page ends.
std::optional<LocalPage<Bill>> LocalCacheManager::indexedBillsPage(localdb::Database& database,
                                                                   const std::optional<LocalPageCursor>& cursor,
                                                                   int pageSize, bool overdueOnly,
                                                                   const std::optional<QString>& paymentStatus,
                                                                   const QString& mode) const {
  const QString user = ownerUserId_.trimmed();
  // Stored owners are trimmed, so a user id with blanks around it would not match them in a query;
  // such a manager uses the full scan, as does one with a blank business id.
  if (user != ownerUserId_ || businessId_.trimmed().isEmpty()) return std::nullopt;
  const bool newest = mode == QLatin1String("newest");
  const bool oldest = mode == QLatin1String("oldest");
  const QString timeColumn = newest ? QStringLiteral("sourceUpdatedAt") : QStringLiteral("createdAt");
  const std::vector<Filter> live{Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)};
  // Rows written here always carry sourceUpdatedAt; a row without it sorts
  // by another column, which only the full scan follows.
  if (newest) {
    auto noTime = live;
    noTime.push_back(Filter::isNull("sourceUpdatedAt"));
    // The count covers rows of all owners, so a single live row without the time sends the whole
    // "newest" list to the full scan.
    if (database.count(CachedBill::collection, noTime) > 0) return std::nullopt;
  }

  // Every row this manager can use is shared (blank owner) or the user's;
  // owners are stored trimmed.
  ValueList owners{Value(QString(QLatin1String("")))};
  if (!user.isEmpty()) owners.push_back(Value(user));
  std::vector<Filter> base = live;
  base.push_back(Filter::in("ownerUserId", owners));
  if (overdueOnly) {
    const QDate today = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), false).date();
    // A due time before tomorrow's local midnight is the same test as a due day up to today in
    // isBillOverdueForCache. For 5 May it takes in 23:59:59 on the 5th and leaves out 00:00 on the
    // 6th.
    const QDateTime tomorrow(today.addDays(1), QTime(0, 0), Qt::LocalTime);
    base.push_back(Filter::gt("dueAmount", 0.0));
    base.push_back(Filter::in("paymentStatus", {Value("partial"), Value("unpaid")}));
    base.push_back(Filter::lt("dueDate", micros(tomorrow.toMSecsSinceEpoch() * 1000)));
  } else if (paymentStatus && !paymentStatus->isEmpty()) {
    base.push_back(Filter::eq("paymentStatus", *paymentStatus));
  }
  // Repeats the query's filters in code for the cursor's row, which is fetched by bill id alone.
  auto passes = [&](const CachedBill& r) {
    if (overdueOnly) return isBillOverdueForCache(r.dueAmount, r.paymentStatus, r.dueDate);
    if (paymentStatus && !paymentStatus->isEmpty()) return r.paymentStatus == *paymentStatus;
    return true;
  };
  // The query filters before any preference is applied, so it may return a shared row whose bill
  // also has a preferred row that fails the filter. Such a row must not count, or the page would
  // differ from the full scan. A bill with one live row needs no comparison.
  auto isPreferred = [&](const CachedBill& r) {
    const std::vector<Filter> same{Filter::eq("businessId", businessId_), Filter::eq("billId", r.billId),
                                   Filter::eq("isDeleted", false)};
    if (database.count(CachedBill::collection, same) == 1) return true;
    const auto best = preferOne(load<CachedBill>(database, same), businessId_, ownerUserId_, billBusiness, billKey);
    return best && best->rowId == r.rowId;
  };

  // Where the page starts: after the cursor's row.
  std::optional<CachedBill> boundary;
  if (cursor && newest) {
    // In "newest" mode the cursor holds both time and id, so the boundary is built from it without
    // a lookup. Paging goes on even if that bill has since changed or been deleted.
    boundary = CachedBill{};
    boundary->billId = cursor->key;
    boundary->sourceUpdatedAt = DateTime::fromMicrosecondsSinceEpoch(LocalPageCursor::millis(cursor->timestamp) * 1000);
  } else if (cursor) {
    const QString prefix = mode + QChar(u'\0');
    // A cursor of another mode gives an empty page, not "no value", which would start the full
    // scan only to find nothing.
    if (!cursor->key.startsWith(prefix)) return LocalPage<Bill>{};
    const std::vector<Filter> same{Filter::eq("businessId", businessId_),
                                   Filter::eq("billId", cursor->key.mid(prefix.size())),
                                   Filter::eq("isDeleted", false)};
    // A position cursor holds no time or amount, so the bill's row is read again for them. If it
    // is gone or no longer passes the filters, the page is empty, just as in the full scan.
    boundary = preferOne(load<CachedBill>(database, same), businessId_, ownerUserId_, billBusiness, billKey);
    if (!boundary || !passes(*boundary)) return LocalPage<Bill>{};
  }

  const std::vector<Sort> order =
      newest ? std::vector<Sort>{{"sourceUpdatedAt", true}, {"billId", false}}
      : oldest ? std::vector<Sort>{{"createdAt", false}, {"billId", false}}
               : std::vector<Sort>{{"grandTotal", mode == QLatin1String("amountHigh")}, {"billId", false}};
  // Rows within one millisecond, with no limit on their number: millisecond 5 covers 5000 to 5999
  // microseconds.
  auto groupOf = [&](std::int64_t ms) {
    auto f = base;
    f.push_back(Filter::ge(timeColumn, micros(ms * 1000)));
    f.push_back(Filter::le(timeColumn, micros(ms * 1000 + 999)));
    return load<CachedBill>(database, f);
  };
  auto msOf = [&](const CachedBill& r) {
    return LocalPageCursor::millis(newest ? billSortTimestamp(r) : std::optional<DateTime>(r.createdAt));
  };

  const std::size_t size = static_cast<std::size_t>(effectivePageSize(pageSize));
  const std::size_t need = size + 1;  // one more tells whether rows follow
  std::vector<CachedBill> kept;
  // A page of 20 needs 21 rows and first asks for 42, which leaves room for rows that are not
  // preferred. If too few remain, the limit doubles and the read starts again from the boundary.
  for (int limit = static_cast<int>(need) * 2;; limit *= 2) {
    std::vector<CachedBill> candidates;
    auto after = base;
    if (boundary) {
      // The boundary's own group (same millisecond or amount), then the rest.
      std::vector<CachedBill> same;
      if (newest || oldest) {
        same = groupOf(msOf(*boundary));
        const std::int64_t ms = msOf(*boundary);
        // The rest begins just outside the boundary's millisecond: below 5000 microseconds for
        // "newest", or from 6000 for "oldest", when the boundary lies in millisecond 5. The two
        // reads therefore share no row.
        if (newest) after.push_back(Filter::lt(timeColumn, micros(ms * 1000)));
        else after.push_back(Filter::ge(timeColumn, micros((ms + 1) * 1000)));
      } else {
        // Equal amounts are ordered by bill id, which the index also holds.
        auto f = base;
        f.push_back(Filter::eq("grandTotal", boundary->grandTotal));
        f.push_back(Filter::gt("billId", boundary->billId));
        for (const auto& row : database.find(CachedBill::collection,
                                             localdb::Query{f, {{"billId", false}}, limit}))
          same.push_back(CachedBill::fromRow(row));
        if (mode == QLatin1String("amountHigh")) after.push_back(Filter::lt("grandTotal", boundary->grandTotal));
        else after.push_back(Filter::gt("grandTotal", boundary->grandTotal));
      }
      // Removes the boundary bill itself and those before it in its group, which earlier pages
      // have shown.
      for (CachedBill& r : same)
        if (QString::compare(r.billId, boundary->billId) > 0) candidates.push_back(std::move(r));
    }
    std::vector<CachedBill> rest;
    for (const auto& row : database.find(CachedBill::collection, localdb::Query{after, order, limit}))
      rest.push_back(CachedBill::fromRow(row));
    // Fewer rows than asked for means the query has reached its end, so a larger limit would bring
    // nothing new.
    const bool complete = rest.size() < static_cast<std::size_t>(limit);
    if (!complete && (newest || oldest)) {
      // Complete the last millisecond group that the limit may have cut.
      QSet<std::int64_t> have;
      for (const CachedBill& r : rest) have.insert(*r.rowId);
      // The query orders by microsecond but the page by millisecond and then id. A row beyond the
      // limit may thus belong before the last one read, and would be missed unless its whole group
      // is present. Row ids keep out those already read.
      for (CachedBill& r : groupOf(msOf(rest.back())))
        if (!have.contains(*r.rowId)) rest.push_back(std::move(r));
    }
    candidates.insert(candidates.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    // Needed because the joined reads are in microsecond order; taking the first rows without this
    // sort could pick the wrong ones within a millisecond.
    std::sort(candidates.begin(), candidates.end(),
              [&](const CachedBill& a, const CachedBill& b) { return billBefore(mode, a, b); });
    kept.clear();
    for (const CachedBill& r : candidates) {
      // Stopping here also limits the work, since isPreferred queries the database for each row it
      // checks.
      if (kept.size() >= need) break;
      if (isPreferred(r)) kept.push_back(r);
    }
    if (kept.size() >= need || complete) break;
  }

  LocalPage<Bill> page;
  const std::size_t end = std::min(kept.size(), size);
  for (std::size_t i = 0; i < end; ++i) page.items.push_back(kept[i].toBill());
  // With 21 rows kept and a size of 20, the extra row sets hasMore but is neither decoded nor
  // returned.
  page.hasMore = kept.size() > size;
  if (end > 0) {
    // The cursor names the last bill shown, not the extra one, so the next page starts with that
    // extra bill.
    const CachedBill& last = kept[end - 1];
    page.nextCursor = newest ? LocalPageCursor{billSortTimestamp(last), last.billId, LocalPageCursor::timeOrdered}
                             : LocalPageCursor{std::nullopt, billCursorKey(mode, last.billId), LocalPageCursor::positioned};
    // A cursor equal to the one received would fetch the same page again, so hasMore is cleared to
    // keep a caller from looping.
    if (newest && cursor && *page.nextCursor == *cursor) page.hasMore = false;
  }
  return page;
}

LocalCacheManager buildLocalCacheManager(LocalDatabaseService& database, const LocalCacheSessionView& session,
                                         const std::function<std::optional<QString>(const QString&)>& readString) {
  // A business id in the session decides alone, even when empty, which ends in the exception
  // below. Stored ids are read only at generation 0; a session that has moved on without a
  // business throws instead of reopening the stored one.
  const bool hasScope = session.businessId.has_value();
  const bool initial = session.generation == 0;
  std::optional<QString> businessId;
  if (hasScope) businessId = session.businessId;
  else if (initial && readString) businessId = readString(QStringLiteral("activeBusinessId"));
  if (!businessId || businessId->isEmpty())
    throw AppException(QStringLiteral("Business setup is required before using local cache."),
                       QStringLiteral("missing-business-context"));
  QString owner;
  // The owner comes from the same source as the business. A session with a business but no user
  // gives an empty owner, not the stored user id, so ids from two sources are not mixed.
  if (hasScope) owner = session.userId.value_or(QString());
  else if (initial && readString) owner = readString(QStringLiteral("currentUserId")).value_or(QString());
  return LocalCacheManager(database, *businessId, owner);
}

}  // namespace zk
