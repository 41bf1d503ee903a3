/*
 * Maps loosely written currency codes to one of two supported ones and gives their display forms.
 * The display functions go through normalize first, so they accept unclean input.
 */
#include "shared/models/business_currency.h"

#include "shared/models/value_text.h"

namespace zk {

const QStringList& BusinessCurrencyCodes::all() {
  static const QStringList codes = {inr, usd};
  return codes;
}

QString BusinessCurrencyCodes::normalize(const QString& code) {
  const QString normalized = code.trimmed().toUpper();
  // " usd " gives "USD", while "EUR" gives "INR" and hence the rupee sign; use isValid beforehand
  // to notice an unsupported code.
  return all().contains(normalized) ? normalized : inr;
}

bool BusinessCurrencyCodes::isValid(const QString& code) {
  return all().contains(code.trimmed().toUpper());
}

QString BusinessCurrencyCodes::fromJson(const Value& value) {
  return normalize(valueText(value).value_or(QString()));
}

QString BusinessCurrencyCodes::symbol(const QString& code) {
  return normalize(code) == usd ? QStringLiteral("$") : QStringLiteral("₹");
}

QString BusinessCurrencyCodes::locale(const QString& code) {
  return normalize(code) == usd ? QStringLiteral("en_US") : QStringLiteral("en_IN");
}

QString BusinessCurrencyCodes::shortLabel(const QString& code) {
  return normalize(code) == usd ? QStringLiteral("USD ($)") : QStringLiteral("INR (₹)");
}

}  // namespace zk
