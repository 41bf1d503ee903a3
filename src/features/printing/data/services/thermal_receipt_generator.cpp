/*
 * Turns a bill, its business profile and the print settings into a stream of ESC/POS bytes;
 * sending them is left to the caller. buildInvoiceReceipt first waits for the logo, which passes
 * from loadLogo through decodeLogo to prepareLogo, and then writes the copies one after another
 * into a single EscPosBuilder. The layout depends on the paper width, so styles, column limits,
 * image sizes and dot positions all follow is80mm. A logo that cannot be fetched or a QR code that
 * cannot be built does not stop the receipt.
 */
#include "features/printing/data/services/thermal_receipt_generator.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/constants/payment_modes.h"
#include "core/services/network_image_cache.h"
#include "core/utils/amount_in_words.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/gst_halves.h"
#include "features/billing/data/services/upi_qr_service.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/printing/data/services/thermal_receipt_layout.h"
#include "platform/async/async.h"
#include "platform/escpos/escpos_builder.h"
#include "platform/pdf/pdf_image.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_currency.h"

namespace zk {

namespace {

using escpos::Align;
using escpos::Column;
using escpos::EscPosBuilder;
using escpos::Font;
using escpos::TextStyle;
using namespace std::chrono_literals;

// The longest a receipt waits for its logo; after that it is printed without one.
constexpr std::chrono::milliseconds kLogoLimit{10'000};
// Compared with the size the image declares, before decoding. A 5000 x 5000 picture just passes,
// and at 4 bytes a pixel it already takes 100 MB.
constexpr qint64 kLogoMaxPixels = 25'000'000;

TextStyle style(bool bold, Align align, std::optional<Font> font, int height = 1) {
  TextStyle s;
  s.bold = bold;
  s.align = align;
  s.font = font;
  s.height = height;
  return s;
}

// The amount in words: plain, right-aligned, in the small font B.
TextStyle wordsStyle() { return style(false, Align::right, Font::b); }

// The styles of one invoice copy.
struct CopyStyles {
  TextStyle base, plain, date, item, itemHeader, summary, centred, centredA, rule, keyValue, total, businessName,
      closing, words;

  // Density is expressed through font and weight: Light uses the small font B, Medium plain font A
  // and Dark bold font A. Narrow paper overrides the font of the date, item and summary styles
  // with B, whatever the density.
  explicit CopyStyles(const ThermalReceiptPrintSettings& s) {
    const bool narrow = !s.is80mm();
    const Font baseFont = s.isLight() ? Font::b : Font::a;
    const Align align = s.posAlignment();
    base = style(s.isDark(), align, baseFont);
    plain = style(false, align, baseFont);
    date = style(s.isDark(), align, narrow ? Font::b : baseFont);
    item = style(s.isDark(), Align::left, narrow ? Font::b : Font::a);
    // Reads item.font, so item has to be assigned before this line.
    itemHeader = style(true, Align::left, item.font);
    summary = style(false, Align::left, narrow ? Font::b : Font::a);
    centred = style(false, Align::center, std::nullopt);
    centredA = style(false, Align::center, Font::a);
    rule = style(false, Align::left, Font::a);
    keyValue = style(false, Align::left, Font::a);
    total = style(true, Align::left, Font::a);
    businessName = style(true, Align::center, Font::a, 2);
    closing = style(true, Align::center, Font::a);
    words = wordsStyle();
  }
};

// Digits grouped Indian-style (12,34,567) or in threes (1,234,567), with two decimals or none.
QString groupedNumber(double value, int decimals, bool indian) {
  const double scale = decimals == 2 ? 100.0 : 1.0;
  // The value is rounded once as a whole count of the smallest unit and split afterwards, so a
  // carry reaches the integer part: 0.999 becomes 100 units and prints as 1.00. Any decimals value
  // other than 2 is treated as 0.
  const double units = std::round(std::fabs(value) * scale);
  QString digits = QString::number(units, 'f', 0);
  QString fraction;
  if (decimals == 2) {
    // Padding to three digits leaves at least one before the point: 0.05 is 5 units, becomes "005"
    // and prints as "0.05".
    if (digits.size() < 3) digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    fraction = QLatin1Char('.') + digits.right(2);
    digits.chop(2);
  }
  QString grouped;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    const qsizetype remaining = n - i;
    if (i > 0) {
      // remaining counts the digits from this one to the end. For 1234567 the Indian rule places
      // commas at 5 and 3 remaining, giving 12,34,567; the other rule places them at 6 and 3,
      // giving 1,234,567.
      const bool comma = indian ? (remaining == 3 || (remaining > 3 && (remaining - 3) % 2 == 0)) : remaining % 3 == 0;
      if (comma) grouped.append(QLatin1Char(','));
    }
    grouped.append(digits.at(i));
  }
  // A negative value that rounds to zero loses its sign, so -0.004 prints as 0.00.
  const QString sign = value < 0 && units != 0 ? QStringLiteral("-") : QString();
  return sign + grouped + fraction;
}

void keyValueRow(EscPosBuilder& b, const QString& key, const QString& value, const TextStyle& s) {
  // Column widths in a row are shares of 12; every row in this generator adds up to that, here as
  // 6 + 6.
  b.row({Column{ThermalReceiptGenerator::clean(key), 6, s}, Column{ThermalReceiptGenerator::clean(value), 6, s.withAlign(Align::right)}});
}

// Writes a label at the left and a value ending at the right edge by moving the print head to
// absolute dot positions. The bytes go out raw, so the style has to be set first and the closing
// line feed is part of them.
void summaryLine(EscPosBuilder& b, const CopyStyles& styles, bool narrow, const QString& label, const QString& value) {
  const QString cleanLabel = ThermalReceiptGenerator::clean(label);
  const QString cleanValue = ThermalReceiptGenerator::clean(value);
  b.setStyle(styles.summary.withAlign(Align::left));
  const int edge = narrow ? 378 : 570;
  // The value ends at the edge in the font it prints in (font B is 9 dots a character), so it
  // never runs past the paper's line and leaves its last characters to a line of their own.
  const int charWidth = b.charDots(styles.summary);
  // The start is counted back from the edge. On 58mm paper "Rs. 1,250.00" has 12 characters of 9
  // dots, so it starts at 378 - 108 = 270. A value too long for the line starts at 0 instead of a
  // negative position.
  const int position = std::clamp(edge - static_cast<int>(cleanValue.size()) * charWidth, 0, edge);
  QByteArray bytes;
  // The length is given explicitly because the sequence contains zero bytes, at which a plain C
  // string would end.
  bytes.append("\x1B\x24\x00\x00", 4);
  // Pads short labels to 14 characters, the length of "Taxable Amount"; a longer label is not cut.
  bytes.append(EscPosBuilder::latin1(cleanLabel.leftJustified(14, QLatin1Char(' '))));
  bytes.append('\x1B');
  bytes.append('\x24');
  // The position is sent low byte first: 270 becomes 14 and then 1, since 1 * 256 + 14 = 270.
  bytes.append(static_cast<char>(position % 256));
  bytes.append(static_cast<char>((position / 256) % 256));
  bytes.append(EscPosBuilder::latin1(cleanValue));
  bytes.append('\x0A');
  b.raw(bytes);
}

// One RGBA pixel of a bilinear sample.
QRgb sampleBilinear(const QImage& src, double x, double y) {
  // Sample points may fall slightly outside the image, for example at -0.25; clamping makes them
  // repeat the edge pixel.
  const double fx = std::clamp(x, 0.0, static_cast<double>(src.width() - 1));
  const double fy = std::clamp(y, 0.0, static_cast<double>(src.height() - 1));
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  // On the last column or row the neighbour is the pixel itself, so no read goes past the image.
  const int x1 = std::min(x0 + 1, src.width() - 1);
  const int y1 = std::min(y0 + 1, src.height() - 1);
  const double tx = fx - x0;
  const double ty = fy - y0;
  const QRgb p00 = src.pixel(x0, y0), p10 = src.pixel(x1, y0), p01 = src.pixel(x0, y1), p11 = src.pixel(x1, y1);
  const auto mix = [&](int (*channel)(QRgb)) {
    // Blends along x in both rows and then along y. With tx = 0.25, channel values 100 and 200
    // give 125.
    const double top = channel(p00) * (1 - tx) + channel(p10) * tx;
    const double bottom = channel(p01) * (1 - tx) + channel(p11) * tx;
    return std::clamp(static_cast<int>(std::lround(top * (1 - ty) + bottom * ty)), 0, 255);
  };
  return qRgba(mix(qRed), mix(qGreen), mix(qBlue), mix(qAlpha));
}

// Our own resize, so the printed logo is the same on every machine: pixel centres map onto
// pixel centres, each channel interpolated linearly in both directions.
QImage resizeBilinear(const QImage& source, int width, int height) {
  const QImage src = source.convertToFormat(QImage::Format_ARGB32);
  QImage out(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
  const double sx = static_cast<double>(src.width()) / out.width();
  const double sy = static_cast<double>(src.height()) / out.height();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The half-pixel shifts line up the centres. Shrinking 4 pixels to 2 gives sx = 2, so output 0
    // samples at 0.5, midway between source pixels 0 and 1, and output 1 at 2.5.
    for (int x = 0; x < out.width(); ++x) line[x] = sampleBilinear(src, (x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5);
  }
  return out;
}

// Keeps the proportions: 600 x 200 brought to width 288 becomes 96 high. The source width must not
// be zero, which prepareLogo checks beforehand; the same holds for the height in resizeToHeight.
QImage resizeToWidth(const QImage& image, int width) {
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(image.height()) * width / image.width())));
  return resizeBilinear(image, width, height);
}

