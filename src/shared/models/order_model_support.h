// The machinery the order and marketplace records share: each record lists
// its fields once (name, member, rule) and reading, writing, equality, hash
// and the text form all walk that list in declaration order.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/value/value.h"
#include "shared/models/date_time.h"
#include "shared/models/document_fields.h"
#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/model_read_error.h"

namespace zk::record {

// Default: a missing key or null keeps the default the record was built with.
// Required: the reader fails instead. Custom: the record reads it itself.
enum class FieldRule { Default, Required, Custom };
inline constexpr FieldRule kDefault = FieldRule::Default;
inline constexpr FieldRule kRequired = FieldRule::Required;
inline constexpr FieldRule kCustom = FieldRule::Custom;

// ---- writing ---------------------------------------------------------------

inline Value stored(const QString& v) { return Value(v); }
inline Value stored(bool v) { return Value(v); }
inline Value stored(std::int64_t v) { return Value(v); }
inline Value stored(double v) { return Value(v); }
inline Value stored(const DateTime& v) { return FirestoreTimestampConverter::toJson(v); }
inline Value stored(const QStringList& v) { return fields::toValue(v); }
// An empty optional becomes a default Value instead of being left out, so writeRecord still writes
// a key for it.
template <typename T>
Value stored(const std::optional<T>& v) {
  return v ? stored(*v) : Value();
}
// The trailing return type drops this overload for types without toJson(), so it competes only for
// records.
template <typename T>
auto stored(const T& record) -> decltype(Value(record.toJson())) {
  return Value(record.toJson());
}
// Keep this below the overloads for the element types. The call for an item finds those for
// QString, bool or numbers only if they are declared above, since argument-dependent lookup does
// not search zk::record for them.
template <typename T>
Value stored(const std::vector<T>& list) {
  ValueList out;
  out.reserve(list.size());
  for (const T& item : list) out.push_back(stored(item));
  return Value(std::move(out));
}

// ---- reading ---------------------------------------------------------------

inline void readField(const ValueMap& m, const char* key, QString& f, FieldRule rule) {
  // Passing f itself as the fallback is what keeps the value the record was built with.
  f = rule == kRequired ? fields::requiredText(m, key) : fields::textOr(m, key, f);
}
// The rule is ignored for optional fields: listing one as kRequired does not make the reader fail,
// and a missing key shows up as an empty optional.
inline void readField(const ValueMap& m, const char* key, std::optional<QString>& f, FieldRule) {
  f = fields::optionalText(m, key);
}
inline void readField(const ValueMap& m, const char* key, bool& f, FieldRule rule) {
  f = rule == kRequired ? fields::requiredBool(m, key) : fields::boolOr(m, key, f);
}
inline void readField(const ValueMap& m, const char* key, std::int64_t& f, FieldRule rule) {
  f = rule == kRequired ? fields::requiredInt(m, key) : fields::intOr(m, key, f);
}
inline void readField(const ValueMap& m, const char* key, std::optional<std::int64_t>& f, FieldRule) {
  f = fields::optionalInt(m, key);
}
inline void readField(const ValueMap& m, const char* key, double& f, FieldRule rule) {
  f = rule == kRequired ? fields::requiredDouble(m, key) : fields::doubleOr(m, key, f);
}
inline void readField(const ValueMap& m, const char* key, std::optional<double>& f, FieldRule) {
  f = fields::optionalDouble(m, key);
}
// Read as required whatever rule the record lists, so a time that may be missing has to be
// declared optional.
inline void readField(const ValueMap& m, const char* key, DateTime& f, FieldRule) {
  f = fields::requiredTime(m, key);
}
inline void readField(const ValueMap& m, const char* key, std::optional<DateTime>& f, FieldRule) {
  f = fields::optionalTime(m, key);
}
inline void readField(const ValueMap& m, const char* key, QStringList& f, FieldRule) {
  f = fields::textListOr(m, key);
}
// A list of records: missing or null gives the empty list; otherwise every
// element must be a map and is read by the element's own reader, in order.
template <typename T>
void readField(const ValueMap& m, const char* key, std::vector<T>& f, FieldRule) {
  // Clearing first keeps elements of a default or an earlier read out of the result, also when the
  // key is missing.
  f.clear();
  const Value* v = fields::present(m, key);
  if (!v) return;
  if (!v->isList()) fields::throwWrongKind(key, "list", v);
  for (const Value& element : v->asList()) {
    // The error carries the list's key, not the position of the bad element.
    if (!element.isMap()) fields::throwWrongKind(key, "list of maps", &element);
    f.push_back(T::fromJson(element.asMap()));
  }
}

// ---- hashing ---------------------------------------------------------------

inline size_t combine(size_t seed, size_t h) {
  // The result of one step is the seed of the next, so the order of fields and list elements
  // counts: swapping two different values normally changes the hash.
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
inline size_t hashOf(const QString& v) { return ::qHash(v); }
inline size_t hashOf(bool v) { return v ? 1231 : 1237; }
inline size_t hashOf(std::int64_t v) { return ::qHash(static_cast<qint64>(v)); }
inline size_t hashOf(double v) { return v == 0.0 ? 0 : ::qHash(v); }  // 0.0 and -0.0 are equal
inline size_t hashOf(const DateTime& v) { return zk::qHash(v); }
inline size_t hashOf(const QStringList& v) {
  size_t h = 17;
  for (const QString& s : v) h = combine(h, ::qHash(s));
  return h;
}
template <typename T>
size_t hashOf(const std::optional<T>& v) {
  // Empty gives 0. A present 0.0 gives combine(1, 0), which is not 0, so "no value" and "zero"
  // stay apart.
  return v ? combine(1, hashOf(*v)) : 0;
}
template <typename T>
auto hashOf(const T& record) -> decltype(record.hash()) {
  return record.hash();
}
template <typename T>
size_t hashOf(const std::vector<T>& list) {
  size_t h = 31;
  for (const T& item : list) h = combine(h, hashOf(item));
  return h;
}

// ---- whole records -------------------------------------------------------

template <typename T>
ValueMap writeRecord(const T& r) {
  ValueMap m;
  // The rule has no effect on writing: custom fields are stored here too. The member parameter is
  // auto because each pointer to member may have its own type.
  T::eachField([&](const char* key, auto member, FieldRule) {
    m.insert(QString::fromLatin1(key), stored(r.*member));
  });
  return m;
}

template <typename T>
void readRecord(T& r, const ValueMap& m) {
  T::eachField([&](const char* key, auto member, FieldRule rule) {
    // Custom fields keep their current value until the record reads them itself. If a field
    // throws, the walk ends there and r keeps the fields read so far, so don't use it after a
    // failure.
    if (rule != kCustom) readField(m, key, r.*member, rule);
  });
}

template <typename T>
bool recordsEqual(const T& a, const T& b) {
  bool equal = true;
  T::eachField([&](const char*, auto member, FieldRule) {
    // The walk has no early exit, so the flag just skips the remaining comparisons. A NaN in a
    // double field makes a record unequal even to itself.
    if (equal && !(a.*member == b.*member)) equal = false;
  });
  return equal;
}

template <typename T>
size_t recordHash(const T& r, const char* typeName) {
  // Starting from the type name separates record types that hold the same values. Each field
  // recordsEqual compares is hashed here as well, so a new field type needs a hashOf overload.
  size_t h = ::qHash(QLatin1String(typeName));
  T::eachField([&](const char*, auto member, FieldRule) { h = combine(h, hashOf(r.*member)); });
  return h;
}

template <typename T>
QString recordText(const T& r, const char* typeName) {
  fields::TextForm form(typeName);
  T::eachField([&](const char* key, auto member, FieldRule) { form.field(key, r.*member); });
  return form.str();
}

}  // namespace zk::record
