#include "core/platform/application_access_rules.h"

#include "core/platform/account_deletion_access_rules.h"

namespace zk {

backend::AccessRules applicationAccessRules() {
  backend::AccessRules rules = backend::AccessRules::baseline();
  addAccountDeletionAccessRules(rules);
  return rules;
}

}  // namespace zk
