// The order invoice's page: the supplier's header with the invoice's
// numbers, the dispatch mode, the two parties, the items, the totals with the
// amount in words, the terms with the signatory's place, and the footer.
#include <QDate>
#include <QFile>

#include "core/constants/payment_modes.h"
#include "core/theme/bundled_fonts.h"
#include "core/utils/amount_in_words.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"
#include "features/orders/data/services/order_invoice_pdf_service.h"
#include "platform/pdf/pdf.h"
#include "shared/models/business_categories.h"

namespace zk {

namespace {

namespace P = pdf;

// Turns an order into PDF bytes by building a tree of layout blocks and saving it as a document.
// Small helpers fix the font, colours and panel look; section builders combine them and each
// return one block; renderPdf stacks those blocks from top to bottom with gaps between them. The
// pricing snapshot and the invoice number are obtained once in renderPdf and handed to the
// sections that print them. The sections keep no state between invoices; only the outcome of
// loading the fonts is remembered.
const QColor kInk(0x0F172A);
const QColor kBody(0x334155);
const QColor kMuted(0x64748B);
const QColor kStrong(0x1E293B);
const QColor kPrimary(0x2563EB);
const QColor kGreen(0x16A34A);
const QColor kLight(0xF8FAFC);
const QColor kBadge(0xF1F5F9);
const QColor kGreenFill(0xE8F5E9);
const QColor kLine(0xE2E8F0);
const QColor kRule(0xCBD5E1);

// The static's initialiser runs on the first call only, and C++ makes that thread-safe. Its
// outcome is kept for the life of the process, so a failed load of the bold face is not tried
// again.
P::TextStyle invoiceFont() {
  static const bool boldLoaded = [] {
    PdfInvoiceFonts::ensureLoaded();
    // Font registration reports failure as a negative id, while 0 is a valid one, hence the
    // comparison with >= 0.
    return registerBundledFont("NotoSans-Bold.ttf") >= 0;
  }();
  P::TextStyle s;
  // The Devanagari family stands second, as the fallback for names or notes in that script which
  // the first family can't draw.
  s.families = {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari")};
  // Real weighted faces are claimed only if the bold file was registered.
  s.weightedFaces = boldLoaded;
  return s;
}

// Starts from invoiceFont(), so text styled here shares the same families and the font load has
// happened before any style is used.
P::TextStyle style(double size, const QColor& color, bool bold = false) {
  return invoiceFont().withSize(size).withColor(color).withBold(bold);
}

P::BlockPtr txt(const QString& value, double size, const QColor& color, bool bold = false, P::TextOptions o = {}) {
  return P::text(value, style(size, color, bold), o);
}

// Without a fill the panel keeps its border and rounded corners and lets the page show through.
P::Decoration panelDecoration(std::optional<QColor> fill = std::nullopt) {
  P::Decoration d;
  d.fill = fill;
  d.border = P::Border::all(0.8, kLine);
  d.radii = P::Radii::all(6);
  return d;
}

P::BlockPtr panel(P::BlockPtr child, P::Insets padding, std::optional<QColor> fill = std::nullopt) {
  P::BoxOptions o;
  o.padding = padding;
  o.decoration = panelDecoration(fill);
  return P::box(o, std::move(child));
}

// Two decimals with a point and no digit grouping, whatever the system locale: 123456.5 becomes
// "Rs. 123456.50". A negative value would carry its sign after the prefix, as in "Rs. -5.00".
QString money(double v) { return QStringLiteral("Rs. ") + QString::number(v, 'f', 2); }

// The month names come from a fixed English table, so the printed date doesn't change with the
// system locale. The day is padded to two digits: day 5 of month 3 starts with "05 Mar".
QString invoiceDate(const DateTime& t) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The time is made local before the date is taken, since the calendar day can differ: 20:30 UTC
  // is already the next day at UTC+5:30.
  const QDate d = t.toLocal().date();
  return QStringLiteral("%1 %2 %3")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(QString::fromLatin1(months[d.month() - 1]))
      .arg(d.year());
}

// Raises only the first character and leaves the rest alone, so "cash on delivery" becomes "Cash
// on delivery". An empty string comes back as it is.
QString capitalized(const QString& s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1); }

// The fixed 5 to 6 split makes the values of stacked lines start at the same position, however
// long their labels are.
P::BlockPtr metaLine(const QString& label, const QString& value) {
  return P::row({P::expanded(P::richText({{label, style(8, kMuted)}, {QStringLiteral(": "), style(8, kMuted)}}), 5),
                 P::expanded(txt(value, 8.5, kInk, true), 6)});
}

// The flag changes fill, border and value colour together; the caption stays muted in both cases.
P::BlockPtr infoChip(const QString& caption, const QString& value, bool highlighted) {
  P::BoxOptions o;
  o.padding = P::Insets::symmetric(8, 4);
  o.decoration.fill = highlighted ? kGreenFill : kLight;
  o.decoration.border = P::Border::all(0.5, highlighted ? kGreen : kLine);
  o.decoration.radii = P::Radii::all(3);
  P::TextOptions centred;
  centred.align = P::TextAlign::center;
  return P::box(o, P::column({txt(caption, 6.5, kMuted, false, centred),
                              txt(value, 8, highlighted ? kGreen : kStrong, true, centred)},
                             {P::MainAxisAlignment::start, P::CrossAxisAlignment::center}));
}

// The expanded label takes the free width and pushes the amount to the right edge, so amounts in
// stacked rows end on one line.
P::BlockPtr totalRow(const QString& label, const QString& value, const QColor& color = kBody) {
  return P::padded(P::Insets::symmetric(0, 3),
                   P::row({P::expanded(txt(label, 8.5, kMuted)), txt(value, 9, color, true)}));
}

// The outer box has no padding, so the title strip reaches the panel's edges; the inset of 10
// applies to the details below it. The strip's corner radius of 5 is slightly below the panel's 6
// to fit inside the border's curve.
P::BlockPtr partyBlock(const QString& title, const QString& name, const QString& city, const QString& phone) {
  P::BoxOptions strip;
  strip.padding = P::Insets::symmetric(10, 6);
  strip.decoration.fill = kLight;
  strip.decoration.radii = P::Radii::top(5);
  // A fixed label width of 42 aligns the colons of both lines, and the value wraps in the width
  // that is left.
  auto line = [](const char* label, const QString& value) {
    return P::row({P::sizedBox(42, 0, txt(QString::fromLatin1(label), 8, kMuted)), txt(QStringLiteral(": "), 8, kMuted),
                   P::expanded(txt(value, 8, kBody))});
  };
  P::BoxOptions outer;
  outer.decoration = panelDecoration();
  return P::box(outer,
                P::column({P::box(strip, P::text(title, style(8, kPrimary, true).withLetterSpacing(0.5))),
                           P::padded(P::Insets::all(10), P::column({txt(name, 11, kInk, true), P::vspace(5),
                                                                    line("Address", city), P::vspace(3),
                                                                    line("Contact", phone)},
                                                                   {P::MainAxisAlignment::start,
                                                                    P::CrossAxisAlignment::stretch}))},
                          {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}));
}

// The supplier with the invoice's numbers beside it.
P::BlockPtr supplierHeader(const Order& order, const QString& number) {
  P::Blocks supplier{txt(order.wholesalerBusinessName, 20, kInk, true)};
  // The gap is added together with the label, so an order without a category leaves no blank line
  // under the name.
  if (!order.category.isEmpty()) {
    supplier.push_back(P::vspace(2));
    supplier.push_back(txt(BusinessCategories::labelFor(order.category), 8.5, kMuted, true));
  }
  supplier.push_back(P::vspace(6));
  supplier.push_back(txt(order.wholesalerCity, 8, kBody));
  supplier.push_back(P::vspace(3));
  supplier.push_back(txt(QStringLiteral("Phone: ") + order.wholesalerPhone, 8, kBody));
  P::Blocks meta{metaLine(QStringLiteral("Invoice No"), number), P::vspace(4),
                 metaLine(QStringLiteral("Invoice Date"), invoiceDate(order.createdAt))};
  // deliveredAt is optional and is dereferenced only inside this check; an undelivered order has
  // neither the line nor its gap.
  if (order.deliveredAt) {
    meta.push_back(P::vspace(4));
    meta.push_back(metaLine(QStringLiteral("Delivered Date"), invoiceDate(*order.deliveredAt)));
  }
  meta.push_back(P::vspace(4));
  // A fixed text that doesn't depend on the order.
  meta.push_back(metaLine(QStringLiteral("Reverse Charge"), QStringLiteral("No")));
  P::BoxOptions headerBox;
  headerBox.padding = P::Insets::only(0, 0, 0, 12);
  headerBox.decoration.border = P::Border::onlyBottom(2, kPrimary);
  // Shares of 3 and 2 with a gap of 14. On A4, about 595 points wide with margins of 24, this
  // leaves 547 - 14 = 533, or roughly 320 for the supplier and 213 for the numbers.
  return P::box(
      headerBox,
      P::row({P::expanded(P::column(supplier, {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}), 3),
              P::hspace(14),
              P::expanded(panel(P::column(meta, {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}),
                                P::Insets::all(10), kLight),
                          2)},
             {P::MainAxisAlignment::start, P::CrossAxisAlignment::start}));
}

// The lines of the order. No HSN code is kept on an order line, so none is guessed.
P::BlockPtr itemsTable(const Order& order) {
  P::TableOptions table;
  // The seven columns here, the seven headings and the seven cells of an item row match by
  // position, so a column is added or moved in all three places. The fixed widths sum to 328,
  // which leaves the description about 219 of the 547 points between the page margins.
  table.columns = {{P::ColumnWidth::points(28), P::Alignment::center()},
                   {P::ColumnWidth::flex(1), P::Alignment::centerLeft()},
                   {P::ColumnWidth::points(55), P::Alignment::center()},
                   {P::ColumnWidth::points(45), P::Alignment::center()},
                   {P::ColumnWidth::points(45), P::Alignment::center()},
                   {P::ColumnWidth::points(75), P::Alignment::centerRight()},
                   {P::ColumnWidth::points(80), P::Alignment::centerRight()}};
  // No outer frame: renderPdf draws a rule above and below the table instead.
  table.border.outside = {0, QColor()};
  table.border.horizontalInside = {0.5, kLine};
  // The first row counts as the header, so the headings have to be pushed before the items. An
  // order without items gives a table with this row alone.
  table.headerRows = 1;
  table.fillHeight = false;
  std::vector<P::TableRow> rows;
  P::TableRow head;
  const char* const heads[] = {"S.No", "Description of Goods", "HSN Code", "Qty", "Unit", "Rate", "Amount"};
  for (const char* h : heads)
    head.cells.push_back(P::padded(P::Insets::symmetric(6, 7), txt(QString::fromLatin1(h), 8.5, Qt::white, true)));
  head.decoration.fill = kInk;
  rows.push_back(head);
  // Holds a cell to two lines, so a very long product name can't stretch its row.
  P::TextOptions twoLines;
  twoLines.maxLines = 2;
  int index = 0;
  for (const OrderItem& item : order.items) {
    // Raised before it is used, so the serial numbers start at 1.
    ++index;
    P::TableRow r;
    auto cell = [&](const QString& v) { return P::padded(P::Insets::all(6), txt(v, 8.5, kBody, false, twoLines)); };
    // The amount is the line's stored subtotal and is not recalculated from quantity and rate.
    r.cells = {cell(QString::number(index)), cell(item.productName), cell(QStringLiteral("-")),
               cell(QString::number(item.quantity)), cell(item.unit), cell(money(item.sellingPrice)),
               cell(money(item.subtotal))};
    // Odd rows are white and even rows light: the first item gives 1 % 2 = 1 and white, the second
    // gives 0 and the light fill.
    r.decoration.fill = index % 2 ? QColor(Qt::white) : kLight;
    rows.push_back(r);
  }
  return P::table(table, rows);
}

// Payment, delivery and the amount in words beside the totals.
P::BlockPtr totalsRow(const Order& order, const OrderPricingSnapshot& price) {
  const bool taxed = price.gstAmount > 0;
  // Sub Total and Grand Total are printed even when zero; the rows between them appear only for
  // amounts above zero.
  P::Blocks totals{totalRow(QStringLiteral("Sub Total"), money(price.subtotal))};
  // The discount is a positive amount in the snapshot and gets its minus sign here as text: 50
  // prints as "- Rs. 50.00".
  if (price.discountAmount > 0) totals.push_back(totalRow(QStringLiteral("Discount"), QStringLiteral("- ") + money(price.discountAmount), kGreen));
  if (price.deliveryCharge > 0) totals.push_back(totalRow(QStringLiteral("Delivery Charges"), money(price.deliveryCharge)));
  if (price.packingCharge > 0) totals.push_back(totalRow(QStringLiteral("Packing Charges"), money(price.packingCharge)));
  // The charge's own name is used as the label, with a general one if that name is empty.
  if (price.otherCharge > 0)
    totals.push_back(totalRow(price.otherChargeName.isEmpty() ? QStringLiteral("Other Charges") : price.otherChargeName,
                              money(price.otherCharge)));
  // The order keeps one GST amount and no rates: it is shown as it is.
  if (taxed) totals.push_back(totalRow(QStringLiteral("GST"), money(price.gstAmount)));
  totals.push_back(P::hrule(0.5, kLine));
  totals.push_back(P::vspace(4));
  // Taken from the snapshot and not summed from the rows above, so adding or hiding a row here
  // doesn't alter the total.
  totals.push_back(P::row({P::expanded(txt(QStringLiteral("Grand Total"), 11, kInk, true)),
                           txt(money(price.grandTotal), 12.5, kPrimary, true)}));
  P::BoxOptions words;
  words.padding = P::Insets::symmetric(10, 8);
  words.decoration.fill = kLight;
  // Just the first of the four sides has a width, which gives an accent bar in place of a frame.
  words.decoration.border = {{3, kPrimary}, {}, {}, {}};
  // The payment status is compared in lower case, so "Paid" and "PAID" both turn the chip green,
  // while it is printed with the order's own spelling apart from the first letter. The words are
  // made from the same grandTotal that the totals print in figures, so both state one amount.
  auto left = P::column(
      {panel(P::column({txt(QStringLiteral("Payment & Delivery"), 8, kPrimary, true), P::vspace(6),
                        P::row({P::expanded(infoChip(QStringLiteral("Payment Mode"),
                                                     PaymentModes::label(order.paymentMode), false)),
                                P::hspace(8),
                                P::expanded(infoChip(QStringLiteral("Payment Status"), capitalized(order.paymentStatus),
                                                     order.paymentStatus.toLower() == QLatin1String("paid"))),
                                P::hspace(8),
                                P::expanded(infoChip(QStringLiteral("Delivery Method"), capitalized(order.deliveryMethod),
                                                     false))})},
                       {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}),
             P::Insets::all(10)),
       P::vspace(10),
       P::box(words, P::column({txt(QStringLiteral("AMOUNT IN WORDS:"), 7, kMuted, true), P::vspace(3),
                                txt(AmountInWords::convert(price.grandTotal), 8.5, kInk, true)},
                               {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}))},
      {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch});
  // The same 3 to 2 shares and gap of 14 as in the supplier header and the terms row, which keeps
  // the two columns aligned down the page. Change them together.
  return P::row({P::expanded(left, 3), P::hspace(14),
                         P::expanded(panel(P::column(totals, {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}),
                                           P::Insets::all(10)),
                                     2)},
                        {P::MainAxisAlignment::start, P::CrossAxisAlignment::start});
}

// The terms and the order's notes beside the signatory.
P::BlockPtr termsRow(const Order& order) {
  P::Blocks terms{txt(QStringLiteral("Terms & Conditions"), 8.5, kInk, true), P::vspace(6),
                  txt(QStringLiteral("1. Goods once sold will not be taken back."), 7.5, kMuted),
                  txt(QStringLiteral("2. All disputes are subject to local jurisdiction."), 7.5, kMuted),
                  txt(QStringLiteral("3. Please verify all items at the time of delivery."), 7.5, kMuted)};
  // Absent notes and notes made of spaces both end up empty here, so the heading is not printed
  // above nothing.
  const QString notes = order.notes.value_or(QString()).trimmed();
  if (!notes.isEmpty()) {
    terms.push_back(P::vspace(10));
    terms.push_back(txt(QStringLiteral("Order Notes:"), 8, kInk, true));
    terms.push_back(P::vspace(2));
    terms.push_back(txt(notes, 8, kBody));
  }
  // Keeps a long business name on one line, cut with an ellipsis, so it can't use up the height
  // meant for the signature.
  P::TextOptions oneLine;
  oneLine.maxLines = 1;
  oneLine.overflow = P::TextOverflow::ellipsis;
  oneLine.align = P::TextAlign::center;
  P::BoxOptions sign;
  // The height has to be fixed: the column inside asks for the maximum size, and its spacer needs
  // a bounded height to push the signature line to the bottom. After the padding of 12 on both
  // sides, 90 - 24 = 66 points remain for the content.
  sign.height = 90;
  sign.padding = P::Insets::all(12);
  sign.decoration = panelDecoration();
  return P::row(
      {P::expanded(panel(P::column(terms, {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}),
                         P::Insets::all(12)),
                   3),
       P::hspace(14),
       P::expanded(P::box(sign, P::column({txt(QStringLiteral("For ") + order.wholesalerBusinessName, 8.5, kInk, true,
                                               oneLine),
                                           P::spacer(),
                                           P::center(P::filledBox(100, 0.5, kRule)), P::vspace(4),
                                           txt(QStringLiteral("Authorized Signatory"), 7.5, kMuted, false, oneLine)},
                                          {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch,
                                           P::MainAxisSize::max})),
                   2)},
      {P::MainAxisAlignment::start, P::CrossAxisAlignment::start});
}

// The computer-generated note and the brand line.
P::BlockPtr footerBlock() {
  P::TextOptions centred;
  centred.align = P::TextAlign::center;
  P::Blocks powered{txt(QStringLiteral("Powered by "), 7, kMuted)};
  // The logo is optional. If the resource is missing, can't be opened or can't be decoded, the
  // footer goes on with text alone, and the gap after the picture is left out too.
  if (QFile::exists(QStringLiteral(":/assets/logo/brand_logo.png"))) {
    QFile logo(QStringLiteral(":/assets/logo/brand_logo.png"));
    if (logo.open(QIODevice::ReadOnly)) {
      if (auto picture = P::decodeImage(logo.readAll())) {
        P::ImageOptions fit;
        fit.width = 40;
        fit.height = 12;
        powered.push_back(P::image(*picture, fit));
        powered.push_back(P::hspace(4));
      }
    }
  }
  P::TextStyle brand = style(7.5, kPrimary, true);
  powered.push_back(P::richText({{QStringLiteral("ZorviKavro"), brand},
                                 {QStringLiteral(" business billing and orders"), style(7, kMuted)}}));
  return P::column(
      {txt(QStringLiteral("This is a computer-generated invoice and does not require a physical signature."), 7, kMuted,
           false, centred),
       P::vspace(4), P::row(powered, {P::MainAxisAlignment::center, P::CrossAxisAlignment::center})},
      {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch});
}

}  // namespace

