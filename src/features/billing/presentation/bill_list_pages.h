// The pages of the invoice list, bill details and preview.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerBillListPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
