// The pages of the customer routes: "customers", "addCustomer", "editCustomer" and
// "customerDetails".
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerCustomerPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
