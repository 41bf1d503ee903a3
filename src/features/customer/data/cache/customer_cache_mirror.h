// The local copy of one customer as the backend holds it: the customer row
// and its ledger summary, or both marked deleted.
#pragma once

#include <qcoro/qcorotask.h>

#include "core/sync/local_cache_manager.h"
#include "shared/models/customer.h"

namespace zk {

// Failures reach the caller.
QCoro::Task<void> mirrorCustomer(LocalCacheManager cache, Customer customer);

}  // namespace zk
