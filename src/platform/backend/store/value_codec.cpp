#include "platform/backend/store/value_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>

#include "platform/backend/document_store.h"

namespace zk::backend::store {

// ---- normalisation ----------------------------------------------------------

Value normalizeForStorage(const Value& v) {
  switch (v.type()) {
    case Value::Type::DateTime:
    case Value::Type::Timestamp:
      return Value(Timestamp::fromMicros(v.toTimestamp().toMicros()));
    case Value::Type::List: {
      ValueList out;
      out.reserve(v.asList().size());
      for (const Value& e : v.asList()) out.push_back(normalizeForStorage(e));
      return Value(std::move(out));
    }
    case Value::Type::Map:
      return Value(normalizeForStorage(v.asMap()));
    default:
      return v;
  }
}

ValueMap normalizeForStorage(const ValueMap& m) {
  ValueMap out;
  out.reserve(m.size());
  for (const auto& [k, val] : m) out.append(k, normalizeForStorage(val));  // the keys of a map are distinct
  return out;
}

// ---- storage form -------------------------------------------------------------
//
// A record is a format byte, then the document as a map: a count, then each
// key and its value. Format 2 (written now) names each distinct key once per
// record; later uses refer back to it, which keeps a bill's repeated line
// keys small. Format 1 (written by earlier versions) spells every key out and
// is still read.

namespace {

[[noreturn]] void tooDeep() {
  throwStoreError(ErrorCode::InvalidArgument,
                  QStringLiteral("A document cannot nest maps and lists deeper than %1 levels.").arg(kMaxStoredDepth));
}

enum Tag : unsigned char {
  kTagNull, kTagFalse, kTagTrue, kTagInt, kTagDouble, kTagString, kTagTimestamp, kTagDateTime,
  kTagBytes, kTagList, kTagMap
};

constexpr char kFormatPlainKeys = 1;
constexpr char kFormatSharedKeys = 2;

// The bytes of a record as they are written: appended straight into a
// buffer grown by doubling, which QByteArray's own appends (one call into
// the library per byte or varint) cost several times over.
class Sink {
 public:
  explicit Sink(qsizetype capacity) {
    buf_.resize(capacity);
    p_ = buf_.data();
    end_ = p_ + buf_.size();
  }

  char* room(qsizetype n) {
    if (end_ - p_ < n) grow(n);
    char* at = p_;
    p_ += n;
    return at;
  }
  // Hands back the last n bytes of the latest room, unused.
  void unput(qsizetype n) { p_ -= n; }
  void put(char c) { *room(1) = c; }
  void put(const char* bytes, qsizetype n) {
    if (n > 0) std::memcpy(room(n), bytes, static_cast<size_t>(n));
  }

  QByteArray take() {
    buf_.resize(p_ - buf_.data());
    return std::move(buf_);
  }

 private:
  void grow(qsizetype n) {
    const qsizetype used = p_ - buf_.data();
    buf_.resize(std::max(2 * buf_.size(), used + n + 64));
    p_ = buf_.data() + used;
    end_ = buf_.data() + buf_.size();
  }

