/*
 * Turns the clean retail design into a navy letterhead with an office logo, an orange rule, an HSN
 * column, split GST rows and a stamp. pageDesign first takes the complete clean design, then
 * replaces fields, and calls stampBesideSignatory near the end. Fields it does not mention, such
 * as the margin, the inset, the row height and the details box, keep their clean retail values.
 * The constructor passes the result to CardInvoicePreview.
 */
#include "features/templates/presentation/widgets/previews/corporate_letterhead_preview.h"

#include "core/utils/gst_halves.h"
#include "features/templates/presentation/widgets/previews/clean_retail_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

// The call to the clean design has to stay ahead of the assignments, since it returns a whole new
// design and would wipe out anything set earlier.
CardPageDesign CorporateLetterheadPreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  auto c = [compact](double compactValue, double full) { return compact ? compactValue : full; };
  const QColor navy(0x1E3A8A), orange(0xEA580C), ink(0x0F172A), muted(0x64748B), hairline(0xE2E8F0),
      panel(0xF8FAFC);
  const double body = c(8, 12);

  // Built like the clean retail card; what differs is set here.
  CardPageDesign s = CleanRetailInvoicePreview::pageDesign(d, compact);
  s.page = QColor(0xEDF2F7);
  s.shadow.reset();
  s.ink = ink;

  s.logo = CardPageDesign::Logo::office;
  s.logoSize = c(28, 46);
  s.logoGlyph = c(16, 28);
  s.logoRadius = c(4, 6);
  s.logoFill = navy;
  s.logoGap = c(8, 12);
  s.headerName = run(d.businessName, c(12, 20), QFont::Bold, navy);
  const QString gstin = preview::sellerGstin(d);
  // Without a GSTIN the line gets empty text, so the label never stands there with nothing after
  // it.
  s.headerSub = run(gstin.isEmpty() ? QString() : QStringLiteral("GSTIN: ") + gstin, c(6.5, 10), QFont::Medium, muted);
  s.headerTitle = run(QStringLiteral("TAX INVOICE"), c(12, 20), QFont::Bold, navy);
  s.headerNumber = run(QStringLiteral("No. ") + d.invoiceNumber, body, QFont::Bold, ink);
  s.ruleSpace = c(8, 16);
  s.ruleThickness = 1.2;
  s.ruleColor = orange;

  // Only the titles change; names, addresses and phones were already filled in by the clean
  // design.
  s.from.title = QStringLiteral("Supplier (Bill From)");
  s.to.title = QStringLiteral("Buyer (Bill To)");
  s.partyTitle = run({}, 8, QFont::Bold, navy);
  s.partyTitleGap = 3;
  s.partyName = run({}, c(8.5, 12), QFont::Bold, ink);
  s.partyAddress = run({}, c(7, 10), QFont::Medium, muted, compact ? 1 : 2);
  s.partyPhone = run({}, c(7, 10), QFont::Medium, muted);

  // Assigning the list drops the four clean facts instead of adding to them. The 15 is the number
  // of days handed to dueDate.
  s.details = {{QStringLiteral("INVOICE DATE"), d.formattedDate(), ink},
               {QStringLiteral("DUE DATE"), preview::dueDate(d, 15), ink},
               {QStringLiteral("PAYMENT MODE"), preview::paymentMode(d, QStringLiteral("BANK TRANSFER")), ink},
               {QStringLiteral("STATUS"), preview::paymentStatus(d, QStringLiteral("PAID")), ink}};

  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},     {QStringLiteral("Item Name"), 4, Qt::AlignLeft},
               {QStringLiteral("HSN"), 2, Qt::AlignLeft},      {QStringLiteral("Qty"), 1, Qt::AlignHCenter},
               {QStringLiteral("Rate"), 2, Qt::AlignLeft},     {QStringLiteral("Amount"), 2, Qt::AlignRight}};
  // The clean rows have five cells and this table has six columns, so the rows are built again
  // with the HSN layout. The columns and the ItemColumns value have to be changed together.
  s.rows = preview::itemRows(d, preview::ItemColumns::hsn);
  s.headFill = navy;
  // White text goes with the navy fill; the clean heading ink would be hard to read on it.
  s.headText = Qt::white;
  s.cellText = ink;

  // The amount in words in a box of its own; this letterhead has no payment block.
  s.wordsBoxed = true;
  s.wordsFill = panel;
  s.wordsBorder = hairline;
  s.wordsPad = c(4, 8);
  s.wordsRadius = 4;
  s.wordsLabel = run(QStringLiteral("AMOUNT IN WORDS"), c(6, 8.5), QFont::Bold, muted);
  s.wordsGap = 2;
  s.wordsValue = run(preview::money(d, d.grandTotal) + QStringLiteral(" Only"), c(7.5, 11), QFont::Bold, navy);
  // The clean design always fills in a payment, so it has to be emptied here.
  s.payment.reset();

  // Both tax rows take their figure from this one split of the tax amount, so CGST and SGST cannot
  // come from different totals.
  const GstHalves halves = splitGstHalves(d.taxAmount);
  s.totals = {{QStringLiteral("Sub Total"), preview::money(d, d.subtotal), ink},
              {QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), ink},
              {preview::halfTaxLabel(d, QStringLiteral("CGST"), QStringLiteral("CGST (6%)")),
               preview::money(d, halves.cgst), ink},
              {preview::halfTaxLabel(d, QStringLiteral("SGST"), QStringLiteral("SGST (6%)")),
               preview::money(d, halves.sgst), ink}};
  s.grandLabel = run(QStringLiteral("GRAND TOTAL"), c(8, 12), QFont::Bold, navy);
  s.grandValue = run(preview::money(d, d.grandTotal), c(10, 15), QFont::Bold, navy);

  // This replaces the clean signature word, gaps, line width and signatory; the signatory text
  // comes out in navy at 5.5 or 8.5.
  CleanRetailInvoicePreview::stampBesideSignatory(s, compact, navy);

  s.footerLine = c(0.6, 1.2);
  s.footerLineColor = navy;
  // Only the left text is replaced; the right one stays as the clean design set it.
  s.footerLeft = run(QStringLiteral("Thank you for your business!"), c(6.5, 10), QFont::Bold, navy);

  const double gap = c(10, 16);
  using B = CardPageDesign::Block;
  // The header and the rule have no gap of their own because ruleSpace is set for the room around
  // the rule. The payment block stays in the list although the payment was emptied: the list has
  // no separate entry for the words, totals or signature.
  s.blocks = {{B::header, 0},   {B::rule, 0},      {B::parties, gap},      {B::details, gap},
              {B::table, gap},  {B::payment, c(8, 12)}, {B::footer, 0}};
  return s;
}

// As in the clean card, the data is not moved, because pageDesign reads it within the same call.
CorporateLetterheadPreview::CorporateLetterheadPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

// The caller receives a widget without a parent and has to give it one or delete it.
QWidget* buildCorporateLetterheadPreview(const SampleInvoiceData& data, bool compact) {
  return new CorporateLetterheadPreview(data, compact);
}

}  // namespace zk
