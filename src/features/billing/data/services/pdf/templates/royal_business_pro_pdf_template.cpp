/*
 * Builds a laid-out A4 invoice from a render context. Free functions in royal_business_pdf each
 * turn part of the context into a block and keep nothing between calls, and buildDocument stacks
 * their results into one StretchPages with a top, a stretching items table and a bottom. Payment
 * terms and the common GST rate are worked out by ModernGstProPdfTemplate, so a change there shows
 * up here too. Optional parts are left out together with their spacing, which is why most
 * functions collect blocks in a list before wrapping them.
 */
#include "features/billing/data/services/pdf/templates/royal_business_pro_pdf_template.h"

#include "core/utils/amount_in_words.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"

namespace zk {

namespace royal_business_pdf {

using namespace zk::pdf;
using F = PdfInvoiceFormatters;

// QColor built from a plain RGB number ignores the alpha byte, so these six-digit values are fully
// opaque.
const QColor kNavy(0x0A1B3A);
const QColor kGold(0xCA9C5E);
const QColor kText(0x1E293B);
const QColor kMuted(0x64748B);
const QColor kBorder(0xE2E8F0);
const QColor kPanel(0xF8FAFC);
const QColor kWhite(0xFFFFFF);

// Text on this invoice starts from the document font here, except the thank-you lines, which may
// use the script face. The helpers in this namespace are not static, so the namespace is what
// keeps common names such as header and footer from clashing with those of other templates at link
// time.
TextStyle style(double size, const QColor& color = kText, bool bold = false) {
  return PdfInvoiceFonts::document().withSize(size).withColor(color).withBold(bold);
}

// For values that must not push a row taller: a long product name or address ends in an ellipsis
// instead of wrapping.
const TextOptions kOneLine{.maxLines = 1, .overflow = TextOverflow::ellipsis};

QString money(const InvoicePdfRenderContext& c, double v) { return F::formatCurrency(c.currencyCode, v); }

BlockPtr panel(BlockPtr child, double radius, double padding) {
  return box({.padding = Insets::all(padding),
              .decoration = {.fill = kPanel, .border = Border::all(0.8, kBorder), .radii = Radii::all(radius)}},
             std::move(child));
}

// Stands in for the logo when there is none or it is switched off. Both words are fixed text and
// do not come from the seller's name.
BlockPtr emblem() {
  return box({.width = 48, .height = 54, .decoration = {.border = Border::all(1.5, kGold), .radii = Radii::all(6)},
              .alignment = Alignment::center()},
             column({text(QStringLiteral("R"), style(22, kNavy, true)), text(QStringLiteral("ROYAL"), style(7, kGold, true))},
                    {.crossAxis = CrossAxisAlignment::center}));
}

// The label keeps its natural width and the value takes the rest of the row, cut to one line.
BlockPtr infoRow(const QString& label, const QString& value) {
  return row({text(label, style(7, kMuted)), expanded(text(value, style(7, kText), kOneLine))});
}

// Label and value are two spans of one paragraph rather than two blocks, so they stay together
// against the right edge. The highlight only changes the colour of the value from the text colour
// to gold.
BlockPtr metaPair(const QString& label, const QString& value, bool highlight = false) {
  return richText({{label + QStringLiteral(" : "), style(8, kNavy, true)}, {value, style(8, highlight ? kGold : kText, true)}},
                  {.align = TextAlign::right});
}

// Puts the seller's identity on the left and the invoice data on the right. Both sides are
// gathered as lists, because which rows exist depends on what the seller and the bill have filled
// in.
BlockPtr header(const InvoicePdfRenderContext& c) {
  // The logo needs both the setting and a loaded image; if either is missing the emblem is drawn.
  BlockPtr mark = c.showLogo && c.assets.logo ? PdfInvoiceLayout::fittedImage(c.assets.logo, 48, 48) : emblem();
  Blocks identity{text(c.seller.name.value_or(QString()).toUpper(), style(16, kNavy, true)),
                  text(QStringLiteral("Your Business. Our Priority."), style(8, kGold, true)), vspace(4)};
  const QString address = c.seller.formattedAddress();
  if (!address.isEmpty()) identity.push_back(infoRow(QStringLiteral("Address: "), address));
  // The optional is tested before it is dereferenced, and an empty string counts as missing, so no
  // bare "Phone: " label is printed.
  if (c.seller.phone && !c.seller.phone->isEmpty()) identity.push_back(infoRow(QStringLiteral("Phone: "), *c.seller.phone));
  if (c.seller.email && !c.seller.email->isEmpty()) identity.push_back(infoRow(QStringLiteral("Email: "), *c.seller.email));
  if (c.seller.hasGstin()) identity.push_back(infoRow(QStringLiteral("GSTIN: "), *c.seller.gstin));

  // "TAX INVOICE" needs both the GST setting and a seller with a GSTIN. A shop without a GSTIN
  // gets "INVOICE" even when GST is shown.
  const QString title = c.showGst && c.seller.hasGstin() ? QStringLiteral("TAX INVOICE") : QStringLiteral("INVOICE");
  Blocks meta{box({.padding = Insets::symmetric(14, 5), .decoration = {.fill = kNavy, .radii = Radii::left(10)}},
                  text(title, style(13, kWhite, true))),
              vspace(8), metaPair(QStringLiteral("Invoice No."), c.invoiceNumber, true), vspace(2),
              metaPair(QStringLiteral("Date"), F::formatDate(c.invoiceDate, c.dateFormat))};
  // The gap is pushed with the row it belongs to, so a bill without a due date leaves no hole in
  // the column.
  if (c.dueDate) {
    meta.push_back(vspace(2));
    meta.push_back(metaPair(QStringLiteral("Due Date"), F::formatDate(*c.dueDate, c.dateFormat)));
  }
  // The terms follow from the two dates; a bill without a due date states none.
  const QString terms = ModernGstProPdfTemplate::paymentTerms(c.invoiceDate, c.dueDate);
  if (!terms.isEmpty()) {
    meta.push_back(vspace(2));
    meta.push_back(metaPair(QStringLiteral("Payment Terms"), terms));
  }
  meta.push_back(vspace(2));
  // Only the first 12 characters of the bill id are printed, to fit the narrow column; a shorter
  // id appears whole.
  meta.push_back(metaPair(QStringLiteral("Reference"), c.bill.billId.left(12)));
  // After the 10 point gap the width is shared 6 to 4, so the identity gets 60 percent of what is
  // left. Both columns start at the top, whichever is taller.
  return row({expanded(row({mark, hspace(10), expanded(column(std::move(identity), {.crossAxis = CrossAxisAlignment::stretch}))},
                           {.crossAxis = CrossAxisAlignment::start}),
                       6),
              hspace(10), expanded(column(std::move(meta), {.crossAxis = CrossAxisAlignment::end}), 4)},
             {.crossAxis = CrossAxisAlignment::start});
}

// One figure of the band. Caption and value are held to a single line each so that the four cells
// keep the same height.
BlockPtr statItem(const QString& caption, const QString& value, bool gold = false) {
  return column({text(caption, style(5.5, kMuted), {.align = TextAlign::center, .maxLines = 1}), vspace(2),
                 text(value, style(7.5, gold ? kGold : kNavy, true), {.align = TextAlign::center, .maxLines = 1})},
                {.crossAxis = CrossAxisAlignment::center});
}

// Buyer on the left, key figures on the right, under a rule that parts them from the header. The
// figures repeat amounts from the totals grid, and both read the same context fields, so they
// agree.
BlockPtr billedToAndStats(const InvoicePdfRenderContext& c) {
  Blocks left{box({.padding = Insets::symmetric(8, 3), .decoration = {.fill = kNavy, .radii = Radii::right(6)}},
                  text(QStringLiteral("BILLED TO"), style(7.5, kWhite, true))),
              vspace(4), text(c.buyer.name.value_or(QString()), style(9.5, kNavy, true))};
  const QString address = c.buyer.formattedAddress();
  // Two lines at most, so a long address cannot make this band much taller than the figures beside
  // it.
  if (!address.isEmpty()) left.push_back(text(address, style(7, kMuted), {.maxLines = 2, .overflow = TextOverflow::ellipsis}));
  if (c.buyer.phone && !c.buyer.phone->isEmpty()) left.push_back(text(QStringLiteral("Phone: ") + *c.buyer.phone, style(7)));
  // A function rather than one block, so that each of the three places in the row gets a divider
  // of its own.
  const auto divider = [] { return filledBox(0.6, 20, kBorder); };
  // TOTAL ITEMS counts the lines of the bill, not the pieces sold: two lines with quantities 3 and
  // 5 show 2.
  BlockPtr stats = box({.padding = Insets::symmetric(6, 8),
                        .decoration = {.fill = kWhite, .border = Border::all(0.8, kBorder), .radii = Radii::all(6)}},
                       row({expanded(statItem(QStringLiteral("TOTAL ITEMS"), QString::number(c.items.size()))), divider(),
                            expanded(statItem(QStringLiteral("SUB TOTAL"), money(c, c.subtotal))), divider(),
                            expanded(statItem(QStringLiteral("TOTAL TAX"), money(c, c.totalTax))), divider(),
                            expanded(statItem(QStringLiteral("GRAND TOTAL"), money(c, c.grandTotal), true))},
                           {.crossAxis = CrossAxisAlignment::center}));
  return column({hrule(0.8, kBorder), vspace(6),
                 row({expanded(column(std::move(left)), 5), hspace(10), expanded(stats, 6)},
                     {.crossAxis = CrossAxisAlignment::center})},
                {.crossAxis = CrossAxisAlignment::stretch});
}

// Builds the header row and the column widths from one list, then adds a row for each bill item.
// An empty bill gives a table with just its header row.
BlockPtr itemsTable(const InvoicePdfRenderContext& c) {
  // Two alignments are kept per column: align goes to the table column and places the cell's
  // content, while textAlign sets the lines within the heading text itself.
  struct Col {
    const char* header;
    double flex;
    Alignment align;
    TextAlign textAlign;
  };
  // The flex values are shares, not percentages. They add up to 112, so the description gets
  // 34/112, about 30 percent of the table width. The order here must match the order of the cells
  // in the item rows below, since nothing but position links them.
  const Col cols[] = {{"#", 6, Alignment::center(), TextAlign::center},
                      {"ITEM / DESCRIPTION", 34, Alignment::centerLeft(), TextAlign::left},
                      {"HSN / SAC", 12, Alignment::center(), TextAlign::center},
                      {"QTY", 8, Alignment::center(), TextAlign::center},
                      {"UNIT PRICE", 14, Alignment::centerRight(), TextAlign::right},
                      {"DISCOUNT", 12, Alignment::centerRight(), TextAlign::right},
                      {"TAX %", 10, Alignment::center(), TextAlign::center},
                      {"AMOUNT", 16, Alignment::centerRight(), TextAlign::right}};
  // headerRows is 1 because the row list starts with the heading row; the two must change
  // together.
  TableOptions options{.border = {.outside = {0.8, kBorder}, .radii = Radii::all(4)},
                       .cellPadding = Insets::symmetric(4, 4),
                       .headerRows = 1};
  TableRow head{.decoration = {.fill = kNavy, .radii = Radii::top(3)}};
  // Width and heading are added in the same pass, so the number of columns and the number of
  // heading cells cannot drift apart.
  for (const auto& col : cols) {
    options.columns.push_back({ColumnWidth::flex(col.flex), col.align});
    head.cells.push_back(text(QLatin1String(col.header), style(6.5, kWhite, true), {.align = col.textAlign}));
  }
  std::vector<TableRow> rows{head};
  // Raised before it is printed, so the first line of the bill is number 1.
  int n = 0;
  const TextStyle cell = style(7);
  // The eight cells follow the order of cols. An item without an HSN code shows "-", and the
  // amount is the stored line total, not one recomputed from price, quantity and discount.
  for (const auto& item : c.items) {
    // The line's rate as charged, decimals kept.
    rows.push_back({.cells = {text(QString::number(++n), cell),
                              text(item.productName, style(7.5, kText, true), kOneLine),
                              text(item.hsnCode ? *item.hsnCode : QStringLiteral("-"), cell),
                              text(QString::number(item.quantity), cell),
                              text(money(c, item.sellingPrice), cell),
                              text(money(c, item.discount), cell),
                              text(F::formatPercentage(item.taxPercent), cell),
                              text(money(c, item.lineTotal), cell.withBold())},
                    .bottom = {0.5, kBorder}});
  }
  return table(std::move(options), std::move(rows));
}

// The fixed label width of 48 points lines up the colons of all the bank rows, whatever the length
// of the label.
BlockPtr bankLine(const QString& label, const QString& value) {
  return row({box({.width = 48}, text(label, style(6, kMuted))), text(QStringLiteral(": "), style(6)),
              expanded(text(value, style(6, kText, true), kOneLine))});
}

BlockPtr badge(const QString& label) {
  return box({.padding = Insets::symmetric(3, 2),
              .decoration = {.fill = kWhite, .border = Border::all(0.5, kBorder), .radii = Radii::all(2)}},
             text(label, style(5, kText)));
}

// The expanded label takes the free width, which pushes the amount to the right edge and lines up
// the amounts of successive rows.
BlockPtr summaryLine(const QString& label, const QString& value) {
  return padded(Insets::symmetric(0, 0.75),
                row({expanded(text(label, style(6.5))), text(value, style(6.5, kText, true))}));
}

// Three columns: the bank details, the payment methods with the notes, and the totals. The totals
// column carries the arithmetic of the bill from the sub total down to what is still owed.
BlockPtr bottomGrid(const InvoicePdfRenderContext& c) {
  // Makes a missing value and one of blanks alike, so the tests below need only isEmpty().
  const auto trimmed = [](const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); };
  Blocks bank{text(QStringLiteral("BANK DETAILS"), style(7.5, kNavy, true)), vspace(4)};
  const QString bankName = trimmed(c.seller.bankName);
  const QString account = trimmed(c.seller.accountNumber);
  const QString ifsc = trimmed(c.seller.ifscCode);
  // One of the three fields is enough to print the section. The account name is not among them: a
  // shop with a name but no bank data gets the notice instead.
  if (!bankName.isEmpty() || !account.isEmpty() || !ifsc.isEmpty()) {
    // The contact person is taken as the account name if there is one, otherwise the shop name.
    const QString holder = trimmed(c.seller.contactName).isEmpty() ? trimmed(c.seller.name) : trimmed(c.seller.contactName);
    // The list fixes the printing order, and blank entries are skipped, so a shop with only an
    // account number gets the name and number rows. The temporary vector lives until the loop
    // ends, so the bindings into it stay valid.
    for (const auto& [label, value] : std::vector<std::pair<QString, QString>>{{QStringLiteral("Bank Name"), bankName},
                                                                                {QStringLiteral("Account Name"), holder},
                                                                                {QStringLiteral("Account No."), account},
                                                                                {QStringLiteral("IFSC Code"), ifsc}}) {
      if (!value.isEmpty()) bank.push_back(bankLine(label, value));
    }
  } else {
    bank.push_back(text(QStringLiteral("No bank account provided"), style(6, kMuted)));
  }

