/*
 * Draws a GST invoice either as one framed A4 page with fixed section heights or as flowing pages
 * that grow with the content. buildDocument picks the form: short bills try the framed page first
 * and fall back to flowing pages if its layout fails. Both forms share the header, party, payment
 * and notes blocks and differ in the items table and the frame around the totals. The drawing
 * helpers are free functions that take the render context, while the text rules, such as number
 * grouping and payment terms, are static members of the template class. Section heights are
 * repeated in the sum that sizes the item rows, so the two must change together.
 */
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"

#include <cmath>
#include <QRegularExpression>

#include <set>

#include "core/utils/amount_in_words.h"
#include "core/utils/validators.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace modern_gst_pdf {

using namespace zk::pdf;
using F = PdfInvoiceFormatters;
using T = ModernGstProPdfTemplate;

// The palette of both page forms. The builders use these constants directly, so a change here
// recolours the framed and the flowing pages alike.
const QColor kBlue(0x0646C5);
const QColor kDeep(0x063AA6);
const QColor kRule(0xB8BEC8);
const QColor kText(0x111827);
const QColor kMuted(0x4B5563);
const QColor kHeaderFill(0xFAFAFB);
const QColor kWhite(0xFFFFFF);
const QColor kBlack(0, 0, 0);

// Derives each text style from the document font, so changing that font changes all text here.
// Calls that give only a size get regular text in kText.
TextStyle style(double size, const QColor& color = kText, bool bold = false, bool italic = false) {
  return PdfInvoiceFonts::document().withSize(size).withColor(color).withBold(bold).withItalic(italic);
}

// Grouping is Indian whatever the currency code, which affects only the symbol. For a negative
// amount the minus follows the symbol, since indianNumber adds it to the digits.
QString money(const InvoicePdfRenderContext& c, double amount) {
  return BusinessCurrencyCodes::symbol(c.currencyCode) + T::indianNumber(amount);
}

BlockPtr bar(double w, double h) { return filledBox(w, h, kBlue); }

// A rule that takes the full height of a stretched row.
BlockPtr columnRule(double width = 0.5) { return box({.width = width, .decoration = {.fill = kRule}}); }

// Limited to one line with an ellipsis, because some titles contain the seller's name and a
// wrapped title would take room from sections of fixed height.
BlockPtr titled(double barHeight, const QString& title, const TextStyle& s) {
  return row({bar(3, barHeight), hspace(4), expanded(text(title, s, {.maxLines = 1, .overflow = TextOverflow::ellipsis}))},
             {.crossAxis = CrossAxisAlignment::center});
}

// The 35 pt label column makes the values of successive lines start at the same place, and two
// lines at most keep a long address from filling the header.
BlockPtr infoLine(const QString& label, const QString& value) {
  return row({box({.width = 35}, text(label + QLatin1Char(':'), style(6.5, kMuted))),
              expanded(text(value, style(6.5), {.maxLines = 2, .overflow = TextOverflow::ellipsis}))},
             {.crossAxis = CrossAxisAlignment::start});
}

BlockPtr identity(const InvoicePdfRenderContext& c) {
  BlockPtr mark;
  // Needs both the setting and a loaded image. Otherwise a tile of the same 46 by 46 size takes
  // its place, so the name beside it does not shift.
  if (c.showLogo && c.assets.logo) {
    mark = PdfInvoiceLayout::fittedImage(c.assets.logo, 46, 46);
  } else {
    mark = box({.width = 46, .height = 46, .decoration = {.fill = kDeep, .radii = Radii::all(6)},
                .alignment = Alignment::center()},
               text(T::initials(c.seller.name), style(15, kWhite, true)));
  }
  Blocks lines{row({mark, hspace(10),
                    expanded(text(c.seller.name.value_or(QString()).toUpper(), style(16, kBlack, true),
                                  {.maxLines = 2, .overflow = TextOverflow::ellipsis}))},
                   {.crossAxis = CrossAxisAlignment::center}),
               vspace(6)};
  const QString address = c.seller.formattedAddress();
  // From here on each line appears only if its value has text, so missing details close up instead
  // of leaving empty labels.
  if (!address.isEmpty()) lines.push_back(infoLine(QStringLiteral("Address"), address));
  if (c.seller.phone && !c.seller.phone->trimmed().isEmpty()) {
    lines.push_back(infoLine(QStringLiteral("Phone"), F::formatPhone(c.seller.phone)));
  }
  if (c.seller.email && !c.seller.email->trimmed().isEmpty()) {
    lines.push_back(infoLine(QStringLiteral("Email"), c.seller.email->trimmed()));
  }
  if (c.seller.gstin && !c.seller.gstin->trimmed().isEmpty()) {
    Blocks ids{text(QStringLiteral("GSTIN: ") + c.seller.gstin->trimmed(), style(7, kText, true))};
    // The PAN is cut out of the GSTIN, so it is tried only inside this branch and is missing when
    // the GSTIN has the wrong length.
    if (auto pan = T::panFromGstin(c.seller.gstin)) {
      ids.push_back(hspace(10));
      ids.push_back(text(QStringLiteral("PAN: ") + *pan, style(7, kText, true)));
    }
    lines.push_back(vspace(3));
    lines.push_back(row(std::move(ids), {.mainSize = MainAxisSize::min}));
  }
  return column(std::move(lines), {.crossAxis = CrossAxisAlignment::stretch});
}

