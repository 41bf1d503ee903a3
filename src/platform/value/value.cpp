/*
 * Builds, copies, compares and destroys the value tree, and converts points in time between units.
 * A Value pairs a type tag with a variant: scalars sit inside it, while lists and maps sit behind
 * a shared pointer, so copying a container copies one pointer. The mutable asList and asMap call
 * detach first, which gives the caller a container of its own before anything is written. ValueMap
 * keeps its entries in a vector and finds keys by scanning from the front. Destruction of nested
 * containers shares a per-thread depth counter and queue.
 */
#include "platform/value/value.h"

#include <QTimeZone>

#include <cmath>
#include <cstring>
#include <limits>

namespace zk {

// ---- Timestamp --------------------------------------------------------------

Timestamp Timestamp::fromMicros(std::int64_t micros) {
  std::int64_t secs = micros / 1'000'000;
  std::int64_t rem = micros % 1'000'000;
  // Division truncates toward zero, so a negative remainder is moved up by one second to keep
  // nanoseconds in range. For -1 microsecond, secs 0 and rem -1 become secs -1 and rem 999,999,
  // stored as 999,999,000 nanoseconds.
  if (rem < 0) {
    rem += 1'000'000;
    secs -= 1;
  }
  return Timestamp{secs, static_cast<std::int32_t>(rem * 1000)};
}

namespace {

// On overflow the sign of v alone picks the end of the range, which is right only for a positive
// factor.
std::int64_t saturatingScale(std::int64_t v, std::int64_t factor) {
  std::int64_t out = 0;
  if (__builtin_mul_overflow(v, factor, &out)) {
    return v < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  return out;
}

}  // namespace

Timestamp Timestamp::fromMillis(std::int64_t millis) { return fromMicros(saturatingScale(millis, 1000)); }

Timestamp Timestamp::fromDateTime(const QDateTime& dt) { return fromMillis(dt.toMSecsSinceEpoch()); }

std::int64_t Timestamp::toMicros() const {
  // The product is taken in 128 bits because seconds may hold any 64-bit number. Nanoseconds count
  // forward even before 1970: seconds -1 with 999,999,000 nanoseconds gives -1,000,000 + 999,999 =
  // -1.
  const __int128 micros = static_cast<__int128>(seconds) * 1'000'000 + nanoseconds / 1000;
  if (micros > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (micros < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(micros);
}

std::int64_t Timestamp::toMillis() const {
  // Floor division keeps times before 1970 on the right millisecond.
  const std::int64_t micros = toMicros();
  const std::int64_t q = micros / 1000;
  // For -1500 microseconds q is -1 with remainder -500, so the result is -2; an exact -2000 has no
  // remainder and stays -2.
  return (micros % 1000 < 0) ? q - 1 : q;
}

QDateTime Timestamp::toDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(toMillis(), Qt::UTC);
}

// ---- Value ------------------------------------------------------------------

namespace {

// Values whose destruction is nested deeper than this are handed to the
// outermost destructor, which destroys them one after another.
constexpr int kShallowDestruction = 64;
// Counts the container destructors now running on this thread. Being thread-local, it and the
// queue below need no lock.
thread_local int tDestroyDepth = 0;

std::vector<Value>& deferredValues() {
  thread_local std::vector<Value> deferred;
  return deferred;
}

}  // namespace

// Dropping data_ destroys the elements only when this was the last owner, and their destructors
// then re-enter here. A chain of 200 lists goes in runs of 64, 63, 63 and 10 levels: the outermost
// destructor still counts as one level while it empties the queue.
Value::~Value() {
  if (type_ != Type::List && type_ != Type::Map) return;
  if (tDestroyDepth >= kShallowDestruction) {
    // The move passes on just the pointer and leaves this value null, so nothing is left to
    // destroy when the body returns.
    deferredValues().push_back(std::move(*this));
    return;
  }
  ++tDestroyDepth;
  // Cleared here and not left to the member's own destructor, which would run after the counter
  // had gone down again.
  data_ = std::monostate{};
  if (tDestroyDepth == 1) {
    std::vector<Value>& deferred = deferredValues();
    while (!deferred.empty()) {
      // Taken off the queue before it is destroyed at the end of the loop body, because that
      // destruction may push further values onto the same vector.
      Value next = std::move(deferred.back());
      deferred.pop_back();
    }
  }
  --tDestroyDepth;
}

int nestingDepth(const Value& v, int cap) {
  if (v.isList()) {
    // With no levels left, the container itself already exceeds the cap. Five nested lists with
    // cap 2 answer 1 + 1 + 1 = 3 without looking at the inner two.
    if (cap <= 0) return 1;
    int deepest = 0;
    for (const Value& e : v.asList()) {
      deepest = std::max(deepest, nestingDepth(e, cap - 1));
      // An element searched with cap - 1 answers at most cap, so no later element can raise the
      // result.
      if (deepest >= cap) break;
    }
    return 1 + deepest;
  }
  if (v.isMap()) {
    if (cap <= 0) return 1;
    return 1 + nestingDepth(v.asMap(), cap - 1);
  }
  return 0;
}

int nestingDepth(const ValueMap& m, int cap) {
  int deepest = 0;
  for (const auto& e : m) {
    deepest = std::max(deepest, nestingDepth(e.second, cap));
    // The fields are searched with the full cap, so cap itself is still within bounds and only cap
    // + 1 ends the search.
    if (deepest > cap) break;
  }
  return deepest;
}

Value::Value(bool b) : type_(Type::Bool), data_(b) {}
Value::Value(int i) : type_(Type::Int), data_(static_cast<std::int64_t>(i)) {}
Value::Value(std::int64_t i) : type_(Type::Int), data_(i) {}
Value::Value(double d) : type_(Type::Double), data_(d) {}
Value::Value(const QString& s) : type_(Type::String), data_(s) {}
Value::Value(const char* s) : type_(Type::String), data_(QString::fromUtf8(s)) {}
Value::Value(const QDateTime& dt) : type_(Type::DateTime), data_(dt) {}
Value::Value(const Timestamp& ts) : type_(Type::Timestamp), data_(ts) {}
Value::Value(const QByteArray& bytes) : type_(Type::Bytes), data_(bytes) {}
// List and Map values get a non-null pointer here; asList and asMap dereference it without a
// check.
Value::Value(ValueList list)
    : type_(Type::List), data_(std::make_shared<ValueList>(std::move(list))) {}
Value::Value(ValueMap map) : type_(Type::Map), data_(std::make_shared<ValueMap>(std::move(map))) {}

Value Value::list(std::initializer_list<Value> items) { return Value(ValueList(items)); }

bool Value::toBool(bool fallback) const {
  return type_ == Type::Bool ? std::get<bool>(data_) : fallback;
}

std::int64_t Value::toInt(std::int64_t fallback) const {
  if (type_ == Type::Int) return std::get<std::int64_t>(data_);
  if (type_ == Type::Double) {
    const double d = std::get<double>(data_);
    if (!std::isfinite(d)) return fallback;
    return static_cast<std::int64_t>(std::trunc(d));
  }
  return fallback;
}

double Value::toDouble(double fallback) const {
  if (type_ == Type::Double) return std::get<double>(data_);
  if (type_ == Type::Int) return static_cast<double>(std::get<std::int64_t>(data_));
  return fallback;
}

QString Value::toString(const QString& fallback) const {
  return type_ == Type::String ? std::get<QString>(data_) : fallback;
}

Timestamp Value::toTimestamp() const {
  if (type_ == Type::Timestamp) return std::get<Timestamp>(data_);
  if (type_ == Type::DateTime) return Timestamp::fromDateTime(std::get<QDateTime>(data_));
  return {};
}

QDateTime Value::toDateTime() const {
  if (type_ == Type::DateTime) return std::get<QDateTime>(data_);
  if (type_ == Type::Timestamp) return std::get<Timestamp>(data_).toDateTime();
  return {};
}

QByteArray Value::toBytes() const {
  return type_ == Type::Bytes ? std::get<QByteArray>(data_) : QByteArray();
}

namespace {
// The empty containers and the null value are shared statics, so references to them stay valid
// after the call. They are handed out as const because every caller gets the same object.
const ValueList& emptyList() {
  static const ValueList l;
  return l;
}
const ValueMap& emptyMap() {
  static const ValueMap m;
  return m;
}
const Value& nullValue() {
  static const Value v;
  return v;
}
}  // namespace

// Copies one level only: nested containers stay shared until they are reached through their own
// mutable accessor. A reference from asList or asMap must be fetched again after the value has
// been copied, since writing through the old one would change the copy too.
void Value::detach() {
  if (type_ == Type::List) {
    auto& p = std::get<std::shared_ptr<ValueList>>(data_);
    if (p.use_count() > 1) p = std::make_shared<ValueList>(*p);
  } else if (type_ == Type::Map) {
    auto& p = std::get<std::shared_ptr<ValueMap>>(data_);
    if (p.use_count() > 1) p = std::make_shared<ValueMap>(*p);
  }
}

const ValueList& Value::asList() const {
  return type_ == Type::List ? *std::get<std::shared_ptr<ValueList>>(data_) : emptyList();
}

ValueList& Value::asList() {
  // A value of any other kind, not just null, is replaced and its content dropped.
  if (type_ != Type::List) *this = Value(ValueList{});
  detach();
  return *std::get<std::shared_ptr<ValueList>>(data_);
}

const ValueMap& Value::asMap() const {
  return type_ == Type::Map ? *std::get<std::shared_ptr<ValueMap>>(data_) : emptyMap();
}

ValueMap& Value::asMap() {
  if (type_ != Type::Map) *this = Value(ValueMap{});
  detach();
  return *std::get<std::shared_ptr<ValueMap>>(data_);
}

const Value& Value::operator[](const QString& key) const {
  if (type_ != Type::Map) return nullValue();
  return asMap().value(key);
}

bool Value::contains(const QString& key) const {
  return type_ == Type::Map && asMap().contains(key);
}

const char* Value::typeName(Type t) {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Timestamp: return "timestamp";
    case Type::DateTime: return "datetime";
    case Type::Bytes: return "bytes";
    case Type::List: return "list";
    case Type::Map: return "map";
  }
  return "unknown";
}

bool operator==(const Value& a, const Value& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Value::Type::Null: return true;
    // Lists and maps are compared through their containers, as comparing the variants would
    // compare the shared pointers.
    case Value::Type::List: return a.asList() == b.asList();
    case Value::Type::Map: return a.asMap() == b.asMap();
    case Value::Type::DateTime: {
      const QDateTime& x = std::get<QDateTime>(a.data_);
      const QDateTime& y = std::get<QDateTime>(b.data_);
      // QDateTime's own equality looks at the instant, so the time spec is checked too, to tell a
      // UTC value from a local one.
      return x == y && x.timeSpec() == y.timeSpec();
    }
    case Value::Type::Double: {
      return std::get<double>(a.data_) == std::get<double>(b.data_);
    }
    default: return a.data_ == b.data_;
  }
}

// ---- ValueMap ---------------------------------------------------------------

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  // Going through insert lets a repeated key keep its first place and take its last value: a=1,
  // b=2, a=3 gives a=3, b=2.
  for (const auto& e : entries) insert(e.first, e.second);
}