QImage resizeToHeight(const QImage& image, int height) {
  const int width = std::max(1, static_cast<int>(std::lround(static_cast<double>(image.width()) * height / image.height())));
  return resizeBilinear(image, width, height);
}

}  // namespace

// The clock is held as a plain pointer and not owned, so one passed in must outlive the generator.
// Null selects the default clock.
ThermalReceiptGenerator::ThermalReceiptGenerator(std::shared_ptr<NetworkImageCache> images, Clock* clock)
    : images_(std::move(images)), clock_(clock) {}

Clock& ThermalReceiptGenerator::clock() const { return clock_ ? *clock_ : defaultClock(); }

// Reduces text to printable ASCII. A bullet becomes "-", and everything else outside the range is
// dropped, including tabs, line breaks and accented letters: "Café" becomes "Caf". Text made up
// only of such characters comes back empty.
QString ThermalReceiptGenerator::clean(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QChar(0x2022)) {
      out.append(QLatin1Char('-'));
    } else if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) {
      out.append(c);
    }
  }
  return out.trimmed();
}

QString ThermalReceiptGenerator::printerCurrencyLabel(const QString& currencyCode) {
  const QString code = BusinessCurrencyCodes::normalize(currencyCode);
  // The rupee sign lies outside ASCII and clean would remove it, so rupees get a spelled-out
  // label.
  if (code == BusinessCurrencyCodes::inr) return QStringLiteral("Rs.");
  return clean(BusinessCurrencyCodes::symbol(code));
}

