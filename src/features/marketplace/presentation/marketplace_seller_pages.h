// The wholesaler's marketplace pages: management, the coupon list and the
// coupon form.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerMarketplaceSellerPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
