// Where invoice PDFs go: the downloads folder's "ZorviKavro/Invoices", or the program's temporary
// folder for a file that is only shared, opened or previewed; and how a file is shared or opened.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "features/billing/data/services/invoice_file_name.h"
#include "shared/models/bill.h"

namespace zk {

class AppCacheCleanupService;
class AppDownloadService;
class LinkLauncher;
class WhatsappShareService;

struct PdfFileServices {
  std::shared_ptr<AppDownloadService> downloads;
  std::shared_ptr<AppCacheCleanupService> temporary;
  std::shared_ptr<WhatsappShareService> share;
  std::shared_ptr<LinkLauncher> launcher;
};

class PdfFileService {
 public:
  explicit PdfFileService(PdfFileServices services);

  // Writes the bytes under the name of their kind of document (replacing a file of the same
  // name) and returns the file's path. Throws "Could not save invoice PDF." / "pdf-save-error".
  QCoro::Task<QString> savePdf(Bill bill, QByteArray bytes, bool saveToDownloads,
                               InvoicePdfKind kind = InvoicePdfKind::a4Invoice) const;
  // "ZorviKavro_Invoice_" + the display invoice number, characters outside A-Z, a-z, 0-9, ".",
  // "_" and "-" replaced by "_", + ".pdf".
  static QString createSafeInvoiceFilename(const Bill& bill);
  // The share sheet with the file; when sharing fails, the file is opened instead.
  QCoro::Task<void> shareFile(QString file, QString text) const;
  // Opens the file with its default application; throws "open-file-error" with the opener's reason.
  void openFile(const QString& file) const;

 private:
  QString temporaryInvoiceDirectory() const;
  PdfFileServices services_;
};

}  // namespace zk
