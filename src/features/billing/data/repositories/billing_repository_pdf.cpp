// The bill's PDF files: which bill, profile and settings the invoice PDF
// service renders with, and the reuse of a saved thermal receipt PDF.
#include <QCryptographicHash>
#include <QFile>

#include "features/billing/data/repositories/billing_repository_impl.h"
#include "features/billing/data/services/invoice_file_name.h"
#include "platform/value/json.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Loads a bill with the business profile and invoice settings, settles which template and paper
// size apply, and hands the set to the PDF service to generate, share, print or open. The services
// work on adjusted copies, so the template choices made here are not stored. A thermal receipt
// saved to downloads also leaves a record: one hash of its render inputs and one of its file
// bytes. That file is handed back without rendering only while both hashes still match.
const QString kThermalTemplateId = QStringLiteral("thermal_58mm");
const QString kPlainTemplateId = QStringLiteral("clean_retail_invoice");

AppException billPdfNotFound() { return AppException(QStringLiteral("Bill was not found."), QStringLiteral("bill-not-found")); }

// A bill set to the roll-width template is made as the plain A4 invoice when
// an A4 document is asked for.
void substituteA4Template(Bill& bill, InvoiceSettings& settings) {
  // The bill's own template wins over the default, and a blank one counts as none. A bill with "
  // " under a default of thermal_58mm is switched, while a bill naming another template is left
  // alone even if the default is thermal_58mm.
  const QString own = bill.invoiceTemplateId.value_or(QString()).trimmed();
  const QString effective = own.isEmpty() ? settings.defaultInvoiceTemplateId : own;
  if (effective != kThermalTemplateId) return;
  // Bill and settings are changed together so that both name the same template, whichever of the
  // two is consulted. The paper size has to follow, or the A4 layout would go out with a roll
  // width.
  settings.defaultInvoiceTemplateId = kPlainTemplateId;
  settings.defaultPaperSize = QStringLiteral("a4");
  bill.invoiceTemplateId = kPlainTemplateId;
}

// The keys listed here decide which thermal options count towards the signature. Changing one of
// them makes a saved receipt stale; an option left out would not.
ValueMap thermalSettingsJson(const ThermalPdfSettings& thermal) {
  return ValueMap{{QStringLiteral("paperSize"), thermal.paperSize},   {QStringLiteral("density"), thermal.density},
                  {QStringLiteral("alignment"), thermal.alignment},   {QStringLiteral("showLogo"), thermal.showLogo},
                  {QStringLiteral("showQrCode"), thermal.showQrCode}, {QStringLiteral("showDivider"), thermal.showDivider}};
}

// The result is 64 hex digits and so holds no colon, which is what lets two hashes be stored in
// one text and split again on ':'.
QString sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace

// Hashes everything the receipt is rendered from, with the bill's totals recalculated first.
// Because whole JSON forms go in, adding a field to any of them changes the signature, and
// receipts saved earlier are rendered once more.
QString BillingRepositoryImpl::thermalPdfSignature(const Bill& bill, const BusinessProfile& profile,
                                                   const InvoiceSettings& settings, const ThermalPdfSettings& thermal) {
  const ValueMap content{{QStringLiteral("bill"), bill.recalculated().toJson()},
                         {QStringLiteral("business"), profile.toJson()},
                         {QStringLiteral("invoiceSettings"), settings.toJson()},
                         {QStringLiteral("thermalSettings"), thermalSettingsJson(thermal)}};
  return sha256Hex(json::encode(content));
}

// Reads the whole file into memory. A file that cannot be opened gives nullopt, which compares
// unequal to any recorded hash, so callers treat it as changed; an empty file still has a hash.
std::optional<QString> BillingRepositoryImpl::fileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return sha256Hex(file.readAll());
}

// Turns a missing bill into the bill-not-found error, so callers can use the result without a
// check of their own.
QCoro::Task<Bill> BillingRepositoryImpl::requireBill(QString billId) {
  std::optional<Bill> bill = co_await getBill(std::move(billId));
  if (!bill) throw billPdfNotFound();
  co_return *bill;
}

