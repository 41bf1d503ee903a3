/*
 * Fills a CardPageDesign with the sizes, colours, texts and rows of one invoice card, from the
 * sample data and a compact flag. The constructor hands the finished design to CardInvoicePreview
 * together with the same data and flag. The letterhead, marketplace and minimal designs start from
 * pageDesign and overwrite parts of the result, so a value changed here also reaches them wherever
 * they do not set their own. stampBesideSignatory edits a design that is already filled, so it has
 * to run after pageDesign.
 */
#include "features/templates/presentation/widgets/previews/clean_retail_invoice_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardPageDesign CleanRetailInvoicePreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  // Sizes are written compact first, then full.
  auto c = [compact](double compactValue, double full) { return compact ? compactValue : full; };
  // These colours are plain RGB numbers; QColor takes them as fully opaque, and only the
  // four-argument form further down sets an alpha.
  const QColor accent(0x2563EB), ink(0x1E293B), muted(0x64748B), hairline(0xE2E8F0), panel(0xF8FAFC),
      success(0x10B981);
  const double body = c(8, 12);

  CardPageDesign s;
  s.page = QColor(0xF1F5F9);
  s.margin = c(8, 16);
  s.cardRadius = c(4, 8);
  s.cardBorder = hairline;
  // The alpha of 8 out of 255 makes the shadow about 3 percent opaque.
  s.shadow = QColor(0x1E, 0x29, 0x3B, 8);
  s.shadowOffset = c(3, 8);
  s.shadowBlur = c(6, 15);
  s.inset = c(12, 24);
  s.ink = ink;

  s.headerName = run(d.businessName, c(12, 20), QFont::Bold, accent);
  s.headerSub = run(QStringLiteral("Prop: Harvin Solak"), c(6.5, 10), QFont::Medium, muted);
  s.headerTitle = run(QStringLiteral("INVOICE"), c(12, 20), QFont::Bold, ink);
  s.headerNumber = run(d.invoiceNumber, c(8, 13), QFont::Bold, accent);
  s.headerGap = c(8, 16);

  // The last field stays empty here; it is where the marketplace order puts a GSTIN.
  s.from = {QStringLiteral("Bill From"), d.businessName, d.businessAddress, d.businessPhone, {}};
  s.to = {QStringLiteral("Bill To"), d.customerName, d.customerAddress, d.customerPhone, {}};
  s.partyGap = c(8, 16);
  // The party runs have empty text: they carry only size, weight and colour, while the words
  // themselves are in s.from and s.to.
  s.partyTitle = run({}, 8, QFont::Bold, accent);
  s.partyTitleGap = 2;
  s.partyName = run({}, c(8.5, 13), QFont::Bold, ink);
  s.partyAddress = run({}, c(7, 10.5), QFont::Medium, muted, compact ? 1 : 2);
  s.partyPhone = run({}, c(7, 10.5), QFont::Medium, muted);

  s.details = {{QStringLiteral("DATE"), d.formattedDate(), ink},
               {QStringLiteral("DUE DATE"), preview::datePlusDays(d.invoiceDate, 15), ink},
               {QStringLiteral("MODE"), QStringLiteral("CASH"), ink},
               {QStringLiteral("STATUS"), QStringLiteral("PAID"), success}};
  s.detailsFill = panel;
  s.detailsBorder = hairline;
  s.detailsBorderWidth = 0.6;
  s.detailsRadius = c(4, 8);
  s.detailsPadX = c(10, 16);
  s.detailsPadY = c(6, 10);
  s.detailLabelFont = preview::font(c(6.5, 9), QFont::Bold);
  s.detailLabelColor = muted;
  s.detailGap = 2;
  s.detailValueFont = preview::font(c(8, 11), QFont::Bold);

  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},
               {QStringLiteral("Item Name"), 5, Qt::AlignLeft},
               {QStringLiteral("Qty"), 2, Qt::AlignHCenter},
               {QStringLiteral("Unit Price"), 2, Qt::AlignLeft},
               {QStringLiteral("Amount"), 2, Qt::AlignRight}};
  // Numbering starts at 1 because n is raised before it is used. Each row holds five cells in the
  // same order as the five columns above, so a column added there needs a cell here. Without items
  // the table has headings and no rows.
  int n = 0;
  for (const SampleInvoiceItem& item : d.items) {
    s.rows.push_back({QString::number(++n), item.name, preview::wholeQuantity(item.quantity),
                      SampleInvoiceData::money(item.rate), SampleInvoiceData::money(item.amount)});
  }
  s.rowHeight = c(22, 36);
  s.cellPadX = c(4, 8);
  s.headFont = preview::font(c(7, 11), QFont::Bold);
  s.cellFont = preview::font(c(7, 11), QFont::Normal);
  s.headText = ink;
  s.cellText = ink;
  s.headFill = panel;
  s.rowRule = hairline;
  s.tableBorder = hairline;
  s.tableRadius = c(4, 8);

  s.wordsLabel = run(QStringLiteral("Amount in Words:"), c(6, 8.5), QFont::Bold, muted);
  s.wordsValue = run(SampleInvoiceData::money(d.grandTotal) + QStringLiteral(" Only"), body, QFont::Bold, ink);
  CardPageDesign::Payment pay;
  pay.gapAbove = c(6, 10);
  pay.square = c(40, 70);
  // The share is relative to the square: 0.85 of 40 is 34 when compact, and 0.85 of 70 is 59.5 at
  // full size.
  pay.glyphShare = 0.85;
  pay.squareBorder = hairline;
  pay.squareRadius = c(4, 6);
  pay.gap = c(6, 10);
  pay.lines = {run(QStringLiteral("Scan to Pay"), body, QFont::Bold, ink),
               run(QStringLiteral("UPI ID: ") + d.upiId, c(6.5, 9.5), QFont::Medium, muted)};
  s.payment = pay;

  s.totalsWidth = c(190, 300);
  s.paymentGap = c(12, 24);
  // The minus sign is text put before the formatted discount, so the discount is expected as a
  // positive amount. This design lists the row even when the discount is zero.
  s.totals = {{QStringLiteral("Sub Total"), SampleInvoiceData::money(d.subtotal), ink},
              {QStringLiteral("Discount"), QStringLiteral("- ") + SampleInvoiceData::money(d.discount), success}};
  s.totalLabelFont = preview::font(c(7, 10), QFont::Medium);
  s.totalValueFont = preview::font(c(7, 10), QFont::Bold);
  s.totalLabelColor = muted;
  s.totalPadY = c(1, 2);
  s.dividerSpace = c(6, 10);
  s.dividerColor = hairline;
  s.grandLabel = run(QStringLiteral("GRAND TOTAL"), body, QFont::Bold, ink);
  s.grandValue = run(SampleInvoiceData::money(d.grandTotal), c(10, 15), QFont::Bold, accent);
  s.signGap = c(12, 22);
  s.signCentred = true;
  s.signatureWord = run(QStringLiteral("Signature"), c(9, 14), QFont::Normal, Qt::black, 1, true);
  s.signLineWidth = c(50, 80);
  // Black at alpha 128 is about half transparent. stampBesideSignatory leaves this colour alone,
  // so the designs that call it keep it.
  s.signLineColor = QColor(0, 0, 0, 128);
  s.signatory = run(QStringLiteral("Authorized Signatory"), 7.5, QFont::Bold, ink);

  s.footerLine = 0.5;
  s.footerLineColor = hairline;
  s.footerGap = c(4, 8);
  s.footerLeft = run(QStringLiteral("Thank you for your business!"), body, QFont::Bold, ink);
  s.footerRight = run(QStringLiteral("Generated by ZorviKavro"), c(5.5, 8), QFont::Medium, muted);

  const double gap = c(10, 16);
  using B = CardPageDesign::Block;
  // The blocks are listed in page order, each with its own gap; the footer comes last and takes
  // none.
  s.blocks = {{B::header, gap}, {B::parties, gap}, {B::details, gap}, {B::table, gap}, {B::payment, c(8, 12)},
              {B::footer, 0}};
  return s;
}

