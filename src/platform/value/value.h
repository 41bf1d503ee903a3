// The stored-document value: what a backend document, a local payload and a
// JSON text are made of. Integers and doubles stay apart, an explicit null is
// not a missing key, and map keys keep the order they were inserted in.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zk {

// A point in time with microsecond precision (nanoseconds are kept as given
// but only whole microseconds survive storage and JSON).
struct Timestamp {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;  // 0 .. 999'999'999

  static Timestamp fromMicros(std::int64_t micros);
  // Beyond the range of 64-bit microseconds (about 292,000 years either side
  // of 1970) the conversions saturate at the nearest end of that range.
  static Timestamp fromMillis(std::int64_t millis);
  static Timestamp fromDateTime(const QDateTime& dt);  // millisecond precision
  std::int64_t toMicros() const;
  std::int64_t toMillis() const;
  QDateTime toDateTime() const;  // UTC, millisecond precision

  friend bool operator==(const Timestamp&, const Timestamp&) = default;
  friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

class Value;
class ValueMap;
using ValueList = std::vector<Value>;

class Value {
 public:
  enum class Type { Null, Bool, Int, Double, String, Timestamp, DateTime, Bytes, List, Map };

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(const Value&) = default;
  Value& operator=(const Value&) = default;
  // A moved-from value is null.
  Value(Value&& other) noexcept : type_(other.type_), data_(std::move(other.data_)) { other.clear(); }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      Value old(std::move(*this));
      type_ = other.type_;
      data_ = std::move(other.data_);
      other.clear();
    }
    return *this;
  }
  // Destroying a deeply nested value does not recurse once per level, so any
  // depth can be built and dropped.
  ~Value();
  Value(bool b);
  Value(int i);
  Value(std::int64_t i);
  Value(long long i) : Value(static_cast<std::int64_t>(i)) {}
  Value(unsigned int i) : Value(static_cast<std::int64_t>(i)) {}
  Value(double d);
  Value(const QString& s);
  Value(const char* s);  // UTF-8
  Value(const QDateTime& dt);  // kept with its UTC or local time zone kind
  Value(const Timestamp& ts);
  Value(const QByteArray& bytes);
  Value(ValueList list);
  Value(ValueMap map);

  static Value list(std::initializer_list<Value> items);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isInt() const { return type_ == Type::Int; }
  bool isDouble() const { return type_ == Type::Double; }
  bool isNumber() const { return type_ == Type::Int || type_ == Type::Double; }
  bool isString() const { return type_ == Type::String; }
  bool isTimestamp() const { return type_ == Type::Timestamp; }
  bool isDateTime() const { return type_ == Type::DateTime; }
  bool isBytes() const { return type_ == Type::Bytes; }
  bool isList() const { return type_ == Type::List; }
  bool isMap() const { return type_ == Type::Map; }

  // Strict accessors: the value must be of that kind (numbers convert between
  // int and double); otherwise they return the fallback.
  bool toBool(bool fallback = false) const;
  std::int64_t toInt(std::int64_t fallback = 0) const;  // doubles truncate toward zero
  double toDouble(double fallback = 0.0) const;
  QString toString(const QString& fallback = {}) const;
  Timestamp toTimestamp() const;  // from Timestamp or DateTime; epoch otherwise
  QDateTime toDateTime() const;   // from DateTime or Timestamp; invalid otherwise
  QByteArray toBytes() const;

  // Lists and maps. The const forms return an empty container for other kinds;
  // the mutable forms turn a null value into an empty container first.
  const ValueList& asList() const;
  ValueList& asList();
  const ValueMap& asMap() const;
  ValueMap& asMap();

  // Map shortcuts: the value at a key (null when missing or not a map).
  const Value& operator[](const QString& key) const;
  const Value& operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }
  bool contains(const QString& key) const;

  static const char* typeName(Type t);
  const char* typeName() const { return typeName(type_); }

  // Structural equality: int 1 and double 1.0 are different values; map
  // entries compare by content, whatever their order.
  friend bool operator==(const Value& a, const Value& b);
  friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

 private:
  void detach();
  void clear() noexcept {
    type_ = Type::Null;
    data_ = std::monostate{};
  }
  Type type_ = Type::Null;
  std::variant<std::monostate, bool, std::int64_t, double, QString, Timestamp, QDateTime,
               QByteArray, std::shared_ptr<ValueList>, std::shared_ptr<ValueMap>>
      data_;
};

// How many maps and lists enclose the deepest value inside v (0 for a
// scalar, 1 for a list of scalars); a map value counts like a document's
// field. Stops looking past cap and answers cap + 1 then, so it is safe for
// any depth.
int nestingDepth(const Value& v, int cap);
// The same for the fields of a document (the document itself not counted).
int nestingDepth(const class ValueMap& m, int cap);

// An insertion-ordered map of keys to values. Setting an existing key keeps
// its place; removing a key keeps the order of the rest.
class ValueMap {
 public:
  using Entry = std::pair<QString, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;
  using iterator = std::vector<Entry>::iterator;

  ValueMap() = default;
  ValueMap(std::initializer_list<Entry> entries);

  bool contains(const QString& key) const { return find(key) != nullptr; }
  // nullptr when the key is missing; a pointer to a null Value when it is an
  // explicit null.
  const Value* find(const QString& key) const;
  Value* find(const QString& key);
  // The same for a key given as Latin-1 text, compared without making a
  // QString of it first.
  const Value* find(QLatin1StringView key) const;
  // The value, or null when missing.
  const Value& value(const QString& key) const;
  const Value& value(QLatin1StringView key) const;
  const Value& operator[](const QString& key) const { return value(key); }
  // Inserts at the end when missing, replaces in place otherwise.
  Value& insert(const QString& key, Value v);
  // The value for writing, inserted as null at the end when missing.
  Value& ref(const QString& key);
  // Adds at the end without looking for the key: only for building a map
  // whose keys are known to be new (a decoder reading its own records).
  Value& append(QString key, Value v) {
    entries_.emplace_back(std::move(key), std::move(v));
    return entries_.back().second;
  }
  void reserve(qsizetype n) { entries_.reserve(static_cast<size_t>(n)); }
  bool remove(const QString& key);
  void clear() { entries_.clear(); }

  int size() const { return static_cast<int>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  QStringList keys() const;
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Content equality, ignoring key order.
  friend bool operator==(const ValueMap& a, const ValueMap& b);
  friend bool operator!=(const ValueMap& a, const ValueMap& b) { return !(a == b); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace zk