BlockPtr metaCell(const QString& label, const QString& value) {
  Blocks texts{text(label, style(6.5, kText, true), {.maxLines = 1})};
  // A blank value leaves just the label in the cell. The "Reference" cell relies on this, as do a
  // missing due date and the payment terms that depend on it.
  if (!value.trimmed().isEmpty()) {
    texts.push_back(text(value.trimmed(), style(6.5), {.maxLines = 2, .overflow = TextOverflow::ellipsis}));
  }
  return padded(Insets::symmetric(5, 0), row({bar(3, 11), hspace(4), expanded(column(std::move(texts)))},
                                             {.crossAxis = CrossAxisAlignment::center}));
}

BlockPtr metaGrid(const InvoicePdfRenderContext& c) {
  // Both the row and its two halves expand, so the three grid rows share the height equally and
  // the middle rule stays centred. This needs a bounded height from outside, which headerBlock
  // provides.
  auto gridRow = [](BlockPtr left, BlockPtr right) {
    return expanded(row({expanded(align(Alignment::centerLeft(), left)), columnRule(),
                         expanded(align(Alignment::centerLeft(), right))},
                        {.crossAxis = CrossAxisAlignment::stretch}));
  };
  const QString due = c.dueDate ? F::formatDate(*c.dueDate, c.dateFormat) : QString();
  return box({.decoration = {.border = Border::all(0.6, kRule)}},
             column({gridRow(metaCell(QStringLiteral("Invoice #"), c.invoiceNumber),
                             metaCell(QStringLiteral("Invoice Date"), F::formatDate(c.invoiceDate, c.dateFormat))),
                     hrule(0.5, kRule),
                     gridRow(metaCell(QStringLiteral("Due Date"), due),
                             metaCell(QStringLiteral("Place of Supply"), T::placeOfSupply(c.buyer, c.seller))),
                     hrule(0.5, kRule),
                     // A bill keeps no buyer's reference; its internal id means nothing to the buyer.
                     gridRow(metaCell(QStringLiteral("Payment Terms"), T::paymentTerms(c.invoiceDate, c.dueDate)),
                             metaCell(QStringLiteral("Reference"), QString()))},
                    {.crossAxis = CrossAxisAlignment::stretch, .mainSize = MainAxisSize::max}));
}

BlockPtr headerBlock(const InvoicePdfRenderContext& c) {
  // "TAX INVOICE" needs both a GST bill and the setting to show GST; with either missing the title
  // is plain "INVOICE".
  const QString title = c.showGst && c.gstSummary.isGstBill ? QStringLiteral("TAX INVOICE") : QStringLiteral("INVOICE");
  BlockPtr titleRow = row({text(title, style(7.5, kBlue, true)), hspace(6),
                           box({.padding = Insets::symmetric(5, 2), .decoration = {.border = Border::all(0.7, kBlue)}},
                               text(QStringLiteral("ORIGINAL FOR RECIPIENT"), style(7.5, kBlue, true).withLetterSpacing(0.5)))},
                          {.mainAxis = MainAxisAlignment::end, .crossAxis = CrossAxisAlignment::center});
  // The fixed 165 is subtracted again in addSinglePage. The identity and the grid split the width
  // 11 to 10 after the 14 pt gap.
  return box({.height = 165},
             column({titleRow, vspace(6),
                     expanded(row({expanded(identity(c), 11), hspace(14), expanded(metaGrid(c), 10)},
                                  {.crossAxis = CrossAxisAlignment::stretch}))},
                    {.crossAxis = CrossAxisAlignment::stretch, .mainSize = MainAxisSize::max}));
}

BlockPtr partyLine(const QString& value) { return text(value, style(6.5), {.maxLines = 2, .overflow = TextOverflow::ellipsis}); }

