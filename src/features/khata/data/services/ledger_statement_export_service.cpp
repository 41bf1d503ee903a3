/*
 * Turns a customer and their entries into PDF bytes through render, then hands the bytes to the
 * download service under a name made from the customer and the time. The text helpers here are
 * static, so the page layout uses the same wording for amounts and types.
 */
#include "features/khata/data/services/ledger_statement_export_service.h"

#include "core/utils/currency_utils.h"
#include "platform/async/clock.h"
#include "shared/models/business_currency.h"

namespace zk {

// Letters outside ASCII are replaced too: "Ravi Kumar" becomes "Ravi_Kumar", and a Hindi name of
// three UTF-16 units becomes "___".
QString LedgerStatementExportService::safeName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Customer");
  QString out;
  out.reserve(trimmed.size());
  for (const QChar ch : trimmed) {
    const char16_t u = ch.unicode();
    const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                         u == u'.' || u == u'_' || u == u'-';
    out += allowed ? ch : QLatin1Char('_');
  }
  return out;
}

QString LedgerStatementExportService::fileName(const Customer& customer, const QDateTime& generatedAt) {
  return QStringLiteral("ZorviKavro_Statement_") + safeName(customer.name) + QLatin1Char('_') +
         generatedAt.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
}

QString LedgerStatementExportService::money(double amount) {
  QString text = CurrencyUtils::formatFull(amount);
  if (CurrencyUtils::activeCurrencyCode() == QLatin1String("INR")) {
    // The sign is searched for, not assumed to come first, so anything before it, such as a minus,
    // is kept.
    const qsizetype at = text.indexOf(QStringLiteral("₹"));
    if (at >= 0) text.replace(at, 1, QStringLiteral("Rs. "));
  }
  return text;
}

QString LedgerStatementExportService::typeLabel(const QString& type) {
  if (type == QLatin1String("sale")) return QStringLiteral("Sale");
  if (type == QLatin1String("payment")) return QStringLiteral("Payment");
  if (type == QLatin1String("opening")) return QStringLiteral("Opening");
  if (type == QLatin1String("reversal")) return QStringLiteral("Reversal");
  return type;
}

QCoro::Task<QString> LedgerStatementExportService::exportPdf(Customer customer,
                                                             std::vector<LedgerTransaction> transactions) const {
  // One moment for the "Generated:" line and the file's time stamp.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(defaultClock().nowMicros() / 1000);
  // Rendering runs in full before the first wait, so a large statement holds up the calling
  // thread.
  QByteArray bytes = render(customer, transactions, now);
  // The local copy keeps the download service alive during the wait even if this object is
  // destroyed meanwhile.
  auto downloads = downloads_;
  const QString saved = co_await downloads->saveBytes(std::move(bytes), fileName(customer, now), subFolder);
  co_return saved;
}

}  // namespace zk
