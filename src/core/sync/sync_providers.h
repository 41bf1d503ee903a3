// The sync manager's and the cache life cycle's providers, under the name
// the start-up services include.
#pragma once

#include "shared/providers/sync_cache_lifecycle_provider.h"
#include "shared/providers/sync_status_provider.h"
