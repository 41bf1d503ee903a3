// The access rules the program's backend enforces: the baseline of the
// backend layer plus the rules of the application's own collections.
#pragma once

#include "platform/backend/access_rules.h"

namespace zk {

backend::AccessRules applicationAccessRules();

}  // namespace zk
