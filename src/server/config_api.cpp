/*
 * Answers the configuration call by reading the values from the data folder's file anew on every
 * call and encoding them as a map under "values".
 */
#include "server/config_api.h"

#include <QDir>

#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/remote_config/remote_config_source.h"
#include "platform/errors.h"

namespace zk::server {

bool isConfigCall(const QString& path) { return path == QLatin1String("/v1/config"); }

QCoro::Task<ApiReply> answerConfigCall(QString dataFolder) {
  ApiReply reply;
  try {
    // Without a data folder the answer is a success with an empty map, not an error.
    if (dataFolder.isEmpty()) {
      reply.body.insert(QStringLiteral("values"), backend::wire::encodeMap({}));
      co_return reply;
    }
    JsonFileRemoteConfigSource source(QDir(dataFolder).filePath(kRemoteConfigFile));
    QCoro::Task<ValueMap> fetch = source.fetch();
    const ValueMap values = co_await fetch;
    reply.body.insert(QStringLiteral("values"), backend::wire::encodeMap(values));
  } catch (const BackendException& e) {
    reply = ApiReply::error(e.code(), e.message());
  }
  co_return reply;
}

}  // namespace zk::server
