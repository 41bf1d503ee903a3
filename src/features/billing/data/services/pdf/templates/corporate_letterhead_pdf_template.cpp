/*
 * Supplies the letterhead look on top of the card base class: its own colours, header, footer,
 * details card and amount in words, plus one change to the payment layout. A single const instance
 * is shared, and what differs between bills comes in through the render context. The blocks mix
 * theme colours with the same values written as literals, so a palette change must cover both.
 */
#include "features/billing/data/services/pdf/templates/corporate_letterhead_pdf_template.h"

namespace zk {

const CorporateLetterheadPdfTemplate& CorporateLetterheadPdfTemplate::instance() {
  static const CorporateLetterheadPdfTemplate renderer;
  return renderer;
}

const PdfInvoiceTheme& CorporateLetterheadPdfTemplate::theme() const {
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x1E3A8A),
                                 .accentColor = QColor(0xEA580C),
                                 .textColor = QColor(0x0F172A),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xE2E8F0),
                                 .surfaceColor = QColor(0xF8FAFC)};
  return t;
}

PdfCardInvoiceTemplate::PaymentLayout CorporateLetterheadPdfTemplate::paymentLayout() const {
  // Starts from the base struct's defaults and changes one flag, so later changes to the other
  // defaults apply here too.
  PaymentLayout p;
  p.qrBesideInstructions = true;
  return p;
}

pdf::BlockPtr CorporateLetterheadPdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  pdf::BlockPtr mark = logo(c, 38, 12);
  // logo gives null when there is nothing to draw, and a mark then takes its place. The letter "C"
  // is fixed and not taken from the seller's name.
  if (!mark) mark = placeholderMark(24, QColor(0x1E3A8A), QStringLiteral("C"), 14, 8);
  pdf::Blocks identity{pdf::text(c.seller.name.value_or(QString()), t.style(16, QColor(0x1E3A8A), true))};
  // Both conditions are needed: showGst is the invoice's choice, and hasGstin guarantees a value
  // that is not blank, which makes the dereference below valid.
  if (c.showGst && c.seller.hasGstin()) {
    identity.push_back(pdf::vspace(2));
    identity.push_back(pdf::text(QStringLiteral("GSTIN: ") + *c.seller.gstin, t.style(8.5, t.mutedColor)));
  }
  pdf::BlockPtr headerRow = pdf::row(
      {pdf::expanded(pdf::row({mark, pdf::expanded(pdf::column(std::move(identity)))},
                              {.crossAxis = pdf::CrossAxisAlignment::start})),
       pdf::column({pdf::text(title(c), t.style(16, QColor(0x1E3A8A), true)), pdf::vspace(2),
                    pdf::text(QStringLiteral("No. ") + c.invoiceNumber, t.style(10, QColor(0x0F172A), true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::start});
  // Stretching gives the rule under the header the full width of the column.
  return pdf::column({headerRow, pdf::vspace(8), pdf::hrule(2.5, QColor(0xEA580C))},
                     {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

pdf::BlockPtr CorporateLetterheadPdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 1, QColor(0x1E3A8A), 8, theme().style(10, QColor(0x1E3A8A), true));
}

pdf::BlockPtr CorporateLetterheadPdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  return detailsCard(detailsItems(c, QStringLiteral("INVOICE DATE"), QStringLiteral("DUE DATE"), QStringLiteral("PAYMENT MODE")),
                     {.fill = QColor(0xF8FAFC),
                      .borderColor = QColor(0xE2E8F0),
                      .caption = t.style(7.5, t.mutedColor, true),
                      .value = t.style(9, QColor(0x0F172A), true)},
                     t);
}

pdf::BlockPtr CorporateLetterheadPdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The frame draws the box around the words; caption and words have separate styles, so the muted
  // caption stays apart from the navy amount.
  return wordsBlock(c, {.caption = QStringLiteral("AMOUNT IN WORDS"),
                        .captionStyle = t.style(7.5, QColor(0x64748B), true),
                        .wordsStyle = t.style(9, QColor(0x1E3A8A), true),
                        .frame = pdf::Decoration{.fill = QColor(0xF8FAFC),
                                                 .border = pdf::Border::all(0.5, QColor(0xE2E8F0)),
                                                 .radii = pdf::Radii::all(4)}});
}

}  // namespace zk
