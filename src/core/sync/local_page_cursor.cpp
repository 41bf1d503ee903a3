/*
 * Orders rows and cursors by whole milliseconds, newest first, with the case-sensitive key
 * breaking ties, so that paging can resume strictly after the row a cursor came from.
 */
#include "core/sync/local_page_cursor.h"

#include <QHash>

namespace zk {

namespace {
// Rounds towards minus infinity, where plain division rounds towards zero. For -1 and 1000 the
// quotient is 0 with remainder -1 and the signs differ, so the result is -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

std::int64_t LocalPageCursor::millis(const std::optional<DateTime>& time) {
  return time ? floorDiv(time->microsecondsSinceEpoch(), 1000) : 0;
}

int LocalPageCursor::compareRows(const QString& aKey, const std::optional<DateTime>& aTime, const QString& bKey,
                                 const std::optional<DateTime>& bTime) {
  const std::int64_t a = millis(aTime);
  const std::int64_t b = millis(bTime);
  if (a != b) return b < a ? -1 : 1;
  return QString::compare(aKey, bKey, Qt::CaseSensitive);
}

bool LocalPageCursor::isStrictlyAfter(const QString& rowKey, const std::optional<DateTime>& rowTime) const {
  const std::int64_t row = millis(rowTime);
  const std::int64_t mine = millis(timestamp);
  return row < mine || (row == mine && QString::compare(rowKey, key, Qt::CaseSensitive) > 0);
}

QString LocalPageCursor::toString() const {
  return QStringLiteral("v%1:%2:%3")
      .arg(kind)
      .arg(timestamp ? timestamp->toUtc().toIso8601String() : QStringLiteral("null"), key);
}

bool operator==(const LocalPageCursor& a, const LocalPageCursor& b) {
  if (a.kind != b.kind || a.key != b.key) return false;
  if (a.timestamp.has_value() != b.timestamp.has_value()) return false;
  return !a.timestamp || a.timestamp->microsecondsSinceEpoch() == b.timestamp->microsecondsSinceEpoch();
}

// Hashes whole milliseconds although equality compares microseconds. Equal cursors still hash
// alike; two that differ by microseconds within one millisecond merely collide.
size_t qHash(const LocalPageCursor& cursor, size_t seed) {
  const std::int64_t ms = cursor.timestamp ? LocalPageCursor::millis(cursor.timestamp) : 0;
  return qHashMulti(seed, cursor.kind, cursor.key, static_cast<qint64>(ms));
}

}  // namespace zk
