#include "platform/backend/store/value_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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
  for (const auto& [k, val] : m) out.insert(k, normalizeForStorage(val));
  return out;
}

// ---- storage form -------------------------------------------------------------

namespace {

[[noreturn]] void tooDeep() {
  throwStoreError(ErrorCode::InvalidArgument,
                  QStringLiteral("A document cannot nest maps and lists deeper than %1 levels.").arg(kMaxStoredDepth));
}

enum Tag : unsigned char {
  kTagNull, kTagFalse, kTagTrue, kTagInt, kTagDouble, kTagString, kTagTimestamp, kTagDateTime,
  kTagBytes, kTagList, kTagMap
};

void putVarint(QByteArray& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.append(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.append(static_cast<char>(v));
}

void putFixed64(QByteArray& out, std::uint64_t v) {
  char buf[8];
  for (int i = 0; i < 8; ++i) buf[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  out.append(buf, 8);
}

void putBytes(QByteArray& out, const QByteArray& b) {
  putVarint(out, static_cast<std::uint64_t>(b.size()));
  out.append(b);
}

void encodeValue(QByteArray& out, const Value& v, int depth);

void encodeMap(QByteArray& out, const ValueMap& m, int depth) {
  putVarint(out, static_cast<std::uint64_t>(m.size()));
  for (const auto& [k, val] : m) {
    putBytes(out, k.toUtf8());
    encodeValue(out, val, depth);
  }
}

void encodeValue(QByteArray& out, const Value& v, int depth) {
  switch (v.type()) {
    case Value::Type::Null: out.append(char(kTagNull)); break;
    case Value::Type::Bool: out.append(char(v.toBool() ? kTagTrue : kTagFalse)); break;
    case Value::Type::Int: {
      out.append(char(kTagInt));
      const std::int64_t i = v.toInt();
      putVarint(out, (static_cast<std::uint64_t>(i) << 1) ^ static_cast<std::uint64_t>(i >> 63));
      break;
    }
    case Value::Type::Double:
      out.append(char(kTagDouble));
      putFixed64(out, std::bit_cast<std::uint64_t>(v.toDouble()));
      break;
    case Value::Type::String: out.append(char(kTagString)); putBytes(out, v.toString().toUtf8()); break;
    case Value::Type::Timestamp:
    case Value::Type::DateTime: {
      // Date-times are normalised before storage; keep them readable anyway.
      out.append(char(kTagTimestamp));
      const std::int64_t micros = v.toTimestamp().toMicros();
      putVarint(out, (static_cast<std::uint64_t>(micros) << 1) ^ static_cast<std::uint64_t>(micros >> 63));
      break;
    }
    case Value::Type::Bytes: out.append(char(kTagBytes)); putBytes(out, v.toBytes()); break;
    case Value::Type::List:
      out.append(char(kTagList));
      if (depth >= kMaxStoredDepth) tooDeep();
      putVarint(out, v.asList().size());
      for (const Value& e : v.asList()) encodeValue(out, e, depth + 1);
      break;
    case Value::Type::Map:
      if (depth >= kMaxStoredDepth) tooDeep();
      out.append(char(kTagMap));
      encodeMap(out, v.asMap(), depth + 1);
      break;
  }
}

struct Reader {
  const char* p;
  const char* end;
  int depth = 0;  // of the list or map being read

  void enter() {
    if (++depth > kMaxStoredDepth) damaged();
  }

  [[noreturn]] static void damaged() {
    throwStoreError(ErrorCode::Unavailable, QStringLiteral("A stored document is damaged."));
  }
  unsigned char byte() {
    if (p >= end) damaged();
    return static_cast<unsigned char>(*p++);
  }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const unsigned char b = byte();
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    damaged();
  }
  std::int64_t zigzag() {
    const std::uint64_t u = varint();
    return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
  }
  std::uint64_t fixed64() {
    if (end - p < 8) damaged();
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    p += 8;
    return v;
  }
  QByteArray bytes() {
    const std::uint64_t n = varint();
    if (static_cast<std::uint64_t>(end - p) < n) damaged();
    QByteArray b(p, static_cast<qsizetype>(n));
    p += n;
    return b;
  }
  QString string() {
    const std::uint64_t n = varint();
    if (static_cast<std::uint64_t>(end - p) < n) damaged();
    QString s = QString::fromUtf8(p, static_cast<qsizetype>(n));
    p += n;
    return s;
  }
  ValueMap map() {
    const std::uint64_t n = varint();
    ValueMap m;
    for (std::uint64_t i = 0; i < n; ++i) {
      QString k = string();
      m.insert(k, value());
    }
    return m;
  }
  ValueMap nestedMap() {
    enter();
    ValueMap m = map();
    --depth;
    return m;
  }
  void skipBytes(std::uint64_t n) {
    if (static_cast<std::uint64_t>(end - p) < n) damaged();
    p += n;
  }
  void skip() {
    switch (byte()) {
      case kTagNull: case kTagFalse: case kTagTrue: return;
      case kTagInt: case kTagTimestamp: varint(); return;
      case kTagDouble: skipBytes(8); return;
      case kTagString: case kTagBytes: skipBytes(varint()); return;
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
          skipBytes(varint());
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
      case kTagBytes: return Value(bytes());
      case kTagList: {
        enter();
        const std::uint64_t n = varint();
        ValueList l;
        l.reserve(std::min<std::uint64_t>(n, 4096));
        for (std::uint64_t i = 0; i < n; ++i) l.push_back(value());
        --depth;
        return Value(std::move(l));
      }
      case kTagMap: return Value(nestedMap());
      default: damaged();
    }
  }
};

}  // namespace

QByteArray encodeDocument(const ValueMap& doc) {
  QByteArray out;
  out.reserve(256);
  out.append(char(1));  // format version
  encodeMap(out, doc, 0);
  return out;
}

ValueMap decodeDocument(const QByteArray& bytes) {
  Reader r{bytes.constData(), bytes.constData() + bytes.size()};
  if (r.byte() != 1) Reader::damaged();
  ValueMap m = r.map();
  if (r.p != r.end) Reader::damaged();
  return m;
}

ValueMap decodeFields(const QByteArray& bytes, const QSet<QString>& fields) {
  Reader r{bytes.constData(), bytes.constData() + bytes.size()};
  if (r.byte() != 1) Reader::damaged();
  const std::uint64_t n = r.varint();
  ValueMap m;
  for (std::uint64_t i = 0; i < n && m.size() < fields.size(); ++i) {
    QString k = r.string();
    if (fields.contains(k)) {
      m.insert(k, r.value());
    } else {
      r.skip();
    }
  }
  return m;
}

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
  for (qsizetype i = 0; i < n; ++i) {
    out.append(data[i]);
    if (data[i] == 0) out.append(char(0xFF));
  }
  out.append(char(0));
  out.append(char(1));
}

void appendEscaped(QByteArray& out, const QByteArray& b) { appendEscaped(out, b.constData(), b.size()); }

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
      for (int i = 0; i < 4; ++i) out.append(static_cast<char>((ns >> (24 - 8 * i)) & 0xFF));
      break;
    }
    case Value::Type::String:
      out.append(char(kSortString));
      appendEscaped(out, v.toString().toUtf8());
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
  QByteArray out;
  out.append(char(kSortReference));
  for (const QString& segment : splitPath(path)) appendEscaped(out, segment.toUtf8());
  return out;
}

}  // namespace zk::backend::store