// Rupees are grouped the Indian way and other currencies in threes: 1234567.5 gives "Rs.
// 12,34,567.50" or "$1,234,567.50". Only the dollar sign is joined to the number without a space.
QString ThermalReceiptGenerator::fullAmount(const QString& currencyCode, double value) {
  const QString code = BusinessCurrencyCodes::normalize(currencyCode);
  const QString label = printerCurrencyLabel(code);
  const QString number = clean(groupedNumber(value, 2, code == BusinessCurrencyCodes::inr));
  return label == QLatin1String("$") ? label + number : label + QLatin1Char(' ') + number;
}

QStringList ThermalReceiptGenerator::amountInWordsLines(double total, const ThermalReceiptPrintSettings& settings) {
  // The builder here only measures how many characters fit. It must use the same style as the
  // printed words, or the lines would break in other places than on paper.
  const int perLine = EscPosBuilder(settings.posPaperSize()).charsPerLine(wordsStyle());
  return EscPosBuilder::wrapWords(AmountInWords::bracketed(total), perLine);
}

QStringList ThermalReceiptGenerator::headerLines(const QString& text, const ThermalReceiptPrintSettings& settings) {
  const int perLine = EscPosBuilder(settings.posPaperSize()).charsPerLine(style(false, Align::center, Font::a));
  return EscPosBuilder::wrapWords(text, perLine);
}

QString ThermalReceiptGenerator::tableAmount(const QString& currencyCode, const QString& paperSize, double value) {
  Q_UNUSED(currencyCode);  // both currencies' locales write "," and "."
  // Whole amounts drop their decimals to save width, so 250 prints as "250" and 1234.5 as
  // "1,234.50".
  const bool fractional = std::fabs(value - std::round(value)) >= 0.001;
  QString text = groupedNumber(value, fractional ? 2 : 0, false);
  const int limit = paperSize == QLatin1String("58mm") ? 9 : 11;
  // Commas are given up only when the text is too wide. On 58mm paper "123,456.50" has 10
  // characters against a limit of 9 and becomes "123456.50".
  if (text.size() > limit) text.remove(QLatin1Char(','));
  return clean(text);
}

