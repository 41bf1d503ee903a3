/*
 * Supplies the palette, the spacing and the header, footer, details card and amount-in-words
 * blocks that set this template apart from the card invoice base class. Each block method reads
 * the bill from the render context and hands its own texts and styles to inherited helpers such as
 * detailsCard and wordsBlock. The methods share one constant theme and keep nothing between bills.
 */
#include "features/billing/data/services/pdf/templates/wholesale_pro_invoice_pdf_template.h"

namespace zk {

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const WholesaleProInvoicePdfTemplate& WholesaleProInvoicePdfTemplate::instance() {
  static const WholesaleProInvoicePdfTemplate renderer;
  return renderer;
}

const PdfInvoiceTheme& WholesaleProInvoicePdfTemplate::theme() const {
  // Static because the method returns a reference, which must outlive the call. The blocks below
  // repeat several of these values as literals, so a colour changed here must be changed there
  // too.
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x334155),
                                 .accentColor = QColor(0x334155),
                                 .textColor = QColor(0x0F172A),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xCBD5E1),
                                 .surfaceColor = QColor(0xF1F5F9),
                                 .baseFontSize = 8,
                                 .compact = true};
  return t;
}

PdfCardInvoiceTemplate::PaymentLayout WholesaleProInvoicePdfTemplate::paymentLayout() const {
  // Only these six distances are set; other fields keep what PaymentLayout gives them.
  PaymentLayout p;
  p.qrSize = 60;
  p.gapAfterGst = 10;
  p.gapAfterQr = 10;
  p.gapAfterInstructions = 10;
  p.gapBeforeTerms = 6;
  p.gapBeforeSignature = 12;
  return p;
}

pdf::BlockPtr WholesaleProInvoicePdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The logo and seller name sit in an expanded part that takes the spare width, which leaves the
  // title and number at the right edge. A seller without a name gives an empty text above the
  // caption, not a missing block.
  return pdf::row(
      {pdf::expanded(pdf::row({logo(c, 28, 8), pdf::expanded(pdf::column(
                                                  {pdf::text(c.seller.name.value_or(QString()), t.style(13, QColor(0x334155), true)),
                                                   pdf::text(QStringLiteral("WHOLESALE DISTRIBUTION"), t.style(7, QColor(0x64748B), true))}))},
                              {.crossAxis = pdf::CrossAxisAlignment::center})),
       pdf::column({pdf::text(title(c), t.style(13, QColor(0x334155), true)),
                    pdf::text(QStringLiteral("No. ") + c.invoiceNumber, t.style(8.5, QColor(0x0F172A), true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::center});
}

pdf::BlockPtr WholesaleProInvoicePdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 1, QColor(0x334155), 6, theme().style(8.5, QColor(0x0F172A), true));
}

pdf::BlockPtr WholesaleProInvoicePdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // How the goods travel is not recorded on a bill, so there is no dispatch item.
  return detailsCard(detailsItems(c, QStringLiteral("DATE OF ISSUE"), QStringLiteral("PAYMENT DUE"), std::nullopt),
                     {.borderColor = QColor(0xCBD5E1),
                      .borderWidth = 0.5,
                      .paddingHorizontal = 10,
                      .paddingVertical = 6,
                      .caption = t.style(6.5, t.mutedColor, true),
                      .gap = 1,
                      .value = t.style(8, QColor(0x0F172A), true)},
                     t);
}

pdf::BlockPtr WholesaleProInvoicePdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  return wordsBlock(c, {.caption = QStringLiteral("AMOUNT IN WORDS"),
                        .captionStyle = t.style(6.5, t.mutedColor, true),
                        .gap = 0,
                        .wordsStyle = t.style(8.5, QColor(0x0F172A), true),
                        .gapAfter = 10});
}

}  // namespace zk
