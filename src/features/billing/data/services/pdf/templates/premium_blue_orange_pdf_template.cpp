/*
 * Fills in the card skeleton with a blue and orange look: a filled header band, a tinted details
 * card and a framed amount in words. The base class decides the order of the page and calls these
 * overrides while it builds the document. No override keeps state between calls, so one shared
 * const instance can serve every invoice.
 */
#include "features/billing/data/services/pdf/templates/premium_blue_orange_pdf_template.h"

namespace zk {

const PremiumBlueOrangePdfTemplate& PremiumBlueOrangePdfTemplate::instance() {
  // Made on the first call and kept until the program ends, so callers may hold the reference but
  // must not delete it.
  static const PremiumBlueOrangePdfTemplate renderer;
  return renderer;
}

const PdfInvoiceTheme& PremiumBlueOrangePdfTemplate::theme() const {
  // Built once and returned by reference, so the references taken in the methods below stay valid.
  // QColor ignores the alpha of a plain hex value, which makes these colours opaque.
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x0D47A1),
                                 .accentColor = QColor(0xFF6F00),
                                 .textColor = QColor(0x0F172A),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xE2E8F0),
                                 .surfaceColor = QColor(0xFFF3E0)};
  return t;
}

PdfCardInvoiceTemplate::PaymentLayout PremiumBlueOrangePdfTemplate::paymentLayout() const {
  PaymentLayout p;
  // A QR code of 70 pt and its 12 pt gap would put 82 pt above the instructions in a stack; side
  // by side, the row is only as tall as the taller of the two. Every other value keeps its
  // default.
  p.qrBesideInstructions = true;
  return p;
}

pdf::BlockPtr PremiumBlueOrangePdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  const QColor white(0xFFFFFF);
  QColor softWhite = white;
  // The alpha has to be set separately, since the hex constructor gives an opaque colour; the blue
  // band then shows through the smaller line a little.
  softWhite.setAlphaF(0.8);
  pdf::BlockPtr mark = logo(c, 32, 10);
  // A logo takes 32 pt plus a 10 pt margin, the placeholder 24 plus 8, so the seller's name starts
  // 42 or 32 pt into the row.
  if (!mark) mark = placeholderMark(24, QColor(0xFF6F00), QStringLiteral("*"), 16, 8);
  // The nested expanded blocks give the title column its own width first, then the mark, and leave
  // the rest to the seller's name.
  pdf::BlockPtr headerRow = pdf::row(
      {pdf::expanded(pdf::row({mark, pdf::expanded(pdf::column(
                                         {pdf::text(c.seller.name.value_or(QString()), t.style(14, white, true)),
                                          pdf::text(QStringLiteral("Premium Billing Profile"), t.style(8, softWhite))}))},
                              {.crossAxis = pdf::CrossAxisAlignment::center})),
       pdf::column({pdf::text(title(c), t.style(16, white, true)), pdf::vspace(2),
                    pdf::text(c.invoiceNumber, t.style(9, white, true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::center});
  return pdf::column(
      {pdf::box({.padding = pdf::Insets::symmetric(16, 12), .decoration = {.fill = QColor(0x0D47A1)}}, headerRow),
       pdf::hrule(4, QColor(0xFF6F00))},
      {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

pdf::BlockPtr PremiumBlueOrangePdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 1.2, QColor(0x0D47A1), 8, theme().style(10, QColor(0x0D47A1), true));
}

pdf::BlockPtr PremiumBlueOrangePdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The border width and padding are not given and stay at 0.6, 12 and 8. The payment mode caption
  // is given, so the card shows three items, or four with a due date.
  return detailsCard(detailsItems(c, QStringLiteral("INVOICE DATE"), QStringLiteral("DUE DATE"), QStringLiteral("PAYMENT MODE")),
                     {.fill = QColor(0xF1F5F9),
                      .borderColor = QColor(0xE2E8F0),
                      .caption = t.style(7.5, t.mutedColor, true),
                      .value = t.style(9, QColor(0x0F172A), true)},
                     t);
}

pdf::BlockPtr PremiumBlueOrangePdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // With the default gaps, the frame adds 8 pt of padding above and below, 2 between caption and
  // words and 12 after the box: 30 pt on top of the two texts.
  return wordsBlock(c, {.caption = QStringLiteral("AMOUNT IN WORDS"),
                        .captionStyle = t.style(7.5, QColor(0x64748B), true),
                        .wordsStyle = t.style(9, QColor(0xFF6F00), true),
                        .frame = pdf::Decoration{.fill = QColor(0xFFFFFF),
                                                 .border = pdf::Border::all(0.5, QColor(0xE2E8F0)),
                                                 .radii = pdf::Radii::all(4)}});
}

}  // namespace zk
