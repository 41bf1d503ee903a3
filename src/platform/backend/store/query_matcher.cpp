/*
 * Turns a query plan into a form that can be tested by comparing bytes, then applies it to
 * documents and compares results. normalizeQuery comes first: it converts filter values and
 * cursors to sort keys and completes the orderings so that they end with the document name. The
 * other query functions rely on that form: matchesFilters tests a document, orderKeys gives its
 * place, and compareOrderKeys and withinCursors compare places. diffResults stands apart, working
 * on two finished results and their revisions. Bad queries are refused by throwing during
 * normalization, not while documents are matched.
 */
#include "platform/backend/store/query_matcher.h"

#include <QHash>

#include <algorithm>
#include <cstring>

#include "platform/backend/store/value_codec.h"

namespace zk::backend::store {

namespace {

[[noreturn]] void invalid(const QString& message) { throwStoreError(ErrorCode::InvalidArgument, message); }

// NotEqual and NotIn count as inequalities too, so normalizeQuery also gives their fields an
// ordering.
bool isInequality(FilterOp op) {
  switch (op) {
    case FilterOp::NotEqual:
    case FilterOp::NotIn:
    case FilterOp::Less:
    case FilterOp::LessOrEqual:
    case FilterOp::Greater:
    case FilterOp::GreaterOrEqual:
      return true;
    default:
      return false;
  }
}

// Orders bytes as unsigned values; when one key is a prefix of the other, the shorter comes first,
// so "ab" sorts before "abc".
int compareBytes(const QByteArray& a, const QByteArray& b) {
  const int n = static_cast<int>(std::min(a.size(), b.size()));
  const int c = n ? std::memcmp(a.constData(), b.constData(), static_cast<size_t>(n)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The key a document has for one field (or its name); nullopt when missing.
std::optional<QByteArray> fieldKey(const FieldPath& field, const QString& path, const ValueMap& data) {
  if (field.isDocumentId()) return nameKey(path);
  const Value* v = lookupField(data, field.segments());
  if (!v) return std::nullopt;
  return sortKey(*v);
}

// A list of values (for "in" and the like) adds one level to its elements.
void checkValueDepth(const Value& v) {
  constexpr int allowed = kMaxNestingDepth + 1;
  if (nestingDepth(v, allowed) > allowed) {
    invalid(QStringLiteral("A query value cannot nest maps and lists deeper than %1 levels.").arg(kMaxNestingDepth));
  }
}

// Keys pair with q.orders by position, so the orderings must be complete before this runs. A
// snapshot gives a key for every ordering, the name included, and so marks one exact place; a list
// of values may be shorter and then marks a whole group of documents.
ResolvedCursor resolveCursor(const NormalizedQuery& q, const QueryCursor& c) {
  ResolvedCursor out;
  out.inclusive = c.inclusive;
  if (c.snapshot) {
    for (const QueryOrder& o : q.orders) {
      if (!o.field.isDocumentId()) {
        if (const Value* v = lookupField(c.snapshot->data, o.field.segments())) checkValueDepth(*v);
      }
      std::optional<QByteArray> k = fieldKey(o.field, c.snapshot->path, c.snapshot->data);
      if (!k) {
        invalid(QStringLiteral("The cursor document has no value for the ordered field '%1'.")
                    .arg(o.field.toString()));
      }
      out.keys.push_back(*k);
    }
    return out;
  }
  if (c.values.size() > q.orders.size()) invalid(QStringLiteral("Too many cursor values for the query's orderings."));
  for (const Value& v : c.values) checkValueDepth(v);
  for (size_t i = 0; i < c.values.size(); ++i) {
    out.keys.push_back(q.orders[i].field.isDocumentId() ? documentNameKey(q.queryPlan, c.values[i])
                                                        : sortKey(normalizeForStorage(c.values[i])));
  }
  return out;
}

}  // namespace

QByteArray documentNameKey(const QueryPlan& queryPlan, const Value& v) {
  if (!v.isString() || v.toString().isEmpty()) invalid(QStringLiteral("A document id must be a non-empty string."));
  QString path = v.toString();
  // A bare id is completed with the collection: "42" in "shops/s1/items" becomes
  // "shops/s1/items/42". A group query has no single collection to complete it with, so its value
  // goes to validation as given.
  if (!queryPlan.isGroup() && !path.contains(QLatin1Char('/'))) path = queryPlan.collectionPath + QLatin1Char('/') + path;
  validateDocumentPath(path);
  return nameKey(path);
}

NormalizedQuery normalizeQuery(const QueryPlan& queryPlan) {
  NormalizedQuery q;
  q.queryPlan = queryPlan;
  q.limit = queryPlan.limit;

  std::vector<FieldPath> inequalityFields;
  for (const QueryFilter& f : queryPlan.filters) {
    checkValueDepth(f.value);
    ResolvedFilter r;
    r.filter = f;
    const bool listOp = f.op == FilterOp::In || f.op == FilterOp::NotIn || f.op == FilterOp::ArrayContainsAny;
    auto keyOf = [&](const Value& v) {
      return f.field.isDocumentId() ? documentNameKey(queryPlan, v) : sortKey(normalizeForStorage(v));
    };
    if (listOp) {
      // List operators fill only keySet, and key stays empty. An empty list therefore makes In
      // match nothing.
      for (const Value& v : f.value.asList()) r.keySet.insert(keyOf(v));
    } else {
      r.key = keyOf(f.value);
      // The first byte of a sort key tells the type of the value; range filters use it to stay
      // within one type.
      r.typeClass = static_cast<unsigned char>(r.key.at(0));
    }
    // Refused here because matchesFilters has no field value for the document id and would follow
    // a null pointer in its array branch.
    if (f.field.isDocumentId() && (f.op == FilterOp::ArrayContains || f.op == FilterOp::ArrayContainsAny)) {
      invalid(QStringLiteral("Array filters cannot apply to the document id."));
    }
    if (isInequality(f.op) &&
        std::find(inequalityFields.begin(), inequalityFields.end(), f.field) == inequalityFields.end()) {
      inequalityFields.push_back(f.field);
    }
    q.filters.push_back(std::move(r));
  }

  bool hasName = false;
  for (const QueryOrder& o : queryPlan.orders) {
    if (hasName) break;  // nothing orders after the unique document name
    q.orders.push_back(o);
    hasName = o.field.isDocumentId();
  }
  if (!hasName) {
    // Inequality fields not yet ordered are added ascending, in field order, so the order of the
    // filters does not matter. Filters on b and a with no orderBy give a, b, name.
    std::sort(inequalityFields.begin(), inequalityFields.end());
    for (const FieldPath& f : inequalityFields) {
      const bool present = std::any_of(q.orders.begin(), q.orders.end(),
                                       [&](const QueryOrder& o) { return o.field == f; });
      if (!present && !f.isDocumentId()) q.orders.push_back(QueryOrder{f, false});
    }
    // The name follows the direction of the last ordering: "price descending" becomes price
    // descending, name descending. With no ordering at all it is ascending.
    const bool lastDesc = !q.orders.empty() && q.orders.back().descending;
    q.orders.push_back(QueryOrder{FieldPath::documentId(), lastDesc});
  }

  std::optional<QueryCursor> start = queryPlan.start;
  std::optional<QueryCursor> end = queryPlan.end;
  if (queryPlan.limitToLast) {
    // Looks at the orderings the caller gave, not at those added above, so an inequality filter
    // alone does not satisfy it.
    if (queryPlan.orders.empty()) invalid(QStringLiteral("limitToLast needs at least one orderBy."));
    // The last results are read as the first of the reversed order. For the last 3 of 1 to 10 the
    // reversed walk gives 10, 9, 8, and reverseResult records that they must be turned round to 8,
    // 9, 10. The cursors trade places because the old end is now met first.
    for (QueryOrder& o : q.orders) o.descending = !o.descending;
    std::swap(start, end);
    q.reverseResult = true;
  }
  for (const ResolvedFilter& r : q.filters) {
    // Only the top-level name is kept: a filter on "address.city" records "address".
    if (!r.filter.field.isDocumentId()) q.fieldsUsed.insert(r.filter.field.segments().front());
  }
  for (const QueryOrder& o : q.orders) {
    if (!o.field.isDocumentId()) q.fieldsUsed.insert(o.field.segments().front());
  }
  // Resolved last, since both the number of cursor values allowed and the field each belongs to
  // come from the completed orderings.
  if (start) q.start = resolveCursor(q, *start);
  if (end) q.end = resolveCursor(q, *end);
  return q;
}

bool inScope(const QueryPlan& queryPlan, const QString& parentPath) {
  if (!queryPlan.isGroup()) return parentPath == queryPlan.collectionPath;
  // For the parent "shops/s1/items" the group compared is "items". A top-level collection has no
  // slash, so lastIndexOf gives -1 and the whole path is compared.
  const int slash = parentPath.lastIndexOf(QLatin1Char('/'));
  return QStringView(parentPath).mid(slash + 1) == queryPlan.collectionGroup;
}

// Filters are joined by "and": the first that fails ends the test. Keys are built from the
// document exactly as normalizeQuery built those of the filter, so equal values have equal bytes.
bool matchesFilters(const NormalizedQuery& q, const QString& path, const ValueMap& data) {
  for (const ResolvedFilter& r : q.filters) {
    const QueryFilter& f = r.filter;
    const Value* v = nullptr;
    QByteArray key;
    if (f.field.isDocumentId()) {
      key = nameKey(path);
    } else {
      v = lookupField(data, f.field.segments());
      if (!v) return false;  // no operator matches a missing field
      if (f.op != FilterOp::ArrayContains && f.op != FilterOp::ArrayContainsAny) key = sortKey(*v);
    }
    bool ok = false;
    switch (f.op) {
      case FilterOp::Equal: ok = key == r.key; break;
      case FilterOp::NotEqual: ok = key != r.key; break;
      case FilterOp::Less:
      case FilterOp::LessOrEqual:
      case FilterOp::Greater:
      case FilterOp::GreaterOrEqual: {
        // A range holds only within one type, so "less than 5" never matches a string, whatever
        // its bytes. A range against null matches nothing.
        if (static_cast<unsigned char>(key.at(0)) != r.typeClass || r.typeClass == kSortNull) break;
        const int c = compareBytes(key, r.key);
        ok = f.op == FilterOp::Less ? c < 0
           : f.op == FilterOp::LessOrEqual ? c <= 0
           : f.op == FilterOp::Greater ? c > 0
           : c >= 0;
        break;
      }
      case FilterOp::In: ok = r.keySet.contains(key); break;
      // A null field fails NotIn even when null is not in the list. The document id has no Value,
      // so v is null there and only the key set decides.
      case FilterOp::NotIn: ok = (v == nullptr || !v->isNull()) && !r.keySet.contains(key); break;
      case FilterOp::ArrayContains:
      case FilterOp::ArrayContainsAny:
        if (!v->isList()) break;
        for (const Value& e : v->asList()) {
          const QByteArray ek = sortKey(e);
          // One matching element is enough for either operator; ArrayContainsAny looks each
          // element up in the set instead of comparing it with every listed value.
          if (f.op == FilterOp::ArrayContains ? ek == r.key : r.keySet.contains(ek)) {
            ok = true;
            break;
          }
        }
        break;
    }
    if (!ok) return false;
  }
  return true;
}

namespace {

// keys: those of the leading orderings, known already; the rest come from
// the document.
std::optional<std::vector<QByteArray>> completeOrderKeys(const NormalizedQuery& q, const QString& path,
                                                         const ValueMap& data, std::vector<QByteArray> keys) {
  keys.reserve(q.orders.size());
  for (size_t i = keys.size(); i < q.orders.size(); ++i) {
    std::optional<QByteArray> k = fieldKey(q.orders[i].field, path, data);
    // A document without an ordered field has no place in the order, and the caller gets nullopt
    // rather than a partial key.
    if (!k) return std::nullopt;
    keys.push_back(std::move(*k));
  }
  return keys;
}

}  // namespace

std::optional<std::vector<QByteArray>> orderKeys(const NormalizedQuery& q, const QString& path,
                                                 const ValueMap& data) {
  return completeOrderKeys(q, path, data, {});
}

std::optional<std::vector<QByteArray>> orderKeys(const NormalizedQuery& q, const QString& path,
                                                 const ValueMap& data, QByteArrayView firstKey) {
  // For a caller that already holds the key of the first ordering, for example from an index. The
  // view is copied, so it need only last for the call.
  return completeOrderKeys(q, path, data, {firstKey.toByteArray()});
}

// What must still be read from a document when its first order key is known. A first-ordering
// field that is also filtered on stays in the set, because matchesFilters needs its value.
QSet<QString> fieldsBesideFirstOrder(const NormalizedQuery& q) {
  QSet<QString> fields;
  for (const ResolvedFilter& r : q.filters) {
    if (!r.filter.field.isDocumentId()) fields.insert(r.filter.field.segments().front());
  }
  for (size_t i = 1; i < q.orders.size(); ++i) {
    if (!q.orders[i].field.isDocumentId()) fields.insert(q.orders[i].field.segments().front());
  }
  return fields;
}

int compareOrderKeys(const NormalizedQuery& q, const std::vector<QByteArray>& a,
                     const std::vector<QByteArray>& b) {
  // Stopping at the shorter list lets a partial cursor equal a whole group. Ordered by city then
  // name, the cursor "Oslo" compares as 0 with every Oslo document: an inclusive start keeps them
  // all, an exclusive one skips them all.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int c = compareBytes(a[i], b[i]);
    // The sign is turned for a descending field, so a negative result means "earlier in the
    // query's order", not "smaller".
    if (c != 0) return q.orders[i].descending ? -c : c;
  }
  return 0;
}

bool withinCursors(const NormalizedQuery& q, const std::vector<QByteArray>& keys) {
  if (q.start) {
    const int c = compareOrderKeys(q, keys, q.start->keys);
    if (q.start->inclusive ? c < 0 : c <= 0) return false;
  }
  if (q.end) {
    const int c = compareOrderKeys(q, keys, q.end->keys);
    if (q.end->inclusive ? c > 0 : c >= 0) return false;
  }
  return true;
}

// Each change's indexes refer to the list as the changes before it left it. From A, B, C to A, D,
// C with C revised: B is removed at 1, D is added at 1, then C is modified from 2 to 2.
std::vector<DocumentChange> diffResults(const std::vector<DocumentSnapshot>& oldDocs,
                                        const std::vector<DocumentSnapshot>& newDocs) {
  if (oldDocs.empty()) {
    // A first result (every one-off read): each document is added at its own
    // place. Walking the working list for each one made reading n documents
    // cost n * n / 2 steps.
    std::vector<DocumentChange> added(newDocs.size());
    for (std::size_t i = 0; i < newDocs.size(); ++i) {
      added[i].type = DocumentChangeType::Added;
      added[i].doc = newDocs[i];
      added[i].newIndex = static_cast<int>(i);
    }
    return added;
  }
  QHash<QString, int> newRank;
  for (int i = 0; i < static_cast<int>(newDocs.size()); ++i) newRank.insert(newDocs[i].path, i);
  QHash<QString, const DocumentSnapshot*> oldByPath;
  for (const DocumentSnapshot& d : oldDocs) oldByPath.insert(d.path, &d);

  std::vector<DocumentChange> changes;
  // The working list holds paths with their rank in the new result.
  std::vector<std::pair<QString, int>> work;
  for (const DocumentSnapshot& d : oldDocs) work.emplace_back(d.path, newRank.value(d.path, -1));

  // Removals come first: a path absent from the new result has rank -1 and would otherwise be
  // counted by insertionIndex as standing before every new document.
  for (const DocumentSnapshot& d : oldDocs) {
    if (newRank.contains(d.path)) continue;
    auto it = std::find_if(work.begin(), work.end(), [&](const auto& w) { return w.first == d.path; });
    DocumentChange c;
    c.type = DocumentChangeType::Removed;
    c.doc = d;
    c.oldIndex = static_cast<int>(it - work.begin());
    work.erase(it);
    changes.push_back(std::move(c));
  }
  auto insertionIndex = [&](int rank) {
    int pos = 0;
    for (const auto& w : work) {
      if (w.second < rank) ++pos;
    }
    return pos;
  };
  for (int rank = 0; rank < static_cast<int>(newDocs.size()); ++rank) {
    const DocumentSnapshot& d = newDocs[rank];
    const DocumentSnapshot* old = oldByPath.value(d.path, nullptr);
    if (!old) {
      DocumentChange c;
      c.type = DocumentChangeType::Added;
      c.doc = d;
      c.newIndex = insertionIndex(rank);
      work.insert(work.begin() + c.newIndex, {d.path, rank});
      changes.push_back(std::move(c));
    } else if (old->revision != d.revision) {
      auto it = std::find_if(work.begin(), work.end(), [&](const auto& w) { return w.first == d.path; });
      DocumentChange c;
      c.type = DocumentChangeType::Modified;
      c.doc = d;
      c.oldIndex = static_cast<int>(it - work.begin());
      // Taken out before the new index is worked out, so that index refers to the list without the
      // old copy.
      work.erase(it);
      c.newIndex = insertionIndex(rank);
      work.insert(work.begin() + c.newIndex, {d.path, rank});
      changes.push_back(std::move(c));
    }
  }
  return changes;
}

}  // namespace zk::backend::store