  // Only the shop's own words: the bill's notes, else its terms when they are
  // shown. The business keeps no bank branch, so none is printed.
  const QString terms = c.showTerms ? trimmed(c.terms) : QString();
  // The test uses trimmed notes but the text is printed as entered. Notes made only of spaces
  // therefore give way to the terms, and with showTerms off the section disappears.
  const QString notes = c.notes.trimmed().isEmpty() ? terms : c.notes;
  // The badges are fixed text and do not depend on how this bill was paid.
  Blocks middle{text(QStringLiteral("PAYMENT METHODS"), style(7.5, kNavy, true)), vspace(4),
                row({badge(QStringLiteral("UPI / QR")), hspace(3), badge(QStringLiteral("Bank Transfer")), hspace(3),
                     badge(QStringLiteral("Cheque")), hspace(3), badge(QStringLiteral("Cash"))},
                    {.mainSize = MainAxisSize::min}),
                vspace(6)};
  // The heading is added only together with a text, so it never stands alone.
  if (!notes.isEmpty()) {
    middle.push_back(text(QStringLiteral("NOTES"), style(7.5, kNavy, true)));
    middle.push_back(vspace(2));
    middle.push_back(text(notes, style(6.5, kMuted), {.maxLines = 4, .overflow = TextOverflow::ellipsis}));
  }

