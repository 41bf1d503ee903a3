// The one entry to invoice PDFs: picks the template of a bill, builds a fresh render context, lets
// the template render, and saves, shares, opens or prints the result.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/billing/data/services/invoice_pdf_service.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_context_builder.h"
#include "features/billing/data/services/pdf/invoice_print_dialog.h"
#include "features/billing/data/services/pdf/pdf_file_service.h"

namespace zk {

class InvoicePdfServiceImpl final : public InvoicePdfService {
 public:
  InvoicePdfServiceImpl(PdfFileServices files, bool invoiceTemplatesEnabled,
                        std::shared_ptr<const InvoicePdfContextBuilder> contextBuilder = nullptr,
                        std::shared_ptr<InvoicePrintDialog> printDialog = nullptr);

  QCoro::Task<QByteArray> renderInvoicePdf(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings,
                                           std::optional<ThermalPdfSettings> thermalPdfSettings) override;
  QCoro::Task<QString> generateInvoicePdf(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings,
                                          bool saveToDownloads, std::optional<ThermalPdfSettings> thermalPdfSettings) override;
  QCoro::Task<QString> saveInvoicePdf(Bill bill, QByteArray bytes, bool saveToDownloads,
                                      InvoicePdfKind kind) override;
  QCoro::Task<void> shareInvoicePdf(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings) override;
  QCoro::Task<void> openInvoicePdf(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings) override;
  QCoro::Task<void> printInvoicePdf(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings) override;

  PdfFileService fileService() const { return PdfFileService(files_); }
  // The template a bill renders with: "clean_retail_invoice" while templates are switched off,
  // else the bill's own valid id, else the settings' valid default.
  static QString effectiveTemplateId(const Bill& bill, const InvoiceSettings& settings, bool templatesEnabled);

 private:
  // The template's laid-out document for the bill.
  QCoro::Task<pdf::Document> buildDocument(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings,
                                           std::optional<ThermalPdfSettings> thermalPdfSettings) const;

  PdfFileServices files_;
  bool templatesEnabled_;
  std::shared_ptr<const InvoicePdfContextBuilder> contextBuilder_;
  std::shared_ptr<InvoicePrintDialog> printDialog_;
};

}  // namespace zk
