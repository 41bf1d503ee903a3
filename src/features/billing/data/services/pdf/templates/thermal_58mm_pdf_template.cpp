/*
 * Draws a receipt for a paper roll of 58 or 80 mm as a single page. buildDocument settles the
 * print settings first, derives all measures from them, and hands both to a Receipt, whose body()
 * lists the lines from shop name to farewell. Text width is handled in two ways: shop details are
 * broken by character count, while rules are measured and spread to fit. Amounts take two paths as
 * well, a full form with currency sign for the totals and a short one for the narrow table cells.
 */
#include "features/billing/data/services/pdf/templates/thermal_58mm_pdf_template.h"

#include <QLocale>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>

#include "core/constants/payment_modes.h"
#include "core/utils/amount_in_words.h"
#include "core/utils/gst_halves.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "features/printing/data/services/thermal_receipt_layout.h"
#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace thermal_pdf {

using namespace zk::pdf;

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 58 mm come to about 164.4 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// All measures that depend on paper or density. Lengths are in points, while wrapWidth and the two
// rule counts are in characters.
struct Sizes {
  bool narrow;       // the 58 mm layout
  bool exact58;      // paperSize is exactly "58mm"
  double pageWidth;
  double base;
  double small;
  double table;
  double fallback;   // the default size
  double name;
  int wrapWidth;
  int dividerChars;
  int itemRuleChars;
  QSizeF logo;
  double qr;
  bool dark;
};

// Works out every measure in one place, so the drawing code does not ask for the paper size again,
// apart from the item names and table amounts, which take the paper name itself.
Sizes sizesFor(const ThermalPdfSettings& s) {
  Sizes z{};
  z.narrow = s.is58mm();
  z.exact58 = s.paperSize == QLatin1String("58mm");
  z.pageWidth = (z.narrow ? 58 : 80) * kPointsPerMm;
  z.base = z.narrow ? 7.6 : 8.2;
  z.small = z.narrow ? 5.9 : 6.4;
  z.table = z.narrow ? 5.9 : 8.2;
  // Must follow base and small, as it picks one of them. Light density prints default text in the
  // small size; Dark keeps the base size and turns default text bold instead.
  z.fallback = s.density == QLatin1String("Light") ? z.small : z.base;
  z.name = z.narrow ? 13.5 : 15;
  z.wrapWidth = z.narrow ? 32 : 48;
  z.dividerChars = s.paperSize == QLatin1String("80mm") ? 48 : 32;
  z.itemRuleChars = z.narrow ? 42 : 48;
  z.logo = z.narrow ? QSizeF(24 * kPointsPerMm, 15 * kPointsPerMm) : QSizeF(32 * kPointsPerMm, 18 * kPointsPerMm);
  z.qr = (z.narrow ? 32 : 40) * kPointsPerMm;
  z.dark = s.density == QLatin1String("Dark");
  return z;
}

// Rounds to money precision first, then prints two decimals or none; the caller decides which.
QString grouped(double amount, bool decimals) {
  // Thousands grouping in both currencies, with a point for the decimals.
  static const QLocale c = [] {
    // The locale is fixed rather than taken from the system, so separators do not change with the
    // machine. Default number options keep the thousands separators on.
    QLocale l(QLocale::English, QLocale::UnitedStates);
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
  }();
  return c.toString(roundMoney(amount), 'f', decimals ? 2 : 0);
}

BlockPtr fullWidth(BlockPtr child) { return box({.width = kUnbounded}, std::move(child)); }

// The cut edge of the roll: a strip of grey teeth, pointing into the receipt.
BlockPtr cutEdge(bool top, double width) {
  // A tooth is twice as wide as it is high, 1.24 by 0.62 mm, so a 58 mm roll needs 47 of them, the
  // last one cut short.
  const double h = 0.62 * kPointsPerMm;
  const double w = 1.24 * kPointsPerMm;
  return path(
      [top, h, w](QSizeF size) {
        QPainterPath p;
        for (double x = 0; x < size.width(); x += w) {
          // The y axis points down. At the top edge the base lies at 0 and the tip at h; at the
          // bottom edge they are swapped, so both rows point towards the text.
          const double base = top ? 0 : h;
          const double apex = top ? h : 0;
          p.moveTo(x, base);
          p.lineTo(x + w / 2, apex);
          p.lineTo(x + w, base);
          p.closeSubpath();
        }
        // The last tooth usually runs past the right side, so the outline is cut to the strip.
        QPainterPath clip;
        clip.addRect(QRectF(0, 0, size.width(), h));
        return p.intersected(clip);
      },
      {.width = width, .height = h, .fill = QColor(0xE0E0E0)});
}

