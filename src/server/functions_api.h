// The callable functions, run by the server for the programs that share it.
//
//   POST /v1/functions/call  {name, data (encoded value)} -> {data (encoded value)}
//
// The handler sees the uid of the verified session (empty when the call came
// without one) and decides itself whether that will do. An unknown name is
// "not-found"; a handler's error keeps its code.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "server/document_api.h"
#include "server/service_request.h"

namespace zk {
class EmbeddedCloudFunctions;
}

namespace zk::server {

bool isFunctionCall(const QString& path);

// functions may be empty: then every name is "not-found".
QCoro::Task<ApiReply> answerFunctionCall(ServiceRequest request, std::shared_ptr<EmbeddedCloudFunctions> functions);

// The application's functions, over the store that acts for the backend
// itself (asked for on first use).
std::shared_ptr<EmbeddedCloudFunctions> serverFunctions(
    std::function<std::shared_ptr<backend::DocumentStore>()> backendStore);

}  // namespace zk::server
