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

#include <cstdint>
#include <vector>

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

// The top-level fields a read wants, prepared once for the many records it
// looks at.
class FieldSelection {
 public:
  explicit FieldSelection(const QSet<QString>& fields);
  // The index of the field whose UTF-8 name is key, or -1.
  int indexOf(QByteArrayView key) const;
  int size() const { return static_cast<int>(names_.size()); }
  const QString& name(int index) const { return texts_[static_cast<size_t>(index)]; }

 private:
  std::vector<QByteArray> names_;
  std::vector<QString> texts_;
};

// Only the named top-level fields of a stored document, skipping the rest
// without building them (for deciding whether a candidate matches).
ValueMap decodeFields(QByteArrayView bytes, const QSet<QString>& fields);
ValueMap decodeFields(QByteArrayView bytes, const FieldSelection& fields);

// Reads a stored record in place, one value at a time, for a reader that
// takes a few fields of many documents: keys come as their bytes, scalars as
// they are stored, and whatever is not wanted is skipped, with nothing built.
// It refuses what decodeDocument refuses, in the same way (a damaged or too
// deeply nested record, a key twice in one map, bytes after the document), so
// a record reads alike both ways. Only records of the current format are read
// so (canRead); older ones are decoded whole. One reader serves many records
// in turn and keeps its tables between them.
class RecordReader {
 public:
  enum class Kind : unsigned char { Null, False, True, Int, Double, String, Timestamp, Bytes, List, Map };
  struct Key {
    QByteArrayView bytes;
    // The same number for the same key wherever it occurs in the record,
    // counting from 0; below keyCount().
    std::uint32_t id = 0;
  };

  static bool canRead(QByteArrayView record);
  // Starts on a record (canRead) and enters its document: returns how many
  // fields it has, each then read as key() and one value.
  std::uint64_t openDocument(QByteArrayView record);
  // Throws unless every byte of the record was read and every map and list
  // left.
  void finish();

  // The kind of the next value, without reading it.
  Kind next();
  Key key();
  // The next value, which must be of that kind (next() tells).
  std::int64_t integer();
  double real();
  QByteArrayView text();
  std::int64_t timestampMicros();
  void skip();
  // The next value whole, as decodeDocument gives it.
  Value value();
  // Enter the next value, a map (its count of fields) or a list (its count
  // of elements); leave it once all are read.
  std::uint64_t enterMap();
  std::uint64_t enterList();
  void leave();

  std::uint32_t keyCount() const { return nextId_; }

  // Only the selected top-level fields of a record, of any format; the rest
  // is skipped, yet the whole record is checked as decodeDocument checks it.
  ValueMap fields(QByteArrayView record, const FieldSelection& selection);

 private:
  struct Frame {
    bool map = false;
    std::uint64_t seenLow = 0;  // keys with ids below 64 met in this map
    size_t seenHigh = 0;        // where this map's other keys start in seenHigh_
  };
  [[noreturn]] static void damaged();
  std::uint64_t varint();
  QByteArrayView take(std::uint64_t n);
  void enter(bool map);
  std::uint32_t idOfNewKey(QByteArrayView bytes);

  const char* p_ = nullptr;
  const char* end_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<std::uint32_t> seenHigh_;
  // This record's key table: each key's bytes and its number.
  std::vector<QByteArrayView> keys_;
  std::vector<std::uint32_t> ids_;
  // The table of the record read before (records of one collection mostly
  // share it), so that a key spelled as before costs one comparison.
  QByteArray previousBytes_;
  std::vector<std::pair<qsizetype, qsizetype>> previousKeys_;
  std::vector<std::uint32_t> previousIds_;
  size_t asBefore_ = 0;  // leading keys of this record spelled as before
  std::uint32_t nextId_ = 0;
};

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
// Whether an index entry's key is the value's whole sort key (indexKey cut
// nothing from it), so that it orders exactly as the value.
inline bool wholeIndexKey(QByteArrayView key) {
  return !key.isEmpty() && key.size() < kIndexKeyLimit && static_cast<unsigned char>(key.front()) < kSortArray;
}

}  // namespace zk::backend::store
