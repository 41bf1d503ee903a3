/*
 * Turns a Value tree into CBOR bytes and back, recursing through lists and maps. The two kinds of
 * time travel as tagged two-element arrays, so the tag numbers and element order must stay the
 * same in both directions or stored values become unreadable. Decoding throws corrupt-value for a
 * shape it does not recognise.
 */
#include "platform/localdb/value_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTimeZone>

#include "platform/localdb/local_db_exception.h"

namespace zk::localdb {

namespace {

// Tags of our own for the two kinds of time CBOR has no exact form for.
constexpr QCborTag kTimestampTag = QCborTag(65001);  // [seconds, nanoseconds]
constexpr QCborTag kDateTimeTag = QCborTag(65002);   // [milliseconds since the epoch | null, is UTC]

QCborValue toCbor(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return QCborValue(nullptr);
    case Value::Type::Bool: return QCborValue(v.toBool());
    case Value::Type::Int: return QCborValue(static_cast<qint64>(v.toInt()));
    case Value::Type::Double: return QCborValue(v.toDouble());
    case Value::Type::String: return QCborValue(v.toString());
    case Value::Type::Bytes: return QCborValue(v.toBytes());
    case Value::Type::Timestamp: {
      const Timestamp ts = v.toTimestamp();
      return QCborValue(kTimestampTag, QCborArray{static_cast<qint64>(ts.seconds), ts.nanoseconds});
    }
    case Value::Type::DateTime: {
      const QDateTime dt = v.toDateTime();
      // Only Qt::LocalTime counts as local. A date-time with a fixed offset or a named zone is
      // flagged as UTC and reads back as the same instant in UTC.
      const bool local = dt.timeSpec() == Qt::LocalTime;
      // One and a half seconds after the epoch in UTC becomes [1500, true]; an invalid date-time
      // becomes [null, flag], so it cannot be taken for the epoch.
      return QCborValue(kDateTimeTag, QCborArray{dt.isValid() ? QCborValue(dt.toMSecsSinceEpoch()) : QCborValue(nullptr),
                                                 !local});
    }
    case Value::Type::List: {
      QCborArray a;
      for (const Value& item : v.asList()) a.append(toCbor(item));
      return a;
    }
    case Value::Type::Map: {
      QCborMap m;
      // QCborMap keeps insertion order, which carries the order of the keys through to the bytes.
      for (const auto& [key, item] : v.asMap()) m.insert(key, toCbor(item));
      return m;
    }
  }
  return QCborValue(nullptr);
}

// Being noreturn lets the branches of fromCbor end in a call to it without returning a value.
[[noreturn]] void corrupt(const QString& why) {
  throw LocalDbException(QStringLiteral("corrupt-value"), QStringLiteral("stored value unreadable: %1").arg(why));
}

Value fromCbor(const QCborValue& c) {
  switch (c.type()) {
    case QCborValue::Null: return {};
    case QCborValue::True: return true;
    case QCborValue::False: return false;
    case QCborValue::Integer: return static_cast<std::int64_t>(c.toInteger());
    case QCborValue::Double: return c.toDouble();
    case QCborValue::String: return c.toString();
    case QCborValue::ByteArray: return c.toByteArray();
    case QCborValue::Array: {
      ValueList list;
      const QCborArray a = c.toArray();
      list.reserve(static_cast<std::size_t>(a.size()));
      for (const QCborValue& item : a) list.push_back(fromCbor(item));
      return Value(std::move(list));
    }
    case QCborValue::Map: {
      ValueMap map;
      const QCborMap m = c.toMap();
      for (auto it = m.begin(); it != m.end(); ++it) {
        if (!it.key().isString()) corrupt(QStringLiteral("a map key that is not text"));
        map.insert(it.key().toString(), fromCbor(it.value()));
      }
      return Value(std::move(map));
    }
    case QCborValue::Tag: {
      // toArray() gives an empty array when the tag wraps something else, so the size checks fail
      // before an element is read and the value ends as an unknown tag.
      const QCborArray a = c.taggedValue().toArray();
      if (c.tag() == kTimestampTag && a.size() == 2 && a[0].isInteger() && a[1].isInteger())
        return Timestamp{a[0].toInteger(), static_cast<std::int32_t>(a[1].toInteger())};
      if (c.tag() == kDateTimeTag && a.size() == 2 && a[1].isBool()) {
        if (a[0].isNull()) return QDateTime();
        if (!a[0].isInteger()) corrupt(QStringLiteral("a date-time"));
        return a[1].toBool() ? QDateTime::fromMSecsSinceEpoch(a[0].toInteger(), Qt::UTC)
                             : QDateTime::fromMSecsSinceEpoch(a[0].toInteger());
      }
      corrupt(QStringLiteral("an unknown tag"));
    }
    // Undefined lands here, as do the extended types Qt makes from standard tags, such as its own
    // date-time; toCbor writes none of them.
    default: corrupt(QStringLiteral("an unknown kind of value"));
  }
}

}  // namespace

QByteArray encodeValue(const Value& value) { return toCbor(value).toCbor(); }

Value decodeValue(const QByteArray& bytes) {
  QCborParserError error;
  const QCborValue c = QCborValue::fromCbor(bytes, &error);
  // Truncated bytes are refused here; bytes that parse but hold an unexpected shape are refused in
  // fromCbor.
  if (error.error != QCborError::NoError) corrupt(error.errorString());
  return fromCbor(c);
}

}  // namespace zk::localdb