  // Every amount the grand total holds is listed, the charges and the tax included.
  Blocks lines{summaryLine(QStringLiteral("Sub Total"), money(c, c.subtotal)),
               summaryLine(QStringLiteral("Discount"), QStringLiteral("- ") + money(c, c.totalDiscount)),
               summaryLine(QStringLiteral("Taxable Amount"), money(c, c.taxableAmount))};
  // Each charge gets a line of its own between the taxable amount and the tax, in the order the
  // context holds them.
  for (const auto& charge : c.charges) lines.push_back(summaryLine(charge.label, money(c, charge.amount)));
  // With GST shown, both halves are printed even when they are zero. Otherwise the tax appears as
  // a single line, and only when there is some.
  if (c.showGst) {
    // A rate is named only when singleGstRate yields one for the items. With 18 each label carries
    // half of it, 9; without a rate the plain names CGST and SGST are used.
    const std::optional<double> rate = ModernGstProPdfTemplate::singleGstRate(c.items);
    const auto label = [&](const char* name) {
      return rate ? QStringLiteral("%1 (%2)").arg(QLatin1String(name), F::formatPercentage(*rate / 2)) : QString::fromLatin1(name);
    };
    lines.push_back(summaryLine(label("CGST"), money(c, c.gstSummary.cgst)));
    lines.push_back(summaryLine(label("SGST"), money(c, c.gstSummary.sgst)));
  } else if (c.totalTax > 0) {
    lines.push_back(summaryLine(QStringLiteral("Tax"), money(c, c.totalTax)));
  }
  // Shared by the two coloured bars so that they differ only in label, amount, fill, corners and
  // figure size. It captures by reference and must not outlive this function.
  const auto barRow = [&](const QString& label, double amount, const QColor& fill, const Radii& radii, double size) {
    return box({.padding = Insets::symmetric(5, 3), .decoration = {.fill = fill, .radii = radii}},
               row({expanded(text(label, style(7.5, kWhite, true))), text(money(c, amount), style(size, kWhite, true))},
                   {.crossAxis = CrossAxisAlignment::center}));
  };
  // The outer column has no padding, so the bars reach the border, and the plain lines get theirs
  // from padded. The gold bar is last and has rounded bottom corners, slightly smaller than the
  // panel's, to follow the frame.
  BlockPtr summary = box(
      {.decoration = {.fill = kPanel, .border = Border::all(0.8, kBorder), .radii = Radii::all(6)}},
      column({padded(Insets::all(5), column(std::move(lines), {.crossAxis = CrossAxisAlignment::stretch})),
              barRow(QStringLiteral("GRAND TOTAL"), c.grandTotal, kNavy, {}, 8.5),
              padded(Insets::all(4), summaryLine(QStringLiteral("Round Off"), money(c, c.roundOff))),
              // What is still owed on a partly paid bill.
              barRow(QStringLiteral("AMOUNT PAYABLE"), c.dueAmount, kGold, Radii::bottom(5), 9)},
             {.crossAxis = CrossAxisAlignment::stretch}));

