// The pages of the help routes: "helpSupport" and its four areas.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerHelpPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
