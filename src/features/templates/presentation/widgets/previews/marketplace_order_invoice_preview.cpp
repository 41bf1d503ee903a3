/*
 * Builds a business-to-business order page on top of the clean retail design: a centred header
 * with a bag logo, an order summary, both parties with their GSTIN, a grid table and a framed
 * payment panel. pageDesign takes the clean design, overwrites it field by field and then applies
 * stampBesideSignatory. Some texts depend on the data: the title follows the seller's GSTIN, and
 * the discount row appears only when there is a discount. The constructor hands the design to
 * CardInvoicePreview.
 */
#include "features/templates/presentation/widgets/previews/marketplace_order_invoice_preview.h"

#include "core/utils/gst_halves.h"
#include "features/templates/presentation/widgets/previews/clean_retail_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

// Everything not assigned below keeps its clean retail value, for example the margin, the inset,
// the totals width and the colour of the footer line.
CardPageDesign MarketplaceOrderInvoicePreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  auto c = [compact](double compactValue, double full) { return compact ? compactValue : full; };
  const QColor blue(0x0D47A1), orange(0xFF6F00), green(0x16A34A), ink(0x1E293B), muted(0x64748B),
      hairline(0xE2E8F0), panel(0xF5F7FA);

  CardPageDesign s = CleanRetailInvoicePreview::pageDesign(d, compact);
  s.cardRadius = c(6, 12);
  s.shadow.reset();

  s.logo = CardPageDesign::Logo::bag;
  s.logoSize = c(28, 46);
  s.logoGlyph = c(16, 28);
  s.logoRadius = c(4, 8);
  s.logoFill = blue;
  s.logoGap = c(8, 12);
  s.headerCentred = true;
  s.headerName = run(d.businessName, c(12, 20), QFont::Bold, blue);
  s.headerSub = run(QStringLiteral("B2B MARKETPLACE PARTNER"), c(5.5, 8.5), QFont::Bold, orange);
  // A seller registered for GST issues a tax invoice; without a GSTIN it is an order.
  const bool registered = !d.businessGstin.isEmpty();
  // The choice rests on the seller's GSTIN alone: any text in it gives TAX INVOICE, an empty one
  // gives MARKETPLACE ORDER. The buyer's GSTIN plays no part.
  s.headerTitle = run(registered ? QStringLiteral("TAX INVOICE") : QStringLiteral("MARKETPLACE ORDER"), c(11, 18),
                      QFont::Bold, ink);
  s.headerNumber = run(d.invoiceNumber, c(7.5, 11), QFont::Bold, blue);
  s.ruleSpace = c(8, 16);
  s.ruleThickness = 1.0;
  s.ruleColor = blue;

  // The order summary stands where the clean card has its invoice facts; no due date here.
  // A bill shows what its notes recorded of the order, as its PDF does.
  s.details = {{QStringLiteral("ORDER ID"),
                preview::sampleOr(d, QStringLiteral("ORD-2026-99A"), d.orderId.value_or(QStringLiteral("N/A"))), ink},
               {QStringLiteral("ORDER DATE"), d.formattedDate(), ink},
               {QStringLiteral("EXPECTED DELIVERY"),
                preview::sampleOr(d, QStringLiteral("05 Days"), d.expectedDelivery.value_or(QString())), ink},
               {QStringLiteral("STATUS"),
                preview::sampleOr(d, QStringLiteral("DELIVERED"), d.orderStatus.value_or(QString()).toUpper()), green}};
  // Designated initialisers have to follow the order in which the struct declares its fields, so a
  // new one cannot be put just anywhere in the list.
  s.setDetailsBox({.fill = panel, .border = hairline, .borderWidth = 0.5, .radius = c(4, 8), .padX = c(10, 14),
                   .padY = c(6, 10), .labelSize = c(5.5, 8.5), .valueSize = c(7.5, 11), .labelColor = muted,
                   .gap = c(1.5, 3)});

  s.from = {QStringLiteral("Seller (Bill From)"), d.businessName, d.businessAddress, d.businessPhone, d.businessGstin};
  // The buyer's GSTIN is trimmed first, so one made of spaces counts as empty.
  s.to = {QStringLiteral("Buyer (Bill To)"), d.customerName, d.customerAddress, d.customerPhone,
          preview::sampleOr(d, QStringLiteral("10ABCDE5678F2Z4"), d.customerGstin.trimmed())};
  s.partyTitle = run({}, c(6, 9), QFont::Bold, blue);
  s.partyTitleGap = c(2, 4);
  s.partyName = run({}, c(8, 12), QFont::Bold, ink);
  s.partyAddress = run({}, c(6.5, 10), QFont::Medium, muted);
  s.partyPhone = run({}, c(6.5, 10), QFont::Medium, muted);
  // The clean design sets no style for the GSTIN line, since its parties have none; here both
  // parties carry one, so it needs its own.
  s.partyGstin = run({}, c(6.5, 10), QFont::Bold, ink);

  // A grid table with the quantity and its unit.
  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},    {QStringLiteral("Item Details"), 4, Qt::AlignHCenter},
               {QStringLiteral("Qty"), 2, Qt::AlignHCenter},  {QStringLiteral("Rate"), 2, Qt::AlignHCenter},
               {QStringLiteral("Amount"), 2, Qt::AlignHCenter}};
  // Counting from zero, column 1 is Item Details. All five columns are centred above, and this
  // sets the body text of the item names to the left while their heading stays centred.
  s.bodyLeftColumns = {1};
  // The rows are built again because the clean ones lack the unit. The layout named here has to
  // fit the five columns above.
  s.rows = preview::itemRows(d, preview::ItemColumns::withUnit);
  // Zero takes the place of the fixed 22 or 36 from the clean card, and the vertical padding of 3
  // or 6 is set instead.
  s.rowHeight = 0;
  s.cellPadX = c(4, 8);
  s.cellPadY = c(3, 6);
  s.headFont = preview::font(c(6.5, 9.5), QFont::Bold);
  s.cellFont = preview::font(c(6.5, 9.5), QFont::Normal);
  s.headText = blue;
  s.headFill = panel;
  s.gridLines = true;
  s.tableBorderWidth = 0.5;
  s.tableRadius = c(3, 6);

  s.wordsLabel = run(QStringLiteral("AMOUNT IN WORDS"), c(6, 9), QFont::Bold, muted);
  s.wordsGap = c(1.5, 3);
  s.wordsValue = run(preview::amountInWords(d, QStringLiteral("Five Thousand Three Hundred Twenty Two Rupees Only")),
                     c(6.5, 9.5), QFont::Bold, ink, 2);
  // A new Payment is filled rather than the clean one edited, so no value of the clean payment
  // carries over; a field not set here has its default.
  CardPageDesign::Payment pay;
  pay.gapAbove = c(10, 16);
  pay.panel = panel;
  pay.panelBorder = blue;
  pay.panelRadius = c(4, 8);
  pay.panelPad = c(6, 10);
  pay.square = c(36, 56);
  // The glyph is meant to be 30 in a square of 36, or 48 in one of 56, which gives shares of about
  // 0.83 and 0.86. The decimal points matter: 30 / 36 in whole numbers would be 0.
  pay.glyphShare = c(30.0 / 36.0, 48.0 / 56.0);
  pay.squareBorder = Qt::white;
  pay.glyph = blue;
  pay.gap = c(6, 10);
  pay.lines = {run(QStringLiteral("Scan to Pay / Verify Settlement"), c(6, 9), QFont::Bold, blue),
               run(QStringLiteral("UPI: ") + d.upiId, c(5.5, 8), QFont::Medium, muted)};
  s.payment = pay;

  const GstHalves halves = splitGstHalves(d.taxAmount);
  // This assignment clears the clean rows, including the discount row that is always there. The
  // rest is appended in page order, so the list has three rows without a discount and four with
  // one; code that looks up a tax row by a fixed index would go wrong.
  s.totals = {{QStringLiteral("Sub Total"), preview::money(d, d.subtotal), ink}};
  if (d.discount > 0) {
    s.totals.push_back({QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), ink});
  }
  // The tax rows are added even when the tax is zero.
  s.totals.push_back({preview::halfTaxLabel(d, QStringLiteral("CGST"), QStringLiteral("CGST (9%)")),
                      preview::money(d, halves.cgst), ink});
  s.totals.push_back({preview::halfTaxLabel(d, QStringLiteral("SGST"), QStringLiteral("SGST (9%)")),
                      preview::money(d, halves.sgst), ink});
  s.grandLabel = run(QStringLiteral("GRAND TOTAL"), c(8, 12), QFont::Bold, blue);
  s.grandValue = run(preview::money(d, d.grandTotal), c(10, 15), QFont::Bold, orange);

  // Comes after the clean design is taken, because it replaces the signature fields set there. No
  // signature field is assigned after it, so its values stand.
  CleanRetailInvoicePreview::stampBesideSignatory(s, compact, blue);

  s.footerLine = 1.0;
  s.footerLeft = run(QStringLiteral("Generated by ZorviKavro"), c(5, 8), QFont::Medium, muted);
  s.footerRight = run(QStringLiteral("Page 1 of 1"), c(5, 8), QFont::Medium, muted);

  using B = CardPageDesign::Block;
  // The order summary comes before the parties here, while the other three designs put the parties
  // first. The header and rule gaps are zero because ruleSpace is set for the room around the
  // rule.
  s.blocks = {{B::header, 0},         {B::rule, 0},           {B::details, c(10, 14)}, {B::parties, c(10, 16)},
              {B::table, c(10, 16)},  {B::payment, c(8, 12)}, {B::footer, 0}};
  return s;
}

// The data is read by pageDesign and passed on in the same call, so it must not be moved here.
MarketplaceOrderInvoicePreview::MarketplaceOrderInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

// Returned without a parent; the caller takes ownership.
QWidget* buildMarketplaceOrderInvoicePreview(const SampleInvoiceData& data, bool compact) {
  return new MarketplaceOrderInvoicePreview(data, compact);
}

}  // namespace zk
