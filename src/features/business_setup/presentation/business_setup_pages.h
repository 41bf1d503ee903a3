// The first-run business setup wizard on its route, built over the provider container.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/routing/route_table.h"
#include "platform/state/provider_container.h"

namespace zk {

// "businessSetup".
void registerBusinessSetupPages(PageRegistry& registry, ProviderContainer& container);

routing::PageBuilder businessSetupPageBuilder(ProviderContainer& container);

}  // namespace zk
