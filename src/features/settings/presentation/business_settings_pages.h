// The business side of the settings pages: the editors of the business's own
// records.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerBusinessSettingsPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