// Overwrites the signature settings that pageDesign made and leaves the rest of the design as it
// was. Whatever a caller assigns to these fields before the call is lost, so its own changes to
// them belong after it.
void CleanRetailInvoicePreview::stampBesideSignatory(CardPageDesign& s, bool compact, const QColor& signatory) {
  auto c = [compact](double compactValue, double full) { return compact ? compactValue : full; };
  s.signGap = c(8, 14);
  s.signCentred = false;
  s.stamp = CardPageDesign::Stamp::circle;
  s.stampSize = c(30, 50);
  s.stampBorder = QColor(0xE2E8F0);
  s.stampLabel = preview::run(QStringLiteral("STAMP"), c(5, 8), QFont::Bold, QColor(0x64748B));
  s.stampGap = c(8, 14);
  // pageDesign always sets the signature word, so it has to be emptied here or the design would
  // hold both the word and the stamp.
  s.signatureWord.reset();
  s.signLineWidth = c(60, 100);
  s.signatory = preview::run(QStringLiteral("Authorized Signatory"), c(5.5, 8.5), QFont::Bold, signatory);
}

// The data is passed on without a move because pageDesign reads it in the same argument list, and
// C++ does not fix which argument is evaluated first.
CleanRetailInvoicePreview::CleanRetailInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

// The widget is created without a parent, so the caller owns it until it gives it one.
QWidget* buildCleanRetailInvoicePreview(const SampleInvoiceData& data, bool compact) {
  return new CleanRetailInvoicePreview(data, compact);
}

}  // namespace zk