// The printed receipt keeps English month names and day periods, whatever the screens speak.
QString ThermalReceiptGenerator::receiptDate(const QDateTime& moment) {
  return DateTimeUtils::formatDate(moment, DateLanguage::english);
}

QString ThermalReceiptGenerator::receiptTime(const QDateTime& moment) {
  // "dd MMM yyyy, hh:mm a": the time is what follows the comma.
  const QString full = DateTimeUtils::formatDateTime(moment, DateLanguage::english);
  return full.mid(full.indexOf(QStringLiteral(", ")) + 2);
}

std::optional<QString> ThermalReceiptGenerator::qrData(const Bill& bill, const std::optional<BusinessProfile>& business) {
  // Without a profile there is no payee, so the receipt carries no QR code.
  if (!business) return std::nullopt;
  return paymentLinkForBill(bill, *business);
}

// Draws the code with a whole number of dots per module, since a fractional size would make
// modules uneven in black and white print. Throws when the payload cannot be encoded;
// buildInvoiceReceipt catches that and prints the UPI id as text.
QImage ThermalReceiptGenerator::buildQrImage(const QString& payload, const ThermalReceiptPrintSettings& settings) {
  const std::optional<pdf::QrMatrix> code = pdf::encodeQr(payload, pdf::QrLevel::medium);
  if (!code) throw AppException(QStringLiteral("QR data is too large for thermal printing."), QStringLiteral("qr-too-large"));
  const int modules = code->size;
  const int side = settings.is80mm() ? 320 : 256;
  // The 8 extra modules are the blank margin of 4 on each side that scanners need. A 33-module
  // code on 58mm paper gets 256 / 41 = 6 dots per module.
  const int cell = side / (modules + 8);
  if (cell < 1) throw AppException(QStringLiteral("QR data is too large for thermal printing."), QStringLiteral("qr-too-large"));
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Centres what the division left over and then skips the margin: for 33 modules, (256 - 246) / 2
  // + 24 = 29.
  const int offset = (side - (modules + 8) * cell) / 2 + 4 * cell;
  for (int r = 0; r < modules; ++r) {
    for (int q = 0; q < modules; ++q) {
      if (!code->dark(q, r)) continue;
      for (int y = offset + r * cell; y < offset + (r + 1) * cell; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = offset + q * cell; x < offset + (q + 1) * cell; ++x) line[x] = qRgb(0, 0, 0);
      }
    }
  }
  return image;
}

