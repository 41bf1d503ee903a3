/*
 * Formats invoice numbers and reads the last serial out of the counter's data; nothing here raises
 * or stores the counter.
 */
#include "features/billing/domain/services/invoice_numbering.h"

#include "shared/models/app_exception.h"

namespace zk {

QString normalizedInvoicePrefix(const QString& prefix) {
  const QString trimmed = prefix.trimmed().toUpper();
  return trimmed.isEmpty() ? QStringLiteral("ZK") : trimmed;
}

QString formatInvoiceNumber(const QString& prefix, int year, std::int64_t serial) {
  return normalizedInvoicePrefix(prefix) + QLatin1Char('-') + QString::number(year) + QLatin1Char('-') +
         QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
}

std::int64_t currentCounterNumber(const std::optional<ValueMap>& counter, const QString& year) {
  if (!counter) return 0;
  const Value& storedYear = counter->value(QStringLiteral("financialYear"));
  // With "2025" stored, asking for "2026" gives 0, so the series starts again each year.
  if (!storedYear.isString() || storedYear.toString() != year) return 0;
  const Value& number = counter->value(QStringLiteral("currentNumber"));
  // A bad number in the matching year throws, because falling back to 0 would give out serials
  // already used.
  if (number.isInt() && number.toInt() >= 0) return number.toInt();
  throw AppException(QStringLiteral("Invoice counter is invalid. Please try again."),
                     QStringLiteral("invoice-counter-failure"));
}

}  // namespace zk
