#include "platform/backend/remote/wire_protocol.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/backend/store/value_codec.h"

namespace zk::backend::wire {

namespace {

[[noreturn]] void malformed(const QString& what) {
  throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Malformed request: %1.").arg(what));
}

const QString kValueKey = QStringLiteral("v");

// The standard alphabet's values; 64 for any other character.
constexpr std::array<unsigned char, 128> kBase64Values = [] {
  std::array<unsigned char, 128> t{};
  t.fill(64);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (unsigned char i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}();

// Standard base64 with or without its padding, decoded straight from the
// JSON string's UTF-16 (a record is most of an answer, and the library's
// decoder, a character at a time after a conversion to Latin-1, was the
// larger part of reading it). nullopt for anything else.
std::optional<QByteArray> decodeBase64(QStringView text) {
  qsizetype n = text.size();
  if (n % 4 == 0 && n > 0 && text[n - 1] == QLatin1Char('=')) n -= text[n - 2] == QLatin1Char('=') ? 2 : 1;
  if (n % 4 == 1) return std::nullopt;
  QByteArray out(n / 4 * 3 + (n % 4 ? n % 4 - 1 : 0), Qt::Uninitialized);
  const char16_t* in = text.utf16();
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  auto value = [](char16_t c) -> std::uint32_t { return c < 128 ? kBase64Values[c] : 64; };
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t a = value(in[i]), b = value(in[i + 1]), c = value(in[i + 2]), d = value(in[i + 3]);
    if ((a | b | c | d) & 64) return std::nullopt;
    const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
    *o++ = static_cast<unsigned char>(v >> 16);
    *o++ = static_cast<unsigned char>(v >> 8);
    *o++ = static_cast<unsigned char>(v);
  }
  if (n - i >= 2) {
    const std::uint32_t a = value(in[i]), b = value(in[i + 1]);
    const std::uint32_t c = n - i == 3 ? value(in[i + 2]) : 0;
    if ((a | b | c) & 64) return std::nullopt;
    const std::uint32_t v = a << 18 | b << 12 | c << 6;
    *o++ = static_cast<unsigned char>(v >> 16);
    if (n - i == 3) *o++ = static_cast<unsigned char>(v >> 8);
  }
  return out;
}

QByteArray fromBase64(const QJsonValue& encoded, const char* what) {
  if (!encoded.isString()) malformed(QString::fromLatin1(what));
  std::optional<QByteArray> result = decodeBase64(encoded.toString());
  if (!result) malformed(QString::fromLatin1(what));
  return std::move(*result);
}

ValueMap decodeRecord(const QByteArray& bytes, const char* what) {
  try {
    return store::decodeDocument(bytes);
  } catch (const BackendException&) {
    malformed(QString::fromLatin1(what));
  }
}

QJsonObject objectOf(const QJsonValue& v, const char* what) {
  if (!v.isObject()) malformed(QString::fromLatin1(what));
  return v.toObject();
}

QJsonObject encodeCursor(const QueryCursor& c) {
  QJsonObject o{{QStringLiteral("values"), encodeValue(Value(c.values))},
                {QStringLiteral("inclusive"), c.inclusive}};
  if (c.snapshot) o.insert(QStringLiteral("snapshot"), encodeSnapshot(*c.snapshot));
  return o;
}

QueryCursor decodeCursor(const QJsonValue& v) {
  const QJsonObject o = objectOf(v, "cursor");
  QueryCursor c;
  const Value values = decodeValue(o.value(QStringLiteral("values")));
  if (!values.isList()) malformed(QStringLiteral("cursor values"));
  c.values = values.asList();
  if (o.contains(QStringLiteral("snapshot"))) c.snapshot = decodeSnapshot(o.value(QStringLiteral("snapshot")));
  c.inclusive = o.value(QStringLiteral("inclusive")).toBool(true);
  return c;
}

QString opName(FilterOp op) {
  switch (op) {
    case FilterOp::Equal: return QStringLiteral("==");
    case FilterOp::NotEqual: return QStringLiteral("!=");
    case FilterOp::Less: return QStringLiteral("<");
    case FilterOp::LessOrEqual: return QStringLiteral("<=");
    case FilterOp::Greater: return QStringLiteral(">");
    case FilterOp::GreaterOrEqual: return QStringLiteral(">=");
    case FilterOp::In: return QStringLiteral("in");
    case FilterOp::NotIn: return QStringLiteral("not-in");
    case FilterOp::ArrayContains: return QStringLiteral("array-contains");
    case FilterOp::ArrayContainsAny: return QStringLiteral("array-contains-any");
  }
  return {};
}

}  // namespace

namespace {
// Refuses values too deep for a record before anything walks them, so a
// runaway value can never exhaust the stack.
void checkEncodableDepth(int depth) {
  if (depth > store::kMaxStoredDepth - 1)
    throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("The value is nested too deeply."));
}
}  // namespace

