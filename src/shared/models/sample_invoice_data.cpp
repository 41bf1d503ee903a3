/*
 * Formats the dates, amounts, quantities and payment details of an invoice preview and supplies
 * the shared demo record. The formatters are static and use only their arguments, while the tax
 * rate and the payment link are worked out from the record's current fields at each call, so
 * nothing has to be refreshed after a field changes.
 */
#include "shared/models/sample_invoice_data.h"

#include "shared/models/money_rounding.h"

#include <QUrl>

#include <cmath>

namespace zk {

namespace {

QString quantityText(double quantity) {
  if (quantity == std::floor(quantity)) return QString::number(static_cast<long long>(quantity));
  return fixedDecimal(quantity, 2);
}

QString percentEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

QString SampleInvoiceItem::quantityLabel() const { return quantityText(quantity) + QLatin1Char(' ') + unit; }

// Built once on the first call. Items stay empty and amounts zero, so sharedTaxPercent gives none
// for the demo.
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
  // An invalid date has month 0, which would index before the start of the table, so it returns
  // empty text first.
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
  // The sign comes off before grouping so that it is not counted as a digit: "-123" has four
  // characters and would otherwise become "-,123".
  const bool negative = whole.startsWith(QLatin1Char('-'));
  if (negative) whole.remove(0, 1);
  if (whole.size() > 3) {
    const QString tail = whole.right(3);
    QString head = whole.left(whole.size() - 3);
    QStringList groups;
    // The last three digits stay together and the rest is cut in pairs from the right: 1234567
    // leaves the tail 567, then 34, then 12, giving 12,34,567.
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

std::optional<QString> SampleInvoiceData::paymentTermsFor(const QDateTime& invoiceDate,
                                                          const std::optional<QDateTime>& dueDate, bool calendarDays) {
  if (!dueDate) return std::nullopt;
  // The two counts can differ: from 1 March 18:00 to 3 March 09:00 is 39 hours, so one whole span
  // but two calendar dates.
  const long long days = calendarDays ? invoiceDate.date().daysTo(dueDate->date())
                                      : invoiceDate.msecsTo(*dueDate) / (24LL * 60 * 60 * 1000);
  // A due date on the same day or before the invoice date gives zero or less and so falls to the
  // text below.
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
  // Id and name are encoded so that a space or "&" in them cannot break up the query. The amount
  // has no grouping commas, as in 1500.00.
  return QStringLiteral("upi://pay?pa=") + percentEncoded(id) + QStringLiteral("&pn=") + percentEncoded(businessName) +
         QStringLiteral("&am=") + fixedDecimal(balanceDue, 2) + QStringLiteral("&cu=INR");
}

}  // namespace zk
