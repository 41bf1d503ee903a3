// Remote configuration values of a shared backend, fetched from
// zorvikavro-server (its remote_config.json). No session is needed: the
// program fetches them at start-up, before anyone signs in. A server that
// does not answer fails the fetch with "unavailable"; RemoteConfig then
// keeps what it had.
#pragma once


#include <memory>

#include "platform/backend/remote/remote_service_call.h"
#include "platform/backend/remote_config/remote_config_source.h"

namespace zk::backend::remote {

class RemoteConfigFetch : public RemoteConfigSource {
 public:
  explicit RemoteConfigFetch(ServiceConnection connection);

  QCoro::Task<ValueMap> fetch() override;

 private:
  ServiceConnection connection_;
  std::unique_ptr<ServerConnections> network_;
};

}  // namespace zk::backend::remote