QString encodeValue(const Value& v) {
  checkEncodableDepth(nestingDepth(v, store::kMaxStoredDepth));
  ValueMap wrapper;
  wrapper.insert(kValueKey, store::normalizeForStorage(v));
  return QString::fromLatin1(store::encodeDocument(wrapper).toBase64());
}

Value decodeValue(const QJsonValue& encoded) {
  const ValueMap wrapper = decodeRecord(fromBase64(encoded, "value"), "value");
  if (wrapper.size() != 1 || !wrapper.contains(kValueKey)) malformed(QStringLiteral("value"));
  return wrapper[kValueKey];
}

QString encodeMap(const ValueMap& m) {
  checkEncodableDepth(nestingDepth(m, store::kMaxStoredDepth));
  return QString::fromLatin1(store::encodeDocument(store::normalizeForStorage(m)).toBase64());
}

ValueMap decodeMap(const QJsonValue& encoded) { return decodeRecord(fromBase64(encoded, "data"), "data"); }

QJsonValue encodeFieldPath(const FieldPath& f) {
  if (f.isDocumentId()) return QJsonValue(QStringLiteral("__name__"));
  return QJsonArray::fromStringList(f.segments());
}

FieldPath decodeFieldPath(const QJsonValue& v) {
  if (v.isString() && v.toString() == QLatin1String("__name__")) return FieldPath::documentId();
  if (!v.isArray()) malformed(QStringLiteral("field path"));
  QStringList segments;
  for (const QJsonValue& s : v.toArray()) {
    if (!s.isString() || s.toString().isEmpty()) malformed(QStringLiteral("field path"));
    segments << s.toString();
  }
  if (segments.isEmpty()) malformed(QStringLiteral("field path"));
  return FieldPath::fromSegments(segments);
}

QJsonObject encodeSnapshot(const DocumentSnapshot& s) {
  QJsonObject o{{QStringLiteral("path"), s.path},
                {QStringLiteral("exists"), s.exists},
                {QStringLiteral("revision"), QString::number(s.revision)}};
  if (s.exists) o.insert(QStringLiteral("data"), encodeMap(s.data));
  return o;
}

DocumentSnapshot decodeSnapshot(const QJsonValue& v, QByteArray* record) {
  const QJsonObject o = objectOf(v, "document");
  DocumentSnapshot s;
  s.path = requireString(o, "path");
  validateDocumentPath(s.path);
  s.id = s.path.section(QLatin1Char('/'), -1);
  s.exists = o.value(QStringLiteral("exists")).toBool();
  bool ok = false;
  s.revision = o.value(QStringLiteral("revision")).toString().toLongLong(&ok);
  if (!ok) malformed(QStringLiteral("revision"));
  if (s.exists) {
    QByteArray bytes = fromBase64(o.value(QStringLiteral("data")), "data");
    s.data = decodeRecord(bytes, "data");
    if (record) *record = std::move(bytes);
  } else if (record) {
    record->clear();
  }
  return s;
}