namespace {

// Key equality for the maps' linear lookups, inline: keys of one length
// mostly differ in their first unit, and QString's own comparison is a call
// into the library for every key of the same length.
inline bool sameKey(const QString& a, const QString& b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
  const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
  // Strings sharing one buffer match at once, and empty ones must be settled before x[0] is read.
  if (x == y || n == 0) return true;
  return x[0] == y[0] && std::memcmp(x, y, static_cast<size_t>(n) * sizeof(char16_t)) == 0;
}

inline bool sameKey(const QString& a, QLatin1StringView b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
  const char* y = b.data();
  // Each byte is widened as unsigned, so 0xE9 matches U+00E9; a signed char would turn negative
  // and never match.
  for (qsizetype i = 0; i < n; ++i)
    if (x[i] != static_cast<unsigned char>(y[i])) return false;
  return true;
}

}  // namespace

const Value* ValueMap::find(const QString& key) const {
  for (const auto& e : entries_) {
    if (sameKey(e.first, key)) return &e.second;
  }
  return nullptr;
}

const Value* ValueMap::find(QLatin1StringView key) const {
  for (const auto& e : entries_) {
    if (sameKey(e.first, key)) return &e.second;
  }
  return nullptr;
}

Value* ValueMap::find(const QString& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

const Value& ValueMap::value(const QString& key) const {
  const Value* v = find(key);
  return v ? *v : nullValue();
}

const Value& ValueMap::value(QLatin1StringView key) const {
  const Value* v = find(key);
  return v ? *v : nullValue();
}

// The returned reference lasts until entries are next added or removed, as the vector may move
// them.
Value& ValueMap::insert(const QString& key, Value v) {
  if (Value* existing = find(key)) {
    *existing = std::move(v);
    return *existing;
  }
  entries_.emplace_back(key, std::move(v));
  return entries_.back().second;
}

Value& ValueMap::ref(const QString& key) {
  if (Value* existing = find(key)) return *existing;
  entries_.emplace_back(key, Value());
  return entries_.back().second;
}

bool ValueMap::remove(const QString& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (sameKey(it->first, key)) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

QStringList ValueMap::keys() const {
  QStringList out;
  out.reserve(size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

bool operator==(const ValueMap& a, const ValueMap& b) {
  if (a.size() != b.size()) return false;
  // Equal sizes plus every key of a found in b prove equality only while keys are unique, which
  // append leaves to its caller.
  for (const auto& e : a.entries_) {
    const Value* other = b.find(e.first);
    if (!other || *other != e.second) return false;
  }
  return true;
}

}  // namespace zk
