/*
 * Supplies the values that RemoteConfig fetches, either copied from memory or read anew from a
 * JSON file on each call. Neither fetch suspends, so the result or the exception is ready when the
 * call returns. JSON passes through fromJson, which converts nested lists and maps recursively.
 */
#include "platform/backend/remote_config/remote_config_source.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/backend/remote_config/remote_config.h"
#include "platform/errors.h"

namespace zk {

namespace {

Value fromJson(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Bool: return Value(v.toBool());
    case QJsonValue::Double: {
      const double d = v.toDouble();
      const auto asInt = static_cast<std::int64_t>(d);
      // JSON has a single number type, so whole numbers are told apart by value: 5 and 5.0 both
      // become the integer 5, while 5.5 stays a double. The bound lies just under 2^53, up to
      // which doubles hold every whole number exactly.
      if (static_cast<double>(asInt) == d && std::abs(d) < 9.0e15) return Value(asInt);
      return Value(d);
    }
    case QJsonValue::String: return Value(v.toString());
    case QJsonValue::Array: {
      ValueList list;
      for (const QJsonValue& item : v.toArray()) list.push_back(fromJson(item));
      return Value(std::move(list));
    }
    case QJsonValue::Object: {
      ValueMap map;
      const QJsonObject o = v.toObject();
      for (auto it = o.begin(); it != o.end(); ++it) map.insert(it.key(), fromJson(it.value()));
      return Value(std::move(map));
    }
    default: return Value();
  }
}

}  // namespace

QCoro::Task<ValueMap> MemoryRemoteConfigSource::fetch() {
  ++fetchCount_;
  // The copy is what gets returned, so values_ stays in place for later fetches.
  ValueMap copy = values_;
  co_return copy;
}

QCoro::Task<ValueMap> JsonFileRemoteConfigSource::fetch() {
  QFile file(filePath_);
  if (!file.exists()) co_return ValueMap{};
  if (!file.open(QIODevice::ReadOnly)) {
    throw BackendException(remote_config_error::kFetchFailed, QStringLiteral("The configuration file cannot be read."),
                           remote_config_error::kComponent);
  }
  QJsonParseError error{};
  const auto doc = QJsonDocument::fromJson(file.readAll(), &error);
  // An existing but empty file is a parse error and fails too, unlike a missing one.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    throw BackendException(remote_config_error::kFetchFailed,
                           QStringLiteral("The configuration file is not a JSON object."),
                           remote_config_error::kComponent);
  }
  co_return fromJson(doc.object()).asMap();
}

}  // namespace zk
