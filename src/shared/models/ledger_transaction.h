// One entry of a customer's ledger:
// businesses/{businessId}/customers/{customerId}/ledger_transactions/{id}.
// Entries have no value equality.
#pragma once

#include <QString>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct LedgerTransaction {
  QString transactionId;
  QString customerId;
  QString title;
  QString subtitle;
  QString type = QStringLiteral("opening");  // "opening", "sale" or "payment"
  double amount = 0.0;                       // always positive; `type` gives the direction
  double runningBalance = 0.0;               // due plus overdue right after the entry
  DateTime createdAt;

  // A missing or null createdAt is `now` (the reading device's local time);
  // a present one must be a backend timestamp. Throws ModelReadError for a
  // value of the wrong kind.
  static LedgerTransaction fromJson(const ValueMap& map, const DateTime& now);
  ValueMap toJson() const;
};

}  // namespace zk
