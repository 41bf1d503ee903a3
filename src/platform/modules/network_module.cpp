/*
 * Fetches the network module's interface through the shared loader.
 */
#include "platform/modules/network_module.h"

#include "platform/modules/module_loader.h"

namespace zk::modules {

// The name must match the module's file, network.so, or its linked registration.
NetworkModule& network() { return module<NetworkModule>("network", QStringLiteral("The network connection")); }

}  // namespace zk::modules
