// The sync manager's and the cache life cycle's providers, under the name
// the start-up services include.
#pragma once

#include "core/sync/sync_cache_lifecycle_provider.h"
#include "core/sync/sync_status_provider.h"