QCoro::Task<BillingRepositoryImpl::BillPdfContext> BillingRepositoryImpl::pdfContext(QString billId) {
  Bill bill = co_await requireBill(billId);
  BillPdfContext context;
  std::exception_ptr failure;
  // Errors that already carry an application code pass through unchanged. Anything else is kept in
  // failure and thrown below as pdf-context-error with the original as its cause.
  try {
    context.profile = co_await service_->getBusinessProfile();
    context.settings = co_await service_->getInvoiceSettings();
    context.bill = bill.recalculated();
    substituteA4Template(context.bill, context.settings);
  } catch (const AppException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw AppException(QStringLiteral("Could not prepare invoice PDF."), QStringLiteral("pdf-context-error"), failure);
  co_return context;
}

// Renders in one of two modes. Without a template override the bill becomes an A4 document where
// needed; with one, the given template and the thermal options replace what the bill and settings
// say.
QCoro::Task<QString> BillingRepositoryImpl::generatePdf(QString billId, bool saveToDownloads,
                                                         std::optional<QString> templateIdOverride,
                                                         std::optional<ThermalPdfSettings> thermalPdfSettings) {
  const Bill stored = co_await requireBill(billId);
  BillPdfContext context;
  std::exception_ptr failure;
  try {
    context.profile = co_await service_->getBusinessProfile();
    context.settings = co_await service_->getInvoiceSettings();
    context.bill = stored.recalculated();
    if (!templateIdOverride) {
      substituteA4Template(context.bill, context.settings);
    } else {
      // An override without thermal settings falls back to the default ones, so the paper size,
      // logo and QR choices below always have a value.
      const ThermalPdfSettings thermal = thermalPdfSettings.value_or(ThermalPdfSettings{});
      context.settings.defaultInvoiceTemplateId = *templateIdOverride;
      // The paper size carries the roll width: 58 mm gives thermal58 and anything else thermal80.
      // The template id stays the same for both widths.
      context.settings.defaultPaperSize = thermal.is58mm() ? QStringLiteral("thermal58") : QStringLiteral("thermal80");
      context.settings.showLogo = thermal.showLogo;
      context.settings.showQrCode = thermal.showQrCode;
      // The bill's own template would otherwise outrank the default set above. Only the copy in
      // context is changed; stored keeps its value.
      context.bill.invoiceTemplateId = *templateIdOverride;
    }
  } catch (const AppException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    throw AppException(QStringLiteral("Could not generate invoice PDF."), QStringLiteral("pdf-generation-error"), failure);
  }
  // This call stands outside the try, so an error from rendering reaches the caller as thrown, not
  // as pdf-generation-error.
  QString file = co_await pdfService_->generateInvoicePdf(std::move(context.bill), std::move(context.profile),
                                                          std::move(context.settings), saveToDownloads,
                                                          std::move(thermalPdfSettings));
  co_return file;
}

// With no override, a bill set to the thermal template comes out as A4 here, and nothing is saved
// to downloads.
QCoro::Task<QString> BillingRepositoryImpl::generateBillPdf(QString billId) {
  QString file = co_await generatePdf(std::move(billId), false, std::nullopt, std::nullopt);
  co_return file;
}

// Uses the bill and settings as loaded, before generatePdf puts its overrides on them. Saving and
// checking both go through here, so their signatures are comparable.
QCoro::Task<QString> BillingRepositoryImpl::computeThermalSignature(QString billId, ThermalPdfSettings settings) {
  const Bill bill = co_await requireBill(billId);
  const BusinessProfile profile = co_await service_->getBusinessProfile();
  const InvoiceSettings invoiceSettings = co_await service_->getInvoiceSettings();
  co_return thermalPdfSignature(bill, profile, invoiceSettings, settings);
}

QCoro::Task<std::optional<BillingRepositoryImpl::ThermalSaveRecord>> BillingRepositoryImpl::loadThermalRecord(
    QString billId) {
  const std::optional<QString> text = co_await thermalRecords_->loadSignature(billId, businessId_);
  if (!text) co_return std::nullopt;
  // The text is the signature and the file hash joined by a colon: "aa:bb" gives aa and bb. "aa:"
  // or "aa:bb:cc" is treated as if no record existed, which leads to a new render.
  const QStringList parts = text->split(QLatin1Char(':'));
  // A record without the hash of the saved bytes cannot prove the file is
  // still the receipt it names.
  if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty()) co_return std::nullopt;
  ThermalSaveRecord record;
  record.signature = parts[0];
  record.fileHash = parts[1];
  co_return record;
}

// The file is found by the name derived from the bill and kind, not by a stored path. A missing
// bill gives nullopt here instead of an error.
QCoro::Task<std::optional<QString>> BillingRepositoryImpl::savedInvoiceFile(QString billId, InvoicePdfKind kind) {
  const std::optional<Bill> bill = co_await getBill(std::move(billId));
  if (!bill) co_return std::nullopt;
  co_return downloads_->findFile(invoicePdfFileName(*bill, kind));
}