void appendJsonString(QByteArray& out, QStringView text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const QByteArray utf8 = text.toUtf8();
  out.reserve(out.size() + utf8.size() + 2);
  out += '"';
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '"' || u == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendSnapshotJson(QByteArray& out, const QString& path, bool exists, std::int64_t revision,
                        QByteArrayView record) {
  out += "{\"path\":";
  appendJsonString(out, path);
  out += exists ? ",\"exists\":true,\"revision\":\"" : ",\"exists\":false,\"revision\":\"";
  out += QByteArray::number(static_cast<qlonglong>(revision));
  out += '"';
  if (exists) {
    out += ",\"data\":\"";
    out += record.toByteArray().toBase64();
    out += '"';
  }
  out += '}';
}

namespace {
// A snapshot's record as the store keeps it; empty for a missing document.
QByteArray recordOf(const DocumentSnapshot& s) {
  if (!s.exists) return {};
  checkEncodableDepth(nestingDepth(s.data, store::kMaxStoredDepth));
  return store::encodeDocument(store::normalizeForStorage(s.data));
}
}  // namespace

void appendSnapshotJson(QByteArray& out, const DocumentSnapshot& s) {
  appendSnapshotJson(out, s.path, s.exists, s.revision, recordOf(s));
}

namespace {

constexpr char kDocumentsMagic[] = "ZKD1";

template <typename T>
void appendLittleEndian(QByteArray& out, T v) {
  char b[sizeof(T)];
  qToLittleEndian(v, b);
  out.append(b, sizeof(T));
}

// Reads an answer front to back, every read bounded by what is left.
class ByteReader {
 public:
  explicit ByteReader(QByteArrayView bytes) : at_(bytes.data()), left_(bytes.size()) {}

  QByteArrayView take(qsizetype n) {
    if (n < 0 || n > left_) throwUnreadableAnswer();
    const QByteArrayView out(at_, n);
    at_ += n;
    left_ -= n;
    return out;
  }
  template <typename T>
  T number() {
    return qFromLittleEndian<T>(take(sizeof(T)).data());
  }
  qsizetype left() const { return left_; }

 private:
  const char* at_;
  qsizetype left_;
};

// Text that must be UTF-8: anything else is not an answer of ours.
QString strictUtf8(QByteArrayView bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(bytes);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) throwUnreadableAnswer();
  return text;
}

}  // namespace

void throwUnreadableAnswer() {
  throw BackendException(ErrorCode::Unavailable, QStringLiteral("The server sent an answer that cannot be read."));
}

void appendDocumentsHead(QByteArray& out, std::uint32_t count) {
  out.append(kDocumentsMagic, 4);
  appendLittleEndian<std::uint32_t>(out, count);
}

void appendDocumentBytes(QByteArray& out, QStringView path, bool exists, std::int64_t revision,
                         QByteArrayView record) {
  const QByteArray utf8 = path.toUtf8();
  out.reserve(out.size() + utf8.size() + record.size() + 17);
  appendLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(utf8.size()));
  out += utf8;
  out += static_cast<char>(exists ? 1 : 0);
  appendLittleEndian<std::int64_t>(out, revision);
  if (!exists) return;
  appendLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(record.size()));
  out += record;
}

void appendDocumentBytes(QByteArray& out, const DocumentSnapshot& s) {
  appendDocumentBytes(out, s.path, s.exists, s.revision, recordOf(s));
}

