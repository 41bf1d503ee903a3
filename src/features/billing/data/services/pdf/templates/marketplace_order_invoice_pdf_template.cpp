/*
 * Builds the blocks of a business-to-business order invoice by overriding the hooks of the card
 * template base class. The order id, status and expected delivery date are not read from fields of
 * the bill: orderValues parses them out of its notes text, and both the header and the details
 * card call it afresh. The order id decides the heading, and the optional values decide how many
 * entries the card shows. Colours come from one theme object, and the renderer keeps no state
 * between calls, so a single shared instance serves each invoice.
 */
#include "features/billing/data/services/pdf/templates/marketplace_order_invoice_pdf_template.h"

#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "platform/value/json.h"
#include "shared/models/value_text.h"

namespace zk {

namespace marketplace_invoice_pdf {

// Walks the keys in the order given and stops at the first one that exists and is not null, so the
// list is a ranking. A null value does not end the search, but an empty string does: the result
// then holds an empty text and counts as present for callers that test the optional.
std::optional<QString> firstPresent(const ValueMap& values, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const Value* v = values.find(QLatin1String(key));
    if (!v || v->isNull()) continue;
    // Nested data has no plain text form, so it is printed as JSON rather than dropped.
    if (v->isList() || v->isMap()) return json::encodeToString(*v);
    // A value without a text form becomes an empty string here, still a present result. Later keys
    // are not tried.
    return valueText(*v).value_or(QString());
  }
  return std::nullopt;
}

}  // namespace marketplace_invoice_pdf

const MarketplaceOrderInvoicePdfTemplate& MarketplaceOrderInvoicePdfTemplate::instance() {
  static const MarketplaceOrderInvoicePdfTemplate renderer;
  return renderer;
}

MarketplaceOrderInvoicePdfTemplate::OrderValues MarketplaceOrderInvoicePdfTemplate::orderValues(
    const InvoicePdfRenderContext& c) {
  return orderValues(c.bill.notes);
}

MarketplaceOrderInvoicePdfTemplate::OrderValues MarketplaceOrderInvoicePdfTemplate::orderValues(
    const std::optional<QString>& billNotes) {
  // Parsing runs on each call and nothing is cached.
  const InvoicePdfParsedMetadata meta = InvoicePdfMetadataParser::parse(billNotes);
  using marketplace_invoice_pdf::firstPresent;
  // The results fill OrderValues by position: id, status, expected delivery. All three have the
  // same type, so a swapped pair would still compile. Notes with a null "orderId" and an
  // "orderNumber" of "A-17" give the id "A-17"; if "marketplaceOrderId" also held "M-1", that
  // would win because it comes earlier.
  return {firstPresent(meta.values, {"orderId", "marketplaceOrderId", "sourceOrderId", "orderNumber"}),
          firstPresent(meta.values, {"deliveryStatus", "orderStatus"}),
          firstPresent(meta.values, {"expectedDeliveryDate"})};
}

const PdfInvoiceTheme& MarketplaceOrderInvoicePdfTemplate::theme() const {
  // Built on the first call and kept for the life of the program, which is why a reference can be
  // returned. QColor ignores the alpha part of a six-digit hex number and makes the colour opaque.
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x0D47A1),
                                 .accentColor = QColor(0xFF6F00),
                                 .textColor = QColor(0x1E293B),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xE2E8F0),
                                 .surfaceColor = QColor(0xF5F7FA)};
  return t;
}

PdfCardInvoiceTemplate::PaymentLayout MarketplaceOrderInvoicePdfTemplate::paymentLayout() const {
  // Starts from the defaults of PaymentLayout; fields not set below keep them.
  PaymentLayout p;
  p.totalsWidth = 190;
  p.totalsBorder = false;
  p.gapBeforeSignature = 12;
  p.columnsGap = 24;
  return p;
}

// The list order is the order on the page, with the gaps as blocks of their own between the
// sections.
pdf::Blocks MarketplaceOrderInvoicePdfTemplate::buildBody(const InvoicePdfRenderContext& c) const {
  return {pdf::vspace(12),
          buildInvoiceDetailsCard(c),
          pdf::vspace(12),
          PdfInvoicePartyBlocks::partyGrid(c.seller, c.buyer, true, theme()),
          pdf::vspace(12),
          PdfInvoiceItemsTable::buildTable(c, theme()),
          pdf::vspace(16),
          buildPaymentTotalsAndGst(c)};
}

