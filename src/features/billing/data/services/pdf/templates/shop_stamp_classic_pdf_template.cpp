/*
 * Gives PdfCardInvoiceTemplate its slate look by overriding the theme and selected sections. Each
 * builder reads the context and returns a finished block, taking shared styles from theme() and
 * leaving common work to helpers such as detailsCard and wordsBlock. Stamp and signature are the
 * one section put together by hand here, because either of them can be switched off.
 */
#include "features/billing/data/services/pdf/templates/shop_stamp_classic_pdf_template.h"

namespace zk {

const ShopStampClassicPdfTemplate& ShopStampClassicPdfTemplate::instance() {
  static const ShopStampClassicPdfTemplate renderer;
  return renderer;
}

// Built once and returned by reference, so callers may hold on to it. The builders below also use
// some of these colours as literals, so changing the theme alone does not recolour the whole
// invoice.
const PdfInvoiceTheme& ShopStampClassicPdfTemplate::theme() const {
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x1E293B),
                                 .accentColor = QColor(0x475569),
                                 .textColor = QColor(0x0F172A),
                                 .mutedColor = QColor(0x475569),
                                 .borderColor = QColor(0x94A3B8),
                                 .surfaceColor = QColor(0xF1F5F9)};
  return t;
}

// Starts from the base's default layout and changes just the QR size; other settings keep
// following the base.
PdfCardInvoiceTemplate::PaymentLayout ShopStampClassicPdfTemplate::paymentLayout() const {
  PaymentLayout p;
  p.qrSize = 60;
  return p;
}

// The expanded left part takes all the width the title column leaves, so a long shop name wraps or
// ends there and does not run into the invoice number. A missing name gives an empty text.
pdf::BlockPtr ShopStampClassicPdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // No founding year or trade line: the program does not know them.
  return pdf::row(
      {pdf::expanded(pdf::row({logo(c, 34, 10), pdf::expanded(pdf::text(c.seller.name.value_or(QString()).toUpper(),
                                                                        t.style(16, QColor(0x1E293B), true)))},
                              {.crossAxis = pdf::CrossAxisAlignment::center})),
       pdf::column({pdf::text(title(c), t.style(15, QColor(0x1E293B), true)), pdf::vspace(2),
                    pdf::text(QStringLiteral("No. ") + c.invoiceNumber, t.style(9, QColor(0x0F172A), true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::center});
}

pdf::BlockPtr ShopStampClassicPdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 1, QColor(0x1E293B), 8, theme().style(9, QColor(0x0F172A), true));
}

pdf::BlockPtr ShopStampClassicPdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // How the goods travel is not recorded on a bill, so there is no dispatch item.
  return detailsCard(detailsItems(c, QStringLiteral("DATE OF ISSUE"), QStringLiteral("PAYMENT DUE"), std::nullopt),
                     {.borderColor = QColor(0x94A3B8),
                      .paddingHorizontal = 10,
                      .caption = t.style(7, t.mutedColor, true),
                      .value = t.style(9, QColor(0x0F172A), true)},
                     t);
}

pdf::BlockPtr ShopStampClassicPdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  return wordsBlock(c, {.caption = QStringLiteral("AMOUNT IN WORDS"),
                        .captionStyle = t.style(7.5, QColor(0x475569), true),
                        .wordsStyle = t.style(9, QColor(0x1E293B), true)});
}

// Handles four cases: both parts, either one alone, or neither. A part that is switched on but has
// no image keeps its empty frame or line, so the printed page has room for a real stamp or
// signature.
pdf::BlockPtr ShopStampClassicPdfTemplate::buildSignatureBlock(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // A block of no height is returned rather than null, so the result can be placed like any other
  // block.
  if (!c.showSignature && !c.showStamp) return pdf::vspace(0);
  pdf::Blocks parts;
  // The padding of 4 points on each side leaves a square of 62 points for the image inside the 70
  // point frame.
  if (c.showStamp) {
    parts.push_back(pdf::column(
        {pdf::box({.width = 70, .height = 70, .padding = pdf::Insets::all(4),
                   .decoration = {.border = pdf::Border::all(1, QColor(0x94A3B8))}},
                  c.assets.stamp ? pdf::image(c.assets.stamp, {}) : nullptr),
         pdf::vspace(4), pdf::text(QStringLiteral("Business Stamp"), t.style(7, t.mutedColor))},
        {.crossAxis = pdf::CrossAxisAlignment::center}));
    // The gap is needed only between the two parts; a stamp on its own gets none.
    if (c.showSignature) parts.push_back(pdf::hspace(20));
  }
  // Only the lower border is drawn, which makes the signing line, and 2 points of padding keep the
  // image off it.
  if (c.showSignature) {
    parts.push_back(pdf::column(
        {pdf::box({.width = 100, .height = 40, .padding = pdf::Insets::only(0, 0, 0, 2),
                   .decoration = {.border = pdf::Border::onlyBottom(0.5, QColor(0x94A3B8))}},
                  c.assets.signature ? pdf::image(c.assets.signature, {}) : nullptr),
         pdf::vspace(4), pdf::text(QStringLiteral("Authorized Signatory"), t.style(7.5, t.textColor, true))},
        {.crossAxis = pdf::CrossAxisAlignment::center}));
  }
  // The stamp frame is 70 points high and the signature box 40. Aligning at the end puts their
  // captions at the same foot.
  return pdf::row(std::move(parts), {.crossAxis = pdf::CrossAxisAlignment::end, .mainSize = pdf::MainAxisSize::min});
}

}  // namespace zk
