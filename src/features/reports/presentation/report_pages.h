// The pages of the reports: the reports home, the five report screens and
// the profit and loss entries.
#pragma once

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

void registerReportPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
