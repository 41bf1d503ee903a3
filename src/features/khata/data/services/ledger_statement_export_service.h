// One customer's khata entries as a printable PDF statement, saved in the
// "Statements" sub-folder of the download folder. It reads nothing from the
// backend: it lays out what it is given.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "core/providers/service_providers.h"
#include "core/services/app_cache_cleanup_service.h"
#include "shared/models/customer.h"
#include "shared/models/ledger_transaction.h"

namespace zk {

class LedgerStatementExportService {
 public:
  static inline const QString subFolder = QStringLiteral("Statements");

  explicit LedgerStatementExportService(std::shared_ptr<AppDownloadService> downloads) : downloads_(std::move(downloads)) {}

  // Renders and saves the statement; returns the saved file's path. Failures
  // of rendering or saving reach the caller.
  QCoro::Task<QString> exportPdf(Customer customer, std::vector<LedgerTransaction> transactions) const;

  // The PDF of the statement, generated at `generatedAt` (local time).
  static QByteArray render(const Customer& customer, const std::vector<LedgerTransaction>& transactions,
                           const QDateTime& generatedAt);

  // "ZorviKavro_Statement_" + safe name + "_" + yyyyMMdd_HHmmss + ".pdf".
  static QString fileName(const Customer& customer, const QDateTime& generatedAt);
  // The trimmed name, every character but A-Z, a-z, 0-9, ".", "_" and "-"
  // replaced by "_" (one per UTF-16 unit); "Customer" for a blank name.
  static QString safeName(const QString& name);
  // A money amount of the statement: the business currency's full form, with
  // "Rs. " in place of the rupee sign.
  static QString money(double amount);
  // "Sale", "Payment", "Opening", or the stored type as it is.
  static QString typeLabel(const QString& type);

 private:
  std::shared_ptr<AppDownloadService> downloads_;
};

inline const Provider<std::shared_ptr<const LedgerStatementExportService>> ledgerStatementExportServiceProvider{
    QStringLiteral("ledgerStatementExportService"), [](Ref& ref) {
      return std::make_shared<const LedgerStatementExportService>(ref.watch(appDownloadServiceProvider));
    }};

}  // namespace zk