  QByteArray buf_;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

void putVarint(Sink& out, std::uint64_t v) {
  char* at = out.room(10);
  int n = 0;
  while (v >= 0x80) {
    at[n++] = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  at[n++] = static_cast<char>(v);
  out.unput(10 - n);
}

void putFixed64(Sink& out, std::uint64_t v) {
  char* at = out.room(8);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The text's UTF-8 length (shifted left by lengthShift) and its bytes.
void putText(Sink& out, const QString& s, int lengthShift = 0) {
  const char16_t* chars = reinterpret_cast<const char16_t*>(s.utf16());
  const qsizetype n = s.size();
  // Without an early exit, so that the compiler checks many units at a time.
  char16_t all = 0;
  for (qsizetype i = 0; i < n; ++i) all |= chars[i];
  if (all >= 0x80) {
    const QByteArray utf8 = s.toUtf8();
    putVarint(out, static_cast<std::uint64_t>(utf8.size()) << lengthShift);
    out.put(utf8.constData(), utf8.size());
    return;
  }
  // Most stored texts and keys are plain ASCII: copied straight in, without
  // a converted copy first.
  putVarint(out, static_cast<std::uint64_t>(n) << lengthShift);
  char* dst = out.room(n);
  for (qsizetype i = 0; i < n; ++i) dst[i] = static_cast<char>(chars[i]);
}

// The keys a document has written so far, by their text, each with its
// number. A table kept by the thread and emptied by starting a new
// generation: a QHash built for every document took 7 % of a bill's
// finalisation (instructions, callgrind). The keys are the document's own,
// alive while it is encoded; a slot of an earlier generation is never
// looked at.
class KeyNumbers {
 public:
  static constexpr std::uint32_t kSlots = 1024;  // a power of two
  static constexpr std::uint32_t kMaxKeys = kSlots / 2;
  static constexpr std::int64_t kNew = -1;
  static constexpr std::int64_t kFull = -2;

  void start() {
    if (++generation_ == 0) {
      for (Slot& s : slots_) s.generation = 0;
      generation_ = 1;
    }
    count_ = 0;
  }

  // The key's number when it was written before; kNew after numbering it
  // (the next number); kFull, numbering nothing, once kMaxKeys are in.
  std::int64_t find(const QString& k) {
    // Keys are short: a plain FNV-1a over their UTF-16 units is cheaper
    // for them than qHash's seeded hash.
    std::uint32_t hash = 2166136261u;
    for (const QChar c : k) hash = (hash ^ c.unicode()) * 16777619u;
    for (std::uint32_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      Slot& s = slots_[i];
      if (s.generation != generation_) {
        if (count_ >= kMaxKeys) return kFull;
        s = Slot{generation_, hash, count_++, QStringView(k)};
        return kNew;
      }
      if (s.hash == hash && s.key == QStringView(k)) return s.number;
    }
  }

  // The keys numbered so far, for a document with more keys than fit.
  QHash<QString, std::uint64_t> all() const {
    QHash<QString, std::uint64_t> keys;
    for (const Slot& s : slots_) {
      if (s.generation == generation_) keys.insert(s.key.toString(), s.number);
    }
    return keys;
  }

 private:
  struct Slot {
    std::uint32_t generation = 0;
    std::uint32_t hash = 0;
    std::uint32_t number = 0;
    QStringView key;
  };
  Slot slots_[kSlots];
  std::uint32_t generation_ = 0;
  std::uint32_t count_ = 0;
};

// The two key tables are made on a thread's first use: as thread-local objects they were zeroed,
// and so resident, in every thread's block, the toolkit's own threads too (80 KB each).
KeyNumbers& keyNumbers() {
  thread_local std::unique_ptr<KeyNumbers> numbers;
  if (!numbers) numbers = std::make_unique<KeyNumbers>();
  return *numbers;
}

struct Writer {
  Sink out{512};
  KeyNumbers& numbers = keyNumbers();
  // Only for a document of more than KeyNumbers::kMaxKeys distinct keys.
  std::optional<QHash<QString, std::uint64_t>> keys;

  Writer() { numbers.start(); }

  void key(const QString& k) {
    if (!keys) {
      const std::int64_t number = numbers.find(k);
      if (number >= 0) {
        putVarint(out, (static_cast<std::uint64_t>(number) << 1) | 1);
        return;
      }
      if (number == KeyNumbers::kNew) {
        putText(out, k, 1);
        return;
      }
      keys = numbers.all();
    }
    auto it = keys->constFind(k);
    if (it != keys->constEnd()) {
      putVarint(out, (*it << 1) | 1);
      return;
    }
    const std::uint64_t index = static_cast<std::uint64_t>(keys->size());
    keys->insert(k, index);
    putText(out, k, 1);
  }

  void map(const ValueMap& m, int depth) {
    putVarint(out, static_cast<std::uint64_t>(m.size()));
    for (const auto& [k, val] : m) {
      key(k);
      value(val, depth);
    }
  }

  void value(const Value& v, int depth) {
    switch (v.type()) {
      case Value::Type::Null: out.put(char(kTagNull)); break;
      case Value::Type::Bool: out.put(char(v.toBool() ? kTagTrue : kTagFalse)); break;
      case Value::Type::Int: {
        out.put(char(kTagInt));
        const std::int64_t i = v.toInt();
        putVarint(out, (static_cast<std::uint64_t>(i) << 1) ^ static_cast<std::uint64_t>(i >> 63));
        break;
      }
      case Value::Type::Double:
        out.put(char(kTagDouble));
        putFixed64(out, std::bit_cast<std::uint64_t>(v.toDouble()));
        break;
      case Value::Type::String:
        out.put(char(kTagString));
        putText(out, v.toString());
        break;
      case Value::Type::Timestamp:
      case Value::Type::DateTime: {
        // Date-times are normalised before storage; keep them readable anyway.
        out.put(char(kTagTimestamp));
        const std::int64_t micros = v.toTimestamp().toMicros();
        putVarint(out, (static_cast<std::uint64_t>(micros) << 1) ^ static_cast<std::uint64_t>(micros >> 63));
        break;
      }
      case Value::Type::Bytes: {
        out.put(char(kTagBytes));
        const QByteArray b = v.toBytes();
        putVarint(out, static_cast<std::uint64_t>(b.size()));
        out.put(b.constData(), b.size());
        break;
      }
      case Value::Type::List:
        if (depth >= kMaxStoredDepth) tooDeep();
        out.put(char(kTagList));
        putVarint(out, v.asList().size());
        for (const Value& e : v.asList()) value(e, depth + 1);
        break;
      case Value::Type::Map:
        if (depth >= kMaxStoredDepth) tooDeep();
        out.put(char(kTagMap));
        map(v.asMap(), depth + 1);
        break;
    }
  }
};

// Keys repeat across documents ("productName" in every line of every bill):
// a small table per thread hands out one shared text for each, so decoding
// allocates nothing for them.
class KeyInterner {
 public:
  QString get(QByteArrayView utf8) {
    if (utf8.size() > kMaxInternedBytes) return QString::fromUtf8(utf8);
    // FNV-1a: for keys this short, cheaper than qHash's seeded hash.
    std::uint32_t hash = 2166136261u;
    for (const char c : utf8) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const size_t slot = hash & (kSlots - 1);
    Entry& e = entries_[slot];
    if (e.bytes.size() == utf8.size() && std::memcmp(e.bytes.constData(), utf8.data(), static_cast<size_t>(utf8.size())) == 0 &&
        !e.text.isNull()) {
      return e.text;
    }
    e.bytes = utf8.toByteArray();
    e.text = QString::fromUtf8(utf8);
    if (e.text.isNull()) e.text = QString(QLatin1String(""));
    return e.text;
  }

 private:
  static constexpr qsizetype kMaxInternedBytes = 48;
  static constexpr size_t kSlots = 1024;
  struct Entry {
    QByteArray bytes;
    QString text;
  };
  Entry entries_[kSlots];
};

KeyInterner& keyInterner() {
  thread_local std::unique_ptr<KeyInterner> interner;
  if (!interner) interner = std::make_unique<KeyInterner>();
  return *interner;
}

struct ReaderKey {
  QByteArrayView bytes;
  QString text;
  bool made = false;
};

// The key tables of finished reads of this thread, handed to the next ones: a
// table for some sixty keys allocated afresh for every document read took
// much of the time of reading many documents.
std::vector<std::vector<ReaderKey>>& spareKeyTables() {
  static thread_local std::vector<std::vector<ReaderKey>> spare;
  return spare;
}

[[noreturn]] void damagedRecord() {
  throwStoreError(ErrorCode::Unavailable, QStringLiteral("A stored document is damaged."));
}

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing past U+10FFFF. The encoder
// writes nothing else; a text or key that is not would be read with
// replacement characters, so two different keys could come out as one.
bool isUtf8(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Most texts are plain ASCII: eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      if (chunk & 0x8080808080808080ULL) break;
      p += 8;
    }
    if (p >= end) break;
    const unsigned char b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;   // overlong
      if (b == 0xED) high = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;   // overlong
      if (b == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    if (end - p < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

// The pieces of a record, read from p on and never past end.
std::uint64_t readVarint(const char*& p, const char* end) {
  std::uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p >= end) damagedRecord();
    const auto b = static_cast<unsigned char>(*p++);
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  damagedRecord();
}

QByteArrayView readBytes(const char*& p, const char* end, std::uint64_t n) {
  if (static_cast<std::uint64_t>(end - p) < n) damagedRecord();
  const QByteArrayView v(p, static_cast<qsizetype>(n));
  p += n;
  return v;
}

std::uint64_t readFixed64(const char*& p, const char* end) {
  const QByteArrayView b = readBytes(p, end, 8);
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[i])) << (8 * i);
  return v;
}

std::int64_t unzigzag(std::uint64_t u) { return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1)); }

struct Reader {
  Reader(const char* begin, const char* stop) : p(begin), end(stop) {
    auto& spare = spareKeyTables();
    if (!spare.empty()) {
      keys = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~Reader() {
    if (keys.capacity() == 0) return;
    keys.clear();
    auto& spare = spareKeyTables();
    if (spare.size() < 8) spare.push_back(std::move(keys));
  }
  Reader(Reader&&) = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Reader& operator=(Reader&&) = delete;

  const char* p;
  const char* end;
  char format = kFormatSharedKeys;
  int depth = 0;  // of the list or map being read
  using Key = ReaderKey;
  std::vector<Key> keys;  // format 2: the keys met so far

  [[noreturn]] static void damaged() { damagedRecord(); }
  void enter() {
    if (++depth > kMaxStoredDepth) damaged();
  }
  unsigned char byte() {
    if (p >= end) damaged();
    return static_cast<unsigned char>(*p++);
  }
  std::uint64_t varint() { return readVarint(p, end); }
  std::int64_t zigzag() { return unzigzag(varint()); }
  std::uint64_t fixed64() { return readFixed64(p, end); }
  QByteArrayView take(std::uint64_t n) { return readBytes(p, end, n); }
  QByteArrayView utf8() {
    const QByteArrayView bytes = take(varint());
    if (!isUtf8(bytes)) damaged();
    return bytes;
  }
  QString string() { return QString::fromUtf8(utf8()); }

  // The index of the next key in the key table (format 2).
  size_t keyIndex() {
    const std::uint64_t k = varint();
    if (k & 1) {
      if ((k >> 1) >= keys.size()) damaged();
      return static_cast<size_t>(k >> 1);
    }
    const QByteArrayView bytes = take(k >> 1);
    if (!isUtf8(bytes)) damaged();
    keys.push_back(Key{bytes, QString(), false});
    return keys.size() - 1;
  }
  QString key() {
    if (format == kFormatPlainKeys) return keyInterner().get(utf8());
    Key& k = keys[keyIndex()];
    if (!k.made) {
      k.text = keyInterner().get(k.bytes);
      k.made = true;
    }
    return k.text;
  }
  void skipKey() {
    if (format == kFormatPlainKeys) {
      utf8();
    } else {
      keyIndex();
    }
  }
  QByteArrayView peekKeyBytes(size_t* index) {
    if (format == kFormatPlainKeys) return utf8();
    *index = keyIndex();
    return keys[*index].bytes;
  }

  ValueMap map() {
    const std::uint64_t n = varint();
    ValueMap m;
    m.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(n, 4096)));
    for (std::uint64_t i = 0; i < n; ++i) {
      QString k = key();
      m.append(std::move(k), value());
    }
    if (hasRepeatedKey(m)) damaged();
    return m;
  }
  // A key twice in one map is never written by the encoder: such a record
  // was made by hand, and which of the two values counts would depend on
  // who reads it.
  static bool hasRepeatedKey(const ValueMap& m) {
    const auto& entries = m.entries();
    if (entries.size() <= 32) {
      for (size_t i = 1; i < entries.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
          if (entries[i].first == entries[j].first) return true;
        }
      }
      return false;
    }
    QSet<QString> seen;
    seen.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto& e : entries) {
      if (seen.contains(e.first)) return true;
      seen.insert(e.first);
    }
    return false;
  }
  void skip() {
    switch (byte()) {
      case kTagNull: case kTagFalse: case kTagTrue: return;
      case kTagInt: case kTagTimestamp: varint(); return;
      case kTagDouble: take(8); return;
      case kTagString: utf8(); return;
      case kTagBytes: take(varint()); return;
      case kTagList: {
        enter();
        const std::uint64_t n = varint();
        for (std::uint64_t i = 0; i < n; ++i) skip();
        --depth;
        return;
      }
      case kTagMap: {
        enter();
        const std::uint64_t n = varint();
        for (std::uint64_t i = 0; i < n; ++i) {
          skipKey();
          skip();
        }
        --depth;
        return;
      }
      default: damaged();
    }
  }
  Value value() {
    switch (byte()) {
      case kTagNull: return Value();
      case kTagFalse: return Value(false);
      case kTagTrue: return Value(true);
      case kTagInt: return Value(zigzag());
      case kTagDouble: return Value(std::bit_cast<double>(fixed64()));
      case kTagString: return Value(string());
      case kTagTimestamp: return Value(Timestamp::fromMicros(zigzag()));
      case kTagBytes: return Value(take(varint()).toByteArray());
      case kTagList: {
        enter();
        const std::uint64_t n = varint();
        ValueList l;
        l.reserve(std::min<std::uint64_t>(n, 4096));
        for (std::uint64_t i = 0; i < n; ++i) l.push_back(value());
        --depth;
        return Value(std::move(l));
      }
      case kTagMap: {
        enter();
        ValueMap m = map();
        --depth;
        return Value(std::move(m));
      }
      default: damaged();
    }
  }
};

