#include "features/templates/presentation/widgets/previews/wholesale_pro_invoice_preview.h"

#include "features/templates/presentation/widgets/previews/premium_blue_orange_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardPageDesign WholesaleProInvoicePreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  auto n = [compact](double normal, double compactValue) { return compact ? compactValue : normal; };
  const QColor slate(0x334155), lines(0xCBD5E1), teal(0x0F766E), panel(0xF1F5F9), ink(0x0F172A), muted(0x64748B);
  const double body = n(11.5, 7.5);

  CardPageDesign s = PremiumBlueOrangePreview::pageDesign(d, compact);
  s.page = QColor(0xE2E8F0);
  s.cardBorder = lines;
  s.cardRadius = n(8, 4);
  s.clipCard = false;
  s.band.reset();

  s.headerName = run(d.businessName, n(20, 12), QFont::Bold, slate);
  s.headerSub = run(QStringLiteral("WHOLESALE DISTRIBUTION"), n(10, 6.5), QFont::Bold, muted);
  s.headerTitle = run(QStringLiteral("TAX INVOICE"), n(20, 12), QFont::Bold, slate);
  s.headerNumber = run(QStringLiteral("No. ") + d.invoiceNumber, body, QFont::Bold, ink);
  s.headerGap = n(16, 8);

  s.from.title = QStringLiteral("Supplier Details");
  s.to.title = QStringLiteral("Buyer Details");
  s.partyFill = panel;
  s.partyBorder = lines;
  s.partyBorderWidth = 0.5;
  s.partyRadius = 0;
  s.partyPadding = n(10, 6);
  s.partyTitle = run({}, 7.5, QFont::Bold, slate);
  s.partyTitleGap = 2;
  s.partyLineGap = 0;
  s.partyName = run({}, n(12, 8), QFont::Bold, ink);
  s.partyAddress = run({}, n(10, 7), QFont::Medium, muted, compact ? 2 : 4);
  s.partyPhone = run({}, n(10, 7), QFont::Medium, muted);
  s.partyGstin = run({}, n(9.5, 7), QFont::Bold, ink);

  s.details = {{QStringLiteral("DATE OF ISSUE"), d.formattedDate(), ink},
               {QStringLiteral("PAYMENT DUE"), preview::datePlusDays(d.invoiceDate, 15), ink},
               {QStringLiteral("DISPATCH MODE"), QStringLiteral("ROAD TRANSPORT"), ink},
               {QStringLiteral("STATUS"), QStringLiteral("PAID"), teal}};
  s.detailsFill.reset();
  s.detailsBorder = lines;
  s.detailsBorderWidth = 0.5;
  s.detailsRadius = 0;
  s.detailLabelFont = preview::font(n(8.5, 6), QFont::Bold);
  s.detailGap = 1;
  s.detailValueFont = preview::font(n(10.5, 7.5), QFont::Bold);

  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},   {QStringLiteral("Item Name"), 5, Qt::AlignLeft},
               {QStringLiteral("HSN"), 2, Qt::AlignLeft},    {QStringLiteral("Qty"), 2, Qt::AlignHCenter},
               {QStringLiteral("Price"), 2, Qt::AlignLeft},  {QStringLiteral("Amount"), 2, Qt::AlignRight}};
  s.rowHeight = n(30, 20);
  s.headFont = preview::font(n(10.5, 7), QFont::Bold);
  s.cellFont = preview::font(n(10.5, 7), QFont::Normal);
  s.headFill = slate;
  s.rowRule = lines;
  s.tableBorder = lines;
  s.tableRadius = 0;

  s.wordsBoxed = false;
  s.wordsPad = 0;
  s.wordsLabel = run(QStringLiteral("AMOUNT IN WORDS"), n(8, 6), QFont::Bold, muted);
  s.wordsValue = run(SampleInvoiceData::money(d.grandTotal) + QStringLiteral(" Only"), body, QFont::Bold, ink);
  CardPageDesign::Payment& pay = *s.payment;
  pay.gapAbove = n(10, 6);
  pay.square = n(65, 40);
  pay.glyphShare = 0.82;
  pay.squareBorder = lines;
  pay.squareRadius = 0;
  pay.gap = n(10, 6);
  pay.lines = {run(QStringLiteral("Payment Details"), body, QFont::Bold, ink),
               run(QStringLiteral("UPI: ") + d.upiId, n(9.5, 6.5), QFont::Medium, muted)};

  s.totals[1].color = teal;
  s.dividerColor = lines;
  s.grandFill.reset();
  s.grandLabel = run(QStringLiteral("TOTAL PAYABLE"), body, QFont::Bold, ink);
  s.grandValue = run(SampleInvoiceData::money(d.grandTotal), n(15, 10), QFont::Bold, slate);

  s.stamp = CardPageDesign::Stamp::square;
  s.stampSize = n(50, 30);
  s.stampBorder = lines;
  s.stampGap = n(14, 8);
  s.signatory = run(QStringLiteral("Authorized Signatory"), 7, QFont::Bold, ink);

  s.footerLine = 1;
  s.footerLineColor = slate;
  s.footerGap = n(8, 4);
  s.footerLeft = run(QStringLiteral("Thank you for your business!"), body, QFont::Bold, ink);

  const double gap = n(12, 8);
  using B = CardPageDesign::Block;
  s.blocks = {{B::header, gap}, {B::parties, gap}, {B::details, gap}, {B::table, gap}, {B::payment, n(10, 6)},
              {B::footer, 0}};
  return s;
}

WholesaleProInvoicePreview::WholesaleProInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

QWidget* buildWholesaleProInvoicePreview(const SampleInvoiceData& data, bool compact) {
  return new WholesaleProInvoicePreview(data, compact);
}

}  // namespace zk