  // After two gaps of 8 points the width is shared 3 to 4 to 4, the smallest part going to the
  // bank details.
  return row({expanded(panel(column(std::move(bank), {.crossAxis = CrossAxisAlignment::stretch}), 6, 6), 3), hspace(8),
              expanded(column(std::move(middle)), 4), hspace(8), expanded(summary, 4)},
             {.crossAxis = CrossAxisAlignment::start});
}

// Returns null when the amount is not to be spelled out, so the caller has to test the result
// before adding it.
BlockPtr amountInWordsBar(const InvoicePdfRenderContext& c) {
  if (!PdfInvoiceLayout::spellsAmount(c)) return nullptr;
  // The words spell the grand total, not the amount payable. On a bill of 1000 with 400 paid, the
  // grid may ask for 600 while the words still say one thousand.
  return box({.padding = Insets::symmetric(8, 5),
              .decoration = {.fill = kPanel, .border = Border::all(0.8, kBorder), .radii = Radii::all(4)}},
             row({text(QStringLiteral("AMOUNT IN WORDS : "), style(7.5, kNavy, true)),
                  expanded(text(AmountInWords::convert(c.grandTotal), style(7.5, kText, true)))},
                 {.crossAxis = CrossAxisAlignment::start}));
}

// Signature, thanks and payment stand side by side, spread over the width and aligned at their
// lower edges because their heights differ.
BlockPtr footer(const InvoicePdfRenderContext& c) {
  const bool signature = c.showSignature && c.assets.signature;
  // Without a signature image an empty space of 25 points, the height allowed for the image, keeps
  // room above the line for signing by hand.
  BlockPtr sign = column({signature ? PdfInvoiceLayout::fittedImage(c.assets.signature, 70, 25) : vspace(25),
                          filledBox(80, 0.6, kBorder), vspace(2),
                          text(QStringLiteral("Authorized Signature"), style(6.5, kText, true)),
                          text(QStringLiteral("For ") + c.seller.name.value_or(QString()), style(6, kGold))},
                         {.crossAxis = CrossAxisAlignment::center});
  // The script face is optional. Without it the same sizes and colours are used with the document
  // font, so the text is still printed.
  const std::optional<TextStyle> script = PdfInvoiceFonts::script();
  const TextStyle thanksStyle = script ? script->withSize(18).withColor(kNavy).withBold() : style(18, kNavy, true);
  const TextStyle forStyle = script ? script->withSize(12).withColor(kGold) : style(12, kGold);
  BlockPtr thanks = column({text(QStringLiteral("Thank You!"), thanksStyle), vspace(2),
                            text(QStringLiteral("For Your Business"), forStyle)},
                           {.crossAxis = CrossAxisAlignment::center});
  Blocks pay;
  // hasQr() guards the dereference of qrData. The code measures 62 points, which is the 68 point
  // box less 3 points of padding on each side. The gap after it is added here too, so without a
  // code the text is not indented.
  if (c.showQr && c.assets.hasQr()) {
    pay.push_back(box({.width = 68, .height = 68, .padding = Insets::all(3),
                       .decoration = {.fill = kWhite, .border = Border::all(0.8, kBorder), .radii = Radii::all(4)}},
                      qrCode(*c.assets.qrData, {.size = 62})));
    pay.push_back(hspace(6));
  }
  pay.push_back(column({text(QStringLiteral("SCAN TO PAY"), style(8, kNavy, true)), vspace(2),
                        text(QStringLiteral("UPI ID: ") + c.seller.upiId.value_or(QString()), style(6.5))}));
  return row({sign, thanks, row(std::move(pay), {.crossAxis = CrossAxisAlignment::center, .mainSize = MainAxisSize::min})},
             {.mainAxis = MainAxisAlignment::spaceBetween, .crossAxis = CrossAxisAlignment::end});
}

}  // namespace royal_business_pdf