Reader openRecord(QByteArrayView bytes) {
  Reader r(bytes.data(), bytes.data() + bytes.size());
  const char format = static_cast<char>(r.byte());
  if (format != kFormatPlainKeys && format != kFormatSharedKeys) Reader::damaged();
  r.format = format;
  // A bill holds some sixty distinct keys; growing the table one doubling at
  // a time cost more than the rest of the decoding.
  if (format == kFormatSharedKeys) r.keys.reserve(64);
  return r;
}

}  // namespace

QByteArray encodeDocument(const ValueMap& doc) {
  Writer w;
  w.out.put(kFormatSharedKeys);
  w.map(doc, 0);
  return w.out.take();
}

ValueMap decodeDocument(QByteArrayView bytes) {
  Reader r = openRecord(bytes);
  ValueMap m = r.map();
  if (r.p != r.end) Reader::damaged();
  return m;
}

FieldSelection::FieldSelection(const QSet<QString>& fields) {
  for (const QString& f : fields) {
    names_.push_back(f.toUtf8());
    texts_.push_back(f);
  }
}

int FieldSelection::indexOf(QByteArrayView key) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i].size() == key.size() && std::memcmp(names_[i].constData(), key.data(), static_cast<size_t>(key.size())) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

ValueMap decodeFields(QByteArrayView bytes, const QSet<QString>& fields) {
  return decodeFields(bytes, FieldSelection(fields));
}