pdf::BlockPtr MarketplaceOrderInvoicePdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // Tests that an id is present, not that it has text, so a blank id still selects the marketplace
  // heading. Without one the ordinary title of the bill is used.
  const QString heading = orderValues(c).orderId ? QStringLiteral("MARKETPLACE ORDER INVOICE") : title(c);
  pdf::BlockPtr headerRow = pdf::row(
      {pdf::expanded(pdf::row({logo(c, 32, 10),
                               pdf::expanded(pdf::column(
                                   {pdf::text(c.seller.name.value_or(QString()), t.style(15, t.primaryColor, true)),
                                    pdf::text(QStringLiteral("B2B MARKETPLACE PARTNER"), t.style(7.5, t.accentColor, true))}))},
                              {.crossAxis = pdf::CrossAxisAlignment::start})),
       pdf::column({pdf::text(heading, t.style(14, t.textColor, true)), pdf::vspace(2),
                    pdf::text(c.invoiceNumber, t.style(9.5, t.primaryColor, true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::start});
  return pdf::column({headerRow, pdf::vspace(6), pdf::hrule(1.5, t.primaryColor), pdf::vspace(2),
                      pdf::hrule(0.5, t.accentColor)},
                     {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

pdf::BlockPtr MarketplaceOrderInvoicePdfTemplate::buildFooter(const InvoicePdfRenderContext&) const {
  const PdfInvoiceTheme& t = theme();
  // The frame's own line under the rule names the program and the real page numbers.
  return pdf::hrule(0.5, t.borderColor);
}

pdf::BlockPtr MarketplaceOrderInvoicePdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  const OrderValues order = orderValues(c);
  const pdf::TextStyle caption = t.style(7, t.mutedColor, true);
  const pdf::TextStyle value = t.style(9, t.textColor, true);
  auto item = [&](const QString& label, const QString& text, const pdf::TextStyle& style) {
    return pdf::column({pdf::text(label, caption), pdf::vspace(2), pdf::text(text, style)});
  };
  // The id and the date are shown on every invoice, so the card has two to four entries. "N/A"
  // stands in only when no id key held a value.
  pdf::Blocks items{item(QStringLiteral("ORDER ID"), order.orderId.value_or(QStringLiteral("N/A")), value),
                    item(QStringLiteral("ORDER DATE"), PdfInvoiceFormatters::formatDate(c.invoiceDate, c.dateFormat), value)};
  // Delivery date and state are printed only when the order recorded them.
  if (order.expectedDelivery) items.push_back(item(QStringLiteral("EXPECTED DELIVERY"), *order.expectedDelivery, value));
  // The status is printed in capitals and in the same green whatever it says, so "cancelled"
  // appears as a green "CANCELLED".
  if (order.status) items.push_back(item(QStringLiteral("STATUS"), order.status->toUpper(), value.withColor(QColor(0x16A34A))));
  return pdf::box({.padding = pdf::Insets::symmetric(12, 8),
                   .decoration = {.fill = t.surfaceColor, .border = pdf::Border::all(0.5, t.borderColor),
                                  .radii = pdf::Radii::all(6)}},
                  pdf::row(std::move(items), {.mainAxis = pdf::MainAxisAlignment::spaceBetween}));
}

pdf::BlockPtr MarketplaceOrderInvoicePdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  return wordsBlock(c, {.caption = QStringLiteral("AMOUNT IN WORDS"),
                        .captionStyle = t.style(7.5, t.mutedColor, true),
                        .wordsStyle = t.style(9, t.textColor, true)});
}

// Returns an empty list when there is neither a code to draw nor a wish for instructions. The 12
// pt gap after the box is part of the result, so leaving the box out leaves no stray space behind.
pdf::Blocks MarketplaceOrderInvoicePdfTemplate::buildPaymentBlocks(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // Both conditions are needed: the setting allows the code, and hasQr guards the dereference of
  // qrData further down.
  const bool qr = c.showQr && c.assets.hasQr();
  // A drawable code is enough to keep the box even if payment instructions are switched off; the
  // texts then come with it.
  if (!qr && !c.settings.showPaymentInstructions) return {};
  pdf::Blocks texts{pdf::text(QStringLiteral("Scan to Pay / Verify Settlement"), t.style(8.5, t.primaryColor, true)),
                    pdf::vspace(2),
                    pdf::text(QStringLiteral("Please settle the outstanding balance before dispatch/delivery."),
                              t.style(7, t.mutedColor))};
  // Trimming makes an id of blanks count as missing, so no bare "UPI ID: " label is printed.
  const QString upi = c.seller.upiId.value_or(QString()).trimmed();
  if (!upi.isEmpty()) {
    texts.push_back(pdf::vspace(4));
    texts.push_back(pdf::text(QStringLiteral("UPI ID: ") + upi, t.style(7.5, t.textColor, true)));
  }
  pdf::Blocks boxRow;
  if (qr) {
    // The code fills the inside of its white square exactly: 65 less 3 of padding on both sides is
    // 59. Change these three numbers together.
    boxRow.push_back(pdf::box({.width = 65, .height = 65, .padding = pdf::Insets::all(3),
                               .decoration = {.fill = QColor(0xFFFFFF)}},
                              pdf::qrCode(*c.assets.qrData, {.size = 59})));
    boxRow.push_back(pdf::hspace(10));
  }
  // The texts are moved into the column here, so any further line must be added to the list before
  // this point.
  boxRow.push_back(pdf::expanded(pdf::column(std::move(texts))));
  return {pdf::box({.padding = pdf::Insets::all(10),
                    .decoration = {.fill = t.surfaceColor, .border = pdf::Border::all(0.8, t.primaryColor),
                                   .radii = pdf::Radii::all(6)}},
                   pdf::row(std::move(boxRow), {.crossAxis = pdf::CrossAxisAlignment::center})),
          pdf::vspace(12)};
}

pdf::Blocks MarketplaceOrderInvoicePdfTemplate::buildNotesAndTerms(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  pdf::Blocks blocks;
  if (!c.notes.isEmpty()) {
    blocks.push_back(pdf::text(QStringLiteral("NOTES"), t.style(7.5, t.mutedColor, true)));
    blocks.push_back(pdf::vspace(2));
    blocks.push_back(pdf::breaking(std::make_shared<pdf::Text>(c.notes, t.style(8, t.textColor))));
  }
  // The optional is tested before it is dereferenced, and terms made only of blanks are left out.
  // The 8 pt gap belongs to the terms and is added even when no notes stand above them.
  if (c.showTerms && c.terms && !c.terms->trimmed().isEmpty()) {
    blocks.push_back(pdf::vspace(8));
    blocks.push_back(PdfInvoiceTermsFooter::buildTerms(c, t));
  }
  return blocks;
}

pdf::BlockPtr MarketplaceOrderInvoicePdfTemplate::buildSignatureBlock(const InvoicePdfRenderContext& c) const {
  return PdfInvoiceSignatureStampBlock::buildCombinedBlock(c, theme(), 30, 70, 50, 50);
}

}  // namespace zk
