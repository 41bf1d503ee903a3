// The pages of the way in, built over the provider container: the login screen and the account
// processing screen.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/routing/route_table.h"
#include "platform/state/provider_container.h"

namespace zk {

// "login" and "authProcessing".
void registerAuthPages(PageRegistry& registry, ProviderContainer& container);

routing::PageBuilder loginPageBuilder(ProviderContainer& container);
routing::PageBuilder authProcessingPageBuilder(ProviderContainer& container);

}  // namespace zk