// Everything needed to draw one receipt. It holds the context by reference and so must not outlive
// it. buildDocument fills the fields by position, so a field added or moved here has to be matched
// there.
struct Receipt {
  const InvoicePdfRenderContext& c;
  ThermalPdfSettings settings;
  Sizes z;
  double bodyWidth;
  QString currency;

  // Arguments left out fall back to the density settings. Passing false for bold is not the same
  // as leaving it out: with Dark density, only text that leaves it out becomes bold.
  TextStyle style(std::optional<double> size = std::nullopt, std::optional<bool> bold = std::nullopt) const {
    return PdfInvoiceFonts::mono().withSize(size.value_or(z.fallback)).withBold(bold.value_or(z.dark)).withColor(Qt::black);
  }

  // Draws a line of repeated characters exactly as wide as the body. The text is laid out once
  // without spacing to measure it, and the difference is divided among the characters. If 32
  // dashes measured 134 points on a 150 point body, each would get 0.5 points more. A line that is
  // too wide gets negative spacing. The count must not be zero.
  BlockPtr rule(double size, QChar character, int count) const {
    const QString line(count, character);
    TextStyle s = style(size, false);
    LayoutContext measure;
    const double natural = pdf::text(line, s)->layout(measure, Constraints()).width();
    // Spread or squeezed to the width of the body: the count only sets how dense the line looks.
    s.letterSpacing = (bodyWidth - natural) / count;
    return padded(Insets::symmetric(0, 3), fullWidth(pdf::text(line, s, {.maxLines = 1, .softWrap = false})));
  }

  // Only these rules obey the showDivider setting. The rule under the table heading and the two
  // double rules call rule() directly and are always drawn.
  BlockPtr divider(std::optional<int> count = std::nullopt, std::optional<double> size = std::nullopt) const {
    if (!settings.showDivider) return vspace(0);
    return rule(size.value_or(z.fallback), QLatin1Char('-'), count.value_or(z.dividerChars));
  }

  BlockPtr centred(const QString& value, const TextStyle& s) const { return pdf::text(value, s, {.align = TextAlign::center}); }

  // Label and value share the width equally. The weight is passed explicitly, so Dark density does
  // not make these rows bold.
  BlockPtr summaryRow(const QString& label, const QString& value, double size, bool bold = false) const {
    const TextStyle s = style(size, bold);
    const TextOptions one{.maxLines = 1, .overflow = TextOverflow::clip};
    return padded(Insets::symmetric(0, 1),
                  fullWidth(row({expanded(pdf::text(label, s, one)),
                                 expanded(pdf::text(value, s, {.align = TextAlign::right, .maxLines = 1}))})));
  }

  QString moneyText(double amount) const { return Thermal58mmPdfTemplate::money(currency, amount); }
  QString tableText(double amount) const {
    return Thermal58mmPdfTemplate::tableAmount(currency, settings.paperSize, amount);
  }

  // The shares 4, 2, 3 and 3 must equal those in itemRow, or the headings no longer stand over
  // their columns. On a 58 mm roll the body is about 150 points wide, which gives the name 50 and
  // each amount about 37.5.
  BlockPtr itemsHeader() const {
    const TextStyle s = style(z.table, true);
    return fullWidth(row({expanded(pdf::text(QStringLiteral("Item"), s), 4),
                          expanded(pdf::text(QStringLiteral("Qty"), s, {.align = TextAlign::center}), 2),
                          expanded(pdf::text(QStringLiteral("Price"), s, {.align = TextAlign::right}), 3),
                          expanded(pdf::text(QStringLiteral("Amount"), s, {.align = TextAlign::right}), 3)},
                         {.crossAxis = CrossAxisAlignment::center}));
  }

