/*
 * Stores invoice PDFs and gives them to other programs. A save names the file by bill and kind,
 * then goes either through the download service or into the temporary invoices folder, and both
 * routes report failure under the same error code. Sharing ends in opening the file when it cannot
 * be done.
 */
#include "features/billing/data/services/pdf/pdf_file_service.h"

#include <QDir>

#include "core/services/app_cache_cleanup_service.h"
#include "core/services/link_launcher.h"
#include "core/services/whatsapp_share_service.h"
#include "features/billing/data/services/invoice_file_name.h"
#include "platform/private_files.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace invoice_pdf_files {

AppException saveError(const QString& cause) {
  return AppException(QStringLiteral("Could not save invoice PDF."), QStringLiteral("pdf-save-error"), cause);
}

}  // namespace invoice_pdf_files

PdfFileService::PdfFileService(PdfFileServices services) : services_(std::move(services)) {}

QString PdfFileService::createSafeInvoiceFilename(const Bill& bill) { return zk::createSafeInvoiceFilename(bill); }

QString PdfFileService::temporaryInvoiceDirectory() const {
  const QString folder = services_.temporary ? services_.temporary->managedTemporaryFolder(QStringLiteral("invoices"))
                                             : AppCacheCleanupService().managedTemporaryFolder(QStringLiteral("invoices"));
  // Without this check the path built from the folder would be relative to the working directory,
  // because QDir takes an empty path for the current one.
  if (folder.isEmpty()) throw invoice_pdf_files::saveError(QStringLiteral("No temporary folder of the user's own"));
  return folder;
}

QCoro::Task<QString> PdfFileService::savePdf(Bill bill, QByteArray bytes, bool saveToDownloads,
                                             InvoicePdfKind kind) const {
  const QString name = invoicePdfFileName(bill, kind);
  if (saveToDownloads) {
    std::shared_ptr<AppDownloadService> downloads = services_.downloads;
    // A missing download service is an error, not a reason to write to the temporary folder
    // instead.
    if (!downloads) throw invoice_pdf_files::saveError(QStringLiteral("No download service"));
    QString saved;
    // The flag decides, not the cause, because an exception's text may be empty.
    bool failed = false;
    QString cause;
    try {
      saved = co_await downloads->saveBytes(bytes, name, QStringLiteral("Invoices"));
    } catch (const std::exception& e) {
      failed = true;
      cause = QString::fromUtf8(e.what());
    }
    if (failed) throw invoice_pdf_files::saveError(cause);
    co_return saved;
  }
  const QString path = QDir(temporaryInvoiceDirectory()).filePath(name);
  // An empty answer means the file was written; otherwise it holds the reason, which becomes the
  // cause of the error.
  const QString failure = writePrivateFile(path, bytes);
  if (!failure.isEmpty()) throw invoice_pdf_files::saveError(failure);
  co_return path;
}

QCoro::Task<void> PdfFileService::shareFile(QString file, QString text) const {
  bool shared = false;
  if (std::shared_ptr<WhatsappShareService> share = services_.share) {
    try {
      co_await share->shareFile(file, text, QStringLiteral("application/pdf"));
      shared = true;
    } catch (...) {
      shared = false;
    }
  }
  // Runs when there is no share service or when sharing threw. An error from opening then reaches
  // the caller, while the sharing error is dropped.
  if (!shared) openFile(file);
}

void PdfFileService::openFile(const QString& file) const {
  std::shared_ptr<LinkLauncher> launcher = services_.launcher ? services_.launcher : std::make_shared<DesktopLinkLauncher>();
  const LinkLauncher::FileOpenResult result = launcher->openFile(file);
  if (!result.done) {
    throw AppException(result.message.isEmpty() ? QStringLiteral("Invoice PDF was saved, but could not be opened.") : result.message,
                       QStringLiteral("open-file-error"));
  }
}

}  // namespace zk
