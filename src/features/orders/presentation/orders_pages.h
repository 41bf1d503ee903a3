// The order pages of the route table: the three order lists, the purchase
// history, the order details by either path, and the create-order screen.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerOrdersPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
