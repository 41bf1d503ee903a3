/*
 * Turns a bill into a PDF and takes it on to a file, another program or the printer. Rendering
 * settles on a template id, gets its renderer, awaits a render context and lets the renderer lay
 * it out. Generating chains rendering and saving; sharing and opening both begin with a generated
 * temporary file, while printing hands over the laid-out document without saving it. The
 * coroutines take their arguments by value, so these live in the coroutine frame across each
 * await.
 */
#include "features/billing/data/services/pdf/invoice_pdf_service_impl.h"

#include "shared/models/invoice_template_ids.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/services/link_launcher.h"
#include "core/services/whatsapp_share_service.h"
#include "features/billing/data/services/invoice_pdf_service_provider.h"
#include "shared/models/app_exception.h"
#include "features/billing/data/services/pdf/pdf_template_factory.h"

namespace zk {

namespace invoice_pdf_service {

AppException generationError(const QString& cause) {
  return AppException(QStringLiteral("Could not generate invoice PDF."), QStringLiteral("pdf-generation-error"), cause);
}

AppException printError(const QString& cause) {
  return AppException(QStringLiteral("Could not print invoice."), QStringLiteral("print-error"), cause);
}

QString shareText(const Bill& bill) {
  return QStringLiteral("Invoice ") + (bill.invoiceNumber ? *bill.invoiceNumber : bill.billId);
}

}  // namespace invoice_pdf_service

// A null builder or dialog is replaced by a default one here, so the methods use both without a
// null check.
InvoicePdfServiceImpl::InvoicePdfServiceImpl(PdfFileServices files, bool invoiceTemplatesEnabled,
                                             std::shared_ptr<const InvoicePdfContextBuilder> contextBuilder,
                                             std::shared_ptr<InvoicePrintDialog> printDialog)
    : files_(std::move(files)),
      templatesEnabled_(invoiceTemplatesEnabled),
      contextBuilder_(contextBuilder ? std::move(contextBuilder) : std::make_shared<const InvoicePdfContextBuilder>()),
      printDialog_(printDialog ? std::move(printDialog) : std::make_shared<SystemInvoicePrintDialog>()) {}

QString InvoicePdfServiceImpl::effectiveTemplateId(const Bill& bill, const InvoiceSettings& settings,
                                                   bool templatesEnabled) {
  if (!templatesEnabled) return InvoiceTemplateIds::cleanRetailInvoice;
  const QString own = bill.invoiceTemplateId.value_or(QString()).trimmed();
  // The settings' default counts only when the bill's own id is absent or blank. An own id that is
  // set but unknown is logged and gives the clean retail template, even if the settings hold a
  // valid one.
  const QString id = own.isEmpty() ? settings.defaultInvoiceTemplateId.trimmed() : own;
  if (InvoiceTemplateIds::isValid(id)) return id;
  PdfTemplateFactory::logUnknownTemplate(id);
  return InvoiceTemplateIds::cleanRetailInvoice;
}

QCoro::Task<pdf::Document> InvoicePdfServiceImpl::buildDocument(Bill bill, BusinessProfile profile,
                                                                InvoiceSettings settings,
                                                                std::optional<ThermalPdfSettings> thermal) const {
  const QString templateId = effectiveTemplateId(bill, settings, templatesEnabled_);
  const PdfInvoiceTemplateRenderer& renderer = PdfTemplateFactory::getRenderer(templateId);
  // This copy keeps the builder alive while the task is suspended, even if the service goes away
  // meanwhile.
  std::shared_ptr<const InvoicePdfContextBuilder> builder = contextBuilder_;
  const InvoicePdfRenderContext context = co_await builder->build(bill, profile, settings, thermal);
  co_return renderer.buildDocument(context);
}

QCoro::Task<QByteArray> InvoicePdfServiceImpl::renderInvoicePdf(Bill bill, BusinessProfile profile,
                                                                InvoiceSettings settings,
                                                                std::optional<ThermalPdfSettings> thermal) {
  QString failure;
  try {
    pdf::Document document = co_await buildDocument(bill, profile, settings, thermal);
    co_return document.save();
  } catch (const AppException&) {
    // Caught first so that an AppException keeps its own message and code; one of the handlers
    // below would turn it into a generation error.
    throw;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  // Reached only after a handler has recorded a cause, since success returns inside the try block.
  throw invoice_pdf_service::generationError(failure);
}

QCoro::Task<QString> InvoicePdfServiceImpl::saveInvoicePdf(Bill bill, QByteArray bytes, bool saveToDownloads,
                                                           InvoicePdfKind kind) {
  // savePdf is a coroutine that reads the members of this object, so the object stays in a local
  // until the await ends.
  const PdfFileService files = fileService();
  QString saved = co_await files.savePdf(bill, bytes, saveToDownloads, kind);
  co_return saved;
}

QCoro::Task<QString> InvoicePdfServiceImpl::generateInvoicePdf(Bill bill, BusinessProfile profile,
                                                               InvoiceSettings settings, bool saveToDownloads,
                                                               std::optional<ThermalPdfSettings> thermal) {
  // Thermal settings do two jobs: they go into the render context, and their mere presence picks
  // the receipt kind that the file is named by.
  const InvoicePdfKind kind = thermal ? InvoicePdfKind::thermalReceipt : InvoicePdfKind::a4Invoice;
  // Rendering ends before anything is written, so a failed render leaves no new file behind.
  const QByteArray bytes = co_await renderInvoicePdf(bill, profile, settings, thermal);
  QString saved = co_await saveInvoicePdf(bill, bytes, saveToDownloads, kind);
  co_return saved;
}

QCoro::Task<void> InvoicePdfServiceImpl::shareInvoicePdf(Bill bill, BusinessProfile profile,
                                                         InvoiceSettings settings) {
  // False sends the file to the temporary folder, and nullopt for the thermal settings makes it an
  // A4 invoice.
  const QString file = co_await generateInvoicePdf(bill, profile, settings, false, std::nullopt);
  const PdfFileService files = fileService();
  co_await files.shareFile(file, invoice_pdf_service::shareText(bill));
}

QCoro::Task<void> InvoicePdfServiceImpl::openInvoicePdf(Bill bill, BusinessProfile profile,
                                                        InvoiceSettings settings) {
  const QString file = co_await generateInvoicePdf(bill, profile, settings, false, std::nullopt);
  fileService().openFile(file);
}

QCoro::Task<void> InvoicePdfServiceImpl::printInvoicePdf(Bill bill, BusinessProfile profile,
                                                         InvoiceSettings settings) {
  QString failure;
  // Unlike rendering, printing has no separate handler for AppException, so that too comes out as
  // a print error.
  try {
    pdf::Document document = co_await buildDocument(bill, profile, settings, std::nullopt);
    // A false answer, when the user did not print, still ends as success; only an exception counts
    // as a failure.
    printDialog_->print(PdfFileService::createSafeInvoiceFilename(bill), document);
    co_return;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  throw invoice_pdf_service::printError(failure);
}

std::shared_ptr<InvoicePdfService> makeInvoicePdfService(std::shared_ptr<AppDownloadService> downloads,
                                                         bool invoiceTemplatesEnabled,
                                                         std::shared_ptr<NetworkImageCache> images) {
  PdfFileServices files{std::move(downloads), std::make_shared<AppCacheCleanupService>(),
                        std::make_shared<WhatsappShareService>(), std::make_shared<DesktopLinkLauncher>()};
  auto assets = std::make_shared<const PdfAssetsLoader>(std::move(images));
  // No print dialog is passed, so the constructor supplies the system one.
  return std::make_shared<InvoicePdfServiceImpl>(std::move(files), invoiceTemplatesEnabled,
                                                 std::make_shared<const InvoicePdfContextBuilder>(assets));
}

}  // namespace zk
