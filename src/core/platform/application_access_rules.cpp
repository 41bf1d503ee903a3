#include "core/platform/application_access_rules.h"

#include "core/platform/account_deletion_access_rules.h"

namespace zk {

namespace {

// A finalized invoice may be deleted only within this many seconds of its
// creation.
constexpr std::int64_t kInvoiceDeleteWindowSeconds = 1800;

bool isDeleted(const ValueMap* data) {
  return data && data->value(QStringLiteral("isDeleted")) == Value(true);
}

// The program checks the window with its own clock; a wrong clock must not
// delete an old invoice, so the store checks it again with its own time.
void addInvoiceDeleteWindowRule(backend::AccessRules& rules) {
  rules.deny(QStringLiteral("businesses/{businessId}/bills/{billId}"),
             [](const backend::AccessRequest& r, const backend::RuleParams&) {
               if (r.op != backend::AccessOp::Update || !r.resource || isDeleted(r.resource) || !isDeleted(r.newData))
                 return false;
               const Value* created = r.resource->find(QStringLiteral("createdAt"));
               if (!created || !created->isTimestamp()) return true;  // no window can be told: refused
               const std::int64_t closes = created->toTimestamp().toMicros() + kInvoiceDeleteWindowSeconds * 1'000'000;
               return r.time.toMicros() > closes;
             });
}

}  // namespace

backend::AccessRules applicationAccessRules() {
  backend::AccessRules rules = backend::AccessRules::baseline();
  addAccountDeletionAccessRules(rules);
  addInvoiceDeleteWindowRule(rules);
  return rules;
}

}  // namespace zk
