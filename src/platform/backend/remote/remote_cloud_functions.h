// Callable functions of a shared backend: zorvikavro-server runs the same
// handlers the embedded backend runs in the program, for the uid of the
// session this call carries (none while signed out). Errors keep the
// server's codes; a server that does not answer is "unavailable".
#pragma once


#include <memory>

#include "platform/backend/functions/cloud_functions.h"
#include "platform/backend/remote/remote_service_call.h"

namespace zk::backend::remote {

class RemoteCloudFunctions : public CloudFunctions {
 public:
  explicit RemoteCloudFunctions(ServiceConnection connection);

  QCoro::Task<Value> call(QString name, Value data) override;

 private:
  ServiceConnection connection_;
  std::unique_ptr<ServerConnections> network_;
};

}  // namespace zk::backend::remote
