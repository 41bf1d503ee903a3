/*
 * Describes an invoice page as data instead of painting it: pageDesign fills a CardPageDesign with
 * the colours, sizes, texts and block order, and the base class CardInvoicePreview receives the
 * result. Each measure is written as a normal and compact pair and chosen by a small lambda.
 * squareLedger takes a design that is already filled and changes it in place into a flat, ruled
 * style, so it has to run after the design it restyles. Invoice values are turned into text while
 * the design is being built.
 */
#include "features/templates/presentation/widgets/previews/premium_blue_orange_preview.h"

#include "core/utils/gst_halves.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

// Works from its arguments alone and needs no widget, so the result can be used as a starting
// point and altered, as squareLedger does. For example n(16, 8) yields 8 when compact and 16
// otherwise.
CardPageDesign PremiumBlueOrangePreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  // Sizes are written normal first, then compact.
  auto n = [compact](double normal, double compactValue) { return compact ? compactValue : normal; };
  const QColor navy(0x0D47A1), orange(0xFF6F00), ink(0x0F172A), muted(0x64748B), hairline(0xE2E8F0),
      success(0x16A34A);

  CardPageDesign s;
  s.page = QColor(0xF3F4F6);
  s.margin = n(16, 8);
  s.cardRadius = n(12, 6);
  s.cardBorder = hairline;
  s.shadow = QColor(0x0F, 0x17, 0x2A, 13);
  s.shadowOffset = n(10, 4);
  s.shadowBlur = n(20, 8);
  s.clipCard = true;
  s.inset = n(24, 12);
  s.ink = ink;

  s.band = navy;
  s.bandLine = orange;
  s.bandPadding = n(20, 10);
  s.badgeSize = n(46, 26);
  s.badgeFill = orange;
  s.logoGap = n(12, 6);
  QColor faded = Qt::white;
  // White at 80 percent opacity lets some of the navy band through, which sets the subtitle back
  // from the business name.
  faded.setAlphaF(0.8);
  s.headerName = run(d.businessName, n(18, 11), QFont::Bold, Qt::white);
  s.headerSub = run(QStringLiteral("ZorviKavro Premium billing"), n(10, 6.5), QFont::Medium, faded);
  s.headerTitle = run(QStringLiteral("TAX INVOICE"), n(20, 12), QFont::Bold, Qt::white);
  s.headerNumber = run(d.invoiceNumber, 10, QFont::Bold, Qt::white);
  s.headerGap = n(16, 8);

  // The demo's seller card carries the sample GSTIN; a bill's cards the GSTINs it has.
  s.from = {QStringLiteral("Bill From"), d.businessName, d.businessAddress, d.businessPhone, preview::sellerGstin(d)};
  // Trimming turns a GSTIN made only of spaces into an empty text.
  s.to = {QStringLiteral("Bill To"), d.customerName, d.customerAddress, d.customerPhone, d.customerGstin.trimmed()};
  s.partyGap = n(16, 8);
  s.partyFill = QColor(Qt::white);
  s.partyBorder = hairline;
  s.partyBorderWidth = 0.6;
  s.partyRadius = n(8, 4);
  s.partyPadding = n(12, 6);
  // The party runs carry an empty text because they hold only the style. The words themselves are
  // in s.from and s.to, so one set of styles serves both cards.
  s.partyTitle = run({}, 8.5, QFont::Bold, orange);
  s.partyTitleGap = n(4, 2);
  s.partyLineGap = n(3, 1);
  s.partyName = run({}, n(13, 8.5), QFont::Bold, ink);
  s.partyAddress = run({}, n(10.5, 7), QFont::Medium, muted, compact ? 2 : 4);
  s.partyPhone = run({}, n(10.5, 7), QFont::Medium, muted);
  s.partyGstin = run({}, n(10, 7), QFont::Bold, ink);

  s.details = {{QStringLiteral("INVOICE DATE"), d.formattedDate(), ink},
               {QStringLiteral("DUE DATE"), preview::dueDate(d, 15), ink},
               {QStringLiteral("PAYMENT MODE"), preview::paymentMode(d, QStringLiteral("CASH")), ink},
               {QStringLiteral("STATUS"), preview::paymentStatus(d, QStringLiteral("PAID")),
                preview::statusColour(d, success, ink)}};
  // The designated initialisers must keep the order in which the struct declares its members, or
  // this does not compile.
  s.setDetailsBox({.fill = QColor(0xF0F4F8), .border = hairline, .borderWidth = 0.6, .radius = n(8, 4),
                   .padX = n(16, 8), .padY = n(10, 6), .labelSize = n(9, 6.5), .valueSize = n(11, 8),
                   .labelColor = muted, .gap = 2});

  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},         {QStringLiteral("Item Name"), 4, Qt::AlignLeft},
               {QStringLiteral("HSN / SAC"), 2, Qt::AlignLeft},    {QStringLiteral("Qty"), 1, Qt::AlignHCenter},
               {QStringLiteral("Unit Price"), 2, Qt::AlignLeft},   {QStringLiteral("Amount"), 2, Qt::AlignRight}};
  // The cells come from itemRows in its hsn layout, so the columns above and this choice have to
  // be changed together.
  s.rows = preview::itemRows(d, preview::ItemColumns::hsn);
  s.rowHeight = n(36, 22);
  s.cellPadX = n(8, 4);
  s.headFont = preview::font(n(11, 7), QFont::Bold);
  s.cellFont = preview::font(n(11, 7), QFont::Normal);
  s.headFill = navy;
  s.headText = Qt::white;
  s.cellText = ink;
  s.rowRule = hairline;
  s.tableBorder = hairline;
  s.tableRadius = n(8, 4);

  s.wordsBoxed = true;
  s.wordsFill = Qt::white;
  s.wordsBorder = hairline;
  s.wordsPad = n(8, 4);
  s.wordsRadius = 4;
  s.wordsLabel = run(QStringLiteral("AMOUNT IN WORDS"), n(8.5, 6), QFont::Bold, muted);
  s.wordsGap = 2;
  // The amount in figures, followed by " Only".
  s.wordsValue = run(preview::money(d, d.grandTotal) + QStringLiteral(" Only"), n(11, 7.5), QFont::Bold, orange);
  // The payment part is filled as a local value and copied into the design at the end, so anything
  // set on pay after that assignment would have no effect.
  CardPageDesign::Payment pay;
  pay.gapAbove = n(12, 8);
  pay.square = n(70, 40);
  pay.glyphShare = 0.85;
  pay.squareBorder = hairline;
  pay.squareRadius = n(6, 4);
  pay.gap = n(12, 6);
  pay.lines = {run(QStringLiteral("Scan to Pay"), n(11.5, 7.5), QFont::Bold, navy),
               run(QStringLiteral("UPI ID: ") + d.upiId, n(9.5, 6.5), QFont::Medium, muted)};
  // Two lines of text have one gap between them, hence the single entry.
  pay.lineGaps = {2};
  s.payment = pay;

  s.totalsWidth = n(300, 190);
  s.paymentGap = n(24, 12);
  // Both tax rows take their figures from this one split of the total tax, so they cannot be based
  // on different amounts. A tax of 180 splits into 90 and 90.
  const GstHalves halves = splitGstHalves(d.taxAmount);
  // The discount row is listed even when the discount is zero, and its minus sign is part of the
  // text, not of the number.
  s.totals = {{QStringLiteral("Sub Total"), preview::money(d, d.subtotal), ink},
              {QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), success},
              {preview::halfTaxLabel(d, QStringLiteral("CGST"), QStringLiteral("CGST (6%)")),
               preview::money(d, halves.cgst), ink},
              {preview::halfTaxLabel(d, QStringLiteral("SGST"), QStringLiteral("SGST (6%)")),
               preview::money(d, halves.sgst), ink}};
  s.totalLabelFont = preview::font(n(10, 7), QFont::Medium);
  s.totalValueFont = preview::font(n(10, 7), QFont::Bold);
  s.totalLabelColor = muted;
  s.totalPadY = n(2, 1);
  s.dividerSpace = n(8, 4);
  s.dividerColor = hairline;
  s.grandFill = QColor(0xFFF3E0);
  s.grandPad = n(8, 4);
  s.grandLabel = run(QStringLiteral("GRAND TOTAL"), n(12, 8), QFont::Bold, orange);
  s.grandValue = run(preview::money(d, d.grandTotal), n(15, 10), QFont::Bold, orange);

  s.signGap = n(12, 8);
  s.stamp = CardPageDesign::Stamp::circle;
  s.stampSize = n(50, 30);
  s.stampBorder = hairline;
  s.stampLabel = run(QStringLiteral("STAMP"), n(8, 5), QFont::Bold, muted);
  s.stampGap = n(14, 8);
  s.signatureWord = run(QStringLiteral("Signature"), n(14, 9), QFont::Normal, Qt::black, 1, true);
  s.signLineWidth = n(80, 50);
  s.signLineColor = QColor(0, 0, 0, 128);
  s.signatory = run(QStringLiteral("Authorized Signatory"), n(8.5, 5.5), QFont::Bold, navy);

  s.footerLine = n(1.2, 0.6);
  s.footerLineColor = navy;
  s.footerGap = n(8, 4);
  s.footerLeft = run(QStringLiteral("Thank you for your business!"), n(10, 6.5), QFont::Bold, navy);
  s.footerRight = run(QStringLiteral("Generated by ZorviKavro"), n(8, 5.5), QFont::Medium, muted);

  const double gap = n(16, 10);
  using B = CardPageDesign::Block;
  // The list has no header block, since the header texts go with the coloured band set above. The
  // second value is the block's gap, and the footer, being last, has none.
  s.blocks = {{B::parties, gap}, {B::details, gap}, {B::table, gap}, {B::payment, n(12, 8)}, {B::footer, 0}};
  return s;
}