// The order in which blocks are pushed into body is the order on the page. The result is returned
// as bytes in memory, so storing or sharing the file is up to the caller.
QByteArray OrderInvoicePdfService::renderPdf(const Order& order) {
  const OrderPricingSnapshot price = order.pricingSnapshot();
  const QString number = invoiceNumber(order);
  // The same condition decides the GST row in totalsRow. Both have to stay alike, or the page
  // could be titled a tax invoice and show no GST.
  const bool taxed = price.gstAmount > 0;
  P::Document doc = createInvoicePdfDocument();
  P::Blocks body;

  // Top badge: an order without GST is no tax invoice.
  P::BoxOptions badge;
  badge.padding = P::Insets::symmetric(8, 3);
  badge.decoration.fill = kBadge;
  badge.decoration.radii = P::Radii::all(3);
  body.push_back(P::row({P::text(taxed ? QStringLiteral("TAX INVOICE") : QStringLiteral("ORDER INVOICE"),
                                 style(10, kPrimary, true).withLetterSpacing(1)),
                         P::spacer(), P::box(badge, txt(QStringLiteral("ORIGINAL FOR RECIPIENT"), 7.5, kInk, true))},
                        {P::MainAxisAlignment::start, P::CrossAxisAlignment::center}));
  body.push_back(P::vspace(10));

  // Supplier header with the invoice's numbers.
  body.push_back(supplierHeader(order, number));
  body.push_back(P::vspace(12));

  // Dispatch mode.
  const QString dispatch = capitalized(order.selectedDeliveryType.isEmpty() ? order.deliveryMethod : order.selectedDeliveryType);
  // The selected delivery type wins over the delivery method, which is used only when the former
  // is empty. With "express" selected and the method "pickup", this panel prints "Express" while
  // the payment panel still shows "Pickup".
  body.push_back(panel(P::column({txt(QStringLiteral("DISPATCH MODE"), 6.5, kMuted, true), P::vspace(2),
                                  txt(dispatch, 8.5, kStrong, true)}),
                       P::Insets::symmetric(12, 8)));
  body.push_back(P::vspace(12));

  // The two parties. The order keeps no street address or state, only the city.
  body.push_back(P::row({P::expanded(partyBlock(QStringLiteral("DETAILS OF CONSIGNOR (SELLER)"),
                                                order.wholesalerBusinessName, order.wholesalerCity,
                                                order.wholesalerPhone)),
                         P::hspace(14),
                         P::expanded(partyBlock(QStringLiteral("DETAILS OF CONSIGNEE (BUYER)"),
                                                order.retailerBusinessName, order.retailerCity,
                                                order.retailerPhone))},
                        {P::MainAxisAlignment::start, P::CrossAxisAlignment::stretch}));
  body.push_back(P::vspace(14));

  // Items.
  body.push_back(P::hrule(0.8, kRule));
  // The rules before and after stand in for the table's missing outer border, so the three blocks
  // belong together with no gap between them.
  body.push_back(itemsTable(order));
  body.push_back(P::hrule(0.8, kRule));
  body.push_back(P::vspace(10));

  // Totals.
  body.push_back(totalsRow(order, price));
  body.push_back(P::vspace(12));

  // Terms and the signatory.
  body.push_back(termsRow(order));
  body.push_back(P::vspace(12));

  // Footer.
  body.push_back(footerBlock());

  // The sections are handed over as separate blocks of a multi-page layout, so a long order can
  // continue on further pages.
  P::MultiPage page;
  page.format = P::PageFormat::a4(P::Insets::all(24));
  // body is moved from here, so further sections have to be pushed before this point.
  page.body = std::move(body);
  // Stretching gives the sections the full width between the margins, which their proportional
  // columns divide.
  page.crossAxis = P::CrossAxisAlignment::stretch;
  // The page has to be added before save(), which produces the bytes from what the document holds
  // by then.
  doc.add(std::move(page));
  return doc.save();
}

}  // namespace zk
