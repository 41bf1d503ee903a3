// The pages of the notifications feature.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerNotificationsPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
