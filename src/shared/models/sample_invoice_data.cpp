#include "shared/models/sample_invoice_data.h"

#include <QUrl>

#include <cmath>

#include "shared/models/money_rounding.h"

namespace zk {

namespace {

QString quantityText(double quantity) {
  if (quantity == std::floor(quantity)) return QString::number(static_cast<long long>(quantity));
  return fixedDecimal(quantity, 2);
}

QString percentEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

QString SampleInvoiceItem::quantityLabel() const { return quantityText(quantity) + QLatin1Char(' ') + unit; }

const SampleInvoiceData& SampleInvoiceData::demo() {
  static const SampleInvoiceData value = [] {
    SampleInvoiceData d;
    d.businessName = QStringLiteral("YOUR BUSINESS");
    d.customerName = QStringLiteral("CUSTOMER");
    d.invoiceDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    d.isDemo = true;
    return d;
  }();
  return value;
}

QString SampleInvoiceData::formatDate(const QDateTime& date) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = date.date();
  if (!d.isValid()) return {};
  return QStringLiteral("%1 %2 %3")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(QString::fromLatin1(months[d.month() - 1]))
      .arg(d.year());
}

QString SampleInvoiceData::formatCurrency(double amount) {
  const QString fixed = fixedDecimal(amount, 2);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = fixed.left(point);
  const QString fraction = fixed.mid(point + 1);
  const bool negative = whole.startsWith(QLatin1Char('-'));
  if (negative) whole.remove(0, 1);
  if (whole.size() > 3) {
    const QString tail = whole.right(3);
    QString head = whole.left(whole.size() - 3);
    QStringList groups;
    while (head.size() > 2) {
      groups.prepend(head.right(2));
      head.chop(2);
    }
    if (!head.isEmpty()) groups.prepend(head);
    groups.append(tail);
    whole = groups.join(QLatin1Char(','));
  }
  return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

QString SampleInvoiceData::money(double amount) { return QStringLiteral("₹") + formatCurrency(amount); }

QString SampleInvoiceData::numberInWords(long long n) {
  static const char* const small[] = {"Zero",    "One",     "Two",       "Three",    "Four",
                                      "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                      "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                      "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
  static const char* const tens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
  if (n < 0) n = 0;
  if (n < 20) return QString::fromLatin1(small[n]);
  if (n < 100) {
    QString words = QString::fromLatin1(tens[n / 10]);
    if (n % 10 != 0) words += QLatin1Char(' ') + QString::fromLatin1(small[n % 10]);
    return words;
  }
  struct Step {
    long long unit;
    const char* name;
  };
  static const Step steps[] = {{10000000LL, "Crore"}, {100000LL, "Lakh"}, {1000LL, "Thousand"}, {100LL, "Hundred"}};
  for (const Step& step : steps) {
    if (n >= step.unit) {
      QString words = numberInWords(n / step.unit) + QLatin1Char(' ') + QString::fromLatin1(step.name);
      if (n % step.unit != 0) words += QLatin1Char(' ') + numberInWords(n % step.unit);
      return words;
    }
  }
  return {};
}

QString SampleInvoiceData::amountInWords(double amount) {
  if (!std::isfinite(amount) || amount < 0) return {};
  // Rounded to paise first, so 99.999 reads one hundred rupees, never "One Hundred Paise".
  const long long totalPaise = std::llround(roundMoney(amount) * 100);
  const long long rupees = totalPaise / 100;
  const long long paise = totalPaise % 100;
  QString words = numberInWords(rupees) + QStringLiteral(" Rupees");
  if (paise != 0) return words + QStringLiteral(" and ") + numberInWords(paise) + QStringLiteral(" Paise Only");
  return words + QStringLiteral(" Only");
}

std::optional<QString> SampleInvoiceData::paymentTermsFor(const QDateTime& invoiceDate,
                                                          const std::optional<QDateTime>& dueDate, bool calendarDays) {
  if (!dueDate) return std::nullopt;
  const long long days = calendarDays ? invoiceDate.date().daysTo(dueDate->date())
                                      : invoiceDate.msecsTo(*dueDate) / (24LL * 60 * 60 * 1000);
  if (days > 0) return QStringLiteral("Net %1 Days").arg(days);
  return QStringLiteral("Due on receipt");
}

std::optional<double> SampleInvoiceData::sharedTaxPercent() const {
  if (items.empty()) return std::nullopt;
  const double first = items.front().taxPercent;
  for (const SampleInvoiceItem& item : items) {
    if (item.taxPercent != first) return std::nullopt;
  }
  return first;
}

std::optional<QString> SampleInvoiceData::upiPaymentLink() const {
  const QString id = upiId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  // A UPI request is always in rupees: a business billing in another currency gets no QR.
  if (currencyCode.trimmed().toUpper() != QStringLiteral("INR")) return std::nullopt;
  return QStringLiteral("upi://pay?pa=") + percentEncoded(id) + QStringLiteral("&pn=") + percentEncoded(businessName) +
         QStringLiteral("&am=") + fixedDecimal(balanceDue, 2) + QStringLiteral("&cu=INR");
}

}  // namespace zk