ValueMap decodeFields(QByteArrayView bytes, const FieldSelection& fields) {
  Reader r = openRecord(bytes);
  const std::uint64_t n = r.varint();
  ValueMap m;
  // The wanted fields are few: each key's bytes are compared with them, and
  // only a wanted one is made into a text.
  std::uint64_t found = 0;
  for (std::uint64_t i = 0; i < n && m.size() < fields.size(); ++i) {
    size_t index = 0;
    const int at = fields.indexOf(r.peekKeyBytes(&index));
    if (at >= 0 && at < 64 && !(found & (1ULL << at))) {
      found |= 1ULL << at;
      m.append(fields.name(at), r.value());
    } else if (at >= 64 && !m.contains(fields.name(at))) {
      m.append(fields.name(at), r.value());
    } else {
      r.skip();
    }
  }
  return m;
}

// ---- reading a record in place ---------------------------------------------------

bool RecordReader::canRead(QByteArrayView record) { return recordFormat(record) == kFormatSharedKeys; }

void RecordReader::damaged() { damagedRecord(); }

std::uint64_t RecordReader::varint() { return readVarint(p_, end_); }

QByteArrayView RecordReader::take(std::uint64_t n) { return readBytes(p_, end_, n); }

std::uint64_t RecordReader::openDocument(QByteArrayView record) {
  if (!canRead(record)) damaged();
  p_ = record.data() + 1;
  end_ = record.data() + record.size();
  frames_.clear();
  seenHigh_.clear();
  keys_.clear();
  ids_.clear();
  asBefore_ = 0;
  nextId_ = 0;
  frames_.push_back(Frame{true, 0, 0});
  return varint();
}

