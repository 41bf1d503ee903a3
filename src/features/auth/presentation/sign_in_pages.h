// The pages of the way in, built over the provider container: the login
// screen, the account processing screen and the business setup wizard.
#pragma once

#include "platform/routing/route_table.h"
#include "platform/state/provider_container.h"

namespace zk {

routing::PageBuilder loginPageBuilder(ProviderContainer& container);
routing::PageBuilder authProcessingPageBuilder(ProviderContainer& container);
routing::PageBuilder businessSetupPageBuilder(ProviderContainer& container);

}  // namespace zk
