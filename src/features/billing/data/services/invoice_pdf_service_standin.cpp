// Until the invoice renderer is part of the program, every PDF operation
// fails the way a failed rendering does.
#include "core/errors/app_exception.h"
#include "features/billing/data/services/invoice_pdf_service_provider.h"

namespace zk {

namespace {

// Throws before touching any argument, which is why the parameters have no names. The error code
// still tells the operations apart: saving and printing have codes of their own, while rendering,
// generating, opening and sharing report a failed generation.
class UnavailableInvoicePdfService final : public InvoicePdfService {
 public:
  QCoro::Task<QByteArray> renderInvoicePdf(Bill, BusinessProfile, InvoiceSettings,
                                           std::optional<ThermalPdfSettings>) override {
    throw generationError();
    // Never reached, but the co_return is what makes this function a coroutine. Without it the
    // exception would leave the call itself; with it the exception is kept in the returned task
    // and reaches the caller at co_await, as it would from a real rendering. The other operations
    // end in a co_return for the same reason.
    co_return QByteArray();
  }
  QCoro::Task<QString> generateInvoicePdf(Bill, BusinessProfile, InvoiceSettings, bool,
                                          std::optional<ThermalPdfSettings>) override {
    throw generationError();
    co_return QString();
  }
  QCoro::Task<QString> saveInvoicePdf(Bill, QByteArray, bool) override {
    throw AppException(QStringLiteral("Could not save invoice PDF."), QStringLiteral("pdf-save-error"));
    co_return QString();
  }
  QCoro::Task<void> openInvoicePdf(Bill, BusinessProfile, InvoiceSettings) override {
    throw generationError();
    co_return;
  }
  QCoro::Task<void> printInvoicePdf(Bill, BusinessProfile, InvoiceSettings) override {
    throw AppException(QStringLiteral("Could not print invoice."), QStringLiteral("print-error"));
    co_return;
  }
  QCoro::Task<void> shareInvoicePdf(Bill, BusinessProfile, InvoiceSettings) override {
    throw generationError();
    co_return;
  }

 private:
  static AppException generationError() {
    return AppException(QStringLiteral("Could not generate invoice PDF."), QStringLiteral("pdf-generation-error"));
  }
};

}  // namespace

std::shared_ptr<InvoicePdfService> makeInvoicePdfService(std::shared_ptr<AppDownloadService> downloads,
                                                         bool invoiceTemplatesEnabled) {
  Q_UNUSED(downloads);
  Q_UNUSED(invoiceTemplatesEnabled);
  // The service holds no state, so a new instance for each call behaves like a shared one.
  return std::make_shared<UnavailableInvoicePdfService>();
}

}  // namespace zk
