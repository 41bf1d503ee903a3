// The retailer's marketplace pages: the wholesaler list, a shop and the cart.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerMarketplaceBuyerPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
