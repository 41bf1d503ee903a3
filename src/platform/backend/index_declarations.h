// The composite indexes of the document store, declared per collection the
// way the cloud store's index configuration declares them. Every top-level
// field of every document already has its own single-field index (what the
// cloud store's automatic indexes serve: one field's equality, range or
// ordering); a query that combines equality on some fields with an ordering
// by another (or a range and an ordering) is served by a composite index
// listing the equality fields first, in any order, then the ordered fields in
// the query's order. The ordered fields are served ascending and descending
// alike (all of them the same way).
//
// A query without its index is still answered correctly, by walking a
// single-field index or the collection, and the debug log names the index it
// would need once per program run.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zk::backend {

struct CompositeIndex {
  QString collectionGroup;  // the collection id ("bills"), under any parent
  QStringList fields;       // dotted field paths

  friend bool operator==(const CompositeIndex&, const CompositeIndex&) = default;
};

class IndexDeclarations {
 public:
  IndexDeclarations& add(const QString& collectionGroup, QStringList fields);
  const std::vector<CompositeIndex>& all() const { return indexes_; }

  // The indexes every installation has, one block per collection.
  static IndexDeclarations baseline();
  static void addBaselineIndexes(IndexDeclarations& indexes);

 private:
  std::vector<CompositeIndex> indexes_;
};

}  // namespace zk::backend