// Two cards of equal width in a box 122 pt high, a number addSinglePage also subtracts. The buyer
// has one address, so the shipping card repeats the name and address of the customer card.
BlockPtr partySection(const InvoicePdfRenderContext& c) {
  const TextStyle titleStyle = style(8.5, kText, true);
  const QString address = c.buyer.formattedAddress();
  const TextStyle addressStyle = style(6.5).withLineSpacing(1.3);
  const TextOptions addressOptions{.maxLines = 3, .overflow = TextOverflow::ellipsis};
  const QString name = c.buyer.name.value_or(QString());
  Blocks customer{titled(12, QStringLiteral("Customer Details"), titleStyle), vspace(5),
                  text(name, style(8, kText, true), {.maxLines = 1, .overflow = TextOverflow::ellipsis})};
  if (!address.isEmpty()) customer.push_back(text(address, addressStyle, addressOptions));
  if (c.buyer.gstin && !c.buyer.gstin->trimmed().isEmpty()) {
    customer.push_back(partyLine(QStringLiteral("GSTIN: ") + c.buyer.gstin->trimmed()));
  }
  // No check of the GSTIN is needed first: panFromGstin returns nothing for a missing or wrongly
  // sized one.
  if (auto pan = T::panFromGstin(c.buyer.gstin)) customer.push_back(partyLine(QStringLiteral("PAN: ") + *pan));
  if (c.buyer.phone && !c.buyer.phone->trimmed().isEmpty()) {
    customer.push_back(partyLine(QStringLiteral("Phone: ") + F::formatPhone(c.buyer.phone)));
  }
  Blocks shipping{titled(12, QStringLiteral("Shipping Address"), titleStyle), vspace(5),
                  text(name, style(8, kText, true), {.maxLines = 1, .overflow = TextOverflow::ellipsis})};
  if (!address.isEmpty()) {
    shipping.push_back(text(address, addressStyle, addressOptions));
    // The spacer pushes the billing line to the bottom of the card. It has room to do so because
    // the column is told to take the full height.
    shipping.push_back(spacer());
    shipping.push_back(text(QStringLiteral("Billing Address: Same as Customer Address"), style(6.5, kText, true),
                            {.maxLines = 1}));
  }
  const FlexOptions card{.crossAxis = CrossAxisAlignment::stretch, .mainSize = MainAxisSize::max};
  return box({.height = 122, .decoration = {.border = Border::all(0.6, kRule)}},
             row({expanded(padded(Insets::all(8), column(std::move(customer), card))), columnRule(),
                  expanded(padded(Insets::all(8), column(std::move(shipping), card)))},
                 {.crossAxis = CrossAxisAlignment::stretch}));
}

QString taxableValue(const InvoicePdfRenderContext& c, const BillItem& item) {
  // The discount is taken once from the whole line, not per unit, and after the product is
  // rounded. For example, 3 at 99.50 with a discount of 8.50 gives 298.50 - 8.50 = 290.00.
  return money(c, roundMoney(static_cast<double>(item.quantity) * item.sellingPrice) - item.discount);
}

// Shared by both items tables. The order must match the cells built in fixedItems and
// flowingItems, and the count of 8 is also fixed in the column loops and widths.
const char* const kHeaders[] = {"#", "Item", "HSN/SAC", "Rate / Item", "Qty", "Taxable Value", "Tax Amount", "Amount"};

// The grid of the single page: fixed row heights, rules on the right of every column but the last.
BlockPtr fixedItems(const InvoicePdfRenderContext& c, double rowHeight) {
  // Shares of the width, 96 in total. At about 531 pt the number column gets 4/96, some 22 pt, and
  // the item name 25/96, some 138 pt.
  const double flexes[] = {4, 25, 10, 12, 7, 13, 12, 13};
  const Alignment aligns[] = {Alignment::center(),      Alignment::centerLeft(),  Alignment::centerLeft(),
                              Alignment::centerRight(), Alignment::center(),      Alignment::centerRight(),
                              Alignment::centerRight(), Alignment::centerRight()};
  TableOptions options{.border = {.verticalInside = {0.5, kRule}}, .cellPadding = Insets::symmetric(3, 2), .headerRows = 1,
                       .fillHeight = false};
  for (int i = 0; i < 8; ++i) options.columns.push_back({ColumnWidth::flex(flexes[i]), aligns[i]});
  const auto cellText = [&](int column, const QString& value, const TextStyle& s) {
    // The column alignment places the text within its cell; this sets the lines within the text to
    // match, which shows once a value wraps onto a second line.
    const TextAlign a = aligns[column].x < 0 ? TextAlign::left : (aligns[column].x > 0 ? TextAlign::right : TextAlign::center);
    return text(value, s, {.align = a, .maxLines = 2, .overflow = TextOverflow::ellipsis});
  };
  TableRow header{.decoration = {.fill = kHeaderFill}, .minHeight = 26, .bottom = {0.6, kRule}};
  for (int i = 0; i < 8; ++i) header.cells.push_back(cellText(i, QLatin1String(kHeaders[i]), style(5.8, kText, true)));
  std::vector<TableRow> rows{header};
  const TextStyle body = style(5.9);
  int n = 0;
  for (const auto& item : c.items) {
    // A taxed line shows the rate above the amount, which uses up the two lines a cell may have.
    // An untaxed line shows just the amount.
    const QString tax = item.taxPercent > 0 ? F::formatPercentage(item.taxPercent) + QLatin1Char('\n') + money(c, item.taxAmount)
                                            : money(c, item.taxAmount);
    // The counter is raised in the first cell only, so numbering starts at 1 and follows the order
    // of the bill's items.
    rows.push_back({.cells = {cellText(0, QString::number(++n), body), cellText(1, item.productName, body.withBold()),
                              cellText(2, item.hsnCode.value_or(QString()).trimmed(), body),
                              cellText(3, money(c, item.sellingPrice), body),
                              cellText(4, F::formatQuantity(item.quantity, item.unit), body),
                              cellText(5, taxableValue(c, item), body), cellText(6, tax, body),
                              cellText(7, money(c, item.lineTotal), body.withBold())},
                    .minHeight = rowHeight,
                    .bottom = {0.5, kRule}});
  }
  return table(std::move(options), std::move(rows));
}

