// The declared composite indexes as a store plans with them: the key a
// document has in one, which declared index serves a query, and the key
// ranges of that index that hold the query's documents. A key is the sort
// keys of the index's fields, then of the document id, so one walk of a
// range answers an equality + ordering query in its order. Shared by the
// embedded store and the PostgreSQL one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend/index_declarations.h"
#include "platform/backend/store/query_matcher.h"

namespace zk::backend::store {

// A declared composite index as a store knows it.
struct CompositeDef {
  std::int64_t ix = 0;
  QString group;
  QStringList names;
  std::vector<QStringList> segments;
};

// The definition of a declared index, numbered ix by its store.
CompositeDef compositeDefOf(std::int64_t ix, const CompositeIndex& index);

// The fields of an index as one text (what a store keeps to recognise it).
QString joinFields(const QStringList& names);

// The composite key of a document, or nothing when it lacks a field.
std::optional<QByteArray> compositeKey(const CompositeDef& def, const QString& id, const ValueMap& data);

// What a query asks in terms of indexes: the fields it fixes by equality
// (with the keys each may take), and the fields it orders by.
struct QueryShape {
  std::vector<std::pair<QString, std::vector<QByteArray>>> equalities;  // dotted field, keys
  std::vector<QueryOrder> orders;  // without the final document-name ordering
  bool sameDirection = true;
  bool descending = false;
};

QueryShape shapeOf(const NormalizedQuery& q);

// The declared index among defs that serves the query's equalities and
// orderings in one walk, if any.
const CompositeDef* compositeFor(const std::vector<CompositeDef>& defs, const QueryShape& s);

// The key ranges [lo, hi) of a composite index that hold the query's
// documents of the collection parent, one per combination of the equality
// keys; nullopt when the combinations are too many.
std::optional<std::vector<std::pair<QByteArray, QByteArray>>> compositeRanges(const NormalizedQuery& q,
                                                                              const CompositeDef& def,
                                                                              const QueryShape& s,
                                                                              const QString& parent);

// Whether the ranges alone decide every filter, so that counting them is
// the count.
bool compositeDecidesAll(const NormalizedQuery& q, const QueryShape& s);

}  // namespace zk::backend::store