void RecordReader::finish() {
  if (p_ != end_ || frames_.size() != 1) damaged();
  frames_.clear();
  // Records that share the table of the one before keep it; another table
  // is kept for the next record.
  if (asBefore_ == keys_.size()) return;
  previousBytes_.clear();
  previousKeys_.clear();
  previousIds_ = ids_;
  for (const QByteArrayView k : keys_) {
    previousKeys_.emplace_back(previousBytes_.size(), k.size());
    previousBytes_.append(k.data(), k.size());
  }
}

RecordReader::Kind RecordReader::next() {
  if (p_ >= end_) damaged();
  const auto tag = static_cast<unsigned char>(*p_);
  switch (tag) {
    case kTagNull: return Kind::Null;
    case kTagFalse: return Kind::False;
    case kTagTrue: return Kind::True;
    case kTagInt: return Kind::Int;
    case kTagDouble: return Kind::Double;
    case kTagString: return Kind::String;
    case kTagTimestamp: return Kind::Timestamp;
    case kTagBytes: return Kind::Bytes;
    case kTagList: return Kind::List;
    case kTagMap: return Kind::Map;
    default: damaged();
  }
}

// A key spelled out: the number of an earlier key with the same bytes, or
// the next new one.
std::uint32_t RecordReader::idOfNewKey(QByteArrayView bytes) {
  const size_t at = keys_.size();
  if (asBefore_ == at && at < previousKeys_.size()) {
    const auto [offset, size] = previousKeys_[at];
    // The bytes of the record before were checked when it was read.
    if (size == bytes.size() && std::memcmp(previousBytes_.constData() + offset, bytes.data(), static_cast<size_t>(size)) == 0) {
      keys_.push_back(bytes);
      ++asBefore_;
      const std::uint32_t id = previousIds_[at];
      nextId_ = std::max(nextId_, id + 1);
      ids_.push_back(id);
      return id;
    }
  }
  if (!isUtf8(bytes)) damaged();
  keys_.push_back(bytes);
  for (size_t i = 0; i < at; ++i) {
    if (keys_[i].size() == bytes.size() && std::memcmp(keys_[i].data(), bytes.data(), static_cast<size_t>(bytes.size())) == 0) {
      ids_.push_back(ids_[i]);
      return ids_[i];
    }
  }
  ids_.push_back(nextId_);
  return nextId_++;
}