// The table for flowing pages. Cells have no line limit here, so long names wrap in full and rows
// take the height they need. The tax cell holds the amount without the rate.
BlockPtr flowingItems(const InvoicePdfRenderContext& c) {
  TableOptions options{.border = TableBorder::all(0.5, kRule), .cellPadding = Insets::all(3), .headerRows = 1};
  options.columns.push_back({ColumnWidth::points(22), Alignment::topLeft()});
  // Seven shares follow the fixed 22 pt number column, making the eight columns that the headers
  // and cells expect.
  for (double f : {2.4, 0.9, 1.1, 0.8, 1.2, 1.1, 1.2}) options.columns.push_back({ColumnWidth::flex(f), Alignment::topLeft()});
  TableRow header{.decoration = {.fill = kHeaderFill}};
  for (const char* h : kHeaders) {
    header.cells.push_back(text(QLatin1String(h), style(6, kText, true), {.align = TextAlign::center}));
    header.alignments.push_back(Alignment::center());
  }
  std::vector<TableRow> rows{header};
  const TextStyle body = style(6);
  int n = 0;
  for (const auto& item : c.items) {
    rows.push_back({.cells = {text(QString::number(++n), body), text(item.productName, body),
                              text(item.hsnCode.value_or(QString()).trimmed(), body), text(money(c, item.sellingPrice), body),
                              text(F::formatQuantity(item.quantity, item.unit), body), text(taxableValue(c, item), body),
                              text(money(c, item.taxAmount), body), text(money(c, item.lineTotal), body)}});
  }
  return table(std::move(options), std::move(rows));
}

// Draws only its left and top edges. Stacked rows are thus separated by single lines, not doubled
// ones, and the left edges join into one rule beside the totals.
BlockPtr totalRow(const QString& label, const QString& value, const TextStyle& s) {
  return box({.padding = Insets::symmetric(5, 2.5),
              .decoration = {.border = {.left = {0.5, kRule}, .top = {0.5, kRule}}}},
             row({expanded(text(label, s)), text(value, s)}, {.crossAxis = CrossAxisAlignment::center}));
}

BlockPtr totalsRows(const InvoicePdfRenderContext& c, double width) {
  const TextStyle plain = style(6.2);
  Blocks rows{totalRow(QStringLiteral("Subtotal"), money(c, c.subtotal), plain)};
  // The discount is stored as a positive amount and shown negative, so 250 is printed as -250.00
  // after the currency symbol. A zero discount has no row.
  if (c.totalDiscount > 0) rows.push_back(totalRow(QStringLiteral("Discount"), money(c, -c.totalDiscount), plain));
  rows.push_back(totalRow(QStringLiteral("Taxable Amount"), money(c, c.taxableAmount), plain));
  for (const auto& charge : c.charges) rows.push_back(totalRow(charge.label, money(c, charge.amount), plain));
  const std::optional<double> rate = T::singleGstRate(c.items);
  const auto halfLabel = [&](const char* name) {
    // CGST and SGST are the two equal halves of the rate, so lines that all carry 18 percent label
    // both rows with 9 percent. With mixed rates no single figure would be true and the bare name
    // is used.
    return rate ? QLatin1String(name) + QStringLiteral(" @") + F::formatPercentage(*rate / 2) : QString::fromLatin1(name);
  };
  if (c.gstSummary.cgst > 0) rows.push_back(totalRow(halfLabel("CGST"), money(c, c.gstSummary.cgst), plain));
  if (c.gstSummary.sgst > 0) rows.push_back(totalRow(halfLabel("SGST"), money(c, c.gstSummary.sgst), plain));
  // Covers tax that is not split into halves. Requiring both halves to be zero prevents the same
  // tax from being listed twice.
  if (c.totalTax > 0 && c.gstSummary.cgst == 0 && c.gstSummary.sgst == 0) {
    rows.push_back(totalRow(QStringLiteral("Tax"), money(c, c.totalTax), plain));
  }
  // Tested against zero and not for being positive, because rounding can lower the total as well
  // as raise it.
  if (c.roundOff != 0) rows.push_back(totalRow(QStringLiteral("Round Off"), money(c, c.roundOff), plain));
  rows.push_back(totalRow(QStringLiteral("Grand Total"), money(c, c.grandTotal), style(7, kBlue, true)));
  // The closing bar shows the amount still due, which differs from the grand total above it once
  // part of the bill is paid.
  rows.push_back(box({.padding = Insets::symmetric(5, 4), .decoration = {.fill = kDeep}},
                     row({expanded(text(QStringLiteral("Amount Payable"), style(7, kWhite, true))),
                          text(money(c, c.dueAmount), style(7.5, kWhite, true))},
                         {.crossAxis = CrossAxisAlignment::center})));
  return box({.width = width}, column(std::move(rows), {.crossAxis = CrossAxisAlignment::stretch}));
}

