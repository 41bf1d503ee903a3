// The pages of the khata routes: "khataLedger" and "khataLedgerTransactions".
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerKhataPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