RecordReader::Key RecordReader::key() {
  const std::uint64_t k = varint();
  Key out;
  if (k & 1) {
    if ((k >> 1) >= keys_.size()) damaged();
    const auto index = static_cast<size_t>(k >> 1);
    out = Key{keys_[index], ids_[index]};
  } else {
    const QByteArrayView bytes = take(k >> 1);
    out = Key{bytes, idOfNewKey(bytes)};
  }
  // A key twice in one map is refused, as decodeDocument refuses it.
  Frame& f = frames_.back();
  if (out.id < 64) {
    const std::uint64_t bit = 1ULL << out.id;
    if (f.seenLow & bit) damaged();
    f.seenLow |= bit;
  } else {
    for (size_t i = f.seenHigh; i < seenHigh_.size(); ++i)
      if (seenHigh_[i] == out.id) damaged();
    seenHigh_.push_back(out.id);
  }
  return out;
}

std::int64_t RecordReader::integer() {
  ++p_;
  return unzigzag(varint());
}

std::int64_t RecordReader::timestampMicros() { return integer(); }

double RecordReader::real() {
  ++p_;
  return std::bit_cast<double>(readFixed64(p_, end_));
}

QByteArrayView RecordReader::text() {
  const bool isText = static_cast<unsigned char>(*p_) == kTagString;
  ++p_;
  const QByteArrayView bytes = take(varint());
  if (isText && !isUtf8(bytes)) damaged();
  return bytes;
}

void RecordReader::enter(bool map) {
  // The document itself is the first frame, at depth 0.
  if (frames_.size() > static_cast<size_t>(kMaxStoredDepth)) damaged();
  frames_.push_back(Frame{map, 0, seenHigh_.size()});
}

std::uint64_t RecordReader::enterMap() {
  ++p_;
  enter(true);
  return varint();
}

