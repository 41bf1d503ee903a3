/*
 * Converts a ledger entry to and from its map form, using the same eight keys in both directions.
 * The caller passes the current time in, so filling a missing creation time never reads a clock
 * here.
 */
#include "shared/models/ledger_transaction.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

LedgerTransaction LedgerTransaction::fromJson(const ValueMap& m, const DateTime& now) {
  LedgerTransaction t;
  t.transactionId = textOr(m, "transactionId", QString());
  t.customerId = textOr(m, "customerId", QString());
  t.title = textOr(m, "title", QString());
  t.subtitle = textOr(m, "subtitle", QString());
  t.type = textOr(m, "type", QStringLiteral("opening"));
  t.amount = doubleOr(m, "amount");
  t.runningBalance = doubleOr(m, "runningBalance");
  if (const Value* created = present(m, "createdAt")) {
    // The kind is checked before the conversion, so a date stored as text ends in an error instead
    // of being taken for a missing one.
    if (!created->isTimestamp()) throwWrongKind("createdAt", "timestamp", created);
    t.createdAt = DateTime::fromTimestamp(created->toTimestamp(), false);
  } else {
    t.createdAt = now.toLocal();
  }
  return t;
}

ValueMap LedgerTransaction::toJson() const {
  return ValueMap{
      {"transactionId", transactionId},
      {"customerId", customerId},
      {"title", title},
      {"subtitle", subtitle},
      {"type", type},
      {"amount", amount},
      {"runningBalance", runningBalance},
      {"createdAt", toValue(createdAt)},
  };
}

}  // namespace zk
