/*
 * Writes a document as compact JSON by walking its values recursively. appendMap and appendValue
 * call each other for nested maps and lists, and everything is appended to one shared buffer, so
 * the order of the calls is the order of the text. Each helper must leave behind a complete value,
 * except appendTagged, whose object the caller closes.
 */
#include "server/store/document_json.h"

#include <cmath>

namespace zk::server {

namespace {

void appendJsonString(QByteArray& out, const QString& s) {
  const QByteArray u = s.toUtf8();
  out += '"';
  for (const char ch : u) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Leaves the object open: the caller appends the value and then the closing brace.
void appendTagged(QByteArray& out, const char* tag) {
  out += "{\"";
  out += tag;
  out += "\":";
}

void appendValue(QByteArray& out, const Value& v);

void appendMap(QByteArray& out, const ValueMap& m) {
  // A map {"$bytes": "x"} would read back as bytes, so it is written {"$map":{"$bytes":"x"}}. With
  // two keys it cannot be taken for a tag.
  const bool looksTagged = m.size() == 1 && m.begin()->first.startsWith(QLatin1Char('$'));
  if (looksTagged) appendTagged(out, "$map");
  out += '{';
  bool first = true;
  for (const auto& [k, v] : m) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, k);
    out += ':';
    appendValue(out, v);
  }
  out += '}';
  if (looksTagged) out += '}';
}

void appendValue(QByteArray& out, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.toBool() ? "true" : "false"; break;
    case Value::Type::Int: out += QByteArray::number(static_cast<qlonglong>(v.toInt())); break;
    case Value::Type::Double: {
      const double d = v.toDouble();
      // The tag keeps 1.0 apart from the integer 1, as both print as "1".
      appendTagged(out, "$double");
      if (std::isnan(d)) {
        out += "\"NaN\"";
      } else if (std::isinf(d)) {
        out += d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
      } else {
        // Seventeen significant digits bring back exactly the same double; 0.1 is written
        // 0.10000000000000001.
        out += QByteArray::number(d, 'g', 17);
      }
      out += '}';
      break;
    }
    case Value::Type::String: {
      const QString s = v.toString();
      if (s.contains(QChar(0))) {
        appendTagged(out, "$stringBase64");
        out += '"' + s.toUtf8().toBase64() + "\"}";
      } else {
        appendJsonString(out, s);
      }
      break;
    }
    case Value::Type::Timestamp:
    case Value::Type::DateTime:
      appendTagged(out, "$timestamp");
      out += QByteArray::number(static_cast<qlonglong>(v.toTimestamp().toMicros()));
      out += '}';
      break;
    case Value::Type::Bytes:
      appendTagged(out, "$bytes");
      out += '"' + v.toBytes().toBase64() + "\"}";
      break;
    case Value::Type::List: {
      out += '[';
      bool first = true;
      for (const Value& e : v.asList()) {
        if (!first) out += ',';
        first = false;
        appendValue(out, e);
      }
      out += ']';
      break;
    }
    case Value::Type::Map: appendMap(out, v.asMap()); break;
  }
}

}  // namespace

QByteArray documentJson(const ValueMap& data) {
  QByteArray out;
  out.reserve(256);
  appendMap(out, data);
  return out;
}

}  // namespace zk::server
