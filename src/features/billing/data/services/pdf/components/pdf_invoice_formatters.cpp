/*
 * Turns amounts, rates, quantities, dates and phone numbers into invoice text, with no state kept
 * between calls. Money and fractional rates both end in fixed2, so they share one rounding and one
 * spelling of zero. Missing or blank optional input yields shorter or empty text, not an error.
 */
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"

#include <cmath>

#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

QString PdfInvoiceFormatters::fixed2(double amount) {
  const double v = roundMoney(amount);
  // Negative zero compares equal to 0, so the literal replaces it and drops the minus sign that
  // QString::number would print.
  return QString::number(v == 0 ? 0.0 : v, 'f', 2);
}

QString PdfInvoiceFormatters::formatCurrency(const QString& currencyCode, double amount) {
  return BusinessCurrencyCodes::symbol(currencyCode) + QLatin1Char(' ') + fixed2(amount);
}

QString PdfInvoiceFormatters::formatPercentage(double value) {
  // Infinity equals its own floor, so the finite test must come first to keep it from the integer
  // cast. A rate of 17.999 is not whole and prints as "18.00%".
  if (std::isfinite(value) && value == std::floor(value)) {
    return QString::number(static_cast<std::int64_t>(value)) + QLatin1Char('%');
  }
  return fixed2(value) + QLatin1Char('%');
}

QString PdfInvoiceFormatters::formatQuantity(std::int64_t quantity, const std::optional<QString>& unit) {
  const QString q = QString::number(quantity);
  if (!unit || unit->trimmed().isEmpty()) return q;
  return q + QLatin1Char(' ') + unit->trimmed();
}

QString PdfInvoiceFormatters::formatDate(const DateTime& date, const QString& pattern) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = date.toLocal().date();
  const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
  const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
  const QString yyyy = QString::number(d.year());
  // Patterns are compared as whole strings, not interpreted, so a new one needs its own branch
  // here.
  if (pattern == QLatin1String("dd MMM yyyy")) {
    return dd + QLatin1Char(' ') + QLatin1String(kMonths[d.month() - 1]) + QLatin1Char(' ') + yyyy;
  }
  if (pattern == QLatin1String("MM/dd/yyyy")) return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yyyy;
  if (pattern == QLatin1String("yyyy-MM-dd")) return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
  return dd + QLatin1Char('/') + mm + QLatin1Char('/') + yyyy;
}

QString PdfInvoiceFormatters::formatPhone(const std::optional<QString>& phone) {
  if (!phone) return {};
  const QString p = phone->trimmed();
  if (p.isEmpty()) return {};
  return p.size() == 10 ? QStringLiteral("+91 ") + p : p;
}

}  // namespace zk