QImage ThermalReceiptGenerator::trimLogoPadding(const QImage& image) {
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  // Asked of the original image, because the ARGB32 copy has an alpha channel in any case.
  const bool alpha = image.hasAlphaChannel();
  // The box starts inside out, so the first pixel that is not background sets all four sides.
  int left = src.width(), top = src.height(), right = -1, bottom = -1;
  for (int y = 0; y < src.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      const QRgb p = line[x];
      // Background is nearly transparent or nearly white; the margin of 248 lets slightly
      // off-white borders be trimmed too.
      const bool background = (alpha && qAlpha(p) < 16) || (qRed(p) >= 248 && qGreen(p) >= 248 && qBlue(p) >= 248);
      if (background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // right is still -1 when no pixel stood out, and then the picture is returned whole, not as an
  // empty crop.
  if (right < 0) return image.copy();
  return image.copy(left, top, right - left + 1, bottom - top + 1);
}

// Trims, scales and reduces a logo to pure black and white. The order matters: trimming first lets
// the visible part fill the width, and the byte rounding comes last because limiting the height
// changes the width again. On 58mm paper a trimmed 300 x 200 logo goes to 192 x 128, then 180 x
// 120, then 176 x 117.
std::optional<QImage> ThermalReceiptGenerator::prepareLogo(const QImage& decoded, const ThermalReceiptPrintSettings& settings) {
  if (decoded.isNull()) return std::nullopt;
  QImage image = trimLogoPadding(decoded);
  if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
  const bool wide = settings.is80mm();
  image = resizeToWidth(image, wide ? 288 : 192);
  const int maxHeight = wide ? 160 : 120;
  if (image.height() > maxHeight) image = resizeToHeight(image, maxHeight);
  // Eight dots share one byte in a raster image, so the width is brought down to a multiple of 8.
  // An image narrower than 8 dots keeps its width, as rounding would give 0.
  const int byteWidth = image.width() / 8 * 8;
  if (byteWidth != image.width() && byteWidth > 0) image = resizeToWidth(image, byteWidth);
  // Over white, grey, contrast raised to 160, then black or white.
  QImage out(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    // The cast relies on 32-bit pixels, which the resize above guarantees for any input format.
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Blending over white makes transparent areas print as blank paper instead of the colour
      // stored beneath them.
      const double a = qAlpha(in[x]) / 255.0;
      const double r = qRed(in[x]) * a + 255 * (1 - a);
      const double g = qGreen(in[x]) * a + 255 * (1 - a);
      const double b = qBlue(in[x]) * a + 255 * (1 - a);
      const double grey = std::round(0.299 * r + 0.587 * g + 0.114 * b);
      // The factor 2.56 is 1.6 squared, the contrast of 160 taken as a percentage. Together with
      // the 0.78 threshold it puts the border between black and white at grey 155 and 156: 155
      // gives 0.776 and prints black, 156 gives 0.786 and stays white.
      const double contrasted = std::clamp(((grey / 255 - 0.5) * 2.56 + 0.5) * 255, 0.0, 255.0);
      const bool white = contrasted / 255 >= 0.78;
      line[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
  }
  return out;
}

QCoro::Task<std::optional<QImage>> ThermalReceiptGenerator::loadLogo(std::optional<BusinessProfile> business,
                                                                     ThermalReceiptPrintSettings settings) {
  std::optional<QImage> logo;
  const QString url = business ? business->logoUrl.value_or(QString()).trimmed() : QString();
  // Nothing is fetched when the logo is switched off, has no address or there is no image cache.
  if (!settings.showLogo || url.isEmpty() || !images_) co_return logo;
  std::optional<QByteArray> bytes;
  try {
    // A failed download and an expired limit both end in the catch block, which leaves the receipt
    // without a logo.
    QCoro::Task<std::optional<QByteArray>> fetch = images_->fetch(QUrl(url));
    QCoro::Task<std::optional<QByteArray>> limited = withTimeout(std::move(fetch), kLogoLimit, clock());
    bytes = co_await limited;
  } catch (...) {
    bytes.reset();
  }
  if (bytes && !bytes->isEmpty()) logo = decodeLogo(*bytes, settings);
  co_return logo;
}

std::optional<QImage> ThermalReceiptGenerator::decodeLogo(const QByteArray& bytes, const ThermalReceiptPrintSettings& settings) {
  QByteArray data = bytes;
  // QBuffer needs a byte array it can point to, and the reader pulls from the buffer on demand, so
  // both must live until reader.read() returns.
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // The size comes from the image header before any pixels are decoded, and an image that does not
  // report one is refused. The cast to 64 bits keeps the product from overflowing int. If decoding
  // fails later, read() returns a null image, which prepareLogo turns into nullopt.
  if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > kLogoMaxPixels) return std::nullopt;
  return prepareLogo(reader.read(), settings);
}

QCoro::Task<QByteArray> ThermalReceiptGenerator::buildInvoiceReceipt(Bill source, std::optional<BusinessProfile> business,
                                                                     ThermalReceiptPrintSettings settings) {
  EscPosBuilder b(settings.posPaperSize(), escpos::CapabilityProfile::defaults(), 5);
  // All figures below come from the recalculated bill, not from the one passed in.
  const Bill bill = source.recalculated();
  // The only point where this coroutine waits. The logo and the QR payload are prepared once and
  // reused for each copy.
  const std::optional<QImage> logo = co_await loadLogo(business, settings);
  const CopyStyles styles(settings);
  const bool narrow = !settings.is80mm();
  const QString paper = narrow ? QStringLiteral("58mm") : QStringLiteral("80mm");
  const QString currency = business ? business->currencyCode : QString();
  const BillingUiMetadata notes = BillingUiMetadata::fromNotes(bill.notes);
  const std::optional<QString> payload = settings.showQrCode ? qrData(bill, business) : std::nullopt;
  const auto divider = [&] {
    if (settings.showDivider) b.rule();
  };
  // Draws a full line of font A, 32 characters on 58mm paper and 48 on 80mm. Unlike divider, it
  // ignores showDivider, so the total always stands between two rules.
  const auto ruleText = [&] { b.text(QString(narrow ? 32 : 48, QLatin1Char('=')), styles.rule); };
  // Repeats the 1..10 limit because the settings may come from a caller that has not sanitised
  // them.
  const int copies = std::clamp(settings.copies, 1, 10);

  for (int k = 1; k <= copies; ++k) {
    // Resets the printer at the start of each copy, so nothing set earlier carries over. The
    // builder does not interpret raw bytes, so its own style state is reset alongside.
    b.raw(QByteArray("\x1B\x40", 2));
    b.resetStyles();

    if (logo) {
      b.image(*logo, Align::center);
      b.feed(1);
    }
    b.text(business ? clean(business->businessName) : QStringLiteral("Your Store"), styles.businessName);
    if (business) {
      const QString place = business->address + QStringLiteral(", ") + business->city + QStringLiteral(", ") +
                            business->state + QStringLiteral(" - ") + business->pincode;
      b.text(clean(place), styles.centred);
      b.text(QStringLiteral("Phone: ") + clean(business->phone), styles.centred);
      const QString gst = business->gstNumber.value_or(QString()).trimmed();
      if (!gst.isEmpty()) b.text(QStringLiteral("GSTIN: ") + clean(gst), styles.centred);
    }
    divider();
    b.text(QStringLiteral("INVOICE"), styles.centred);
    const QString number = bill.invoiceNumber.value_or(QString());
    b.text(number.trimmed().isEmpty() ? QStringLiteral("#DRAFT") : QStringLiteral("#") + clean(number), styles.centred);
    if (copies >= 2) b.text(QStringLiteral("Copy %1").arg(k), styles.centred);

    const QDateTime created = bill.createdAt.toQDateTime().toLocalTime();
    // The date printed may come from the notes, while the time is taken from the creation moment
    // in either case.
    const QDateTime invoiceDate = notes.invoiceDate ? notes.invoiceDate->toQDateTime().toLocalTime() : created;
    b.row({Column{QStringLiteral("Date: ") + receiptDate(invoiceDate), 7, styles.date},
           Column{QStringLiteral("Time: ") + receiptTime(created), 5, styles.date.withAlign(Align::right)}});
    const QString customer = bill.customerName.value_or(QString());
    b.text(QStringLiteral("Bill To: ") + (customer.trimmed().isEmpty() ? QStringLiteral("Walk-in Customer") : clean(customer)),
           styles.plain);
    const QString phone = bill.customerPhone.value_or(QString()).trimmed();
    if (!phone.isEmpty()) b.text(QStringLiteral("Phone: ") + clean(phone), styles.base);
    divider();

    b.text(QStringLiteral("Amounts in ") + printerCurrencyLabel(currency), styles.centredA);
    b.row({Column{QStringLiteral("Item"), 4, styles.itemHeader},
           Column{QStringLiteral("Qty"), 2, style(false, Align::center, std::nullopt)},
           Column{QStringLiteral("Price"), 3, style(false, Align::right, std::nullopt)},
           Column{QStringLiteral("Amount"), 3, style(false, Align::right, std::nullopt)}});
    if (settings.showDivider) b.rule();

    if (bill.items.empty()) {
      b.text(QStringLiteral("No items added."), styles.base);
    } else {
      int index = 1;
      for (const BillItem& item : bill.items) {
        // The name may wrap. Its first line shares a row with the figures, and the remaining lines
        // follow beneath it. value(0) yields an empty text if the layout returns no lines.
        const QStringList lines = ThermalReceiptLayout::itemNameLines(index++, paper, clean(item.productName));
        b.row({Column{lines.value(0), 4, styles.item},
               Column{QString::number(item.quantity), 2, styles.item.withAlign(Align::center)},
               Column{tableAmount(currency, paper, item.sellingPrice), 3, styles.item.withAlign(Align::right)},
               Column{tableAmount(currency, paper, item.lineTotal), 3, styles.item.withAlign(Align::right)}},
              false);
        for (qsizetype i = 1; i < lines.size(); ++i) b.text(lines.at(i), styles.item);
      }
    }
    divider();

    summaryLine(b, styles, narrow, QStringLiteral("Sub Total"), fullAmount(currency, bill.subtotal));
    if (bill.totalDiscount != 0)
      summaryLine(b, styles, narrow, QStringLiteral("Discount"), QStringLiteral("- ") + fullAmount(currency, bill.totalDiscount));
    summaryLine(b, styles, narrow, QStringLiteral("Taxable Amount"), fullAmount(currency, bill.taxableAmount));
    // The tax lines also appear on a bill that is not marked as GST but carries tax, and on a GST
    // bill whose tax is zero.
    if (bill.isGstBill() || bill.totalTax > 0) {
      const GstHalves halves = splitGstHalves(bill.totalTax);
      summaryLine(b, styles, narrow, QStringLiteral("CGST"), fullAmount(currency, halves.cgst));
      summaryLine(b, styles, narrow, QStringLiteral("SGST"), fullAmount(currency, halves.sgst));
    }
    const double charges = notes.chargesTotal();
    if (charges != 0) summaryLine(b, styles, narrow, QStringLiteral("Extra Charges"), fullAmount(currency, charges));
    // Extra charges have a line of their own, so the round-off is printed only as far as
    // actualRoundOffFor leaves something over.
    const double roundOff = notes.actualRoundOffFor(bill.roundOff);
    if (roundOff != 0) summaryLine(b, styles, narrow, QStringLiteral("Round Off"), fullAmount(currency, roundOff));

    ruleText();
    keyValueRow(b, QStringLiteral("TOTAL AMOUNT"), fullAmount(currency, bill.grandTotal), styles.total);
    b.text(AmountInWords::bracketed(bill.grandTotal), styles.words);
    ruleText();
    b.text(QStringLiteral("Payment Method: ") + PaymentModes::label(bill.paymentMode), styles.plain);
    // Paid and Due appear only after some payment; an unpaid bill shows just the total.
    if (bill.paidAmount > 0) {
      keyValueRow(b, QStringLiteral("Paid"), fullAmount(currency, bill.paidAmount), styles.keyValue);
      keyValueRow(b, QStringLiteral("Due"), fullAmount(currency, bill.dueAmount), styles.keyValue);
    }
    if (payload) {
      b.feed(1);
      std::optional<QImage> qr;
      // The empty handler leaves qr unset, which selects the text line with the UPI id below.
      try {
        qr = buildQrImage(*payload, settings);
      } catch (...) {
      }
      if (qr) {
        b.image(*qr, Align::center);
      } else {
        b.text(QStringLiteral("UPI: ") + clean(business ? business->upiId : QString()), styles.centred);
      }
    }
    b.feed(1);
    b.text(QStringLiteral("Thank you for your business!"), styles.closing);
    b.text(QStringLiteral("Visit Again"), styles.closing);

    // The feed moves the last lines past the cutter, and each copy ends with its own cut.
    b.feed(2);
    b.cut();
  }
  co_return b.takeBytes();
}

// Builds a fixed 58mm slip that needs neither a bill nor stored settings, so a printer can be
// tried before anything is set up.
QCoro::Task<QByteArray> ThermalReceiptGenerator::buildTestReceipt(QString printerName) {
  EscPosBuilder b(escpos::PaperSize::mm58, escpos::CapabilityProfile::defaults(), 5);
  b.reset();
  TextStyle title = style(true, Align::center, std::nullopt, 2);
  // style() takes only a height, so the double width is set separately.
  title.width = 2;
  b.text(QStringLiteral("ZORVIKAVRO"), title);
  b.text(QStringLiteral("Bluetooth Thermal Test"), style(true, Align::center, std::nullopt));
  b.rule();
  const TextStyle keyValue = style(false, Align::left, Font::a);
  // The clock is read once, so the printed date and time belong to the same moment even around
  // midnight.
  const QDateTime now = clock().now().toLocalTime();
  keyValueRow(b, QStringLiteral("Printer"), clean(printerName), keyValue);
  keyValueRow(b, QStringLiteral("Paper"), QStringLiteral("58mm"), keyValue);
  keyValueRow(b, QStringLiteral("Time"), receiptDate(now) + QLatin1Char(' ') + receiptTime(now), keyValue);
  b.rule();
  b.text(QStringLiteral("If you can read this, Bluetooth printing is working."), style(false, Align::center, std::nullopt));
  b.feed(2);
  b.cut();
  co_return b.takeBytes();
}

}  // namespace zk
