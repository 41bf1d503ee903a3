/*
 * Decides whether a bill gets a UPI link and writes that link as text. The free functions answer
 * "no link" with an empty optional, while UpiQrService runs its id check first and throws before
 * handing the same arguments on. A bill's link passes the currency, due amount and id tests in
 * that order, and only then is the text put together.
 */
#include "features/billing/data/services/upi_qr_service.h"

#include <QUrl>

#include "shared/models/app_exception.h"
#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

QString formComponent(const QString& text) {
  // Unreserved characters stay; a space becomes "+"; the rest is %XX of UTF-8.
  QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral(" ")));
  // A plus in the text is already %2B here, so each "+" now stands for a space: "A+B & Co" becomes
  // "A%2BB+%26+Co".
  return encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
}

}  // namespace

std::optional<QString> buildUpiPaymentLink(const QString& businessName, const QString& invoiceNumber,
                                           const QString& upiId, double amount) {
  const QString id = upiId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  const QString name = businessName.trimmed();
  // The rows keep this order in the link. QString::number ignores the system locale, so 1234.5 is
  // written "1234.50" with a dot everywhere.
  const QString pairs[][2] = {
      {QStringLiteral("pa"), id},
      {QStringLiteral("pn"), name.isEmpty() ? QStringLiteral("ZorviKavro") : name},
      {QStringLiteral("am"), QString::number(roundMoney(amount), 'f', 2)},
      {QStringLiteral("cu"), QStringLiteral("INR")},
      {QStringLiteral("tn"), QStringLiteral("Invoice ") + invoiceNumber},
  };
  QString link = QStringLiteral("upi://pay?");
  bool first = true;
  for (const auto& pair : pairs) {
    if (!first) link += QLatin1Char('&');
    first = false;
    link += formComponent(pair[0]) + QLatin1Char('=') + formComponent(pair[1]);
  }
  return link;
}

std::optional<QString> paymentLinkForBill(const Bill& bill, const BusinessProfile& profile,
                                          const std::optional<QString>& invoiceNumber) {
  if (BusinessCurrencyCodes::normalize(profile.currencyCode) != BusinessCurrencyCodes::inr) return std::nullopt;
  const double due = roundMoney(bill.dueAmount);
  // Tested after rounding, so a remainder that rounds to zero asks for no payment; the negated
  // form also turns NaN away.
  if (!(due > 0)) return std::nullopt;
  const QString id = profile.upiId.trimmed();
  if (id.isEmpty()) {
    const QString stored = bill.qrPaymentData.value_or(QString()).trimmed();
    return stored.isEmpty() ? std::nullopt : std::optional<QString>(stored);
  }
  if (!id.contains(QLatin1Char('@'))) return std::nullopt;
  // A given number wins even when it is empty, and then becomes "DRAFT" instead of falling back to
  // the bill's own.
  QString number = invoiceNumber.value_or(bill.invoiceNumber.value_or(QString()).trimmed());
  if (number.isEmpty()) number = QStringLiteral("DRAFT");
  return buildUpiPaymentLink(profile.businessName, number, id, due);
}

void UpiQrService::requireValidUpiId(const QString& upiId) {
  const QString id = upiId.trimmed();
  // An empty id passes, because a profile without one is allowed and may still use the link stored
  // on the bill.
  if (!id.isEmpty() && !id.contains(QLatin1Char('@'))) {
    throw AppException(QStringLiteral("Business UPI ID is invalid. Please update business profile."),
                       QStringLiteral("invalid-upi-id"));
  }
}

std::optional<QString> UpiQrService::buildPaymentData(const QString& businessName, const QString& invoiceNumber,
                                                      const QString& upiId, double amount) const {
  requireValidUpiId(upiId);
  return buildUpiPaymentLink(businessName, invoiceNumber, upiId, amount);
}

std::optional<QString> UpiQrService::paymentDataForBill(const Bill& bill, const BusinessProfile& profile,
                                                        const std::optional<QString>& invoiceNumber) const {
  // Runs before the currency and due tests, so an id without "@" throws even for a bill that would
  // get no link.
  requireValidUpiId(profile.upiId);
  return paymentLinkForBill(bill, profile, invoiceNumber);
}

}  // namespace zk
