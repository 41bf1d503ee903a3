// The backend side of the tutorial catalogue's play counter, run in-process.
#pragma once

#include <memory>

#include "platform/backend/document_store.h"
#include "platform/backend/functions/embedded_cloud_functions.h"

namespace zk {

// "recordVideoTutorialPlay" {"tutorialId"}: for a signed-in caller, adds one
// to "playCount" of that tutorial while it exists and is active. The store
// given acts for the backend itself (the catalogue is written by nobody
// else).
void registerVideoTutorialFunctions(EmbeddedCloudFunctions& functions,
                                    std::function<std::shared_ptr<backend::DocumentStore>()> backendStore);

}  // namespace zk
