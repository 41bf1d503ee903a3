// The payload codec of the local cache: a document's stored form as compact
// JSON text with every time as ISO-8601 UTC text, and back.
#pragma once

#include <QString>

#include "platform/value/value.h"

namespace zk {

// Times (backend timestamps and date-times, at any depth) become
// "2024-05-01T04:45:30.250Z", with three more fraction digits only when the
// microseconds are not zero; keys keep their order. Throws json::JsonError
// for a value with no JSON form (a real that is not finite).
QString encodeLocalJson(const ValueMap& map);

// Throws json::JsonError for text that is not JSON and ModelReadError (type)
// for JSON that is not an object. Times come back as their ISO text, which
// the documents' time readers accept.
ValueMap decodeLocalJson(const QString& text);

// Trimmed, lower-cased, every run of white space made one blank: the sort
// and search form of a customer or product name.
QString normalizeCustomerName(const QString& name);

}  // namespace zk