// Adds plain quantities without regard to their units: 2 boxes and 3 kilograms count as 5. The sum
// is 64 bits wide so that large quantities over many lines fit.
std::int64_t quantitySum(const InvoicePdfRenderContext& c) {
  std::int64_t sum = 0;
  for (const auto& item : c.items) sum += item.quantity;
  return sum;
}

// The totals as they sit inside the items box of the framed page, without a border of their own.
// addSinglePage also builds this block just to measure it, so its height must depend on nothing
// but the context and the width.
BlockPtr integratedTotals(const InvoicePdfRenderContext& c) {
  const TextStyle s = style(6.5);
  return row({expanded(padded(Insets::all(6),
                              richText({{QStringLiteral("Total Items / Qty:  "), s.withBold()},
                                        {QStringLiteral("%1 Items / %2 Units").arg(c.items.size()).arg(quantitySum(c)), s}}))),
              totalsRows(c, 205)},
             {.crossAxis = CrossAxisAlignment::start});
}

// On flowing pages no surrounding box exists, so the totals get their own border here to close the
// right and bottom sides.
BlockPtr flowingTotals(const InvoicePdfRenderContext& c) {
  return row({expanded(padded(Insets::all(6), text(QStringLiteral("Total Items / Qty: %1 / %2").arg(c.items.size()).arg(quantitySum(c)),
                                                   style(7, kText, true)))),
              box({.decoration = {.border = Border::all(0.5, kRule)}}, totalsRows(c, 210))},
             {.crossAxis = CrossAxisAlignment::start});
}

BlockPtr amountInWords(const InvoicePdfRenderContext& c) {
  // Null means no strip, and both page builders test for it before adding the block. addSinglePage
  // asks spellsAmount the same question when it reserves the 25 pt, so the two tests must stay the
  // same.
  if (!PdfInvoiceLayout::spellsAmount(c)) return nullptr;
  return box({.height = 25, .padding = Insets::symmetric(8, 0), .decoration = {.border = Border::all(0.5, kRule)},
              .alignment = Alignment::centerLeft()},
             richText({{QStringLiteral("Amount in Words:  "), style(7, kBlue, true)},
                       {AmountInWords::convert(c.grandTotal), style(7, kText, true, true)}},
                      {.maxLines = 1, .overflow = TextOverflow::ellipsis}));
}

BlockPtr bankRow(const QString& label, const QString& value) {
  return row({box({.width = 47}, text(label, style(6, kMuted))), text(QStringLiteral(":  "), style(6)),
              expanded(text(value, style(6), {.maxLines = 1, .overflow = TextOverflow::ellipsis}))});
}

