#pragma once

#include <qcoro/qcorotask.h>

#include "core/routing/page_registry.h"
#include "platform/state/provider_container.h"

namespace zk {

// The home dashboard on "/dashboard".
void registerDashboardPages(PageRegistry& registry, ProviderContainer& container);

// What the splash waits for: the dashboard's cached values, at most 1100 ms.
QCoro::Task<void> warmDashboardCache(ProviderContainer& container);

}  // namespace zk
