// The composition root of the pages: every feature's page registration, in one place.
#pragma once

#include <memory>

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

// Hands core what it runs of the features (sign-out, appearance, the dashboard's warm-up, what one
// feature shows of another). buildAppPages does it first; a program that shows no pages calls it.
void installAppHooks();

// The pages of every feature, built over the container; installs the hooks first.
std::shared_ptr<const PageRegistry> buildAppPages(ProviderContainer& container);

}  // namespace zk