BlockPtr paymentStrip(const InvoicePdfRenderContext& c) {
  const TextStyle titleStyle = style(7, kBlue, true);
  Blocks bank{titled(10, QStringLiteral("Bank Details"), titleStyle), vspace(5)};
  // Treats a missing value and one of blanks alike. It also protects the dereferences below, each
  // of which follows a successful check.
  const auto present = [](const std::optional<QString>& v) { return v && !v->trimmed().isEmpty(); };
  if (present(c.seller.bankName)) bank.push_back(bankRow(QStringLiteral("Bank Name"), c.seller.bankName->trimmed()));
  // The contact person counts as account holder, and the business name is used if that field is
  // missing or blank. The row disappears only when both are.
  const std::optional<QString> holder = present(c.seller.contactName) ? c.seller.contactName : c.seller.name;
  if (present(holder)) bank.push_back(bankRow(QStringLiteral("A/C Holder"), holder->trimmed()));
  if (present(c.seller.accountNumber)) bank.push_back(bankRow(QStringLiteral("A/C Number"), c.seller.accountNumber->trimmed()));
  if (present(c.seller.ifscCode)) bank.push_back(bankRow(QStringLiteral("IFSC Code"), c.seller.ifscCode->trimmed()));

  Blocks upi{titled(10, QStringLiteral("Pay using UPI"), titleStyle), vspace(5)};
  // The UPI id is a caption to the code, so it is not printed when no code is drawn. The section
  // title stays either way and the three columns keep their places.
  if (c.showQr && c.assets.hasQr()) {
    upi.push_back(qrCode(*c.assets.qrData, {.size = 60}));
    if (present(c.seller.upiId)) {
      upi.push_back(vspace(2));
      upi.push_back(text(c.seller.upiId->trimmed(), style(5.7), {.maxLines = 1}));
    }
  }

  Blocks images;
  if (c.showStamp && c.assets.stamp) images.push_back(PdfInvoiceLayout::fittedImage(c.assets.stamp, 48, 48));
  if (c.showSignature && c.assets.signature) {
    // The gap is added only between two images, so a signature without a stamp stays centred.
    if (!images.empty()) images.push_back(hspace(6));
    images.push_back(PdfInvoiceLayout::fittedImage(c.assets.signature, 58, 34));
  }
  Blocks signature{titled(10, QStringLiteral("For ") + c.seller.name.value_or(QString()), titleStyle),
                   expanded(center(row(std::move(images), {.crossAxis = CrossAxisAlignment::center, .mainSize = MainAxisSize::min}))),
                   filledBox(94, 0.5, kRule), vspace(2), text(QStringLiteral("Authorized Signature"), style(6.5))};
  const FlexOptions full{.crossAxis = CrossAxisAlignment::stretch, .mainSize = MainAxisSize::max};
  const FlexOptions centred{.crossAxis = CrossAxisAlignment::center, .mainSize = MainAxisSize::max};
  // No top edge is drawn, because on the framed page the block above already ends in a line. The
  // height of 118 is part of the sum in addSinglePage.
  return box({.height = 118, .decoration = {.border = {.left = {0.5, kRule}, .right = {0.5, kRule}, .bottom = {0.5, kRule}}}},
             row({expanded(padded(Insets::all(6), column(std::move(bank), full))), columnRule(),
                  expanded(padded(Insets::all(6), column(std::move(upi), centred))), columnRule(),
                  expanded(padded(Insets::all(6), column(std::move(signature), centred)))},
                 {.crossAxis = CrossAxisAlignment::stretch}));
}

BlockPtr notesFooter(const InvoicePdfRenderContext& c) {
  Blocks left;
  // Notes and terms are cut after two lines each, which keeps both within the fixed 72 pt on
  // either page form.
  const TextOptions twoLines{.maxLines = 2, .overflow = TextOverflow::ellipsis};
  if (!c.notes.trimmed().isEmpty()) {
    left.push_back(text(QStringLiteral("Notes"), style(6.5, kBlue, true)));
    left.push_back(text(c.notes.trimmed(), style(5.5), twoLines));
    left.push_back(vspace(4));
  }
  if (c.showTerms && c.terms && !c.terms->trimmed().isEmpty()) {
    left.push_back(text(QStringLiteral("Terms & Conditions"), style(6.5, kBlue, true)));
    left.push_back(text(c.terms->trimmed(), style(5.5), twoLines));
  }
  // Terms that already thank the customer are not followed by a second thank-you.
  const QString thanks =
      PdfInvoiceLayout::termsThankTheCustomer(c) ? QString() : QStringLiteral("Thank you for your business!");
  return box({.height = 72, .padding = Insets::only(0, 8, 0, 0)},
             row({expanded(column(std::move(left)), 7), hspace(12),
                  expanded(align(Alignment::centerRight(),
                                 text(thanks, style(8, kBlue, true, true), {.align = TextAlign::right})),
                           3)},
                 {.crossAxis = CrossAxisAlignment::stretch}));
}

// The single framed page; the item rows keep 27 pt unless the totals need some of that room.
void addSinglePage(Document& document, const InvoicePdfRenderContext& c) {
  // The height inside the frame: 32 is the 16 pt page margin twice, 1.2 the 0.6 border twice, and
  // 25 the padding of 13 above and 12 below. These repeat the values used at the end of this
  // function.
  const double bodyHeight = PageFormat::kA4Height - 32 - 1.2 - 25;
  const bool words = PdfInvoiceLayout::spellsAmount(c);
  // What remains for items and totals after the header, both gaps, parties, words, payment strip,
  // notes and the border of the items box. On an A4 page 841.89 pt high this is about 264.5 pt
  // with the words strip and 289.5 pt without.
  const double itemsBox = bodyHeight - 165 - 8 - 122 - 8 - (words ? 25 : 0) - 118 - 72 - 1.2;
  LayoutContext measure;
  // Must equal the width the totals get on the page, or the text could wrap differently and the
  // measured height would be wrong. It takes off the margins, the frame border, 15 pt of padding
  // on both sides and the border of the items box.
  const double width = PageFormat::kA4Width - 32 - 1.2 - 30 - 1.2;
  // A throwaway copy is laid out only for its height, because the number of total rows varies with
  // discounts, charges and taxes. The block placed on the page is built anew below.
  const double totalsHeight = integratedTotals(c)->layout(measure, Constraints::tightWidth(width)).height();
  double rowHeight = 27;
  // Guards the division; without items the height is not used by any row.
  if (!c.items.empty()) {
    // The 26 is the height of the table header. With 264.5 pt for the box and totals of 120 pt,
    // 118.5 pt remain: four items would get 29.6 and are capped at 27, while five get 23.7.
    const double room = (itemsBox - 26 - totalsHeight) / static_cast<double>(c.items.size());
    // Below 16 pt the rows stop shrinking even if the room is too small. The page can then fail to
    // lay out, which buildDocument answers by switching to flowing pages.
    rowHeight = std::max(16.0, std::min(27.0, room));
  }
  // The expanded items box absorbs the height the other sections leave, and the spacer in it
  // presses the totals against its lower edge.
  Blocks content{headerBlock(c), vspace(8), partySection(c), vspace(8),
                 expanded(box({.decoration = {.border = Border::all(0.6, kRule)}},
                              column({fixedItems(c, rowHeight), spacer(), integratedTotals(c)},
                                     {.crossAxis = CrossAxisAlignment::stretch, .mainSize = MainAxisSize::max})))};
  if (BlockPtr w = amountInWords(c)) content.push_back(w);
  content.push_back(paymentStrip(c));
  content.push_back(notesFooter(c));
  document.add(SinglePage{PageFormat::a4(Insets::all(16)),
                          box({.padding = Insets::only(15, 13, 15, 12),
                               .decoration = {.fill = kWhite, .border = Border::all(0.6, kRule)}},
                              column(std::move(content), {.crossAxis = CrossAxisAlignment::stretch,
                                                          .mainSize = MainAxisSize::max}))});
}

