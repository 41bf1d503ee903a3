// Who may touch account_deletion_requests: a signed-in user files a pending
// request in their own name, reads their own requests, and may only move
// their own pending request to "cancelled_by_user". The review is written by
// the reviewing side, past these rules.
#pragma once

#include "platform/backend/access_rules.h"

namespace zk {

void addAccountDeletionAccessRules(backend::AccessRules& rules);

}  // namespace zk
