/*
 * Builds the text blocks, signature column and page frame that invoice templates put together.
 * Multi-line text is first cut into separate breaking blocks by lineBlocks, which lets long notes
 * run over a page end; multilineBlock and headedLines differ only in how they stack those blocks.
 * The page frame keeps the header and footer as callbacks that make their blocks when a page asks
 * for them.
 */
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"

#include "features/billing/data/services/invoice_file_name.h"
#include "shared/models/business_currency.h"

namespace zk {

pdf::BlockPtr PdfInvoiceTextHelpers::text(const QString& value, const PdfInvoiceTheme& theme, bool bold,
                                          std::optional<double> fontSize, bool muted, pdf::TextAlign align) {
  (void)muted;  // every caller asks for bold or muted: not bold is muted
  pdf::TextStyle style = bold ? theme.boldTextStyle() : theme.mutedTextStyle();
  // Without an explicit size the two styles differ: at a base size of 9, bold text is 9 and muted
  // text 8.
  if (fontSize) style.size = *fontSize;
  return pdf::text(value, style, {.align = align});
}

namespace {

// One text block per line of `value` that is not blank, each free to continue on the next page.
pdf::Blocks lineBlocks(const std::optional<QString>& value, const PdfInvoiceTheme& theme, double fontSize) {
  pdf::Blocks lines;
  if (!value) return lines;
  const pdf::TextStyle style = theme.mutedTextStyle().withSize(fontSize);
  for (const QString& line : value->split(QLatin1Char('\n'))) {
    QString l = line;
    // Splitting at "\n" leaves the "\r" of a Windows line ending on the line, so it is cut before
    // drawing. Leading spaces stay, because the trimmed copy serves only the blank test.
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (l.trimmed().isEmpty()) continue;
    lines.push_back(pdf::breaking(std::make_shared<pdf::Text>(l, style)));
  }
  return lines;
}

}  // namespace

pdf::BlockPtr PdfInvoiceTextHelpers::multilineBlock(const std::optional<QString>& value, const PdfInvoiceTheme& theme,
                                                    double fontSize) {
  pdf::Blocks lines = lineBlocks(value, theme, fontSize);
  // A block of zero height stands for no text, so callers can place the result without a null
  // test.
  if (lines.empty()) return pdf::vspace(0);
  // Long notes and terms may continue on the next page, line by line.
  return pdf::breaking(pdf::column(std::move(lines)));
}

pdf::BlockPtr PdfInvoiceTextHelpers::headedLines(pdf::BlockPtr heading, double gap,
                                                 const std::optional<QString>& value, const PdfInvoiceTheme& theme,
                                                 double fontSize) {
  pdf::Blocks lines = lineBlocks(value, theme, fontSize);
  if (lines.empty()) return pdf::vspace(0);
  pdf::Blocks parts{pdf::column({std::move(heading), pdf::vspace(gap), lines.front()})};
  parts.insert(parts.end(), lines.begin() + 1, lines.end());
  return pdf::breaking(pdf::column(std::move(parts)));
}

QString PdfInvoiceLayout::invoiceNumber(const Bill& bill) { return invoiceDisplayNumber(bill); }

pdf::BlockPtr PdfInvoiceLayout::fittedImage(const pdf::PdfImage& picture, double width, double height) {
  // The empty box takes the same space as the picture would, so the layout around it does not
  // shift.
  if (!picture) return pdf::sizedBox(width, height);
  return pdf::sizedBox(width, height, pdf::image(picture, {.width = width, .height = height}));
}

pdf::BlockPtr PdfInvoiceLayout::signatureSection(const pdf::PdfImage& signature) {
  const pdf::TextStyle caption = PdfInvoiceFonts::document().withSize(8).withColor(QColor(0x1E293B));
  // Without a signature the 40 pt gap equals the picture's height, which keeps the rule and
  // caption in place and leaves room to sign by hand.
  return pdf::column({signature ? fittedImage(signature, 132, 40) : pdf::vspace(40), pdf::filledBox(132, 0.8, QColor(0x1E293B)),
                      pdf::vspace(2), pdf::text(QStringLiteral("Authorized Signatory"), caption)},
                     {.crossAxis = pdf::CrossAxisAlignment::center});
}

bool PdfInvoiceLayout::spellsAmount(const InvoicePdfRenderContext& context) { return spellsAmount(context.currencyCode); }

bool PdfInvoiceLayout::spellsAmount(const QString& currencyCode) {
  return BusinessCurrencyCodes::normalize(currencyCode) == BusinessCurrencyCodes::inr;
}

bool PdfInvoiceLayout::termsThankTheCustomer(const InvoicePdfRenderContext& context) {
  return context.showTerms && context.terms &&
         context.terms->contains(QLatin1String("thank you for your business"), Qt::CaseInsensitive);
}

QString PdfInvoiceLayout::upperWords(const QString& value) {
  QString v = value;
  return v.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

// The builders are captured by value because the page calls them after this function has returned.
// An empty header builder leaves page.header unset.
pdf::MultiPage PdfInvoicePage::buildPage(pdf::Blocks children, Builder footer, Builder header,
                                         const PdfInvoiceTheme& theme) {
  const pdf::TextStyle small = PdfInvoiceFonts::document().withSize(7).withColor(theme.mutedColor);
  pdf::MultiPage page;
  page.format = pdf::PageFormat::a4(pdf::Insets::all(36));
  page.body = std::move(children);
  // A little room under the header, so a table continued on the next page does not touch it.
  if (header) page.header = [header](const pdf::PageContext&) { return pdf::padded(pdf::Insets::only(0, 0, 0, 6), header()); };
  // The footer is set even when the template gives none, so the page numbers still print.
  page.footer = [footer, small](const pdf::PageContext& pc) {
    pdf::Blocks parts;
    if (footer) parts.push_back(footer());
    parts.push_back(pdf::vspace(4));
    parts.push_back(pdf::row({pdf::text(QStringLiteral("Generated via ZorviKavro"), small),
                              pdf::text(QStringLiteral("Page %1 of %2").arg(pc.pageNumber).arg(pc.pageCount), small)},
                             {.mainAxis = pdf::MainAxisAlignment::spaceBetween}));
    return pdf::column(std::move(parts), {.crossAxis = pdf::CrossAxisAlignment::stretch});
  };
  return page;
}

}  // namespace zk
