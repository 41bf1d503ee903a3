/*
 * Builds a card-style invoice on one repeating page frame: a body of parties, details card, items
 * table and payment section, with a header and footer around it. buildDocument drives everything
 * and calls virtual hooks for the theme, gaps, header, footer and details card, so a derived
 * template changes one part without touching the order. The static helpers hold no state and are
 * shared by the derived templates. Optional parts come back either as null or as a zero-height
 * spacer, and the code that assembles them depends on which.
 */
#include "features/billing/data/services/pdf/templates/pdf_card_invoice_template.h"

#include "core/utils/amount_in_words.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"

namespace zk {

// The match is by substring and case-sensitive, so the caller must pass upper-case text. UNPAID
// has to be tested before PAID because it contains that word: with the order reversed, "UNPAID"
// would match PAID and come out in the success colour.
QColor PdfCardInvoiceTemplate::statusColor(const QString& upper, const PdfInvoiceTheme& theme) {
  if (upper.contains(QLatin1String("UNPAID"))) return theme.dangerColor;
  if (upper.contains(QLatin1String("PAID"))) return theme.successColor;
  if (upper.contains(QLatin1String("OVERDUE"))) return theme.dangerColor;
  return theme.warningColor;
}

// The date and the status go in whatever the bill holds, so the list has two to four items. The
// order here is the order across the card.
std::vector<PdfCardInvoiceTemplate::DetailsItem> PdfCardInvoiceTemplate::detailsItems(
    const InvoicePdfRenderContext& c, const QString& dateCaption, const QString& dueCaption,
    const std::optional<QString>& modeCaption) {
  std::vector<DetailsItem> items{{dateCaption, PdfInvoiceFormatters::formatDate(c.invoiceDate, c.dateFormat)}};
  if (c.dueDate) items.push_back({dueCaption, PdfInvoiceFormatters::formatDate(*c.dueDate, c.dateFormat)});
  if (modeCaption) items.push_back({*modeCaption, PdfInvoiceLayout::upperWords(c.paymentMode)});
  // The third value sets isStatus, and this is the one item that gets it; without it detailsCard
  // would leave the status in the ordinary value colour.
  items.push_back({QStringLiteral("STATUS"), PdfInvoiceLayout::upperWords(c.paymentStatus), true});
  return items;
}

pdf::BlockPtr PdfCardInvoiceTemplate::detailsCard(const std::vector<DetailsItem>& items, const DetailsCardStyle& style,
                                                  const PdfInvoiceTheme& theme) {
  pdf::Blocks cells;
  for (const auto& item : items) {
    // A fresh copy for each item, so the status colour does not carry over to the cells after it.
    pdf::TextStyle value = style.value;
    // Upper-cased again for the match alone; the cell prints the value as it was given.
    if (item.isStatus) value.color = statusColor(item.value.toUpper(), theme);
    cells.push_back(pdf::column({pdf::text(item.caption, style.caption), pdf::vspace(style.gap), pdf::text(item.value, value)}));
  }
  return pdf::box({.padding = pdf::Insets::symmetric(style.paddingHorizontal, style.paddingVertical),
                   .decoration = {.fill = style.fill,
                                  .border = pdf::Border::all(style.borderWidth, style.borderColor),
                                  .radii = pdf::Radii::all(6)}},
                  pdf::row(std::move(cells), {.mainAxis = pdf::MainAxisAlignment::spaceBetween,
                                              .crossAxis = pdf::CrossAxisAlignment::center}));
}

pdf::BlockPtr PdfCardInvoiceTemplate::thanksFooter(const InvoicePdfRenderContext& c, double ruleHeight,
                                                   const QColor& ruleColor, double gap, const pdf::TextStyle& style) {
  // The early return also drops the gap, so the footer is then just ruleHeight tall.
  if (PdfInvoiceLayout::termsThankTheCustomer(c)) return pdf::hrule(ruleHeight, ruleColor);
  return pdf::column({pdf::hrule(ruleHeight, ruleColor), pdf::vspace(gap),
                      pdf::row({pdf::text(QStringLiteral("Thank you for your business!"), style)})},
                     {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

QString PdfCardInvoiceTemplate::title(const InvoicePdfRenderContext& c) {
  // Both conditions are needed: a seller with a GSTIN still gets the plain title when GST is
  // hidden on this invoice.
  return c.showGst && c.seller.hasGstin() ? QStringLiteral("TAX INVOICE") : QStringLiteral("INVOICE");
}

pdf::BlockPtr PdfCardInvoiceTemplate::logo(const InvoicePdfRenderContext& c, double side, double rightMargin) {
  // Null, not a spacer, tells the caller that there is no logo, so it can put a placeholder in its
  // place.
  if (!c.showLogo || !c.assets.logo) return nullptr;
  return pdf::box({.padding = pdf::Insets::only(0, 0, rightMargin, 0)},
                  PdfInvoiceLayout::fittedImage(c.assets.logo, side, side));
}

pdf::BlockPtr PdfCardInvoiceTemplate::wordsBlock(const InvoicePdfRenderContext& c, const WordsStyle& style) {
  // A zero-height spacer rather than null lets callers place the result in a column without
  // testing it. It also leaves out gapAfter, so an invoice without words starts its left column
  // with the next block.
  if (!PdfInvoiceLayout::spellsAmount(c)) return pdf::vspace(0);
  pdf::BlockPtr words = pdf::column({pdf::text(style.caption, style.captionStyle), pdf::vspace(style.gap),
                                     pdf::text(AmountInWords::convert(c.grandTotal), style.wordsStyle)},
                                    {.crossAxis = pdf::CrossAxisAlignment::stretch});
  // The frame goes on before gapAfter is added below, so that gap stays outside the border.
  if (style.frame) words = pdf::box({.padding = pdf::Insets::all(8), .decoration = *style.frame}, words);
  return pdf::column({words, pdf::vspace(style.gapAfter)}, {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

pdf::BlockPtr PdfCardInvoiceTemplate::placeholderMark(double side, const QColor& fill, const QString& mark,
                                                      double markSize, double rightMargin) {
  // The right margin sits in an outer box because the fill covers the whole inner box; as padding
  // on the inner one it would be coloured and would push the mark off centre.
  return pdf::box({.padding = pdf::Insets::only(0, 0, rightMargin, 0)},
                  pdf::box({.width = side,
                            .height = side,
                            .decoration = {.fill = fill, .radii = pdf::Radii::all(4)},
                            .alignment = pdf::Alignment::center()},
                           pdf::text(mark, PdfInvoiceFonts::document().withSize(markSize).withColor(Qt::white).withBold())));
}

pdf::Blocks PdfCardInvoiceTemplate::buildBody(const InvoicePdfRenderContext& c) const {
  // The gaps are read once and the blocks listed strictly from top to bottom. An override that
  // reorders them has to place the vspace blocks too, since no block here brings its own outer
  // gap.
  const BodyGaps g = bodyGaps();
  return {pdf::vspace(g.top),
          PdfInvoicePartyBlocks::partyGrid(c.seller, c.buyer, boxedParties(), theme()),
          pdf::vspace(g.afterParties),
          buildInvoiceDetailsCard(c),
          pdf::vspace(g.afterDetails),
          PdfInvoiceItemsTable::buildTable(c, theme()),
          pdf::vspace(g.afterTable),
          buildPaymentTotalsAndGst(c)};
}

pdf::Document PdfCardInvoiceTemplate::buildDocument(const InvoicePdfRenderContext& c) const {
  pdf::Document document = createInvoicePdfDocument();
  // One header and one footer block serve every page; they hold their own texts, as the context
  // does not outlive this call.
  const pdf::BlockPtr header = buildHeader(c);
  const pdf::BlockPtr footer = buildFooter(c);
  // The footer callback comes before the header callback, and the two have the same signature, so
  // only their position tells them apart. Each captures its block pointer by value and so does not
  // refer to the locals of this call.
  document.add(PdfInvoicePage::buildPage(
      buildBody(c), [footer] { return footer; }, [header] { return header; }, theme()));
  // Layout comes after the page is added, so the caller receives a document that is already laid
  // out.
  document.layout();
  return document;
}

pdf::BlockPtr PdfCardInvoiceTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  // No frame and no gapAfter are given, so the defaults hold: no box, and 12 pt below the words.
  return wordsBlock(c, {.caption = QStringLiteral("Amount in Words:"),
                        .captionStyle = theme().style(7.5, theme().mutedColor, true),
                        .gap = 0,
                        .wordsStyle = theme().style(9, theme().textColor, true)});
}

// Returns the blocks with their trailing gaps included, so the caller can append them as they are;
// with neither a QR code nor instructions the list is empty and takes no room.
pdf::Blocks PdfCardInvoiceTemplate::buildPaymentBlocks(const InvoicePdfRenderContext& c) const {
  const PaymentLayout p = paymentLayout();
  pdf::BlockPtr qr = c.showQr && c.assets.hasQr() ? PdfInvoicePaymentQrBlock::buildBlock(c, theme(), p.qrSize) : nullptr;
  pdf::BlockPtr instructions =
      c.settings.showPaymentInstructions ? PdfInvoiceTermsFooter::buildPaymentInstructions(c, theme()) : nullptr;
  // Instructions that come back as a spacer count as absent. Otherwise they would still add
  // gapAfterInstructions, or open an empty column beside the QR code.
  if (instructions && instructions->isSpacer()) instructions = nullptr;
  pdf::Blocks blocks;
  // Sharing a row needs both parts. When one is missing the code falls through to the stacked form
  // below, even if the layout asks for a row.
  if (qr && instructions && p.qrBesideInstructions) {
    // In this row gapAfterQr is a horizontal distance, while in the stack below it is a vertical
    // one; changing it in a layout affects whichever form is in use.
    blocks.push_back(pdf::row({qr, pdf::hspace(p.gapAfterQr), pdf::expanded(instructions)},
                              {.crossAxis = pdf::CrossAxisAlignment::start}));
    blocks.push_back(pdf::vspace(p.gapAfterInstructions));
    return blocks;
  }
  if (qr) {
    blocks.push_back(qr);
    blocks.push_back(pdf::vspace(p.gapAfterQr));
  }
  if (instructions) {
    blocks.push_back(instructions);
    blocks.push_back(pdf::vspace(p.gapAfterInstructions));
  }
  return blocks;
}

pdf::Blocks PdfCardInvoiceTemplate::buildNotesAndTerms(const InvoicePdfRenderContext& c) const {
  return {PdfInvoiceTermsFooter::buildNotes(c, theme()), pdf::vspace(paymentLayout().gapBeforeTerms),
          PdfInvoiceTermsFooter::buildTerms(c, theme())};
}

pdf::BlockPtr PdfCardInvoiceTemplate::buildSignatureBlock(const InvoicePdfRenderContext& c) const {
  return PdfInvoiceSignatureStampBlock::buildCombinedBlock(c, theme());
}

pdf::BlockPtr PdfCardInvoiceTemplate::buildPaymentTotalsAndGst(const InvoicePdfRenderContext& c) const {
  const PaymentLayout p = paymentLayout();
  pdf::Blocks section;
  // The breakup needs both the display setting and a bill that is a GST bill; its gap is added
  // with it, so other invoices begin directly with the row below.
  if (c.showGst && c.gstSummary.isGstBill) {
    section.push_back(PdfInvoiceGstSummaryBlock::buildBlock(c, theme()));
    section.push_back(pdf::vspace(p.gapAfterGst));
  }
  // The left column reads from top to bottom as words, payment blocks, then notes and terms. Each
  // part comes from a virtual method, so a template can replace one and keep the rest.
  pdf::Blocks left{buildAmountInWords(c)};
  for (auto& b : buildPaymentBlocks(c)) left.push_back(std::move(b));
  for (auto& b : buildNotesAndTerms(c)) left.push_back(std::move(b));
  pdf::BlockPtr right = pdf::column({PdfInvoiceTotalsBlock::buildTotals(c, theme(), p.totalsWidth, p.totalsBorder),
                                pdf::vspace(p.gapBeforeSignature), buildSignatureBlock(c)},
                               {.crossAxis = pdf::CrossAxisAlignment::end});
  // The row moves whole to the next page when it fits one; long notes or terms make it taller
  // than a page, and then the left column continues on the next page.
  section.push_back(pdf::breaking(pdf::row({pdf::expanded(pdf::breaking(pdf::column(std::move(left)))), pdf::hspace(p.columnsGap), right},
                                 {.crossAxis = pdf::CrossAxisAlignment::start}),
                             pdf::BreakMode::whenTallerThanPage));
  // The section itself may break as well, so the GST breakup can stay on one page while the row of
  // totals moves to the next.
  return pdf::breaking(pdf::column(std::move(section), {.crossAxis = pdf::CrossAxisAlignment::stretch}));
}

}  // namespace zk