// The instance is created on the first call, which C++ makes thread-safe, and is shared from then
// on. It holds no data of its own, so one object serves any number of invoices.
const RoyalBusinessProPdfTemplate& RoyalBusinessProPdfTemplate::instance() {
  static const RoyalBusinessProPdfTemplate renderer;
  return renderer;
}

// Assembles the page from top to bottom and returns it laid out. The bottom part is prepared
// first, because one of its blocks is optional.
pdf::Document RoyalBusinessProPdfTemplate::buildDocument(const InvoicePdfRenderContext& c) const {
  using namespace royal_business_pdf;
  pdf::Document document = createInvoicePdfDocument();
  pdf::Blocks bottom{vspace(10), bottomGrid(c), vspace(8)};
  // A null result adds neither the bar nor the gap below it, so the footer moves up to the grid.
  if (BlockPtr words = amountInWordsBar(c)) {
    bottom.push_back(words);
    bottom.push_back(vspace(10));
  }
  bottom.push_back(footer(c));
  // Only the table is given as the stretching part; the rest sits in top or bottom, both with
  // explicit gaps. A new section belongs in one of those two lists.
  document.add(pdf::StretchPages{.format = pdf::PageFormat::a4(pdf::Insets::all(24)),
                                 .top = {header(c), vspace(10), billedToAndStats(c), vspace(12)},
                                 .stretching = itemsTable(c),
                                 .bottom = std::move(bottom)});
  // Done before returning, once everything has been added, so a block added after this call would
  // miss the layout pass.
  document.layout();
  return document;
}

}  // namespace zk
