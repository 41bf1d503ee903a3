#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"

#include <QRegularExpression>

#include <cmath>

#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace invoice_pdf_words {

const char* const kUnits[] = {"",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
                              "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
                              "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString join(const QString& head, const QString& rest) { return rest.isEmpty() ? head : head + QLatin1Char(' ') + rest; }

}  // namespace invoice_pdf_words

QString PdfInvoiceFormatters::fixed2(double amount) {
  const double v = roundMoney(amount);
  return QString::number(v == 0 ? 0.0 : v, 'f', 2);
}

QString PdfInvoiceFormatters::formatCurrency(const QString& currencyCode, double amount) {
  return BusinessCurrencyCodes::symbol(currencyCode) + QLatin1Char(' ') + fixed2(amount);
}

QString PdfInvoiceFormatters::formatPercentage(double value) {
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

QString PdfInvoiceAmountWords::words(std::int64_t n) {
  using invoice_pdf_words::join;
  if (n <= 0) return {};
  if (n < 20) return QLatin1String(invoice_pdf_words::kUnits[n]);
  if (n < 100) {
    return join(QLatin1String(invoice_pdf_words::kTens[n / 10]), QLatin1String(invoice_pdf_words::kUnits[n % 10]));
  }
  if (n < 1000) return join(words(n / 100) + QStringLiteral(" Hundred"), words(n % 100));
  if (n < 100000) return join(words(n / 1000) + QStringLiteral(" Thousand"), words(n % 1000));
  if (n < 10000000) return join(words(n / 100000) + QStringLiteral(" Lakh"), words(n % 100000));
  return join(words(n / 10000000) + QStringLiteral(" Crore"), words(n % 10000000));
}

QString PdfInvoiceAmountWords::convert(double amount) {
  if (!(amount >= 0) || !std::isfinite(amount)) return {};
  const auto rupees = static_cast<std::int64_t>(std::floor(amount));
  const auto paise = static_cast<std::int64_t>(std::round((amount - static_cast<double>(rupees)) * 100));
  QString rupeePart;
  if (rupees > 0) {
    rupeePart = words(rupees) + QStringLiteral(" Rupees");
  } else if (paise == 0) {
    rupeePart = QStringLiteral("Zero Rupees");
  }
  const QString paisePart = paise > 0 ? words(paise) + QStringLiteral(" Paise") : QString();
  QString result;
  if (!rupeePart.isEmpty() && !paisePart.isEmpty()) {
    result = rupeePart + QStringLiteral(" and ") + paisePart + QStringLiteral(" Only");
  } else if (!rupeePart.isEmpty() || !paisePart.isEmpty()) {
    result = rupeePart + paisePart + QStringLiteral(" Only");
  } else {
    result = QStringLiteral("Zero Rupees Only");
  }
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  return result.replace(spaces, QStringLiteral(" ")).trimmed();
}

}  // namespace zk