  // The index counts from 0 and the printed number from 1. The name arrives already broken into
  // lines for this paper size, so soft wrapping is off; a second break would spoil those lines.
  BlockPtr itemRow(int index, const BillItem& item) const {
    const TextStyle s = style(z.table);
    const QString name =
        ThermalReceiptLayout::itemNameLines(index + 1, settings.paperSize, item.productName).join(QLatin1Char('\n'));
    return padded(Insets::only(0, 0, 0, 2),
                  fullWidth(row({expanded(pdf::text(name, s, {.softWrap = false}), 4),
                                 expanded(pdf::text(QString::number(item.quantity), s, {.align = TextAlign::center}), 2),
                                 expanded(pdf::text(tableText(item.sellingPrice), s, {.align = TextAlign::right}), 3),
                                 expanded(pdf::text(tableText(item.lineTotal), s, {.align = TextAlign::right}), 3)},
                                {.crossAxis = CrossAxisAlignment::start})));
  }

  // Lists the receipt from top to bottom. Blocks wrapped in fullWidth span the body, so the
  // alignment setting moves only the bare ones, such as the address and the QR code. The shop name
  // is wrapped and stays centred either way.
  Blocks body() const {
    Blocks lines;
    if (settings.showLogo && c.assets.logo) {
      lines.push_back(PdfInvoiceLayout::fittedImage(c.assets.logo, z.logo.width(), z.logo.height()));
      lines.push_back(vspace(3));
    }
    lines.push_back(fullWidth(centred(Thermal58mmPdfTemplate::wrapText(c.seller.name.value_or(QString()), z.wrapWidth),
                                      style(z.name, true))));
    lines.push_back(vspace(2));
    const QString address = Thermal58mmPdfTemplate::wrapText(c.seller.formattedAddress(), z.wrapWidth);
    if (!address.isEmpty()) lines.push_back(centred(address, style(z.base)));
    if (c.seller.phone && !c.seller.phone->trimmed().isEmpty()) {
      lines.push_back(centred(Thermal58mmPdfTemplate::wrapText(QStringLiteral("Phone: ") + *c.seller.phone, z.wrapWidth),
                              style(z.base)));
    }
    // A GST bill names the shop's GSTIN, as the printed receipt does, also when the tax summary
    // is switched off in the invoice settings.
    if (c.gstSummary.isGstBill && c.seller.hasGstin()) {
      lines.push_back(centred(Thermal58mmPdfTemplate::wrapText(QStringLiteral("GSTIN: ") + *c.seller.gstin, z.wrapWidth),
                              style(z.base)));
    }
    lines.push_back(divider());
    lines.push_back(centred(QStringLiteral("INVOICE"), style(z.base, false)));
    lines.push_back(centred(QStringLiteral("#") + c.invoiceNumber, style(z.base, false)));
    // A fixed locale keeps month names and AM/PM in English on every machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString date = english.toString(c.invoiceDate.toLocal().toQDateTime(), QStringLiteral("dd MMM yyyy"));
    // The date is the invoice date, but the time is when the bill was created, since the two come
    // from different fields. Both are shown in local time, so 14:05 prints as 02:05 PM.
    const QString time = english.toString(c.bill.createdAt.toLocal().toQDateTime(), QStringLiteral("hh:mm AP"));
    lines.push_back(fullWidth(row({expanded(pdf::text(QStringLiteral("Date: ") + date, style(z.small)), 7),
                                   expanded(pdf::text(QStringLiteral("Time: ") + time, style(z.small), {.align = TextAlign::right}), 5)})));
    lines.push_back(vspace(2));
    // The name comes from the bill and is trimmed, so a blank one also counts as a walk-in
    // customer.
    const QString customer = c.bill.customerName.value_or(QString()).trimmed();
    lines.push_back(fullWidth(pdf::text(QStringLiteral("Bill To: ") + (customer.isEmpty() ? QStringLiteral("Walk-in Customer") : customer),
                                        style(std::nullopt, false))));
    if (c.buyer.phone && !c.buyer.phone->trimmed().isEmpty()) {
      lines.push_back(fullWidth(pdf::text(QStringLiteral("Phone: ") + *c.buyer.phone, style())));
    }
    lines.push_back(divider());
    // The currency is stated once here because the table cells below carry bare numbers.
    lines.push_back(centred(QStringLiteral("Amounts in ") + (currency == BusinessCurrencyCodes::usd ? QStringLiteral("$") : QStringLiteral("Rs.")),
                            style(z.base)));
    lines.push_back(itemsHeader());
    lines.push_back(rule(z.table, QLatin1Char('-'), z.itemRuleChars));
    if (c.items.empty()) {
      lines.push_back(fullWidth(pdf::text(QStringLiteral("No items added."), style())));
    } else {
      for (int i = 0; i < static_cast<int>(c.items.size()); ++i) lines.push_back(itemRow(i, c.items[static_cast<size_t>(i)]));
    }
    lines.push_back(divider(z.itemRuleChars, z.table));

    lines.push_back(summaryRow(QStringLiteral("Sub Total"), moneyText(c.subtotal), z.table));
    // Discount and round off appear only when they are not zero, while the sub total and taxable
    // amount are always printed.
    if (c.totalDiscount != 0) {
      lines.push_back(summaryRow(QStringLiteral("Discount"), QStringLiteral("- ") + moneyText(c.totalDiscount), z.table));
    }
    lines.push_back(summaryRow(QStringLiteral("Taxable Amount"), moneyText(c.taxableAmount), z.table));
    // A GST bill lists both halves even at zero tax, and a bill of another kind lists them as soon
    // as it carries tax.
    if (c.bill.isGstBill() || c.totalTax > 0) {
      // The halves add up to the tax: CGST rounded to paise, SGST the rest.
      const GstHalves halves = splitGstHalves(c.totalTax);
      lines.push_back(summaryRow(QStringLiteral("CGST"), moneyText(halves.cgst), z.table));
      lines.push_back(summaryRow(QStringLiteral("SGST"), moneyText(halves.sgst), z.table));
    }
    for (const auto& charge : c.charges) lines.push_back(summaryRow(charge.label, moneyText(charge.amount), z.table));
    if (c.roundOff != 0) lines.push_back(summaryRow(QStringLiteral("Round Off"), moneyText(c.roundOff), z.table));
    // The count of 32 serves both paper widths, because rule() spreads the line to the body; on
    // the wider roll the signs just stand further apart.
    lines.push_back(rule(z.base, QLatin1Char('='), 32));
    lines.push_back(summaryRow(QStringLiteral("TOTAL AMOUNT"), moneyText(c.grandTotal), z.base, true));
    if (PdfInvoiceLayout::spellsAmount(c)) {
      lines.push_back(fullWidth(pdf::text(AmountInWords::bracketed(c.grandTotal), style(z.small, false),
                                          {.align = TextAlign::right})));
    }
    lines.push_back(rule(z.base, QLatin1Char('='), 32));
    lines.push_back(fullWidth(pdf::text(QStringLiteral("Payment Method: ") + PaymentModes::label(c.paymentMode),
                                        style(std::nullopt, false))));
    // A bill with nothing paid shows neither line, since the amount due then adds nothing to the
    // total above.
    if (c.paidAmount > 0) {
      lines.push_back(summaryRow(QStringLiteral("Paid"), moneyText(c.paidAmount), z.base));
      lines.push_back(summaryRow(QStringLiteral("Due"), moneyText(c.dueAmount), z.base));
    }
    if (settings.showQrCode && c.assets.hasQr()) {
      lines.push_back(vspace(10));
      lines.push_back(qrCode(*c.assets.qrData, {.size = z.qr}));
    }
    lines.push_back(vspace(12));
    lines.push_back(centred(QStringLiteral("Thank you for your business!"), style(z.base, true)));
    lines.push_back(centred(QStringLiteral("Visit Again"), style(z.base, true)));
    return lines;
  }
};

}  // namespace thermal_pdf

