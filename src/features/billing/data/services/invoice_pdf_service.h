// The one entry to invoice PDFs: renders a bill with its business profile and
// invoice settings through the effective template, and saves, shares, opens
// or prints the result. Files are paths on this machine. Failures are
// AppException: "pdf-generation-error", "pdf-save-error", "open-file-error",
// "print-error".
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/billing/data/services/invoice_file_name.h"
#include "features/billing/domain/models/thermal_pdf_settings.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/invoice_settings.h"

namespace zk {

class InvoicePdfService {
 public:
  virtual ~InvoicePdfService() = default;

  // The PDF bytes.
  virtual QCoro::Task<QByteArray> renderInvoicePdf(Bill bill, BusinessProfile businessProfile,
                                                   InvoiceSettings invoiceSettings,
                                                   std::optional<ThermalPdfSettings> thermalPdfSettings) = 0;
  // Renders, then saves into the downloads folder's "Invoices" (or the
  // temporary invoice folder); returns the file. With thermal settings the
  // document is the thermal receipt and is saved under the receipt's name.
  virtual QCoro::Task<QString> generateInvoicePdf(Bill bill, BusinessProfile businessProfile,
                                                  InvoiceSettings invoiceSettings, bool saveToDownloads,
                                                  std::optional<ThermalPdfSettings> thermalPdfSettings) = 0;
  // Saves the bytes under the bill's safe file name of that kind; returns the file.
  virtual QCoro::Task<QString> saveInvoicePdf(Bill bill, QByteArray bytes, bool saveToDownloads,
                                              InvoicePdfKind kind) = 0;
  // Renders into the temporary folder and opens the system viewer.
  virtual QCoro::Task<void> openInvoicePdf(Bill bill, BusinessProfile businessProfile,
                                           InvoiceSettings invoiceSettings) = 0;
  // Hands the rendered document to the system print dialog.
  virtual QCoro::Task<void> printInvoicePdf(Bill bill, BusinessProfile businessProfile,
                                            InvoiceSettings invoiceSettings) = 0;
  // Renders into the temporary folder and shares the file (opens it when
  // sharing fails).
  virtual QCoro::Task<void> shareInvoicePdf(Bill bill, BusinessProfile businessProfile,
                                            InvoiceSettings invoiceSettings) = 0;
};

}  // namespace zk
