#include "features/khata/presentation/utils/ledger_statement_export_service.h"

#include "core/errors/app_exception.h"

namespace zk {

// The statement is laid out on the PDF layout layer; until it is part of the
// program the export refuses with its own message.
QByteArray LedgerStatementExportService::render(const Customer&, const std::vector<LedgerTransaction>&,
                                                const QDateTime&) {
  throw AppException(QStringLiteral("Could not save statement PDF. Please try again."),
                     QStringLiteral("statement-unavailable"));
}

}  // namespace zk
