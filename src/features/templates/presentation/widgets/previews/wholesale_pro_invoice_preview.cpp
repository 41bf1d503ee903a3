/*
 * Derives a wholesale bill from the premium blue and orange design instead of describing a page
 * from nothing. The design is fetched, turned into a square ledger, and then has its colours,
 * wording, columns and sizes replaced field by field. The finished design goes to the
 * CardInvoicePreview base, so the order matters: a later assignment overrides what the earlier
 * calls set.
 */
#include "features/templates/presentation/widgets/previews/wholesale_pro_invoice_preview.h"

#include "features/templates/presentation/widgets/previews/premium_blue_orange_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardPageDesign WholesaleProInvoicePreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  // Takes the normal value first and the compact one second: n(20, 12) is 12 on a compact page.
  auto n = [compact](double normal, double compactValue) { return compact ? compactValue : normal; };
  const QColor slate(0x334155), lines(0xCBD5E1), teal(0x0F766E), ink(0x0F172A), muted(0x64748B);
  const double body = n(11.5, 7.5);

  // The premium card's shadowed frame, ruled as a ledger in slate with teal accents.
  CardPageDesign s = PremiumBlueOrangePreview::pageDesign(d, compact);
  // This has to come before the assignments below, which replace parts of the ledger it sets up.
  PremiumBlueOrangePreview::squareLedger(s, d, compact, {lines, slate, muted});
  s.cardBorder = lines;
  s.cardRadius = n(8, 4);

  s.headerName = run(d.businessName, n(20, 12), QFont::Bold, slate);
  s.headerSub = run(QStringLiteral("WHOLESALE DISTRIBUTION"), n(10, 6.5), QFont::Bold, muted);
  s.headerTitle = run(QStringLiteral("TAX INVOICE"), n(20, 12), QFont::Bold, slate);

  s.from.title = QStringLiteral("Supplier Details");
  s.to.title = QStringLiteral("Buyer Details");
  s.partyGstin = run({}, n(9.5, 7), QFont::Bold, ink);

  s.details = {{QStringLiteral("DATE OF ISSUE"), d.formattedDate(), ink},
               {QStringLiteral("PAYMENT DUE"), preview::dueDate(d, 15), ink},
               {QStringLiteral("DISPATCH MODE"), preview::sampleOr(d, QStringLiteral("ROAD TRANSPORT"), {}), ink},
               {QStringLiteral("STATUS"), preview::paymentStatus(d, QStringLiteral("PAID")),
                preview::statusColour(d, teal, ink)}};

  s.columns = {{QStringLiteral("#"), 1, Qt::AlignHCenter},   {QStringLiteral("Item Name"), 5, Qt::AlignLeft},
               {QStringLiteral("HSN"), 2, Qt::AlignLeft},    {QStringLiteral("Qty"), 2, Qt::AlignHCenter},
               {QStringLiteral("Price"), 2, Qt::AlignLeft},  {QStringLiteral("Amount"), 2, Qt::AlignRight}};
  s.headFill = slate;

  // The dereference relies on the calls above having filled in the payment block; only its fields
  // are changed here.
  CardPageDesign::Payment& pay = *s.payment;
  pay.gapAbove = n(10, 6);
  pay.square = n(65, 40);
  pay.glyphShare = 0.82;
  pay.squareBorder = lines;
  pay.squareRadius = 0;
  pay.gap = n(10, 6);
  pay.lines = {run(QStringLiteral("Payment Details"), body, QFont::Bold, ink),
               run(QStringLiteral("UPI: ") + d.upiId, n(9.5, 6.5), QFont::Medium, muted)};

  // Recolours the second totals line by position, so the inherited design must hold at least two
  // totals, and reordering them there would move the teal to another line.
  s.totals[1].color = teal;
  s.grandLabel = run(QStringLiteral("TOTAL PAYABLE"), body, QFont::Bold, ink);
  s.grandValue = run(preview::money(d, d.grandTotal), n(15, 10), QFont::Bold, slate);

  s.stampSize = n(50, 30);
  s.stampGap = n(14, 8);

  s.footerLineColor = slate;
  return s;
}

// The sample is passed on without std::move because pageDesign reads it in the same argument list.
// The order of evaluation is not fixed, so a move could empty it first.
WholesaleProInvoicePreview::WholesaleProInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

QWidget* buildWholesaleProInvoicePreview(const SampleInvoiceData& data, bool compact) {
  return new WholesaleProInvoicePreview(data, compact);
}

}  // namespace zk
