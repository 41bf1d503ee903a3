/*
 * Translates stored English ledger texts for display when the active language is "hi", and returns
 * them untouched otherwise. The copy table is asked for the whole text first; then the sentence
 * patterns are tried in turn, and their captured values go into a Hindi sentence. A text that fits
 * none is returned as stored.
 */
#include "core/widgets/ledger_entry_text.h"

#include <QRegularExpression>

#include "core/localization/app_ui_copy.h"

namespace zk {

namespace {

// The payment modes as the entries store them ("upi", "bank_transfer"), in Hindi.
QString modeText(const QString& mode) {
  // Case and outer spaces do not matter for the listed modes; an unlisted one goes to the copy
  // table with its case kept.
  const QString m = mode.trimmed().toLower();
  if (m == QLatin1String("cash")) return QStringLiteral("नकद");
  if (m == QLatin1String("upi")) return QStringLiteral("UPI");
  if (m == QLatin1String("bank_transfer") || m == QLatin1String("bank transfer")) return QStringLiteral("बैंक ट्रांसफ़र");
  if (m == QLatin1String("credit")) return QStringLiteral("उधार");
  if (m == QLatin1String("card")) return QStringLiteral("कार्ड");
  return AppUiCopy::active(mode.trimmed());
}

// " - Ref: 123 - Note: paid early" after a subtitle: the labels in Hindi, the values as typed.
QString detailsText(QString details) {
  // The dash and colon belong to the match, so a bare "Note" inside a value stays as typed.
  details.replace(QStringLiteral(" - Ref: "), QStringLiteral(" - संदर्भ: "));
  details.replace(QStringLiteral(" - Note: "), QStringLiteral(" - नोट: "));
  return details;
}

}  // namespace

QString ledgerEntryText(const QString& stored) {
  if (AppUiCopy::activeLanguageCode() != QLatin1String("hi")) return stored;
  const QString own = AppUiCopy::active(stored);
  // An unchanged answer counts as having no translation of its own, and the patterns get their
  // turn.
  if (own != stored) return own;
  static const QRegularExpression paymentVia(QStringLiteral("^Invoice (.+) payment via (.+)$"));
  static const QRegularExpression reversed(QStringLiteral("^Invoice (.+) outstanding reversed$"));
  static const QRegularExpression invoice(QStringLiteral("^Invoice (\\S+)$"));
  static const QRegularExpression debitVia(QStringLiteral("^Debit Entry via (\\S+)( - .*)?$"));
  static const QRegularExpression modePayment(QStringLiteral("^(\\S+) Payment( - .*)?$"));
  QRegularExpressionMatch m;
  if ((m = paymentVia.match(stored)).hasMatch()) {
    // One arg call fills both places in a single pass, so a "%2" inside an invoice number stays
    // plain text.
    return QStringLiteral("इनवॉइस %1 का भुगतान, %2 से").arg(m.captured(1), modeText(m.captured(2)));
  }
  if ((m = reversed.match(stored)).hasMatch()) return QStringLiteral("इनवॉइस %1 का बकाया वापस").arg(m.captured(1));
  if ((m = invoice.match(stored)).hasMatch()) return QStringLiteral("इनवॉइस %1").arg(m.captured(1));
  if ((m = debitVia.match(stored)).hasMatch()) {
    // "Debit Entry via cash - Note: paid early" captures "cash" and " - Note: paid early"; without
    // details the second capture is empty and adds nothing.
    return QStringLiteral("उधार एंट्री, %1 से").arg(modeText(m.captured(1))) + detailsText(m.captured(2));
  }
  if ((m = modePayment.match(stored)).hasMatch()) {
    return QStringLiteral("%1 भुगतान").arg(modeText(m.captured(1))) + detailsText(m.captured(2));
  }
  return stored;
}

}  // namespace zk
