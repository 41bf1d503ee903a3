/*
 * Registers the backend's callable functions by passing the store getter on, uncalled, to the
 * video tutorial registration.
 */
#include "core/platform/backend_functions.h"

#include "core/platform/video_tutorial_functions.h"

namespace zk {

void registerBackendFunctions(EmbeddedCloudFunctions& functions,
                              std::function<std::shared_ptr<backend::DocumentStore>()> backendStore) {
  registerVideoTutorialFunctions(functions, std::move(backendStore));
}

}  // namespace zk
