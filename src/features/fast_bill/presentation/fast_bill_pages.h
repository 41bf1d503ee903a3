// The page of the "fastBill" route.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerFastBillPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
