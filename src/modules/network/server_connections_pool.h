// The HTTPS connections to the shared server (ServerConnections' pool).
#pragma once

#include <memory>

#include "platform/backend/remote/remote_http.h"

namespace zk::backend::remote {

std::shared_ptr<ServerConnections::Pool> newHttpsConnectionPool();

}  // namespace zk::backend::remote