const Thermal58mmPdfTemplate& Thermal58mmPdfTemplate::instance() {
  static const Thermal58mmPdfTemplate renderer;
  return renderer;
}

// Explicit print settings win as a whole and are not mixed with the invoice settings. Without them
// the paper is 80 mm only for "thermal80" and 58 mm for any other value, and logo and QR code
// follow the invoice's own switches.
ThermalPdfSettings Thermal58mmPdfTemplate::settingsFor(const InvoicePdfRenderContext& c) {
  if (c.thermalPdfSettings) return *c.thermalPdfSettings;
  ThermalPdfSettings s;
  s.paperSize = c.settings.defaultPaperSize == QLatin1String("thermal80") ? QStringLiteral("80mm") : QStringLiteral("58mm");
  s.density = QStringLiteral("Medium");
  s.alignment = QStringLiteral("Center");
  s.showLogo = c.showLogo;
  s.showQrCode = c.showQr;
  s.showDivider = true;
  return s;
}

// Breaks text at spaces into lines of at most width characters, joined by newlines. Runs of white
// space, line breaks included, first shrink to one space, and blank text gives an empty string.
// The width must be positive, or the loop that cuts long words would not end.
QString Thermal58mmPdfTemplate::wrapText(const QString& text, int width) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QString clean = QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
  if (clean.isEmpty()) return {};
  QStringList lines;
  QString current;
  for (QString word : clean.split(QLatin1Char(' '))) {
    // A word longer than a line is cut into full pieces: 70 characters at width 32 give 32, 32 and
    // a rest of 6. The rest becomes the current line, so the next word can join it. The line begun
    // before is written out first to keep the order.
    if (word.size() > width) {
      if (!current.isEmpty()) lines << current;
      current.clear();
      while (word.size() >= width) {
        lines << word.left(width);
        word = word.mid(width);
      }
      current = word;
      continue;
    }
    if (current.isEmpty()) {
      current = word;
    } else if (current.size() + 1 + word.size() > width) {
      lines << current;
      current = word;
    } else {
      current += QLatin1Char(' ') + word;
    }
  }
  if (!current.isEmpty()) lines << current;
  return lines.join(QLatin1Char('\n'));
}

