// The inventory's pages by route name: the list, the product form (adding and
// editing) and the product details.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerInventoryPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
