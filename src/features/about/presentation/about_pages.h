// The page of the "about" route.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerAboutPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
