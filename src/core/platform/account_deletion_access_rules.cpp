/*
 * Builds the allow rule for account_deletion_requests. The rule first demands a signed-in user,
 * then picks a check by operation: reads go through the ownership test, creation and cancelling
 * through the two validators, and deletion is refused. Each validator starts with ownership and
 * status tests that also reject a null map, which is why the code after them dereferences the maps
 * without testing again.
 */
#include "core/platform/account_deletion_access_rules.h"

#include <QSet>

namespace zk {
namespace {

using backend::AccessOp;
using backend::AccessRequest;
using backend::RuleParams;

bool ownedBy(const ValueMap* data, const QString& uid) {
  return data && data->value(QStringLiteral("uid")) == Value(uid);
}

bool statusIs(const ValueMap* data, const QString& status) {
  return data && data->value(QStringLiteral("status")) == Value(status);
}

bool validNewRequest(const AccessRequest& r) {
  if (!ownedBy(r.newData, r.uid) || !statusIs(r.newData, QStringLiteral("pending"))) return false;
  // Outcome fields may be absent or null in a new request, but a request carrying, say, a
  // completedAt time is refused.
  for (const char* key : {"cancelledAt", "reviewedAt", "reviewedBy", "reviewedByEmail", "adminNote",
                          "scheduledDeletionAt", "completedAt"}) {
    if (!r.newData->value(QString::fromLatin1(key)).isNull()) return false;
  }
  return true;
}

bool validCancellation(const AccessRequest& r) {
  if (!ownedBy(r.resource, r.uid) || !statusIs(r.resource, QStringLiteral("pending"))) return false;
  if (!statusIs(r.newData, QStringLiteral("cancelled_by_user"))) return false;
  static const QSet<QString> kChangeable{QStringLiteral("status"), QStringLiteral("cancelledAt"),
                                         QStringLiteral("updatedAt")};
  // Keys from both sides are needed: going through one map alone would miss a field that the
  // update adds or drops.
  QSet<QString> keys;
  for (const QString& key : r.resource->keys()) keys.insert(key);
  for (const QString& key : r.newData->keys()) keys.insert(key);
  for (const QString& key : keys) {
    if (kChangeable.contains(key)) continue;
    const Value* before = r.resource->find(key);
    const Value* after = r.newData->find(key);
    // A stored null differs from a missing field: if adminNote was stored as null and newData
    // leaves it out, before is set, after is nullptr, and the update is refused.
    if ((before == nullptr) != (after == nullptr)) return false;
    if (before && *before != *after) return false;
  }
  return r.newData->value(QStringLiteral("cancelledAt")).isTimestamp() &&
         r.newData->value(QStringLiteral("updatedAt")).isTimestamp();
}

}  // namespace

void addAccountDeletionAccessRules(backend::AccessRules& rules) {
  rules.allow(QStringLiteral("account_deletion_requests/{requestId}"),
              [](const AccessRequest& r, const RuleParams&) {
                if (!r.signedIn()) return false;
                switch (r.op) {
                  case AccessOp::Get:
                    // A missing request tells nothing; a stored one only its owner.
                    return r.resource == nullptr || ownedBy(r.resource, r.uid);
                  case AccessOp::List:
                    return ownedBy(r.resource, r.uid);
                  case AccessOp::Create:
                    return validNewRequest(r);
                  case AccessOp::Update:
                    return validCancellation(r);
                  case AccessOp::Delete:
                    return false;
                }
                return false;
              });
}

}  // namespace zk
