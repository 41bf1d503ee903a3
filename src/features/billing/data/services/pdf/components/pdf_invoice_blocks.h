// The blocks the card templates are assembled from: the parties, the items table, the totals, the
// GST breakup, the UPI payment QR, the notes, terms and payment instructions, and the stamp and
// signature. Each is a pure function of the render context and the template's theme; a block with
// nothing to show is an empty box, so templates place blocks without testing again.
#pragma once

#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"

namespace zk {

class PdfInvoicePartyBlocks {
 public:
  static pdf::BlockPtr partyGrid(const InvoicePdfPartySnapshot& seller, const InvoicePdfPartySnapshot& buyer,
                                 bool boxed, const PdfInvoiceTheme& theme);
  static pdf::BlockPtr billFrom(const InvoicePdfPartySnapshot& party, bool boxed, const PdfInvoiceTheme& theme);
  static pdf::BlockPtr billTo(const InvoicePdfPartySnapshot& party, bool boxed, const PdfInvoiceTheme& theme);
};

class PdfInvoiceItemsTable {
 public:
  // Breaks between rows; the header row repeats on every page.
  static pdf::BlockPtr buildTable(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme);
};

class PdfInvoiceTotalsBlock {
 public:
  static pdf::BlockPtr buildTotals(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme, double width,
                                   bool showBorder = true);
};

class PdfInvoiceGstSummaryBlock {
 public:
  static pdf::BlockPtr buildBlock(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme);
};

class PdfInvoicePaymentQrBlock {
 public:
  static pdf::BlockPtr buildBlock(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme, double size);
};

class PdfInvoiceTermsFooter {
 public:
  static pdf::BlockPtr buildTerms(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme);
  static pdf::BlockPtr buildNotes(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme);
  static pdf::BlockPtr buildPaymentInstructions(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme);
};

class PdfInvoiceSignatureStampBlock {
 public:
  static pdf::BlockPtr buildCombinedBlock(const InvoicePdfRenderContext& context, const PdfInvoiceTheme& theme,
                                          double signatureHeight = 40, double signatureWidth = 90,
                                          double stampHeight = 70, double stampWidth = 70);
};

}  // namespace zk
