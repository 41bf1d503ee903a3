// The pages of the customer and khata routes: "customers", "addCustomer",
// "editCustomer", "customerDetails", "khataLedger" and "khataLedgerTransactions".
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerCustomerPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
