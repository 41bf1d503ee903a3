/*
 * Works out a customer's amounts after a ledger entry, words the entry's subtitle, checks a manual
 * amount and keeps entries in one order. The functions hold no state and write nothing back: the
 * balance is returned as a new value, and only the sort changes its argument, in place. Merging
 * removes duplicate ids first and then sorts with the same comparison that orders a single list.
 */
#include "features/customer/domain/customer_ledger_rules.h"

#include <QHash>

#include <algorithm>

#include "core/utils/validators.h"
#include "shared/models/money_rounding.h"

namespace zk {

LedgerBalance CustomerLedgerRules::balanceAfterTransaction(const Customer& customer, const QString& type,
                                                           double amount) {
  double due = customer.dueAmount;
  double overdue = customer.overdueAmount;
  const double paid = customer.paidAmountMonth;
  if (type == QLatin1String("debit")) return {roundMoney(due + amount), overdue, paid};

  // With 500 due and 200 overdue, a credit of 300 clears the overdue, leaves a remainder of 100
  // and brings the due to 400, while paid rises by 300.
  double remainder = amount;
  if (overdue > 0) {
    if (amount >= overdue) {
      remainder = roundMoney(amount - overdue);
      overdue = 0;
    } else {
      overdue = roundMoney(overdue - amount);
      remainder = 0;
    }
  }
  // A due of zero or below is left as it is by a credit.
  if (remainder > 0 && due > 0) due = remainder >= due ? 0 : roundMoney(due - remainder);
  return {roundMoney(due), roundMoney(overdue), roundMoney(paid + amount)};
}

double CustomerLedgerRules::outstanding(const Customer& customer) {
  return roundMoney(customer.dueAmount + customer.overdueAmount);
}

QString CustomerLedgerRules::ledgerSubtitle(const QString& notes, const QString& paymentMode,
                                            const QString& reference, const QString& type) {
  const QString ref = reference.trimmed();
  const QString note = notes.trimmed();
  QStringList parts;
  // Blank parts add no separator: mode "Cash", reference " 12 " and an empty note give "Cash
  // Payment - Ref: 12".
  if (!ref.isEmpty()) parts << QStringLiteral("Ref: ") + ref;
  if (!note.isEmpty()) parts << QStringLiteral("Note: ") + note;
  const QString suffix = parts.isEmpty() ? QString() : QStringLiteral(" - ") + parts.join(QStringLiteral(" - "));
  if (type == QLatin1String("debit")) return QStringLiteral("Debit Entry via ") + paymentMode + suffix;
  return paymentMode + QStringLiteral(" Payment") + suffix;
}

std::optional<QString> CustomerLedgerRules::validateManualLedgerAmount(double amount) {
  if (auto message = Validators::generalMoneyValue(amount, QStringLiteral("Amount"))) return message;
  // Written as a negation so that NaN, which fails every comparison, is turned away too.
  if (!(amount > 0)) return QStringLiteral("Amount must be greater than zero.");
  if (amount < 0.01) return QStringLiteral("Amount must be at least ₹0.01.");
  return std::nullopt;
}

bool CustomerLedgerRules::isBefore(const LedgerTransaction& a, const LedgerTransaction& b) {
  const auto byTime = a.createdAt.compareInstant(b.createdAt);
  if (byTime != 0) return byTime > 0;
  // The id breaks ties between equal times, so distinct entries have a fixed order; as text, "9"
  // is listed ahead of "10".
  return QString::compare(a.transactionId, b.transactionId) > 0;
}

void CustomerLedgerRules::sortTransactionsDescending(std::vector<LedgerTransaction>& transactions) {
  std::stable_sort(transactions.begin(), transactions.end(), &CustomerLedgerRules::isBefore);
}

std::vector<LedgerTransaction> CustomerLedgerRules::mergeTransactions(const std::vector<LedgerTransaction>& primary,
                                                                      const std::vector<LedgerTransaction>& secondary) {
  QHash<QString, std::size_t> positions;
  std::vector<LedgerTransaction> merged;
  merged.reserve(primary.size() + secondary.size());
  const auto put = [&](const LedgerTransaction& entry) {
    const auto found = positions.constFind(entry.transactionId);
    if (found != positions.constEnd()) {
      // Overwriting keeps the slot, so the stored positions stay valid until the sort.
      merged[*found] = entry;
      return;
    }
    positions.insert(entry.transactionId, merged.size());
    merged.push_back(entry);
  };
  // Secondary goes in first so that primary overwrites it; within one list, the last duplicate
  // wins.
  for (const auto& entry : secondary) put(entry);
  for (const auto& entry : primary) put(entry);
  sortTransactionsDescending(merged);
  return merged;
}

}  // namespace zk