QCoro::Task<QString> BillingRepositoryImpl::generateThermalBillPdf(QString billId, bool saveToDownloads,
                                                                    ThermalPdfSettings settings) {
  QString signature;
  if (saveToDownloads) {
    // Taken before rendering. If the bill or settings change in between, the record keeps the
    // older signature, and the next call sees a mismatch and renders again.
    signature = co_await computeThermalSignature(billId, settings);
    const std::optional<ThermalSaveRecord> record = co_await loadThermalRecord(billId);
    if (record && record->signature == signature) {
      const std::optional<QString> saved = co_await savedInvoiceFile(billId, InvoicePdfKind::thermalReceipt);
      // Reused only while the file still holds the bytes this receipt was
      // saved with (a copy saved over it by hand is not this receipt).
      if (saved && fileHash(*saved) == record->fileHash) co_return *saved;
      // The inputs match but the file is gone or altered. Dropping the record before the render
      // means a failed render does not leave it claiming a receipt that is not there.
      co_await thermalRecords_->clear(billId, businessId_);
    }
  }
  QString file = co_await generatePdf(billId, saveToDownloads, kThermalTemplateId, settings);
  if (saveToDownloads) {
    // Hashed from the file just written, so the record describes the bytes on disk. If they cannot
    // be read back, the record is cleared and the next call renders again.
    const std::optional<QString> hash = fileHash(file);
    if (hash) {
      co_await thermalRecords_->saveSignature(billId, businessId_, signature + QLatin1Char(':') + *hash);
    } else {
      co_await thermalRecords_->clear(billId, businessId_);
    }
  }
  co_return file;
}

// Makes the same comparison as generateThermalBillPdf but renders and clears nothing. Any failure,
// a missing bill included, answers false.
QCoro::Task<bool> BillingRepositoryImpl::isThermalBillPdfCurrent(QString billId, ThermalPdfSettings settings) {
  bool current = false;
  try {
    const QString signature = co_await computeThermalSignature(billId, settings);
    const std::optional<ThermalSaveRecord> record = co_await loadThermalRecord(billId);
    if (record && record->signature == signature) {
      const std::optional<QString> saved = co_await savedInvoiceFile(billId, InvoicePdfKind::thermalReceipt);
      current = saved && fileHash(*saved) == record->fileHash;
    }
  } catch (...) {
    current = false;
  }
  co_return current;
}

QCoro::Task<QString> BillingRepositoryImpl::saveTempPdfToDownloads(QString file, QString billId) {
  // The bill is checked before the file, so a missing bill is reported as such even when the file
  // is unreadable too.
  Bill bill = co_await requireBill(billId);
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) {
    throw AppException(QStringLiteral("Could not save invoice PDF."), QStringLiteral("pdf-save-error"),
                       source.errorString());
  }
  QByteArray bytes = source.readAll();
  source.close();
  // A rendered file carries the name of its kind: a thermal receipt is kept
  // under the receipt's name and never replaces the saved A4 invoice.
  const InvoicePdfKind kind = invoicePdfKindOf(bill, file);
  // The bill is moved away here, so anything that needs it, such as the kind, has to be worked out
  // before this call.
  QString saved = co_await pdfService_->saveInvoicePdf(std::move(bill), std::move(bytes), true, kind);
  // The receipt under its name is no longer the one last recorded.
  if (kind == InvoicePdfKind::thermalReceipt) co_await thermalRecords_->clear(billId, businessId_);
  co_return saved;
}

// Tells only that a file with the invoice's name exists, not that its content matches the bill as
// it is now.
QCoro::Task<bool> BillingRepositoryImpl::checkPdfExists(QString billId) {
  const std::optional<QString> saved = co_await savedInvoiceFile(std::move(billId), InvoicePdfKind::a4Invoice);
  co_return saved.has_value();
}

QCoro::Task<bool> BillingRepositoryImpl::checkThermalPdfExists(QString billId) {
  const std::optional<QString> saved = co_await savedInvoiceFile(std::move(billId), InvoicePdfKind::thermalReceipt);
  co_return saved.has_value();
}

// Sharing, printing and opening all go through pdfContext, so a bill set to the thermal template
// leaves as A4 in each case.
QCoro::Task<void> BillingRepositoryImpl::shareBillPdf(QString billId) {
  BillPdfContext context = co_await pdfContext(std::move(billId));
  co_await pdfService_->shareInvoicePdf(std::move(context.bill), std::move(context.profile), std::move(context.settings));
}

QCoro::Task<void> BillingRepositoryImpl::printBill(QString billId) {
  BillPdfContext context = co_await pdfContext(std::move(billId));
  co_await pdfService_->printInvoicePdf(std::move(context.bill), std::move(context.profile), std::move(context.settings));
}

QCoro::Task<void> BillingRepositoryImpl::openBillPdf(QString billId) {
  BillPdfContext context = co_await pdfContext(std::move(billId));
  co_await pdfService_->openInvoicePdf(std::move(context.bill), std::move(context.profile), std::move(context.settings));
}

}  // namespace zk
