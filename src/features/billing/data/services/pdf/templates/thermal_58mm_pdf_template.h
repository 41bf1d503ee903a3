// "thermal_58mm": the invoice as a till receipt on a page exactly as wide as a 58 mm or 80 mm paper
// roll and as tall as its content, in a monospaced face, with the roll options of the thermal
// print preview (paper, density, alignment, logo, QR code, dividers).
#pragma once

#include <QStringList>

#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

class Thermal58mmPdfTemplate : public PdfInvoiceTemplateRenderer {
 public:
  static const Thermal58mmPdfTemplate& instance();
  pdf::Document buildDocument(const InvoicePdfRenderContext& context) const override;

  // The roll options of a context: its own, else made from the invoice settings.
  static ThermalPdfSettings settingsFor(const InvoicePdfRenderContext& context);
  // Header lines wrapped at `width` characters, long words cut.
  static QString wrapText(const QString& text, int width);
  // "Rs. 1,23,456.78" for rupees, "$1,250.00" for dollars.
  static QString money(const QString& currencyCode, double amount);
  // "1,250" or "1,250.50"; commas dropped when longer than the paper's column allows.
  static QString tableAmount(const QString& currencyCode, const QString& paperSize, double amount);
};

}  // namespace zk
