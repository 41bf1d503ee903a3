/*
 * Reduces the clean retail design to a plain page in dark ink and grey with a blue rule.
 * pageDesign takes the clean design and then empties the shadow, the payment and the signature
 * word, and restyles what is left. The item rows, the value of the amount in words and the footer
 * texts are not set here, so they come straight from the clean design and change with it.
 */
#include "features/templates/presentation/widgets/previews/minimal_white_professional_preview.h"

#include "features/templates/presentation/widgets/previews/clean_retail_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardPageDesign MinimalWhiteProfessionalPreview::pageDesign(const SampleInvoiceData& d, bool compact) {
  using preview::run;
  auto c = [compact](double compactValue, double full) { return compact ? compactValue : full; };
  const QColor blue(0x3B82F6), ink(0x1E293B), muted(0x64748B);
  const double body = c(8, 12);

  // Built like the clean retail card: black and white, one blue rule, no panels, no payment block.
  CardPageDesign s = CleanRetailInvoicePreview::pageDesign(d, compact);
  s.page = QColor(0xF8FAFC);
  s.shadow.reset();

  s.headerName = run(d.businessName, c(12, 20), QFont::Bold, ink);
  // An empty phone number gives an empty line instead of a label with nothing behind it.
  s.headerSub = run(d.businessPhone.isEmpty() ? QString() : QStringLiteral("Phone: ") + d.businessPhone, c(6.5, 10),
                    QFont::Medium, muted);
  s.headerTitle = run(QStringLiteral("INVOICE"), c(12, 20), QFont::Bold, ink);
  s.headerNumber = run(QStringLiteral("No. ") + d.invoiceNumber, c(7.5, 11), QFont::Medium, muted);
  s.ruleSpace = c(8, 16);
  s.ruleThickness = 0.8;
  s.ruleColor = blue;

  // The business phone stands in the header, so "Bill From" has none.
  s.from.phone.clear();
  s.partyTitle = run({}, 7.5, QFont::Bold, muted);
  s.partyName = run({}, c(8.5, 12), QFont::Bold, ink);
  s.partyAddress = run({}, c(7, 10), QFont::Medium, muted, compact ? 1 : 2);
  s.partyPhone = run({}, c(7, 10), QFont::Medium, muted);

  // The due date is asked for with 7 days, where the clean card and the letterhead use 15.
  s.details = {{QStringLiteral("DATE"), d.formattedDate(), ink},
               {QStringLiteral("DUE DATE"), preview::dueDate(d, 7), ink},
               {QStringLiteral("MODE"), preview::paymentMode(d, QStringLiteral("CASH")), ink},
               {QStringLiteral("STATUS"), preview::paymentStatus(d, QStringLiteral("PAID")), ink}};
  // No box: the facts stand on the page.
  s.setDetailsBox({.labelSize = c(6, 8.5), .valueSize = c(7.5, 10.5), .labelColor = muted, .gap = 1});

  // Index 3 is the Unit Price column of the clean design, and only its heading changes. If the
  // clean columns are reordered or cut to fewer than four, this line has to follow.
  s.columns[3].head = QStringLiteral("Rate");
  s.rowHeight = c(20, 30);
  s.headFont = preview::font(c(7, 10), QFont::Bold);
  s.cellFont = preview::font(c(7, 10), QFont::Normal);
  s.headFill = QColor(0xFAFAFA);
  s.tableBorderWidth = 0.5;
  s.tableRadius = c(4, 6);
  s.clipTable = false;

  s.wordsLabel = run(QStringLiteral("Amount in Words:"), c(6.5, 9), QFont::Medium, muted);
  s.payment.reset();

  s.totalsWidth = c(190, 250);
  // Replaces the clean rows, whose discount is always listed. With a discount of zero only the sub
  // total is left above the grand total.
  s.totals = {{QStringLiteral("Sub Total"), preview::money(d, d.subtotal), ink}};
  if (d.discount > 0) {
    s.totals.push_back({QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), ink});
  }
  s.dividerSpace = 6;
  s.grandLabel = run(QStringLiteral("Total"), c(8, 12), QFont::Bold, ink);
  s.grandValue = run(preview::money(d, d.grandTotal), body, QFont::Bold, ink);

  // Without the word only the line and the signatory text remain. No stamp is added, and
  // signCentred stays true from the clean design.
  s.signatureWord.reset();
  s.signLineWidth = c(60, 100);
  s.signLineColor = ink;
  s.signLineGap = c(2, 4);
  s.signatory = run(QStringLiteral("Authorized Signature"), 7.5, QFont::Bold, ink);

  // Only the colour changes; the thickness of 0.5 is the clean one.
  s.footerLineColor = blue;

  const double gap = c(10, 16);
  using B = CardPageDesign::Block;
  // The payment entry stays although the payment was emptied, as in the letterhead.
  s.blocks = {{B::header, 0},  {B::rule, 0},           {B::parties, gap}, {B::details, gap},
              {B::table, gap}, {B::payment, c(8, 12)}, {B::footer, 0}};
  return s;
}

// The data is not moved, since pageDesign reads it in the same argument list.
MinimalWhiteProfessionalPreview::MinimalWhiteProfessionalPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageDesign(data, compact), data, compact, parent) {}

// The new widget has no parent, so the caller owns it.
QWidget* buildMinimalWhiteProfessionalPreview(const SampleInvoiceData& data, bool compact) {
  return new MinimalWhiteProfessionalPreview(data, compact);
}

}  // namespace zk
