// The indexes of the document store, declared per collection the way the
// cloud store's index configuration declares them.
//
// Single-field indexes serve one field's equality, range or ordering (and
// array-contains on a list). A collection without a field list has one on
// every top-level field, as the cloud store's automatic indexes do. A
// collection with a field list keeps them only on the fields listed, the
// ones some query filters or orders on alone; its other fields (a bill's
// lines, addresses, notes, totals nothing sorts by) are exempt, so a write
// of such a document stores only the index entries a query reads.
//
// A composite index serves a query that combines equality on some fields
// with an ordering by another (or a range and an ordering): it lists the
// equality fields first, in any order, then the ordered fields in the
// query's order. The ordered fields are served ascending and descending
// alike (all of them the same way). Composite indexes hold their fields
// whatever the field lists say.
//
// A query without its index is still answered correctly, by walking another
// index or the collection, and the debug log names the index it would need
// once per program run.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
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

  // Limits the single-field indexes of a collection group to the top-level
  // fields listed (added to those listed before); an empty list exempts
  // every field.
  IndexDeclarations& indexFields(const QString& collectionGroup, const QStringList& fields);
  // Each collection group with a field list, and its fields sorted.
  const std::map<QString, QStringList>& fieldLists() const { return fieldLists_; }

  // The indexes every installation has, one block per collection.
  static IndexDeclarations baseline();
  static void addBaselineIndexes(IndexDeclarations& indexes);

 private:
  std::vector<CompositeIndex> indexes_;
  std::map<QString, QStringList> fieldLists_;
};

}  // namespace zk::backend
