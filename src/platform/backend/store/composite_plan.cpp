/*
 * Plans how a composite index serves a query. An index key is the sort keys of the indexed fields,
 * in order, followed by the document's id. shapeOf reduces the query to its equalities and orders,
 * compositeFor finds an index made of just those fields, and compositeRanges turns the conditions
 * into byte ranges of its keys. The index passed to compositeRanges must be one compositeFor chose
 * for the same shape, because field names are looked up there without a check. compositeDecidesAll
 * then tells whether the ranges settle the filters alone.
 */
#include "platform/backend/store/composite_plan.h"

#include <algorithm>

#include "platform/backend/store/value_codec.h"

namespace zk::backend::store {

namespace {

// An "in" on composite fields becomes one key range per combination.
constexpr size_t kMaxCompositeRanges = 64;

QByteArray maxBytes(const QByteArray& a, const QByteArray& b) { return a < b ? b : a; }
QByteArray minBytes(const QByteArray& a, const QByteArray& b) { return a < b ? a : b; }

}  // namespace

QString joinFields(const QStringList& names) { return names.join(QChar(0x1F)); }

CompositeDef compositeDefOf(std::int64_t ix, const CompositeIndex& index) {
  CompositeDef def;
  def.ix = ix;
  def.group = index.collectionGroup;
  def.names = index.fields;
  for (const QString& n : index.fields) def.segments.push_back(FieldPath(n).segments());
  return def;
}

// A document lacking one of the fields gets no key and so has no place in the index.
std::optional<QByteArray> compositeKey(const CompositeDef& def, const QString& id, const ValueMap& data) {
  QByteArray key;
  for (const QStringList& segments : def.segments) {
    const Value* v = lookupField(data, segments);
    if (!v) return std::nullopt;
    appendSortKey(key, *v);
  }
  // The id keeps the keys of documents with equal fields apart.
  appendSortKey(key, Value(id));
  return key;
}

QueryShape shapeOf(const NormalizedQuery& q) {
  QueryShape s;
  for (const ResolvedFilter& r : q.filters) {
    if (r.filter.field.isDocumentId()) continue;
    std::vector<QByteArray> keys;
    if (r.filter.op == FilterOp::Equal) {
      keys.push_back(r.key);
    } else if (r.filter.op == FilterOp::In) {
      keys.assign(r.keySet.begin(), r.keySet.end());
      // The intersection below needs both lists sorted.
      std::sort(keys.begin(), keys.end());
    } else {
      continue;
    }
    const QString name = r.filter.field.toString();
    auto same = std::find_if(s.equalities.begin(), s.equalities.end(), [&](const auto& e) { return e.first == name; });
    if (same != s.equalities.end()) {
      // Two conditions on one field: only the keys both allow.
      std::vector<QByteArray> both;
      // in [1, 2, 3] together with == 2 leaves 2. If nothing is left, compositeRanges ends up with
      // no range at all.
      std::set_intersection(same->second.begin(), same->second.end(), keys.begin(), keys.end(),
                            std::back_inserter(both));
      same->second = std::move(both);
    } else {
      s.equalities.emplace_back(name, std::move(keys));
    }
  }
  for (const QueryOrder& o : q.orders) {
    if (o.field.isDocumentId()) break;
    s.orders.push_back(o);
  }
  if (!s.orders.empty()) s.descending = s.orders.front().descending;
  // A range is read in one direction, so compositeFor turns down orders that mix ascending and
  // descending.
  for (const QueryOrder& o : s.orders) s.sameDirection = s.sameDirection && o.descending == s.descending;
  return s;
}

const CompositeDef* compositeFor(const std::vector<CompositeDef>& defs, const QueryShape& s) {
  if (!s.sameDirection || (s.equalities.empty() && s.orders.size() <= 1)) return nullptr;
  const size_t m = s.equalities.size();
  for (const CompositeDef& def : defs) {
    // The count must match exactly: an index with a further field would miss the documents that
    // lack it.
    if (static_cast<size_t>(def.names.size()) != m + s.orders.size()) continue;
    bool fits = true;
    // Equalities may stand in any order, but ahead of the orders, which must follow in their own
    // sequence. For a == 1, b == 2 ordered by c, both (a, b, c) and (b, a, c) fit, while (c, a, b)
    // does not.
    for (size_t i = 0; i < m && fits; ++i) {
      fits = std::any_of(s.equalities.begin(), s.equalities.end(),
                         [&](const auto& e) { return e.first == def.names[static_cast<qsizetype>(i)]; });
    }
    for (size_t i = 0; i < s.orders.size() && fits; ++i) {
      fits = def.names[static_cast<qsizetype>(m + i)] == s.orders[i].field.toString();
    }
    if (fits) return &def;
  }
  return nullptr;
}

// nullopt means too many combinations for this index; an empty list means that nothing can match.
std::optional<std::vector<std::pair<QByteArray, QByteArray>>> compositeRanges(const NormalizedQuery& q, const CompositeDef& def,
                                                               const QueryShape& s, const QString& parent) {
  const size_t m = s.equalities.size();
  std::vector<QByteArray> prefixes{QByteArray()};
  for (size_t i = 0; i < m; ++i) {
    const QString& name = def.names[static_cast<qsizetype>(i)];
    const auto& keys =
        std::find_if(s.equalities.begin(), s.equalities.end(), [&](const auto& e) { return e.first == name; })->second;
    std::vector<QByteArray> next;
    // Each field multiplies the prefixes: two keys, then three, make six. Checking after every
    // field stops the growth early.
    for (const QByteArray& p : prefixes) {
      for (const QByteArray& k : keys) next.push_back(p + k);
    }
    prefixes = std::move(next);
    if (prefixes.size() > kMaxCompositeRanges) return std::nullopt;
  }
  std::vector<std::pair<QByteArray, QByteArray>> ranges;
  for (const QByteArray& e : prefixes) {
    QByteArray lo = e;
    // The end lies past every key that starts with e, which relies on no sort key beginning with
    // the byte 0xFF.
    QByteArray hi = e + '\xFF';
    if (!s.orders.empty()) {
      const FieldPath& first = s.orders.front().field;
      for (const ResolvedFilter& r : q.filters) {
        if (!(r.filter.field == first) || r.typeClass == kSortNull) continue;
        // A range condition matches only values of its own type, so the open side stops at the
        // type's first byte or at the next type's.
        const QByteArray typeLo = e + char(r.typeClass);
        const QByteArray typeHi = e + char(r.typeClass + 1);
        switch (r.filter.op) {
          // Index keys go on after the value, with further fields and the id. The added 0xFF
          // passes all keys with an equal value, which leaves them out here and takes them in for
          // LessOrEqual.
          case FilterOp::Greater: lo = maxBytes(lo, e + r.key + '\xFF'); hi = minBytes(hi, typeHi); break;
          case FilterOp::GreaterOrEqual: lo = maxBytes(lo, e + r.key); hi = minBytes(hi, typeHi); break;
          case FilterOp::Less: lo = maxBytes(lo, typeLo); hi = minBytes(hi, e + r.key); break;
          case FilterOp::LessOrEqual: lo = maxBytes(lo, typeLo); hi = minBytes(hi, e + r.key + '\xFF'); break;
          default: break;
        }
      }
    }
    // Cursors narrow the range to where they stand (their exact edge is
    // left to the matcher).
    const auto cursorAt = [&](const ResolvedCursor& c, const std::optional<QueryCursor>& given) {
      QByteArray at = e;
      for (size_t i = 0; i < c.keys.size(); ++i) {
        if (!q.orders[i].field.isDocumentId()) {
          at += c.keys[i];
          continue;
        }
        // The document name counts only inside this collection.
        QString named;
        if (given && given->snapshot) {
          named = given->snapshot->path;
        } else if (given && i < given->values.size()) {
          named = given->values[i].toString();
          // A bare id is completed with the collection: "bob" in "users" becomes "users/bob".
          if (!q.queryPlan.isGroup() && !named.contains(QLatin1Char('/'))) named = parent + QLatin1Char('/') + named;
        }
        const int slash = named.lastIndexOf(QLatin1Char('/'));
        const QString namedParent = named.left(slash);
        const QString namedId = named.mid(slash + 1);
        if (namedParent == parent) appendSortKey(at, Value(namedId));
        break;
      }
      return at;
    };
    // With limitToLast, q.start belongs to the plan's end and q.end to its start.
    const std::optional<QueryCursor>& startGiven = q.queryPlan.limitToLast ? q.queryPlan.end : q.queryPlan.start;
    const std::optional<QueryCursor>& endGiven = q.queryPlan.limitToLast ? q.queryPlan.start : q.queryPlan.end;
    if (q.start) {
      const QByteArray at = cursorAt(*q.start, startGiven);
      // A descending read begins at the upper end, so its start lowers hi. The 0xFF keeps entries
      // equal to the cursor in the range.
      s.descending ? hi = minBytes(hi, at + '\xFF') : lo = maxBytes(lo, at);
    }
    if (q.end) {
      const QByteArray at = cursorAt(*q.end, endGiven);
      s.descending ? lo = maxBytes(lo, at) : hi = minBytes(hi, at + '\xFF');
    }
    // Conditions that contradict each other, such as x > 5 and x < 3, put lo above hi and give no
    // range.
    if (lo < hi) ranges.emplace_back(std::move(lo), std::move(hi));
  }
  return ranges;
}

// False as soon as something was left out of the ranges or only narrowed them roughly: cursors,
// conditions on the document id, and comparisons with null or on a field other than the first
// order.
bool compositeDecidesAll(const NormalizedQuery& q, const QueryShape& s) {
  if (q.start || q.end) return false;
  for (const ResolvedFilter& r : q.filters) {
    const FilterOp op = r.filter.op;
    if (r.filter.field.isDocumentId()) return false;
    if (op == FilterOp::Equal || op == FilterOp::In) continue;
    const bool range = op == FilterOp::Less || op == FilterOp::LessOrEqual || op == FilterOp::Greater ||
                       op == FilterOp::GreaterOrEqual;
    if (!range || s.orders.empty() || !(r.filter.field == s.orders.front().field) || r.typeClass == kSortNull) {
      return false;
    }
  }
  return true;
}

}  // namespace zk::backend::store