void decodeDocumentBytes(QByteArrayView bytes, std::vector<DocumentSnapshot>& docs, std::vector<QByteArray>& records) {
  // The smallest document: its lengths, flag and revision around an empty path.
  constexpr qsizetype kSmallestDocument = 4 + 1 + 8;
  ByteReader in(bytes);
  if (in.take(4) != QByteArrayView(kDocumentsMagic, 4)) throwUnreadableAnswer();
  const std::uint32_t count = in.number<std::uint32_t>();
  if (count > static_cast<std::uint64_t>(in.left() / kSmallestDocument)) throwUnreadableAnswer();
  docs.reserve(docs.size() + count);
  records.reserve(records.size() + count);
  try {
    for (std::uint32_t i = 0; i < count; ++i) {
      DocumentSnapshot s;
      s.path = strictUtf8(in.take(in.number<std::uint32_t>()));
      validateDocumentPath(s.path);
      s.id = s.path.mid(s.path.lastIndexOf(QLatin1Char('/')) + 1);
      const QByteArrayView flag = in.take(1);
      if (flag[0] != 0 && flag[0] != 1) throwUnreadableAnswer();
      s.exists = flag[0] == 1;
      s.revision = in.number<std::int64_t>();
      QByteArray record;
      if (s.exists) {
        const QByteArrayView stored = in.take(in.number<std::uint32_t>());
        record = QByteArray::fromRawData(stored.data(), stored.size());
        s.data = store::decodeDocument(record);
      }
      docs.push_back(std::move(s));
      records.push_back(std::move(record));
    }
  } catch (const BackendException& e) {
    if (e.code() == ErrorCode::Unavailable) throw;
    throwUnreadableAnswer();  // a path or a record that is not well-formed
  }
  if (in.left() != 0) throwUnreadableAnswer();
}

QJsonObject encodeQuery(const QueryPlan& q) {
  QJsonObject o;
  if (q.isGroup()) {
    o.insert(QStringLiteral("group"), q.collectionGroup);
  } else {
    o.insert(QStringLiteral("collection"), q.collectionPath);
  }
  QJsonArray filters;
  for (const QueryFilter& f : q.filters) {
    filters.append(QJsonObject{{QStringLiteral("field"), encodeFieldPath(f.field)},
                               {QStringLiteral("op"), opName(f.op)},
                               {QStringLiteral("value"), encodeValue(f.value)}});
  }
  if (!filters.isEmpty()) o.insert(QStringLiteral("filters"), filters);
  QJsonArray orders;
  for (const QueryOrder& ord : q.orders) {
    orders.append(QJsonObject{{QStringLiteral("field"), encodeFieldPath(ord.field)},
                              {QStringLiteral("descending"), ord.descending}});
  }
  if (!orders.isEmpty()) o.insert(QStringLiteral("orders"), orders);
  if (q.limit) o.insert(QStringLiteral("limit"), *q.limit);
  if (q.limitToLast) o.insert(QStringLiteral("limitToLast"), true);
  if (q.start) o.insert(QStringLiteral("start"), encodeCursor(*q.start));
  if (q.end) o.insert(QStringLiteral("end"), encodeCursor(*q.end));
  return o;
}

QueryPlan decodeQuery(const QJsonValue& v) {
  const QJsonObject o = objectOf(v, "query");
  QueryPlan q;
  if (o.contains(QStringLiteral("group"))) {
    q.collectionGroup = requireString(o, "group");
    if (q.collectionGroup.isEmpty() || q.collectionGroup.contains(QLatin1Char('/')))
      malformed(QStringLiteral("collection group"));
  } else {
    q.collectionPath = requireString(o, "collection");
    validateCollectionPath(q.collectionPath);
  }
  for (const QJsonValue& fv : o.value(QStringLiteral("filters")).toArray()) {
    const QJsonObject f = objectOf(fv, "filter");
    q.filters.push_back(QueryFilter{decodeFieldPath(f.value(QStringLiteral("field"))),
                                    filterOpFromString(requireString(f, "op")),
                                    decodeValue(f.value(QStringLiteral("value")))});
  }
  for (const QJsonValue& ov : o.value(QStringLiteral("orders")).toArray()) {
    const QJsonObject ord = objectOf(ov, "order");
    q.orders.push_back(QueryOrder{decodeFieldPath(ord.value(QStringLiteral("field"))),
                                  ord.value(QStringLiteral("descending")).toBool()});
  }
  if (o.contains(QStringLiteral("limit"))) {
    const QJsonValue limit = o.value(QStringLiteral("limit"));
    if (!limit.isDouble() || limit.toDouble() != static_cast<double>(limit.toInt()))
      malformed(QStringLiteral("limit"));
    q.limit = limit.toInt();
  }
  q.limitToLast = o.value(QStringLiteral("limitToLast")).toBool();
  if (o.contains(QStringLiteral("start"))) q.start = decodeCursor(o.value(QStringLiteral("start")));
  if (o.contains(QStringLiteral("end"))) q.end = decodeCursor(o.value(QStringLiteral("end")));
  return q;
}