// Overwrites only the fields named below. Columns, rows, payment, totals and the table head's fill
// stay as they were, and so do the runs for the business name and title, which pageDesign makes
// white for its band. The data and the compact flag should be the ones the design was built with,
// or its sizes and texts will be mixed.
void PremiumBlueOrangePreview::squareLedger(CardPageDesign& s, const SampleInvoiceData& d, bool compact,
                                            const Ledger& colours) {
  using preview::run;
  auto n = [compact](double normal, double compactValue) { return compact ? compactValue : normal; };
  const QColor panel(0xF1F5F9), ink(0x0F172A);
  const double body = n(11.5, 7.5);

  s.page = QColor(0xE2E8F0);
  s.clipCard = false;
  // Clearing the band removes the coloured strip, which is why the block list at the end has to
  // bring in a header block.
  s.band.reset();
  s.headerNumber = run(QStringLiteral("No. ") + d.invoiceNumber, body, QFont::Bold, ink);
  s.headerGap = n(16, 8);

  s.partyFill = panel;
  s.partyBorder = colours.rule;
  s.partyBorderWidth = 0.5;
  s.partyRadius = 0;
  s.partyPadding = n(10, 6);
  s.partyTitle = run({}, 7.5, QFont::Bold, colours.title);
  s.partyTitleGap = 2;
  s.partyLineGap = 0;
  s.partyName = run({}, n(12, 8), QFont::Bold, ink);
  s.partyAddress = run({}, n(10, 7), QFont::Medium, colours.muted, compact ? 2 : 4);
  s.partyPhone = run({}, n(10, 7), QFont::Medium, colours.muted);

  // A ruled box without fill or corners; the paddings stay the card's.
  s.setDetailsBox({.fill = std::nullopt, .border = colours.rule, .borderWidth = 0.5, .radius = 0,
                   .padX = s.detailsPadX, .padY = s.detailsPadY, .labelSize = n(8.5, 6), .valueSize = n(10.5, 7.5),
                   .labelColor = colours.muted, .gap = 1});

  s.rowHeight = n(30, 20);
  s.headFont = preview::font(n(10.5, 7), QFont::Bold);
  s.cellFont = preview::font(n(10.5, 7), QFont::Normal);
  s.rowRule = colours.rule;
  s.tableBorder = colours.rule;
  s.tableRadius = 0;

  // Without a box the padding goes to zero too, so the amount lines up with the text around it.
  s.wordsBoxed = false;
  s.wordsPad = 0;
  s.wordsLabel = run(QStringLiteral("AMOUNT IN WORDS"), n(8, 6), QFont::Bold, colours.muted);
  s.wordsValue = run(preview::money(d, d.grandTotal) + QStringLiteral(" Only"), body, QFont::Bold, ink);

  s.totalLabelColor = colours.muted;
  s.dividerColor = colours.rule;
  // With no fill, the grand total keeps the label and value runs of the design passed in,
  // including their colours.
  s.grandFill.reset();
  s.stamp = CardPageDesign::Stamp::square;
  s.stampBorder = colours.rule;
  s.signatory = run(QStringLiteral("Authorized Signatory"), 7, QFont::Bold, ink);

  s.footerLine = 1;
  s.footerGap = n(8, 4);
  s.footerLeft = run(QStringLiteral("Thank you for your business!"), body, QFont::Bold, ink);

  const double gap = n(12, 8);
  using B = CardPageDesign::Block;
  // Six blocks against the five in pageDesign: the header now takes its own place at the top, and
  // the gaps are tighter, 12 instead of 16 at normal size.
  s.blocks = {{B::header, gap}, {B::parties, gap}, {B::details, gap}, {B::table, gap}, {B::payment, n(10, 6)},
              {B::footer, 0}};
}

// The data is passed on without std::move on purpose: the order in which the two arguments are
// evaluated is not fixed, so a move could empty it before pageDesign reads it. The design is
// computed once, here.
PremiumBlueOrangePreview::PremiumBlueOrangePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

QWidget* buildPremiumBlueOrangePreview(const SampleInvoiceData& data, bool compact) {
  // The new widget has no parent, so the caller becomes responsible for its lifetime.
  return new PremiumBlueOrangePreview(data, compact);
}

}  // namespace zk
