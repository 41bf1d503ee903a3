// The splash page of "/splash", over the start-up provider.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

// "splash": moves on to "/login" by itself once start-up is done.
void registerSplashPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
