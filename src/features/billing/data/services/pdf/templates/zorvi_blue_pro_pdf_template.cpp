/*
 * Builds an A4 invoice out of free functions that each turn the render context into one block.
 * buildDocument stacks those blocks from header to footer on a multi-page body, then lays the
 * document out. The functions share only the colour constants and the small style and line
 * helpers, so they can be called in any order. A null block from contactLine means there is
 * nothing to print, and its callers must leave it out. The showGst switch is read separately in
 * several blocks, so a change to GST output has to be made in each of them.
 */
#include "features/billing/data/services/pdf/templates/zorvi_blue_pro_pdf_template.h"

#include "core/utils/amount_in_words.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "shared/models/business_currency.h"

namespace zk {

namespace zorvi_blue_pdf {

using namespace zk::pdf;
using F = PdfInvoiceFormatters;

// A six-digit value gives an opaque colour. These objects are constructed at program start, so
// initialisers of static objects in other source files must not rely on them.
const QColor kBlue(0x0647D9);
const QColor kNavy(0x071A44);
const QColor kMuted(0x5E6A84);
const QColor kGreen(0x0D9F3E);
const QColor kLight(0xF0F5FF);
const QColor kRule(0xD7E0F2);
const QColor kOrange(0xFF5A1F);
const QColor kWhite(0xFFFFFF);

// Each text style here starts from the same document font, so a change of typeface belongs in
// PdfInvoiceFonts and not in the blocks.
TextStyle style(double size, const QColor& color, bool bold = false) {
  return PdfInvoiceFonts::document().withSize(size).withColor(color).withBold(bold);
}

BlockPtr sectionTitle(const QString& title) { return text(title, style(10, kBlue, true)); }

// Returns null for a missing or blank value. Blankness is judged on a trimmed copy, but the value
// is printed as it was given. The fixed label width makes the values of successive lines start at
// the same place.
BlockPtr contactLine(const QString& label, const std::optional<QString>& value) {
  if (!value || value->trimmed().isEmpty()) return nullptr;
  return row({box({.width = 42}, text(label, style(8, kBlue))),
              expanded(text(*value, style(8.5, kNavy), {.maxLines = 2, .overflow = TextOverflow::ellipsis}))},
             {.crossAxis = CrossAxisAlignment::start});
}

// Both halves are expanded, so the label starts at the left edge and the value ends at the right
// edge, whatever their lengths.
BlockPtr metaLine(const QString& label, const QString& value) {
  return row({expanded(text(label, style(10, kNavy))),
              expanded(text(value, style(10, kNavy, true), {.align = TextAlign::right}))});
}

BlockPtr businessBlock(const InvoicePdfRenderContext& c) {
  BlockPtr mark;
  // Both variants of the mark are 46 by 46, so the seller name starts at the same place with or
  // without a logo.
  if (c.assets.logo) {
    mark = box({.width = 46, .height = 46, .padding = Insets::all(2),
                .decoration = {.border = Border::all(0.6, kRule), .radii = Radii::all(6)}},
               image(c.assets.logo, {}));
  } else {
    mark = box({.width = 46, .height = 46, .decoration = {.fill = kLight, .radii = Radii::all(8)},
                .alignment = Alignment::center()},
               column({filledBox(20, 3, kOrange), vspace(2), text(QStringLiteral("ZK"), style(18, kBlue, true))},
                      {.crossAxis = CrossAxisAlignment::center}));
  }
  // A missing email becomes an empty string here, which contactLine then drops like any blank
  // value.
  const QString email = c.seller.email.value_or(QString()).trimmed();
  Blocks lines{row({mark, hspace(10),
                    expanded(column({text(c.seller.name.value_or(QString()), style(18, kNavy, true),
                                          {.maxLines = 1, .overflow = TextOverflow::ellipsis}),
                                     text(QStringLiteral("Billing made simple"), style(8.5, kMuted), {.maxLines = 1})}))},
                   {.crossAxis = CrossAxisAlignment::center}),
               vspace(8)};
  // The order of this list is the printed order. The GSTIN needs both the GST switch and a number
  // on the seller; otherwise the entry is null and skipped below.
  for (BlockPtr line : {contactLine(QStringLiteral("Address"), c.seller.formattedAddress()),
                        contactLine(QStringLiteral("Phone"), c.seller.phone),
                        contactLine(QStringLiteral("Email"), email),
                        c.showGst && c.seller.hasGstin() ? contactLine(QStringLiteral("GSTIN"), c.seller.gstin) : nullptr}) {
    // The gap is added together with its line, so an absent detail leaves no hole. A seller with
    // only a phone number gets one line and one gap.
    if (!line) continue;
    lines.push_back(line);
    lines.push_back(vspace(2));
  }
  return column(std::move(lines), {.crossAxis = CrossAxisAlignment::stretch});
}

BlockPtr header(const InvoicePdfRenderContext& c) {
  Blocks right{text(QStringLiteral("INVOICE"), style(39, kNavy, true)), vspace(4),
               box({.padding = Insets::symmetric(10, 4), .decoration = {.fill = kLight, .radii = Radii::all(10)}},
                   text(c.invoiceNumber, style(14, kBlue, true))),
               vspace(8), metaLine(QStringLiteral("Invoice Date"), F::formatDate(c.invoiceDate, c.dateFormat))};
  // The due date is optional and may be read only after this check.
  if (c.dueDate) right.push_back(metaLine(QStringLiteral("Due Date"), F::formatDate(*c.dueDate, c.dateFormat)));
  // The terms follow from the two dates; a bill without a due date states none.
  const QString terms = ModernGstProPdfTemplate::paymentTerms(c.invoiceDate, c.dueDate);
  if (!terms.isEmpty()) right.push_back(metaLine(QStringLiteral("Payment Terms"), terms));
  // The dividing rule has a fixed length of 132 and does not follow the text beside it, so extra
  // header lines may call for a new value.
  return row({expanded(businessBlock(c)), hspace(14), vrule(0.8, 132, kRule), hspace(14),
              expanded(column(std::move(right), {.crossAxis = CrossAxisAlignment::end}))},
             {.crossAxis = CrossAxisAlignment::start});
}

BlockPtr customerBand(const InvoicePdfRenderContext& c) {
  Blocks left{sectionTitle(QStringLiteral("BILL TO")), vspace(4),
              text(c.buyer.name.value_or(QString()), style(15, kNavy, true))};
  if (c.buyer.address && !c.buyer.address->trimmed().isEmpty()) {
    left.push_back(vspace(2));
    left.push_back(text(*c.buyer.address, style(9, kNavy)));
  }
  // The gap goes in only when there is a phone line, so the block ends cleanly without one.
  if (BlockPtr phone = contactLine(QStringLiteral("Phone"), c.buyer.phone)) {
    left.push_back(vspace(2));
    left.push_back(phone);
  }
  Blocks parts{expanded(column(std::move(left), {.crossAxis = CrossAxisAlignment::stretch}))};
  // Without a GSTIN to show, the buyer column is the only part of the row and takes its full
  // width. The number is dereferenced below, which relies on hasGstin() being true only when it is
  // set.
  if (c.showGst && c.buyer.hasGstin()) {
    parts.push_back(hspace(14));
    parts.push_back(vrule(0.8, 88, kRule));
    parts.push_back(hspace(14));
    parts.push_back(expanded(column({sectionTitle(QStringLiteral("CUSTOMER GSTIN")), vspace(4),
                                     text(*c.buyer.gstin, style(11, kNavy, true))})));
  }
  return row(std::move(parts), {.crossAxis = CrossAxisAlignment::start});
}

BlockPtr itemsTable(const InvoicePdfRenderContext& c) {
  const bool gst = c.showGst;
  const TextStyle head = style(8.8, kWhite, true);
  const TextStyle body = style(8.8, kNavy);
  struct Col {
    QString header;
    double weight;
    Alignment headerAlign;
    Alignment bodyAlign;
  };
  // The columns are flexible and share the width by weight. With GST the weights add up to 1 + 4 +
  // 2 + 1 + 2 + 2 = 12, so the item name gets a third; without it they add up to 1 + 5 + 1 + 2 + 2
  // = 11, and the name gets 5/11.
  std::vector<Col> cols{{QStringLiteral("#"), 1, Alignment::center(), Alignment::topCenter()},
                        {QStringLiteral("Item Name"), gst ? 4.0 : 5.0, Alignment::center(), Alignment::topLeft()}};
  if (gst) cols.push_back({QStringLiteral("HSN / SAC"), 2, Alignment::center(), Alignment::topLeft()});
  cols.push_back({QStringLiteral("Qty"), 1, Alignment::center(), Alignment::topCenter()});
  cols.push_back({QStringLiteral("Unit Price"), 2, Alignment::center(), Alignment::topLeft()});
  cols.push_back({QStringLiteral("Amount"), 2, Alignment::centerRight(), Alignment::centerRight()});

  TableOptions options{.border = TableBorder::all(0.7, kRule), .cellPadding = Insets::all(6), .headerRows = 1};
  TableRow headerRow{.decoration = {.fill = kBlue, .radii = Radii::top(6)}};
  // One pass fills both the column options and the header cells, so widths and titles cannot drift
  // apart. Header cells carry their own alignment because it differs from the body in several
  // columns.
  for (const auto& col : cols) {
    options.columns.push_back({ColumnWidth::flex(col.weight), col.bodyAlign});
    headerRow.cells.push_back(text(col.header, head));
    headerRow.alignments.push_back(col.headerAlign);
  }
  std::vector<TableRow> rows{headerRow};
  int n = 0;
  for (const auto& item : c.items) {
    // Cells must be pushed in the order of cols and under the same GST condition, or values land
    // under the wrong title. The number is raised before use, so rows count from 1. A bill without
    // items yields just the header row.
    TableRow r{.decoration = {.fill = kWhite}};
    r.cells.push_back(text(QString::number(++n), body));
    r.cells.push_back(text(item.productName, body));
    if (gst) r.cells.push_back(text(item.hsnCode.value_or(QString()), body));
    r.cells.push_back(text(QString::number(item.quantity), body));
    r.cells.push_back(text(F::formatCurrency(c.currencyCode, item.sellingPrice), body));
    r.cells.push_back(text(F::formatCurrency(c.currencyCode, item.lineTotal), body));
    rows.push_back(std::move(r));
  }
  return table(std::move(options), std::move(rows));
}

// The expanded label pushes the value to the right edge, so amounts line up there from row to row.
BlockPtr totalLine(const QString& label, const QString& value, const QColor& valueColor = kNavy) {
  return padded(Insets::symmetric(0, 2),
                row({expanded(text(label, style(10, kNavy))), text(value, style(10, valueColor, true))}));
}

BlockPtr totals(const InvoicePdfRenderContext& c) {
  const auto money = [&](double v) { return F::formatCurrency(c.currencyCode, v); };
  // These two lines are printed for every bill, even when the discount is zero.
  Blocks lines{totalLine(QStringLiteral("Sub Total"), money(c.subtotal)),
               totalLine(QStringLiteral("Discount"), QStringLiteral("- ") + money(c.totalDiscount), kGreen)};
  if (c.showGst) lines.push_back(totalLine(QStringLiteral("Taxable Amount"), money(c.taxableAmount)));
  const QString symbol = BusinessCurrencyCodes::symbol(c.currencyCode);
  // Charges are written as symbol, space and amount, without going through money(), so a change to
  // money() does not reach them.
  for (const auto& charge : c.charges) {
    lines.push_back(totalLine(charge.label, symbol + QLatin1Char(' ') + F::fixed2(charge.amount)));
  }
  // With GST shown, both tax lines appear even at zero. Without it, a single tax line appears only
  // for a positive amount.
  if (c.showGst) {
    lines.push_back(totalLine(QStringLiteral("CGST"), money(c.gstSummary.cgst)));
    lines.push_back(totalLine(QStringLiteral("SGST"), money(c.gstSummary.sgst)));
  } else if (c.totalTax > 0) {
    // The grand total holds the tax, so it is listed whatever the GST switch says.
    lines.push_back(totalLine(QStringLiteral("Tax"), money(c.totalTax)));
  }
  // Shown at zero when rounding is enabled, and also when rounding is disabled but the bill
  // carries a non-zero round-off, so that the listed lines still explain the grand total.
  if (c.settings.roundOffEnabled || c.roundOff != 0) lines.push_back(totalLine(QStringLiteral("Round off"), money(c.roundOff)));
  lines.push_back(vspace(6));
  lines.push_back(box({.padding = Insets::symmetric(10, 8), .decoration = {.fill = kLight, .radii = Radii::all(8)}},
                      row({expanded(text(QStringLiteral("GRAND TOTAL"), style(12, kBlue, true))),
                           text(money(c.grandTotal), style(17, kBlue, true))},
                          {.crossAxis = CrossAxisAlignment::center})));
  // The fixed width decides what remains for the left column in paymentAndTotals. A4 is about 595
  // points wide, less two margins of 32 gives 531, and less 218, two gaps of 14 and the 0.8 rule
  // leaves about 284.
  return box({.width = 218}, column(std::move(lines), {.crossAxis = CrossAxisAlignment::stretch}));
}

BlockPtr paymentCard(const InvoicePdfRenderContext& c) {
  Blocks parts;
  if (c.assets.hasQr()) {
    // The code of 62 is centred in a white box of 72, which keeps a white margin of 5 on each side
    // against the tinted card.
    parts.push_back(box({.width = 72, .height = 72, .decoration = {.fill = kWhite}, .alignment = Alignment::center()},
                        qrCode(*c.assets.qrData, {.size = 62})));
    parts.push_back(hspace(12));
  }
  Blocks texts{text(c.assets.qrData ? QStringLiteral("Scan to Pay") : QStringLiteral("Payment Instructions"),
                    style(12, kBlue, true))};
  const QString upi = c.seller.upiId.value_or(QString()).trimmed();
  // The UPI line needs both the setting and a non-blank id; the payable line below is printed
  // regardless.
  if (c.settings.showPaymentInstructions && !upi.isEmpty()) {
    texts.push_back(text(QStringLiteral("UPI ID: ") + upi, style(8.5, kMuted), {.maxLines = 1}));
  }
  // What the code asks for: the amount still owed.
  texts.push_back(text(QStringLiteral("Payable: ") + F::formatCurrency(c.currencyCode, c.dueAmount), style(9, kNavy, true)));
  parts.push_back(expanded(column(std::move(texts))));
  return box({.padding = Insets::all(10), .decoration = {.fill = kLight, .radii = Radii::all(8)}},
             row(std::move(parts), {.crossAxis = CrossAxisAlignment::center}));
}

BlockPtr paymentAndTotals(const InvoicePdfRenderContext& c) {
  Blocks left;
  if (PdfInvoiceLayout::spellsAmount(c)) {
    left.push_back(sectionTitle(QStringLiteral("AMOUNT IN WORDS")));
    left.push_back(vspace(4));
    // The words spell the grand total, while the payment card states the amount still owed, so the
    // two differ on a part-paid bill.
    left.push_back(text(AmountInWords::convert(c.grandTotal), style(10, kNavy, true)));
    left.push_back(vspace(8));
  }
  left.push_back(hrule(0.8, kRule));
  left.push_back(vspace(8));
  // Notes are cut with an ellipsis after three lines, which keeps long ones from pushing the
  // payment card far down.
  if (!c.notes.isEmpty()) {
    left.push_back(sectionTitle(QStringLiteral("NOTES")));
    left.push_back(vspace(2));
    left.push_back(text(c.notes, style(8.5, kMuted), {.maxLines = 3, .overflow = TextOverflow::ellipsis}));
    left.push_back(vspace(8));
  }
  // When neither a QR code nor instructions are wanted, an empty space of 88 stands in for the
  // card and keeps the left column from collapsing beside the totals.
  left.push_back(c.assets.hasQr() || c.settings.showPaymentInstructions ? paymentCard(c) : vspace(88));
  return row({expanded(column(std::move(left), {.crossAxis = CrossAxisAlignment::stretch})), hspace(14),
              vrule(0.8, 148, kRule), hspace(14), totals(c)},
             {.crossAxis = CrossAxisAlignment::start});
}

BlockPtr footer(const InvoicePdfRenderContext& c) {
  // The right side is never empty: without a signature section it names the seller instead. The
  // row aligns its children at the bottom, so the thank-you text sits level with the end of a
  // taller signature.
  BlockPtr right = c.showSignature
                       ? box({.width = 150}, PdfInvoiceLayout::signatureSection(c.assets.signature))
                       : text(QStringLiteral("For ") + c.seller.name.value_or(QString()), style(10, kBlue, true));
  return column({hrule(1.2, kBlue), vspace(10),
                 row({expanded(text(QStringLiteral("Thank you for your business!"), style(11, kBlue, true))), right},
                     {.crossAxis = CrossAxisAlignment::end})},
                {.crossAxis = CrossAxisAlignment::stretch});
}

}  // namespace zorvi_blue_pdf

const ZorviBlueProPdfTemplate& ZorviBlueProPdfTemplate::instance() {
  // One shared object is enough, because the renderer has no fields and takes the whole bill as an
  // argument.
  static const ZorviBlueProPdfTemplate renderer;
  return renderer;
}

pdf::Document ZorviBlueProPdfTemplate::buildDocument(const InvoicePdfRenderContext& c) const {
  using namespace zorvi_blue_pdf;
  pdf::Document document = createInvoicePdfDocument();
  // The blocks appear on paper in the order of this list, with the gaps between them set here and
  // not inside the blocks. Optional content is settled within each function, so every entry is
  // always present.
  document.add(pdf::MultiPage{.format = pdf::PageFormat::a4(pdf::Insets::all(32)),
                              .body = {header(c), vspace(12), hrule(0.8, kRule), vspace(12), customerBand(c), vspace(16),
                                       itemsTable(c), vspace(16), paymentAndTotals(c), vspace(20), footer(c)},
                              .crossAxis = pdf::CrossAxisAlignment::stretch});
  // Layout has to follow add(), since the page content must be in the document before it can be
  // placed.
  document.layout();
  return document;
}

}  // namespace zk