void addFlowingPages(Document& document, const InvoicePdfRenderContext& c) {
  // Copied into locals, then captured by value below: the header and footer callbacks are kept in
  // the document and need these texts after this function has returned.
  const QString name = c.seller.name.value_or(QString());
  const QString number = c.invoiceNumber;
  const QString thanks =
      PdfInvoiceLayout::termsThankTheCustomer(c) ? QString() : QStringLiteral("Thank you for your business!");
  Blocks body{headerBlock(c), vspace(8), partySection(c), vspace(8), flowingItems(c), flowingTotals(c), vspace(8)};
  if (BlockPtr w = amountInWords(c)) body.push_back(w);
  body.push_back(paymentStrip(c));
  body.push_back(notesFooter(c));
  document.add(MultiPage{
      .format = PageFormat::a4(Insets::only(24, 22, 24, 22)),
      .header = [name, number](const PageContext& pc) -> BlockPtr {
        // The first page already opens with the full header block, so the short name and number
        // line starts on page 2.
        if (pc.pageNumber == 1) return nullptr;
        return padded(Insets::only(0, 0, 0, 8),
                      row({text(name, style(10, kDeep, true)), text(number, style(9, kDeep, true))},
                          {.mainAxis = MainAxisAlignment::spaceBetween}));
      },
      .footer =
          [thanks](const PageContext& pc) {
            // The page count is supplied through the page context when a footer is built, so "Page
            // 1 of 3" needs no counting here.
            return padded(Insets::only(0, 6, 0, 0),
                          row({text(thanks, style(7, kBlue, false, true)),
                               text(QStringLiteral("Page %1 of %2").arg(pc.pageNumber).arg(pc.pageCount), style(7, kMuted))},
                              {.mainAxis = MainAxisAlignment::spaceBetween}));
          },
      .body = std::move(body),
      .crossAxis = CrossAxisAlignment::stretch});
}

}  // namespace modern_gst_pdf

const ModernGstProPdfTemplate& ModernGstProPdfTemplate::instance() {
  static const ModernGstProPdfTemplate renderer;
  return renderer;
}

// Groups digits the Indian way: the last three together, then pairs. 1234567.5 becomes
// "1234567.50", splits into "567" and "1234", the latter into "12" and "34", and gives
// "12,34,567.50". The output has two decimals in all cases.
QString ModernGstProPdfTemplate::indianNumber(double amount) {
  const QString fixed = QString::number(roundMoney(amount), 'f', 2);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  QString whole = fixed.left(point);
  const QString decimals = fixed.mid(point + 1);
  QString sign;
  // The sign is set aside so that it is not counted as a digit; otherwise -123 would have four
  // characters and be grouped as "-,123.00".
  if (whole.startsWith(QLatin1Char('-'))) {
    sign = QStringLiteral("-");
    whole.remove(0, 1);
  }
  // A small negative amount can round to "-0.00"; clearing the sign prints it as plain zero.
  if (sign == QLatin1String("-") && whole == QLatin1String("0") && decimals == QLatin1String("00")) sign.clear();
  if (whole.size() <= 3) return sign + whole + QLatin1Char('.') + decimals;
  const QString last = whole.right(3);
  QString head = whole.left(whole.size() - 3);
  QStringList groups;
  // Takes pairs from the right until one or two digits are left. For 1234 the head is just "1",
  // the loop does not run, and the result is "1,234.00".
  while (head.size() > 2) {
    groups.prepend(head.right(2));
    head.chop(2);
  }
  if (!head.isEmpty()) groups.prepend(head);
  return sign + groups.join(QLatin1Char(',')) + QLatin1Char(',') + last + QLatin1Char('.') + decimals;
}

