// Paging through rows of the local mirror: the cursor that marks where a page
// ended, and one page of decoded documents.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "shared/models/date_time.h"

namespace zk {

struct LocalPageCursor {
  // Kind 1: newest-first time order (timestamp and document id of the last
  // row). Kind 2: a position in another order (the last row's position key,
  // no timestamp).
  static constexpr int timeOrdered = 1;
  static constexpr int positioned = 2;

  std::optional<DateTime> timestamp;
  QString key;
  int kind = timeOrdered;

  // Milliseconds since the epoch, rounded down; an absent time counts as 0.
  static std::int64_t millis(const std::optional<DateTime>& time);
  // Newest first: the later millisecond first, equal milliseconds by key
  // ascending. Negative when row a sorts before row b.
  static int compareRows(const QString& aKey, const std::optional<DateTime>& aTime, const QString& bKey,
                         const std::optional<DateTime>& bTime);
  // Whether a row sorts after this cursor's row in compareRows order.
  bool isStrictlyAfter(const QString& rowKey, const std::optional<DateTime>& rowTime) const;

  // "v1:2024-05-01T04:45:30.250Z:bill-7" ("null" without a timestamp).
  QString toString() const;

  // Equal kind and key, and the same instant (or both absent).
  friend bool operator==(const LocalPageCursor& a, const LocalPageCursor& b);
};

size_t qHash(const LocalPageCursor& cursor, size_t seed = 0);

template <typename T>
struct LocalPage {
  std::vector<T> items;
  std::optional<LocalPageCursor> nextCursor;  // absent when the page is empty
  bool hasMore = false;
};

}  // namespace zk
