// Texts and small pieces shared by every template: styled texts, the multi-line block, the
// display invoice number, the signature column and the page frame of the card templates.
#pragma once

#include <QString>

#include <optional>

#include "features/billing/data/services/pdf/components/pdf_invoice_theme.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_render_context.h"

namespace zk {

class PdfInvoiceTextHelpers {
 public:
  // Bold in the text colour, or muted; `fontSize` replaces the style's size.
  static pdf::BlockPtr text(const QString& value, const PdfInvoiceTheme& theme, bool bold = false,
                            std::optional<double> fontSize = std::nullopt, bool muted = false,
                            pdf::TextAlign align = pdf::TextAlign::left);
  // The lines of a text that are not blank, muted, stacked; nothing for a blank text.
  static pdf::BlockPtr multilineBlock(const std::optional<QString>& value, const PdfInvoiceTheme& theme,
                                      double fontSize);
  // A heading over the lines of `value`: the lines may continue on the next page, but the heading
  // never stands alone at a page's foot, it moves on with its first line.
  static pdf::BlockPtr headedLines(pdf::BlockPtr heading, double gap, const std::optional<QString>& value,
                                   const PdfInvoiceTheme& theme, double fontSize);
};

class PdfInvoiceLayout {
 public:
  // The trimmed invoice number, else "DRAFT-" or "INV-" and the first 8 characters of the bill id.
  static QString invoiceNumber(const Bill& bill);
  // A centred column: the signature fitted in 132 x 40 pt (or the empty space), a rule and
  // "Authorized Signatory".
  static pdf::BlockPtr signatureSection(const pdf::PdfImage& signature);
  // Whether amounts are spelt out: the words are rupees and paise, so only for rupee invoices.
  // The template previews ask by the currency code alone.
  static bool spellsAmount(const InvoicePdfRenderContext& context);
  static bool spellsAmount(const QString& currencyCode);
  // Whether the printed terms already thank the customer for their business (the default terms
  // do), so that a footer does not say it a second time.
  static bool termsThankTheCustomer(const InvoicePdfRenderContext& context);
  // The picture fitted (aspect kept, centred) into a box of this size.
  static pdf::BlockPtr fittedImage(const pdf::PdfImage& picture, double width, double height);
  // "BANK_TRANSFER" -> "BANK TRANSFER": underscores as spaces, upper case.
  static QString upperWords(const QString& value);
};

// The frame of the card templates: A4 with 36 pt margins, the header at the top of every page and,
// at the bottom, the template's footer, 4 pt and "Generated via ZorviKavro" with the page numbers.
class PdfInvoicePage {
 public:
  using Builder = std::function<pdf::BlockPtr()>;
  static pdf::MultiPage buildPage(pdf::Blocks children, Builder footer, Builder header, const PdfInvoiceTheme& theme);
};

}  // namespace zk