// The full form used in the totals. Every currency that does not normalise to US dollars is
// printed in rupees.
QString Thermal58mmPdfTemplate::money(const QString& currencyCode, double amount) {
  const bool dollars = BusinessCurrencyCodes::normalize(currencyCode) == BusinessCurrencyCodes::usd;
  const double v = roundMoney(amount);
  if (dollars) {
    // Negative zero compares equal to 0 and is replaced by plain zero, so no "-0.00" is printed.
    return QStringLiteral("$") + QLocale(QLocale::English, QLocale::UnitedStates).toString(v == 0 ? 0.0 : v, 'f', 2);
  }
  return QStringLiteral("Rs. ") + ModernGstProPdfTemplate::indianNumber(v);
}

// The short form for table cells: no currency sign, and decimals only where the amount has them,
// so 100 stays "100" and 99.5 becomes "99.50".
QString Thermal58mmPdfTemplate::tableAmount(const QString& currencyCode, const QString& paperSize, double amount) {
  (void)currencyCode;
  const bool decimals = std::fabs(amount - std::round(amount)) >= 0.001;
  QString t = thermal_pdf::grouped(amount, decimals);
  // Commas are dropped when the text is too long for its cell. On 58 mm "12,345.50" has 9
  // characters and stays, while "123,456.50" has 10 and becomes "123456.50". Digits are never cut,
  // so a very large amount can still exceed the limit.
  const int limit = paperSize == QLatin1String("58mm") ? 9 : 11;
  if (t.size() > limit) t.remove(QLatin1Char(','));
  return t;
}

// Settings come first, then the sizes, then the receipt, as each step needs the one before.
pdf::Document Thermal58mmPdfTemplate::buildDocument(const InvoicePdfRenderContext& c) const {
  using namespace thermal_pdf;
  const ThermalPdfSettings settings = settingsFor(c);
  const Sizes z = sizesFor(settings);
  const double padX = 2.5 * kPointsPerMm;
  const double padY = 2 * kPointsPerMm;
  // The body is the page less the side padding, 53 mm on a 58 mm roll. The same padX is used for
  // the padding below, and the rules fit only while the two agree.
  const Receipt receipt{c, settings, z, z.pageWidth - 2 * padX,
                        BusinessCurrencyCodes::normalize(c.currencyCode)};
  const bool centre = settings.alignment == QLatin1String("Center");
  pdf::Document document = createInvoicePdfDocument();
  // Only a width is set, not a height. The cut edges lie outside the padding, so the teeth reach
  // both sides of the paper.
  document.add(pdf::RollPage{
      .width = z.pageWidth,
      .content = column({cutEdge(true, z.pageWidth),
                         padded(Insets::symmetric(padX, padY),
                                column(receipt.body(), {.crossAxis = centre ? CrossAxisAlignment::center : CrossAxisAlignment::start})),
                         cutEdge(false, z.pageWidth)},
                        {.crossAxis = CrossAxisAlignment::stretch})});
  document.layout();
  return document;
}

}  // namespace zk