QJsonObject encodeWrite(const WriteOp& w) {
  static const char* const kinds[] = {"set", "merge", "update", "delete"};
  QJsonObject o{{QStringLiteral("kind"), QString::fromLatin1(kinds[static_cast<int>(w.kind)])},
                {QStringLiteral("path"), w.path}};
  if (w.kind != WriteOp::Kind::Delete) o.insert(QStringLiteral("data"), encodeMap(w.data));
  return o;
}

WriteOp decodeWrite(const QJsonValue& v) {
  const QJsonObject o = objectOf(v, "write");
  WriteOp w;
  const QString kind = requireString(o, "kind");
  if (kind == QLatin1String("set")) {
    w.kind = WriteOp::Kind::Set;
  } else if (kind == QLatin1String("merge")) {
    w.kind = WriteOp::Kind::Merge;
  } else if (kind == QLatin1String("update")) {
    w.kind = WriteOp::Kind::Update;
  } else if (kind == QLatin1String("delete")) {
    w.kind = WriteOp::Kind::Delete;
  } else {
    malformed(QStringLiteral("write kind"));
  }
  w.path = requireString(o, "path");
  validateDocumentPath(w.path);
  if (w.kind != WriteOp::Kind::Delete) w.data = decodeMap(o.value(QStringLiteral("data")));
  return w;
}

QJsonArray encodeWrites(const std::vector<WriteOp>& writes) {
  QJsonArray out;
  for (const WriteOp& w : writes) out.append(encodeWrite(w));
  return out;
}

std::vector<WriteOp> decodeWrites(const QJsonValue& v, int maxWrites) {
  if (!v.isArray()) malformed(QStringLiteral("writes"));
  const QJsonArray array = v.toArray();
  if (array.size() > maxWrites) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("A batch can hold at most %1 writes.").arg(maxWrites));
  }
  std::vector<WriteOp> out;
  out.reserve(array.size());
  for (const QJsonValue& w : array) out.push_back(decodeWrite(w));
  return out;
}

QString sourceName(Source s) {
  switch (s) {
    case Source::Server: return QStringLiteral("server");
    case Source::Cache: return QStringLiteral("cache");
    case Source::Default: break;
  }
  return QStringLiteral("default");
}

Source decodeSource(const QJsonValue& v) {
  const QString name = v.toString(QStringLiteral("default"));
  if (name == QLatin1String("server")) return Source::Server;
  if (name == QLatin1String("cache")) return Source::Cache;
  if (name == QLatin1String("default")) return Source::Default;
  malformed(QStringLiteral("source"));
}

QJsonObject encodeError(const QString& code, const QString& message) {
  return QJsonObject{{QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

int httpStatusFor(const QString& code) {
  if (code == ErrorCode::InvalidArgument) return 400;
  if (code == ErrorCode::PermissionDenied) return 403;
  if (code == ErrorCode::NotFound || code == QLatin1String("unimplemented")) return 404;
  if (code == ErrorCode::AlreadyExists || code == ErrorCode::Aborted) return 409;
  if (code == ErrorCode::FailedPrecondition) return 412;
  if (code == QLatin1String("unauthenticated")) return 401;
  if (code == QLatin1String("resource-exhausted")) return 413;
  if (code == ErrorCode::Unavailable) return 503;
  if (code == ErrorCode::DeadlineExceeded) return 504;
  return 500;
}

QJsonObject parseObject(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) malformed(QStringLiteral("not a JSON object"));
  return doc.object();
}

QString requireString(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isString()) malformed(QStringLiteral("%1 missing").arg(QLatin1String(key)));
  return v.toString();
}

}  // namespace zk::backend::wire
