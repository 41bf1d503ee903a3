// The JSON form of a stored document in the database's data column: what
// JSON cannot tell apart is tagged, so the column reads without loss.
//   null, booleans, integers, strings, lists, maps: themselves;
//   a double: {"$double": number} ("NaN", "Infinity", "-Infinity" as strings);
//   a timestamp: {"$timestamp": microseconds since the epoch};
//   bytes: {"$bytes": base64};
//   a string holding U+0000 (which jsonb cannot): {"$stringBase64": UTF-8 in base64};
//   a map with one key that starts with "$": {"$map": the map}.
#pragma once

#include <QByteArray>

#include "platform/value/value.h"

namespace zk::server {

QByteArray documentJson(const ValueMap& data);

}  // namespace zk::server