std::uint64_t RecordReader::enterList() {
  ++p_;
  enter(false);
  return varint();
}

void RecordReader::leave() {
  if (frames_.size() <= 1) damaged();
  seenHigh_.resize(frames_.back().seenHigh);
  frames_.pop_back();
}

Value RecordReader::value() {
  switch (next()) {
    case Kind::Null: ++p_; return Value();
    case Kind::False: ++p_; return Value(false);
    case Kind::True: ++p_; return Value(true);
    case Kind::Int: return Value(integer());
    case Kind::Double: return Value(real());
    case Kind::String: return Value(QString::fromUtf8(text()));
    case Kind::Timestamp: return Value(Timestamp::fromMicros(timestampMicros()));
    case Kind::Bytes: return Value(text().toByteArray());
    case Kind::List: {
      const std::uint64_t n = enterList();
      ValueList l;
      l.reserve(std::min<std::uint64_t>(n, 4096));
      for (std::uint64_t i = 0; i < n; ++i) l.push_back(value());
      leave();
      return Value(std::move(l));
    }
    case Kind::Map: {
      const std::uint64_t n = enterMap();
      ValueMap m;
      for (std::uint64_t i = 0; i < n; ++i) {
        const Key k = key();
        m.append(keyInterner().get(k.bytes), value());
      }
      leave();
      return Value(std::move(m));
    }
  }
  damaged();
}

ValueMap RecordReader::fields(QByteArrayView record, const FieldSelection& selection) {
  ValueMap m;
  if (!canRead(record)) {
    const ValueMap whole = decodeDocument(record);
    for (const auto& [k, v] : whole)
      if (selection.indexOf(k.toUtf8()) >= 0) m.append(k, v);
    return m;
  }
  const std::uint64_t n = openDocument(record);
  for (std::uint64_t i = 0; i < n; ++i) {
    const int at = selection.indexOf(key().bytes);
    if (at >= 0) {
      m.append(selection.name(at), value());
    } else {
      skip();
    }
  }
  finish();
  return m;
}

void RecordReader::skip() {
  switch (next()) {
    case Kind::Null: case Kind::False: case Kind::True: ++p_; return;
    case Kind::Int: case Kind::Timestamp: ++p_; varint(); return;
    case Kind::Double: ++p_; take(8); return;
    case Kind::String: text(); return;
    case Kind::Bytes: ++p_; take(varint()); return;
    case Kind::List: {
      const std::uint64_t n = enterList();
      for (std::uint64_t i = 0; i < n; ++i) skip();
      leave();
      return;
    }
    case Kind::Map: {
      const std::uint64_t n = enterMap();
      for (std::uint64_t i = 0; i < n; ++i) {
        key();
        skip();
      }
      leave();
      return;
    }
  }
}

int recordFormat(QByteArrayView bytes) { return bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.front()); }

// ---- sort keys ------------------------------------------------------------------