namespace {

// Prefers the first two characters of the GSTIN, then the written state name, matched without
// regard to case. A prefix of 27 gives "27-" and the name listed for that code. An unknown prefix
// falls through to the name, and a name not in the list is returned as written, which may be
// empty.
QString stateOfParty(const InvoicePdfPartySnapshot& party) {
  const QString gstin = party.gstin.value_or(QString()).trimmed();
  if (gstin.size() >= 2) {
    const QString code = gstin.left(2);
    // The registry's states, and the code for the centre's own jurisdiction.
    if (code == QLatin1String("99")) return QStringLiteral("99-Centre Jurisdiction");
    for (const auto& [c, name] : Validators::gstStateCodes()) {
      if (c == code) return code + QLatin1Char('-') + name;
    }
  }
  const QString state = party.state.value_or(QString()).trimmed();
  for (const auto& [c, name] : Validators::gstStateCodes()) {
    if (name.compare(state, Qt::CaseInsensitive) == 0) return c + QLatin1Char('-') + name;
  }
  return state;
}

}  // namespace

QString ModernGstProPdfTemplate::placeOfSupply(const InvoicePdfPartySnapshot& buyer,
                                               const InvoicePdfPartySnapshot& seller) {
  // The buyer's state decides. The seller's is used only if the buyer has neither a recognised
  // code nor a state name.
  const QString own = stateOfParty(buyer);
  return own.isEmpty() ? stateOfParty(seller) : own;
}

QString ModernGstProPdfTemplate::paymentTerms(const DateTime& invoiceDate, const std::optional<DateTime>& dueDate) {
  if (!dueDate) return {};
  // Counts calendar days and ignores the time of day. An invoice of 1 April due on 16 April gives
  // "Net 15 Days"; a due date on the same day or earlier gives "Due on receipt", and no due date
  // gives an empty text.
  const qint64 days = invoiceDate.date().daysTo(dueDate->date());
  return days > 0 ? QStringLiteral("Net %1 Days").arg(days) : QStringLiteral("Due on receipt");
}

// In a 15-character GSTIN the PAN follows the two-digit state code and is ten characters long, so
// "22AAAAA0000A1Z5" gives "AAAAA0000A". Only the length is checked, not the pattern.
std::optional<QString> ModernGstProPdfTemplate::panFromGstin(const std::optional<QString>& gstin) {
  const QString g = gstin.value_or(QString()).trimmed().toUpper();
  if (g.size() != 15) return std::nullopt;
  return g.mid(2, 10);
}

// Uses the first and last words and skips those between, so "north hill traders" gives "NT". A
// single word gives its first two letters, and a blank name gives an empty text, which leaves the
// logo tile without letters.
QString ModernGstProPdfTemplate::initials(const std::optional<QString>& name) {
  const QStringList parts = name.value_or(QString()).trimmed().split(QRegularExpression(QStringLiteral("\\s+")),
                                                                      Qt::SkipEmptyParts);
  if (parts.isEmpty()) return {};
  if (parts.size() == 1) return parts.front().left(2).toUpper();
  return (parts.front().left(1) + parts.back().left(1)).toUpper();
}

// Untaxed lines are ignored, so rates of 18, 18 and 0 still give 18, while 5 and 18 give nothing.
// A bill without any taxed line gives nothing as well.
std::optional<double> ModernGstProPdfTemplate::singleGstRate(const std::vector<BillItem>& items) {
  std::set<double> rates;
  for (const auto& item : items) {
    if (item.taxPercent > 0) rates.insert(item.taxPercent);
  }
  if (rates.size() != 1) return std::nullopt;
  return *rates.begin();
}

pdf::Document ModernGstProPdfTemplate::buildDocument(const InvoicePdfRenderContext& c) const {
  // The line count is only a first filter. A bill within the limit can still be too tall, for
  // example through many charges, and that shows up in the layout.
  if (static_cast<int>(c.items.size()) <= kSinglePageLines) {
    pdf::Document single = createInvoicePdfDocument();
    modern_gst_pdf::addSinglePage(single, c);
    try {
      // Layout runs here, inside the try, so that a page that does not fit is found before the
      // document is returned. Other exceptions are passed on to the caller.
      single.layout();
      return single;
    } catch (const pdf::LayoutError&) {
      // Totals too tall for the framed page: every line stays visible on the flowing pages.
    }
  }
  // Starts from a new document, so nothing of the failed page is carried over. A layout error
  // raised from here on has no further fallback and reaches the caller.
  pdf::Document flowing = createInvoicePdfDocument();
  modern_gst_pdf::addFlowingPages(flowing, c);
  flowing.layout();
  return flowing;
}

}  // namespace zk
