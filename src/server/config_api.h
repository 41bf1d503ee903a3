// The remote configuration values, served from remote_config.json in the
// server's data folder: the same file, read the same way, as the embedded
// backend reads from its own folder.
//
//   POST /v1/config  {} -> {values (encoded map)}
//
// Read by anyone, signed in or not: the program fetches it at start-up,
// before sign-in.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "server/document_api.h"

namespace zk::server {

inline const QString kRemoteConfigFile = QStringLiteral("remote_config.json");

bool isConfigCall(const QString& path);

QCoro::Task<ApiReply> answerConfigCall(QString dataFolder);

}  // namespace zk::server
