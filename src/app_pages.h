// The composition root of the pages: every feature's page registration, in one place.
#pragma once

#include <memory>

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

// The pages of every feature, built over the container.
std::shared_ptr<const PageRegistry> buildAppPages(ProviderContainer& container);

}  // namespace zk
