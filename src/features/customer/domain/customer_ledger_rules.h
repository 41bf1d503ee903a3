// The arithmetic and ordering rules of the khata: what an entry does to a
// customer's amounts, how its subtitle reads, and the one newest-first order
// of ledger entries that every page, merge and statement uses.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "shared/models/customer.h"
#include "shared/models/ledger_transaction.h"

namespace zk {

// The three running amounts of a customer after an entry.
struct LedgerBalance {
  double dueAmount = 0.0;
  double overdueAmount = 0.0;
  double paidAmountMonth = 0.0;
  friend bool operator==(const LedgerBalance&, const LedgerBalance&) = default;
};

class CustomerLedgerRules {
 public:
  // A debit ("debit") adds to the due; anything else is a credit, which clears
  // the overdue amount first, then the due, and always raises the month's paid
  // amount by the whole amount. A remainder beyond the dues is dropped.
  static LedgerBalance balanceAfterTransaction(const Customer& customer, const QString& type, double amount);
  // What the customer owes: due plus overdue, rounded to paise.
  static double outstanding(const Customer& customer);
  // "<mode> Payment - Ref: r - Note: n" for a credit, "Debit Entry via <mode> ..." for a debit.
  static QString ledgerSubtitle(const QString& notes, const QString& paymentMode, const QString& reference,
                                const QString& type);
  // The amount of a manual entry: the money rule with the label "Amount", then
  // above zero, then at least one paisa. None when it passes.
  static std::optional<QString> validateManualLedgerAmount(double amount);

  // Newest first: createdAt descending, then transactionId descending as plain text.
  static bool isBefore(const LedgerTransaction& a, const LedgerTransaction& b);
  static void sortTransactionsDescending(std::vector<LedgerTransaction>& transactions);
  // One entry per transactionId, primary winning over secondary, newest first.
  static std::vector<LedgerTransaction> mergeTransactions(const std::vector<LedgerTransaction>& primary,
                                                          const std::vector<LedgerTransaction>& secondary);
};

}  // namespace zk