namespace {

void putBigEndian64(QByteArray& out, std::uint64_t v) {
  char buf[8];
  for (int i = 0; i < 8; ++i) buf[i] = static_cast<char>((v >> (56 - 8 * i)) & 0xFF);
  out.append(buf, 8);
}

std::uint64_t orderedInt(std::int64_t i) { return static_cast<std::uint64_t>(i) ^ (1ULL << 63); }

std::uint64_t orderedDouble(double d) {
  if (std::isnan(d)) return 0;  // NaN before every other number
  if (d == 0) d = 0.0;          // -0 equals 0
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  return (bits & (1ULL << 63)) ? ~bits : bits | (1ULL << 63);
}

// Bytes of text with 0x00 escaped, ended by 0x00 0x01, so that a shorter
// text sorts before every longer one that starts with it.
void appendEscaped(QByteArray& out, const char* data, qsizetype n) {
  // Copied in runs up to each 0x00, which gets its 0xFF after it.
  const char* p = data;
  const char* const end = data + n;
  while (p < end) {
    const char* zero = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    const char* runEnd = zero ? zero + 1 : end;
    out.append(p, runEnd - p);
    if (zero) out.append(char(0xFF));
    p = runEnd;
  }
  out.append("\0\1", 2);
}

void appendEscaped(QByteArray& out, const QByteArray& b) { appendEscaped(out, b.constData(), b.size()); }

// A text's UTF-8 escaped as above. Plain ASCII without a 0x00, as most
// indexed texts are, is copied straight in, without a converted copy first.
void appendEscapedText(QByteArray& out, const QString& s) {
  const char16_t* chars = reinterpret_cast<const char16_t*>(s.utf16());
  const qsizetype n = s.size();
  char16_t all = 0;
  bool zero = false;
  for (qsizetype i = 0; i < n; ++i) {
    all |= chars[i];
    zero |= chars[i] == 0;
  }
  if (all >= 0x80 || zero) {
    appendEscaped(out, s.toUtf8());
    return;
  }
  const qsizetype at = out.size();
  out.resize(at + n + 2);
  char* dst = out.data() + at;
  for (qsizetype i = 0; i < n; ++i) dst[i] = static_cast<char>(chars[i]);
  dst[n] = '\0';
  dst[n + 1] = '\1';
}

// A number as (nearest double, exact remainder), so that integers beyond 2^53
// and doubles still compare by value, and 1 and 1.0 give the same key.
void appendNumber(QByteArray& out, const Value& v) {
  if (v.isDouble()) {
    putBigEndian64(out, orderedDouble(v.toDouble()));
    putBigEndian64(out, orderedInt(0));
    return;
  }
  const std::int64_t i = v.toInt();
  const double d = static_cast<double>(i);
  const __int128 rem = static_cast<__int128>(i) - static_cast<__int128>(d);
  putBigEndian64(out, orderedDouble(d));
  putBigEndian64(out, orderedInt(static_cast<std::int64_t>(rem)));
}

}  // namespace

void appendSortKey(QByteArray& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: out.append(char(kSortNull)); break;
    case Value::Type::Bool:
      out.append(char(kSortBool));
      out.append(char(v.toBool() ? 1 : 0));
      break;
    case Value::Type::Int:
    case Value::Type::Double:
      out.append(char(kSortNumber));
      appendNumber(out, v);
      break;
    case Value::Type::Timestamp:
    case Value::Type::DateTime: {
      const Timestamp ts = v.toTimestamp();
      out.append(char(kSortTimestamp));
      putBigEndian64(out, orderedInt(ts.seconds));
      const std::uint32_t ns = static_cast<std::uint32_t>(ts.nanoseconds);
      char nanos[4];
      for (int i = 0; i < 4; ++i) nanos[i] = static_cast<char>((ns >> (24 - 8 * i)) & 0xFF);
      out.append(nanos, 4);
      break;
    }
    case Value::Type::String:
      out.append(char(kSortString));
      appendEscapedText(out, v.toString());
      break;
    case Value::Type::Bytes:
      out.append(char(kSortBytes));
      appendEscaped(out, v.toBytes());
      break;
    case Value::Type::List:
      out.append(char(kSortArray));
      for (const Value& e : v.asList()) appendSortKey(out, e);
      out.append(char(0));
      break;
    case Value::Type::Map: {
      // Entries in key order (UTF-8 bytes), each key then its value.
      std::vector<std::pair<QByteArray, const Value*>> entries;
      entries.reserve(v.asMap().size());
      for (const auto& [k, val] : v.asMap()) entries.emplace_back(k.toUtf8(), &val);
      std::sort(entries.begin(), entries.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      out.append(char(kSortMap));
      for (const auto& [k, val] : entries) {
        out.append(char(1));
        appendEscaped(out, k);
        appendSortKey(out, *val);
      }
      out.append(char(0));
      break;
    }
  }
}

QByteArray sortKey(const Value& v) {
  QByteArray out;
  appendSortKey(out, v);
  return out;
}

QByteArray nameKey(const QString& path) {
  // Each segment escaped and ended in turn, read straight from the path's
  // UTF-8 ('/' is never part of another character's bytes).
  const QByteArray utf8 = path.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 2 * (utf8.count('/') + 1) + 1);
  out.append(char(kSortReference));
  qsizetype start = 0;
  for (qsizetype i = 0; i <= utf8.size(); ++i) {
    if (i < utf8.size() && utf8[i] != '/') continue;
    appendEscaped(out, utf8.constData() + start, i - start);
    start = i + 1;
  }
  return out;
}

}  // namespace zk::backend::store
