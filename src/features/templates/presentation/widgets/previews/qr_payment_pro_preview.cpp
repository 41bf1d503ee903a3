/*
 * Builds the page design by starting from the premium card's design and overwriting parts of it,
 * so whatever is not assigned here keeps the premium value. The constructor computes that design
 * from the sample and hands it to the CardInvoicePreview base together with the data.
 */
#include "features/templates/presentation/widgets/previews/qr_payment_pro_preview.h"

#include "features/templates/presentation/widgets/previews/premium_blue_orange_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardPageDesign QrPaymentProPreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  // Picks one of two hand-set sizes instead of scaling: the name is 20 normally and 12 in compact
  // mode, which is not the same ratio as 9 to 6 for the line under it.
  auto n = [compact](double normal, double compactValue) { return compact ? compactValue : normal; };
  const QColor blue(0x2563EB), orange(0xEA580C), lightBlue(0xEFF6FF), ink(0x0F172A), muted(0x64748B);
  const double body = n(12, 8);

  // The premium card's frame, laid out around collecting the payment by UPI.
  CardPageDesign s = PremiumBlueOrangePreview::pageDesign(d, compact);
  s.page = QColor(0xF1F5F9);
  s.shadow.reset();
  s.clipCard = false;
  s.band.reset();

  s.headerName = run(d.businessName, n(20, 12), QFont::Bold, blue);
  s.headerSub = run(QStringLiteral("FAST UPI PAYMENTS ENABLED"), n(9, 6), QFont::Bold, orange);
  s.headerTitle = run(QStringLiteral("TAX INVOICE"), n(18, 11), QFont::Bold, ink);
  s.headerNumber = run(d.invoiceNumber, n(11, 7.5), QFont::Bold, blue);
  s.headerGap = n(16, 8);
  s.ruleSpace = n(16, 8);
  s.ruleThickness = 1;
  s.ruleColor = blue;

  // The premium design has already filled the parties from the sample, so clearing the numbers
  // works only after that call.
  s.from.gstin.clear();
  s.to.gstin.clear();
  s.partyFill.reset();
  s.partyBorder.reset();
  s.partyPadding = 0;
  // The party runs with empty text carry a font and a colour but no words of their own.
  s.partyTitle = run({}, 7.5, QFont::Bold, blue);
  s.partyTitleGap = 2;
  s.partyLineGap = 0;
  s.partyName = run({}, n(12, 8.5), QFont::Bold, ink);
  s.partyAddress = run({}, n(10, 7), QFont::Medium, muted, compact ? 2 : 4);
  s.partyPhone = run({}, n(10, 7), QFont::Medium, muted);

  s.details = {{QStringLiteral("INVOICE DATE"), d.formattedDate(), ink},
               {QStringLiteral("PAYMENT DUE"), preview::dueDate(d, 7), ink},
               {QStringLiteral("COLLECTION MODE"), preview::paymentMode(d, QStringLiteral("UPI / ONLINE")), ink},
               {QStringLiteral("STATUS"), preview::paymentStatus(d, QStringLiteral("PARTIAL")), ink}};
  s.detailsFill = lightBlue;
  s.detailsBorder = blue;
  s.detailsBorderWidth = 0.5;
  s.detailLabelColor = blue;

  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},   {QStringLiteral("Item Name"), 5, Qt::AlignLeft},
               {QStringLiteral("Qty"), 2, Qt::AlignHCenter}, {QStringLiteral("Rate"), 2, Qt::AlignLeft},
               {QStringLiteral("Amount"), 2, Qt::AlignRight}};
  // The cells have to match the five columns above in number and order, so a change to that list
  // also means checking what ItemColumns::plain yields.
  s.rows = preview::itemRows(d, preview::ItemColumns::plain);
  s.headFill = lightBlue;
  s.headText = ink;
  s.clipTable = false;

  // No amount in words: the payment panel with its warning takes the left side.
  s.wordsLabel.reset();
  s.wordsValue.reset();
  s.wordsBoxed = false;
  s.wordsPad = 0;
  CardPageDesign::Payment pay;
  pay.panel = lightBlue;
  pay.panelBorder = blue;
  pay.panelBorderWidth = 0.8;
  pay.panelRadius = n(8, 4);
  pay.panelPad = n(12, 8);
  pay.square = n(75, 45);
  pay.glyphShare = 0.9;
  pay.squareBorder = Qt::white;
  pay.gap = n(12, 8);
  pay.lines = {run(QStringLiteral("Scan to Pay"), body, QFont::Bold, blue),
               run(QStringLiteral("UPI: ") + d.upiId, n(9, 6), QFont::Medium, muted),
               run(QStringLiteral("Verify payment status before delivery/settlement."), n(7.5, 5), QFont::Bold, orange)};
  // Two gaps for three lines: none between the first and second, then a small one before the
  // warning.
  pay.lineGaps = {0, n(4, 2)};
  s.payment = pay;

  s.totalsWidth = n(280, 190);
  // The minus sign is part of the text, so the discount is expected as a positive amount; a
  // discount of zero still shows the sign.
  s.totals = {{QStringLiteral("Sub Total"), preview::money(d, d.subtotal), ink},
              {QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), ink}};
  s.grandFill.reset();
  s.grandLabel = run(QStringLiteral("GRAND TOTAL"), n(14, 10), QFont::Bold, ink);
  s.grandValue = run(preview::money(d, d.grandTotal), n(14, 10), QFont::Bold, orange);
  s.afterGrand = {{QStringLiteral("Due Amount"), preview::money(d, d.balanceDue), orange}};

  s.stamp = CardPageDesign::Stamp::none;
  s.signatureWord.reset();
  s.signLineGap = n(4, 2);
  s.signatory = run(QStringLiteral("Authorized Signatory"), 7.5, QFont::Bold, ink);

  s.footerLineColor = blue;
  s.footerLeft = run(QStringLiteral("Thank you for your business!"), body, QFont::Bold, ink);

  const double gap = n(16, 10);
  using B = CardPageDesign::Block;
  // Replaces the premium block list as a whole. A block has to be named here to be part of this
  // design, whatever other fields are set.
  s.blocks = {{B::header, 0},  {B::rule, 0},           {B::parties, gap}, {B::details, gap},
              {B::table, gap}, {B::payment, n(12, 8)}, {B::footer, 0}};
  return s;
}

// `data` is passed on without std::move because pageDesign reads it in the same argument list. The
// order in which arguments are evaluated is unspecified, so a move could empty the sample before
// it is read.
QrPaymentProPreview::QrPaymentProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

// The widget is created without a parent, so the caller has to give it one or delete it.
QWidget* buildQrPaymentProPreview(const SampleInvoiceData& data, bool compact) {
  return new QrPaymentProPreview(data, compact);
}

}  // namespace zk
