// The meaning of a query, evaluated in memory on decoded documents: which
// documents match its filters, in what order, between which cursors. Any store
// implementation can use it; the embedded store uses its indexes to find the
// candidates and this to decide exactly.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

#include "platform/backend/document_store.h"

namespace zk::backend::store {

struct ResolvedFilter {
  QueryFilter filter;
  QByteArray key;           // the sort key of the value (single-value operators)
  QSet<QByteArray> keySet;  // in, not-in, array-contains-any
  unsigned char typeClass = 0;
};

struct ResolvedCursor {
  std::vector<QByteArray> keys;  // one per leading ordering
  bool inclusive = true;
};

// A query with its implied parts made explicit: the orderings (the explicit
// ones, then the fields of inequality filters, then the document name), the
// cursors as sort keys, and for limitToLast the reversed form that is run.
struct NormalizedQuery {
  QueryPlan queryPlan;
  std::vector<ResolvedFilter> filters;
  std::vector<QueryOrder> orders;
  std::optional<ResolvedCursor> start;
  std::optional<ResolvedCursor> end;
  std::optional<int> limit;
  bool reverseResult = false;  // limitToLast: run reversed, then flip back
  // The top-level fields the filters and orderings look at.
  QSet<QString> fieldsUsed;
};

// Throws "invalid-argument" for a query that cannot be run.
NormalizedQuery normalizeQuery(const QueryPlan& queryPlan);

// Whether a document (full path and data) lies in the query's collection.
bool inScope(const QueryPlan& queryPlan, const QString& parentPath);

bool matchesFilters(const NormalizedQuery& q, const QString& path, const ValueMap& data);

// The sort keys of a document for the query's orderings; nullopt when it
// lacks an ordered field (such documents are not in the result).
std::optional<std::vector<QByteArray>> orderKeys(const NormalizedQuery& q, const QString& path,
                                                 const ValueMap& data);
// The same with the first ordering's key already known (an index that holds
// it whole, wholeIndexKey): data needs only fieldsBesideFirstOrder.
std::optional<std::vector<QByteArray>> orderKeys(const NormalizedQuery& q, const QString& path,
                                                 const ValueMap& data, QByteArrayView firstKey);
// The top-level fields the filters and every ordering but the first look at:
// what a candidate whose first ordering key is known must still be read for.
QSet<QString> fieldsBesideFirstOrder(const NormalizedQuery& q);

// Compares two documents' keys under the query's orderings.
int compareOrderKeys(const NormalizedQuery& q, const std::vector<QByteArray>& a,
                     const std::vector<QByteArray>& b);

bool withinCursors(const NormalizedQuery& q, const std::vector<QByteArray>& keys);

// The changes that turn the old result into the new one, with the indexes
// they have when applied in order: removals first, then additions and
// modifications in the new order.
std::vector<DocumentChange> diffResults(const std::vector<DocumentSnapshot>& oldDocs,
                                        const std::vector<DocumentSnapshot>& newDocs);

// The key of a value compared against the document name: a full path, or for
// a collection query a bare id in that collection.
QByteArray documentNameKey(const QueryPlan& queryPlan, const Value& v);

}  // namespace zk::backend::store
