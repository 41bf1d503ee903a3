/*
 * Derives receipt values that a bill does not hold directly: the charges and invoice date kept as
 * JSON inside its notes, the UPI payment link, and the two tax halves. Unusable notes lead to an
 * empty ReceiptNotesInfo and an unusable link to nullopt. The functions share no state and can be
 * called in any order.
 */
#include "features/printing/data/services/receipt_bill_support.h"

#include <QUrlQuery>

#include "core/constants/business_currency.h"
#include "core/utils/money_rounding.h"
#include "core/utils/value_text.h"
#include "platform/value/json.h"

namespace zk {

namespace {

const QString kMetadataMarker = QStringLiteral("===METADATA===");

// Takes a number as it is and parses anything else from its text. The parse accepts no group
// separators, so "1200.50" is read while "1,200.50" gives nullopt.
std::optional<double> chargeAmount(const Value& amount) {
  if (amount.isNumber()) return amount.toDouble();
  bool ok = false;
  const double parsed = valueText(amount).value_or(QString()).trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return parsed;
}

}  // namespace

// With a stored round-off of 50.30 and charges of 50, the result is 0.30; rounding removes the
// binary residue of the subtraction.
double ReceiptNotesInfo::actualRoundOffFor(double roundOff) const { return roundMoney(roundOff - chargesTotal); }

ReceiptNotesInfo receiptNotesInfo(const std::optional<QString>& notes) {
  ReceiptNotesInfo info;
  const QString text = notes.value_or(QString());
  // Text before the first marker is the user's free note. All that follows must decode as one JSON
  // map, or the result keeps no date and a total of 0.
  const qsizetype marker = text.indexOf(kMetadataMarker);
  if (marker < 0) return info;
  Value block;
  try {
    block = json::decode(text.mid(marker + kMetadataMarker.size()).trimmed());
  } catch (...) {
    return info;
  }
  if (!block.isMap()) return info;
  double total = 0.0;
  for (const Value& charge : block[QStringLiteral("charges")].asList()) {
    if (!charge.isMap()) continue;
    const QString name = valueText(charge[QStringLiteral("name")]).value_or(QString()).trimmed();
    const std::optional<double> amount = chargeAmount(charge[QStringLiteral("amount")]);
    // A charge lacking a name or a readable amount is skipped without dropping the others.
    // Negative amounts are summed as they stand.
    if (name.isEmpty() || !amount) continue;
    total += *amount;
  }
  info.chargesTotal = roundMoney(total);
  if (const auto date = valueText(block[QStringLiteral("invoiceDate")])) info.invoiceDate = json::parseIsoDateTime(*date);
  return info;
}

std::optional<QString> receiptPaymentLink(const Bill& bill, const std::optional<BusinessProfile>& business) {
  const QString upiId = business ? business->upiId.trimmed() : QString();
  // The stored link serves only a profile with no UPI id. Once an id is present, each failed check
  // below ends in nullopt and does not fall back to it.
  if (upiId.isEmpty()) {
    // Without a UPI id on the profile the link stored at finalisation is all there is.
    if (bill.qrPaymentData && !bill.qrPaymentData->isEmpty()) return bill.qrPaymentData;
    return std::nullopt;
  }
  if (!upiId.contains(QLatin1Char('@'))) return std::nullopt;
  // A non-empty upiId proves that business holds a value, so it is dereferenced here without
  // another check.
  if (BusinessCurrencyCodes::normalize(business->currencyCode) != BusinessCurrencyCodes::inr) return std::nullopt;
  // Rounding comes before the comparison, so a leftover of 0.004 counts as nothing due.
  const double due = roundMoney(bill.dueAmount);
  if (due <= 0) return std::nullopt;
  const QString payee = business->businessName.trimmed().isEmpty() ? QStringLiteral("ZorviKavro")
                                                                    : business->businessName.trimmed();
  const QString number = bill.invoiceNumber && !bill.invoiceNumber->isEmpty() ? *bill.invoiceNumber
                                                                              : QStringLiteral("DRAFT");
  QUrlQuery query;
  // Texts are percent-encoded before they enter the query: an "&" in the payee becomes %26 and
  // cannot start a new parameter.
  query.addQueryItem(QStringLiteral("pa"), QString::fromLatin1(QUrl::toPercentEncoding(upiId)));
  query.addQueryItem(QStringLiteral("pn"), QString::fromLatin1(QUrl::toPercentEncoding(payee)));
  query.addQueryItem(QStringLiteral("am"), QString::number(due, 'f', 2));
  query.addQueryItem(QStringLiteral("cu"), QStringLiteral("INR"));
  query.addQueryItem(QStringLiteral("tn"), QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Invoice ") + number)));
  return QStringLiteral("upi://pay?") + query.toString(QUrl::FullyEncoded);
}

std::pair<double, double> receiptGstHalves(double totalTax) {
  // Rounding each half separately could split 10.01 into 5.01 and 5.01, a paisa too much.
  // Subtracting the first half keeps the sum exact.
  const double first = roundMoney(totalTax / 2);
  return {first, roundMoney(totalTax - first)};
}

}  // namespace zk
