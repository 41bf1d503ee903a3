// The pages of the invoice template routes: the gallery ("templates") and the full preview
// ("templatePreview").
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerTemplatePages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
