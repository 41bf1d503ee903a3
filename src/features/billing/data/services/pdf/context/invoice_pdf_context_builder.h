// Builds the render context of one invoice from the bill, the business profile, the invoice
// settings and the optional roll options: a fresh context, with fresh pictures, for every render.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/billing/data/services/pdf/context/invoice_pdf_render_context.h"
#include "features/billing/data/services/pdf/pdf_assets_loader.h"
#include "shared/models/business_profile.h"

namespace zk {

class InvoicePdfContextBuilder {
 public:
  explicit InvoicePdfContextBuilder(std::shared_ptr<const PdfAssetsLoader> assets = nullptr);

  QCoro::Task<InvoicePdfRenderContext> build(Bill bill, BusinessProfile businessProfile, InvoiceSettings invoiceSettings,
                                             std::optional<ThermalPdfSettings> thermalPdfSettings = std::nullopt) const;

  // Fetches the pictures asked for, one after the other; a picture that cannot be fetched or read
  // is left out.
  static QCoro::Task<InvoicePdfAssetBundle> resolveAssets(std::shared_ptr<const PdfAssetsLoader> loader, bool loadLogo,
                                                          bool loadSignature, bool loadStamp,
                                                          std::optional<QString> logoUrl,
                                                          std::optional<QString> qrData,
                                                          std::optional<QString> signatureUrl,
                                                          std::optional<QString> stampUrl);

  // The dates every invoice of the bill shows, its PDF and its on-screen previews alike: the bill's
  // own, else those of its notes; without either, the invoice date is the bill's creation and the
  // due date lies the settings' default days after it (none for 0 days).
  static DateTime resolveInvoiceDate(const Bill& bill, const InvoicePdfParsedMetadata& metadata);
  static std::optional<DateTime> resolveDueDate(const Bill& bill, const InvoicePdfParsedMetadata& metadata,
                                                const DateTime& invoiceDate, const InvoiceSettings& settings);
  // The terms printed on the invoice: none when the settings hide them, else the bill's own, else
  // the settings'.
  static std::optional<QString> resolveTerms(const Bill& bill, const InvoiceSettings& settings);

  // The payment link of the QR codes: none when the switch is off or the invoice is not in
  // rupees; otherwise the bill's payment link as it is now (for what is still owed).
  static std::optional<QString> resolveQrData(const Bill& bill, const BusinessProfile& profile,
                                              const InvoiceSettings& settings, const QString& invoiceNumber);

 private:
  std::shared_ptr<const PdfAssetsLoader> assets_;
};

}  // namespace zk
