// The two printing pages of the route table: "printerConnection" and "thermalPrintPreview".
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerPrintingPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
