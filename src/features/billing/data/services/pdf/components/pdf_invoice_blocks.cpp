/*
 * Turns the render context, a snapshot of one bill with its settings and pictures, into layout
 * blocks that a template places on the page. Small shared helpers give the titles, cards and
 * amount rows one look, and one GST test decides for the items table, the totals and the tax
 * breakup alike, so that these never disagree on one invoice. The amounts are printed as the
 * context holds them; nothing is summed here. Optional blocks check their switch and their data
 * first and return a zero-height space when either is lacking.
 */
#include "features/billing/data/services/pdf/components/pdf_invoice_blocks.h"

#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"

namespace zk {

namespace invoice_pdf_blocks {

using namespace zk::pdf;
using F = PdfInvoiceFormatters;

// Both must hold: the GST switch of the context and a bill that is a GST bill. Use this test
// wherever GST details appear, or a table could show tax columns that the totals don't explain.
bool gstShown(const InvoicePdfRenderContext& c) { return c.showGst && c.gstSummary.isGstBill; }

BlockPtr sectionTitle(const QString& title, const PdfInvoiceTheme& theme) {
  return text(title, theme.style(theme.baseFontSize - 1, theme.primaryColor, true));
}

BlockPtr card(BlockPtr child, const PdfInvoiceTheme& theme, double padding = 10) {
  return box({.padding = Insets::all(padding),
              .decoration = {.fill = theme.surfaceColor, .border = Border::all(0.6, theme.borderColor),
                             .radii = Radii::all(theme.radius)}},
             std::move(child));
}

// Stacks title, name, phone, address and GSTIN. Each optional line brings its own small gap above
// it, so a missing one leaves no hole. The boxed form is the same column inside a card.
BlockPtr party(const QString& title, const InvoicePdfPartySnapshot& p, const QString& blankName, bool boxed,
               const PdfInvoiceTheme& theme) {
  Blocks lines{sectionTitle(title, theme), vspace(4)};
  const QString name = p.name.value_or(QString());
  lines.push_back(text(name.trimmed().isEmpty() && !blankName.isEmpty() ? blankName : name,
                       theme.boldTextStyle().withSize(theme.baseFontSize + 0.5)));
  if (p.phone && !p.phone->isEmpty()) {
    lines.push_back(vspace(2));
    lines.push_back(text(QStringLiteral("Phone: ") + F::formatPhone(p.phone), theme.mutedTextStyle()));
  }
  const QString address = p.formattedAddress();
  if (!address.isEmpty()) {
    lines.push_back(vspace(2));
    lines.push_back(PdfInvoiceTextHelpers::multilineBlock(address, theme, theme.baseFontSize - 0.5));
  }
  if (p.hasGstin()) {
    lines.push_back(vspace(2));
    // Reading the optional without a test relies on hasGstin() being true only when a GSTIN is
    // present.
    lines.push_back(text(QStringLiteral("GSTIN: ") + *p.gstin, theme.boldTextStyle().withSize(theme.baseFontSize - 1)));
  }
  BlockPtr content = column(std::move(lines));
  return boxed ? card(content, theme) : content;
}

// The expanded label takes all the width the value leaves, which pushes the amounts of successive
// rows to one right edge.
BlockPtr amountRow(const QString& label, const QString& value, const TextStyle& labelStyle, const TextStyle& valueStyle) {
  return padded(Insets::symmetric(0, 2),
                row({expanded(text(label, labelStyle)), text(value, valueStyle, {.align = TextAlign::right})},
                    {.crossAxis = CrossAxisAlignment::center}));
}

BlockPtr imageBox(const PdfImage& picture, double width, double height) {
  return PdfInvoiceLayout::fittedImage(picture, width, height);
}

}  // namespace invoice_pdf_blocks

pdf::BlockPtr PdfInvoicePartyBlocks::billFrom(const InvoicePdfPartySnapshot& party, bool boxed,
                                              const PdfInvoiceTheme& theme) {
  return invoice_pdf_blocks::party(QStringLiteral("Bill From"), party, QString(), boxed, theme);
}

pdf::BlockPtr PdfInvoicePartyBlocks::billTo(const InvoicePdfPartySnapshot& party, bool boxed,
                                            const PdfInvoiceTheme& theme) {
  return invoice_pdf_blocks::party(QStringLiteral("Bill To"), party, QStringLiteral("Walk-in Customer"), boxed, theme);
}

pdf::BlockPtr PdfInvoicePartyBlocks::partyGrid(const InvoicePdfPartySnapshot& seller,
                                               const InvoicePdfPartySnapshot& buyer, bool boxed,
                                               const PdfInvoiceTheme& theme) {
  using namespace zk::pdf;
  // Aligning at the start keeps the two titles level when one party has more lines than the other.
  return row({expanded(billFrom(seller, boxed, theme)), hspace(16), expanded(billTo(buyer, boxed, theme))},
             {.crossAxis = CrossAxisAlignment::start});
}

// Columns, header cells and row cells are matched by position only. The two GST columns must
// therefore be left out in all three under the same condition: nine cells per row with GST, seven
// without. A new column needs an entry in the list below and a cell at the same place in the item
// loop.
pdf::BlockPtr PdfInvoiceItemsTable::buildTable(const InvoicePdfRenderContext& c, const PdfInvoiceTheme& theme) {
  using namespace zk::pdf;
  using F = PdfInvoiceFormatters;
  const bool gst = invoice_pdf_blocks::gstShown(c);
  const TextStyle head = theme.style(theme.compact ? theme.baseFontSize - 1 : theme.baseFontSize, theme.primaryColor, true);
  // With a base size of 10 the cells print at 9.5, or at 8.5 in a compact theme, where the header
  // also drops from 10 to 9.
  const TextStyle body = theme.style(theme.baseFontSize - 0.5 - (theme.compact ? 1 : 0), theme.textColor);
  struct Col {
    const char* header;
    ColumnWidth width;
    bool gstOnly;
  };
  // The row number has a fixed width and the other columns share the rest by weight. The weights
  // add up to 8.75 with GST and to 7.1 without, so hiding HSN and Tax gives their room to the
  // remaining columns.
  const Col cols[] = {{"#", ColumnWidth::points(22), false},     {"Item", ColumnWidth::flex(2.6), false},
                      {"HSN", ColumnWidth::flex(0.9), true},     {"Qty", ColumnWidth::flex(0.65), false},
                      {"Unit", ColumnWidth::flex(0.75), false},  {"Rate", ColumnWidth::flex(1.0), false},
                      {"Disc.", ColumnWidth::flex(0.9), false},  {"Tax", ColumnWidth::flex(0.75), true},
                      {"Amount", ColumnWidth::flex(1.2), false}};
  TableOptions options{.border = TableBorder::all(0.6, theme.borderColor),
                       .cellPadding = Insets::all(theme.compact ? 3 : 5),
                       .headerRows = 1};
  TableRow header{.decoration = {.fill = theme.surfaceColor}};
  // Counted before the GST columns are dropped, so it is an upper bound, used only to reserve
  // space.
  const std::size_t columns = std::size(cols);
  options.columns.reserve(columns);
  header.cells.reserve(columns);
  for (const auto& col : cols) {
    // Skips the width and the header cell together, which keeps the two lists the same length.
    if (col.gstOnly && !gst) continue;
    options.columns.push_back({col.width, Alignment::centerLeft()});
    header.cells.push_back(text(QLatin1String(col.header), head));
  }
  std::vector<TableRow> rows;
  // One more than the items, for the header row. A bill without items still gives a table with its
  // header.
  rows.reserve(c.items.size() + 1);
  rows.push_back(std::move(header));
  int n = 0;
  for (const auto& item : c.items) {
    ++n;
    TableRow r;
    r.cells.reserve(columns);
    r.cells.push_back(text(QString::number(n), body));
    r.cells.push_back(text(item.productName, body));
    // An item without an HSN code gets an empty cell, not a missing one; otherwise its quantity
    // and all that follows would move one column to the left.
    if (gst) r.cells.push_back(text(item.hsnCode.value_or(QString()), body));
    r.cells.push_back(text(F::formatQuantity(item.quantity), body));
    r.cells.push_back(text(item.unit, body));
    r.cells.push_back(text(F::formatCurrency(c.currencyCode, item.sellingPrice), body));
    r.cells.push_back(text(F::formatCurrency(c.currencyCode, item.discount), body));
    if (gst) r.cells.push_back(text(F::formatPercentage(item.taxPercent), body));
    r.cells.push_back(text(F::formatCurrency(c.currencyCode, item.lineTotal), body));
    rows.push_back(std::move(r));
  }
  return table(std::move(options), std::move(rows));
}

// Subtotal, grand total, paid and due amounts are printed for every bill; the rows between appear
// only when they have something to say. The order runs from the subtotal through the adjustments
// to the grand total, then on to what is paid and owed.
pdf::BlockPtr PdfInvoiceTotalsBlock::buildTotals(const InvoicePdfRenderContext& c, const PdfInvoiceTheme& theme,
                                                 double width, bool showBorder) {
  using namespace zk::pdf;
  using F = PdfInvoiceFormatters;
  using invoice_pdf_blocks::amountRow;
  const auto money = [&](double v) { return F::formatCurrency(c.currencyCode, v); };
  const TextStyle label = theme.mutedTextStyle();
  const TextStyle value = theme.textStyle();
  const auto strongLabel = [&](double size) { return theme.style(size, theme.mutedColor, true); };
  Blocks rows;
  rows.push_back(amountRow(QStringLiteral("Subtotal"), money(c.subtotal), label, value));
  if (c.totalDiscount > 0) {
    // The discount is held as a positive amount and negated for print, so 50 shows as minus 50.
    // QColor ignores the alpha bits of a plain RGB number, so this red is opaque.
    rows.push_back(amountRow(QStringLiteral("Discount"), money(-c.totalDiscount), label, value.withColor(QColor(0xD32F2F))));
  }
  if (c.chargesTotal > 0) rows.push_back(amountRow(QStringLiteral("Additional Charges"), money(c.chargesTotal), label, value));
  // The split and the single Tax row exclude each other, so tax is never listed twice. A GST bill
  // whose GST details are switched off takes the other branch and shows its whole tax in one row.
  if (invoice_pdf_blocks::gstShown(c)) {
    if (c.gstSummary.cgst > 0) rows.push_back(amountRow(QStringLiteral("CGST"), money(c.gstSummary.cgst), label, value));
    if (c.gstSummary.sgst > 0) rows.push_back(amountRow(QStringLiteral("SGST"), money(c.gstSummary.sgst), label, value));
  } else if (c.totalTax > 0) {
    rows.push_back(amountRow(QStringLiteral("Tax"), money(c.totalTax), label, value));
  }
  // Tested against zero and not for being positive, because rounding goes both ways: a round-off
  // of -0.40 needs its row as much as one of 0.40.
  if (c.roundOff != 0) rows.push_back(amountRow(QStringLiteral("Round Off"), money(c.roundOff), label, value));
  rows.push_back(padded(Insets::symmetric(0, 4), hrule(0.5, theme.borderColor)));
  const double big = theme.baseFontSize + 1;
  rows.push_back(amountRow(QStringLiteral("Grand Total"), money(c.grandTotal), strongLabel(big),
                           theme.style(big, theme.primaryColor, true)));
  rows.push_back(amountRow(QStringLiteral("Paid Amount"), money(c.paidAmount), label, value));
  // Red while something is owed, green when the due amount is zero or below, as after an
  // overpayment.
  rows.push_back(amountRow(QStringLiteral("Due Amount"), money(c.dueAmount), strongLabel(theme.baseFontSize),
                           theme.style(theme.baseFontSize, c.dueAmount > 0 ? QColor(0xD32F2F) : QColor(0x2E7D32), true)));
  // Stretching gives each row the full width, without which the amounts would not line up at the
  // right.
  BlockPtr content = column(std::move(rows), {.crossAxis = CrossAxisAlignment::stretch});
  if (showBorder) content = invoice_pdf_blocks::card(content, theme);
  // The width is set outside the card, so border and padding take their room from it and the block
  // is equally wide with and without a border.
  return box({.width = width}, content);
}

pdf::BlockPtr PdfInvoiceGstSummaryBlock::buildBlock(const InvoicePdfRenderContext& c, const PdfInvoiceTheme& theme) {
  using namespace zk::pdf;
  using F = PdfInvoiceFormatters;
  // A GST bill without rate lines prints no breakup at all, rather than a title over an empty
  // table.
  if (!invoice_pdf_blocks::gstShown(c) || c.gstSummary.lines.empty()) return vspace(0);
  const TextStyle head = theme.style(theme.baseFontSize - 1.5, theme.textColor, true);
  const TextStyle body = theme.style(theme.baseFontSize - 2, theme.textColor);
  // Six weights for the six headers and the six cells of each line; the three lists must be
  // changed together.
  const double flexes[] = {0.8, 1.2, 1.0, 1.0, 1.0, 1.2};
  TableOptions options{.border = TableBorder::all(0.6, theme.borderColor), .cellPadding = Insets::all(4), .headerRows = 1};
  for (double f : flexes) options.columns.push_back({ColumnWidth::flex(f), Alignment::centerRight()});
  TableRow header{.decoration = {.fill = theme.surfaceColor}};
  for (const char* h : {"Rate %", "Taxable Amt", "CGST Amt", "SGST Amt", "IGST Amt", "Total Tax"}) {
    header.cells.push_back(text(QLatin1String(h), head));
  }
  std::vector<TableRow> rows{header};
  const auto money = [&](double v) { return text(F::formatCurrency(c.currencyCode, v), body); };
  for (const auto& line : c.gstSummary.lines) {
    rows.push_back({.cells = {text(F::formatPercentage(line.rate), body), money(line.taxableAmount), money(line.cgst),
                              money(line.sgst), money(0), money(line.totalTax)}});
  }
  return column({invoice_pdf_blocks::sectionTitle(QStringLiteral("GST Tax Breakup"), theme), vspace(6),
                 table(std::move(options), std::move(rows))},
                {.crossAxis = CrossAxisAlignment::stretch});
}

pdf::BlockPtr PdfInvoicePaymentQrBlock::buildBlock(const InvoicePdfRenderContext& c, const PdfInvoiceTheme& theme,
                                                   double size) {
  using namespace zk::pdf;
  // hasQr() has to be tested before the QR data is dereferenced below.
  if (!c.showQr || !c.assets.hasQr()) return vspace(0);
  // The code asks for what is still owed, and the caption says the same amount.
  const TextStyle caption = theme.style(7, theme.mutedColor);
  return column({invoice_pdf_blocks::sectionTitle(QStringLiteral("UPI Scan & Pay"), theme), vspace(6),
                 qrCode(*c.assets.qrData, {.size = size}), vspace(4),
                 text(QStringLiteral("Payable: ") + PdfInvoiceFormatters::formatCurrency(c.currencyCode, c.dueAmount),
                      caption)});
}

pdf::BlockPtr PdfInvoiceTermsFooter::buildNotes(const InvoicePdfRenderContext& c, const PdfInvoiceTheme& theme) {
  using namespace zk::pdf;
  // Notes of nothing but spaces or line breaks count as none, so no bare heading is printed.
  if (c.notes.trimmed().isEmpty()) return vspace(0);
  return PdfInvoiceTextHelpers::headedLines(invoice_pdf_blocks::sectionTitle(QStringLiteral("Notes"), theme), 4, c.notes,
                                            theme, theme.baseFontSize - 1);
}

pdf::BlockPtr PdfInvoiceTermsFooter::buildTerms(const InvoicePdfRenderContext& c, const PdfInvoiceTheme& theme) {
  using namespace zk::pdf;
  // The optional is tested before it is read; the order of these conditions matters.
  if (!c.showTerms || !c.terms || c.terms->trimmed().isEmpty()) return vspace(0);
  return PdfInvoiceTextHelpers::headedLines(invoice_pdf_blocks::sectionTitle(QStringLiteral("Terms & Conditions"), theme),
                                            4, c.terms, theme, theme.baseFontSize - 1);
}

// Collects the seller's payment details that are filled in and adds the heading last, when it is
// known that there is something to head. With only a UPI ID and an IFSC code the block is the
// heading and those two lines.
pdf::BlockPtr PdfInvoiceTermsFooter::buildPaymentInstructions(const InvoicePdfRenderContext& c,
                                                              const PdfInvoiceTheme& theme) {
  using namespace zk::pdf;
  if (!c.settings.showPaymentInstructions) return vspace(0);
  Blocks lines;
  const TextStyle style = theme.mutedTextStyle();
  const auto add = [&](const char* label, const std::optional<QString>& value) {
    // Values are trimmed for the test and for print, so a bank name of spaces gives no "Bank: "
    // line.
    if (value && !value->trimmed().isEmpty()) lines.push_back(text(QLatin1String(label) + value->trimmed(), style));
  };
  add("UPI ID: ", c.seller.upiId);
  add("Bank: ", c.seller.bankName);
  add("A/C: ", c.seller.accountNumber);
  add("IFSC: ", c.seller.ifscCode);
  if (lines.empty()) return vspace(0);
  // Put in front only after the check for emptiness, since a heading added earlier would make the
  // list look filled.
  lines.insert(lines.begin(), {invoice_pdf_blocks::sectionTitle(QStringLiteral("Payment Instructions"), theme), vspace(4)});
  return column(std::move(lines));
}

// Sets the stamp to the left of the signature. Each part needs both its switch and its picture, so
// a signature that is switched on but has no picture leaves no empty frame.
pdf::BlockPtr PdfInvoiceSignatureStampBlock::buildCombinedBlock(const InvoicePdfRenderContext& c,
                                                                const PdfInvoiceTheme& theme, double signatureHeight,
                                                                double signatureWidth, double stampHeight,
                                                                double stampWidth) {
  using namespace zk::pdf;
  const bool signature = c.showSignature && c.assets.signature;
  const bool stamp = c.showStamp && c.assets.stamp;
  if (!signature && !stamp) return vspace(0);
  Blocks parts;
  if (stamp) {
    parts.push_back(column({invoice_pdf_blocks::imageBox(c.assets.stamp, stampWidth, stampHeight), vspace(4),
                            text(QStringLiteral("Business Stamp"), theme.style(7, theme.mutedColor))},
                           {.crossAxis = CrossAxisAlignment::center}));
    // The gap belongs between two parts; a stamp on its own gets none.
    if (signature) parts.push_back(hspace(20));
  }
  if (signature) {
    // Only the bottom edge is drawn, as the line the signature stands on, and the padding keeps
    // the picture a little above it.
    BlockPtr framed = box({.width = signatureWidth,
                           .height = signatureHeight,
                           .padding = Insets::only(0, 0, 0, 2),
                           .decoration = {.border = Border::onlyBottom(0.5, theme.borderColor)}},
                          image(c.assets.signature, {}));
    parts.push_back(column({framed, vspace(4),
                            text(QStringLiteral("Authorized Signatory"), theme.style(7.5, theme.textColor, true))},
                           {.crossAxis = CrossAxisAlignment::center}));
  }
  // The parts have different heights, by default 70 for the stamp and 40 for the signature.
  // Aligning them at the end brings their captions level at the bottom, and the minimal size keeps
  // the row as wide as its content, so the template decides where it stands.
  return row(std::move(parts), {.crossAxis = CrossAxisAlignment::end, .mainSize = MainAxisSize::min});
}

}  // namespace zk
