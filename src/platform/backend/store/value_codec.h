// Byte encodings of stored values.
//
// Storage form: a compact tagged encoding of a document that keeps key order,
// integers apart from doubles and explicit nulls, and names each distinct key
// once per record.
//
// Sort keys: an encoding whose byte order (memcmp) is the documented order of
// the cloud document store, so the database's own index order and the
// in-memory comparisons agree: null < booleans < numbers (integers and doubles
// compared by value, NaN first) < timestamps < strings (UTF-8 byte order) <
// bytes < references < arrays < maps. Two values have the same key exactly
// when they are equal for queries (1 == 1.0).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include "platform/value/value.h"

namespace zk::backend::store {

// The type classes, in their order; every sort key starts with one of them.
enum SortType : unsigned char {
  kSortNull = 0x10,
  kSortBool = 0x20,
  kSortNumber = 0x30,
  kSortTimestamp = 0x40,
  kSortString = 0x50,
  kSortBytes = 0x60,
  kSortReference = 0x70,
  kSortArray = 0x90,
  kSortMap = 0xA0,
};

// Single-field index entries keep at most this many bytes of a key, and of a
// list or a map only its type; such keys compare loosely in the database and
// exactly in memory.
inline constexpr int kIndexKeyLimit = 256;

// What the store keeps: date-times become timestamps (as the cloud store does)
// and timestamps keep whole microseconds.
Value normalizeForStorage(const Value& v);
ValueMap normalizeForStorage(const ValueMap& m);

// How deep lists and maps may nest inside a stored record, read or written:
// far beyond what the store accepts from a write, so that every record it
// ever wrote stays readable, and shallow enough that no read or write of a
// record can exhaust the stack.
inline constexpr int kMaxStoredDepth = 512;

// Throws BackendException("invalid-argument") beyond kMaxStoredDepth.
QByteArray encodeDocument(const ValueMap& doc);
// Throws BackendException("unavailable") for a damaged record (one nested
// deeper than kMaxStoredDepth included). Reads the records of every format
// the store has written.
ValueMap decodeDocument(QByteArrayView bytes);

// Only the named top-level fields of a stored document, skipping the rest
// without building them (for deciding whether a candidate matches).
ValueMap decodeFields(QByteArrayView bytes, const QSet<QString>& fields);

// The format of a record: 2 for what encodeDocument writes now, 1 for the
// records of the first store schema.
int recordFormat(QByteArrayView bytes);

QByteArray sortKey(const Value& v);
void appendSortKey(QByteArray& out, const Value& v);
// The sort key of a document name (full path), compared segment by segment.
QByteArray nameKey(const QString& path);
inline QByteArray indexKey(const QByteArray& fullKey) {
  if (!fullKey.isEmpty() && static_cast<unsigned char>(fullKey.front()) >= kSortArray) return fullKey.left(1);
  return fullKey.left(kIndexKeyLimit);
}

}  // namespace zk::backend::store
