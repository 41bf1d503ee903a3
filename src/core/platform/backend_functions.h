// Every callable function the backend offers, registered in one place: the
// embedded backend runs them in the program, zorvikavro-server for the
// programs that share it.
#pragma once

#include <functional>
#include <memory>

#include "platform/backend/document_store.h"
#include "platform/backend/functions/embedded_cloud_functions.h"

namespace zk {

// backendStore answers the store that acts for the backend itself (no access
// rules); it is asked for on a function's first use.
void registerBackendFunctions(EmbeddedCloudFunctions& functions,
                              std::function<std::shared_ptr<backend::DocumentStore>()> backendStore);

}  // namespace zk
