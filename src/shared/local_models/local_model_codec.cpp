/*
 * Turns a document's value map into payload text and back. Encoding first rebuilds the whole value
 * tree with its times replaced by text, and only then hands it to the JSON writer; decoding parses
 * the text and insists on an object at the top. The name normalizer is independent of both, and
 * nothing here keeps state between calls beyond one compiled pattern.
 */
#include "shared/local_models/local_model_codec.h"

#include <QRegularExpression>

#include "platform/value/json.h"
#include "shared/models/model_read_error.h"

namespace zk {

namespace {

Value normalizeForLocal(const Value& value) {
  switch (value.type()) {
    case Value::Type::Timestamp:
      return Value(json::formatIsoTimestamp(value.toTimestamp()));
    case Value::Type::DateTime:
      // Local date-times are written as their UTC instant too.
      return Value(json::formatIsoTimestamp(Timestamp::fromDateTime(value.toDateTime())));
    case Value::Type::Map: {
      ValueMap out;
      for (const auto& [key, v] : value.asMap()) out.insert(key, normalizeForLocal(v));
      return Value(std::move(out));
    }
    case Value::Type::List: {
      ValueList out;
      out.reserve(value.asList().size());
      for (const Value& v : value.asList()) out.push_back(normalizeForLocal(v));
      return Value(std::move(out));
    }
    // Every other kind passes through unchanged, so a new time-like or container kind would need
    // its own case here.
    default:
      return value;
  }
}

}  // namespace

QString encodeLocalJson(const ValueMap& map) {
  return json::encodeToString(normalizeForLocal(Value(map)), json::Format::Compact);
}

ValueMap decodeLocalJson(const QString& text) {
  const Value decoded = json::decode(text);
  if (!decoded.isMap())
    throw ModelReadError::typeError(QStringLiteral("Local payload is not a JSON object but %1")
                                        .arg(QString::fromLatin1(decoded.typeName())));
  return decoded.asMap();
}

QString normalizeCustomerName(const QString& name) {
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
  // Trimming first keeps a blank from being left at either end: "  Asha   Devi " becomes "asha
  // devi".
  return name.trimmed().toLower().replace(whiteSpace, QStringLiteral(" "));
}

}  // namespace zk
