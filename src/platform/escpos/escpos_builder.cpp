/*
 * Turns styled text, rows of columns and images into printer commands appended to `bytes_`, which
 * the caller collects with `takeBytes`. Text is wrapped in software by `splitToFit`, while `row`
 * lays its cells out in dots, splits them over printed lines and passes each line to `emitCells`.
 * Style changes made by these methods go through `setStyle`, which compares with `current_`, so
 * `current_` must match what the printer was last told.
 */
#include "platform/escpos/escpos_builder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zk::escpos {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kLf = 0x0A;

QByteArray command(std::initializer_list<int> values) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(values.size()));
  for (int v : values) out.append(static_cast<char>(v & 0xFF));
  return out;
}

// Keeps `scale - 1` within 0..7, so width and height each fit their half of the GS ! byte.
int clampScale(int n) { return std::clamp(n, 1, 8); }

int alignCode(Align align) {
  switch (align) {
    case Align::left:
      return 0;
    case Align::center:
      return 1;
    case Align::right:
      return 2;
  }
  return 0;
}

// Splits `text` after at most `capacity` characters: at the last space within reach, else hard.
std::pair<QString, QString> splitToFit(const QString& text, qsizetype capacity) {
  if (text.size() <= capacity) return {text, QString()};
  qsizetype cut = capacity;
  // The search starts at index `capacity` itself, since a space there leaves a head of exactly
  // that length: "total due" at 5 gives "total" and "due".
  const qsizetype space = text.lastIndexOf(QLatin1Char(' '), capacity);
  // A space at index 0 would give an empty head, so such text is cut hard instead.
  if (space > 0) cut = space;
  QString head = text.left(cut);
  while (!head.isEmpty() && head.back() == QLatin1Char(' ')) head.chop(1);
  QString rest = text.mid(cut);
  qsizetype lead = 0;
  while (lead < rest.size() && rest.at(lead) == QLatin1Char(' ')) ++lead;
  return {head, rest.mid(lead)};
}

}  // namespace

CapabilityProfile CapabilityProfile::defaults() {
  return {QStringLiteral("default"), {QStringLiteral("CP437"), QStringLiteral("ISO-8859-1")}};
}

EscPosBuilder::EscPosBuilder(PaperSize paper, CapabilityProfile profile, int columnSpacingDots)
    : paper_(paper), profile_(std::move(profile)), spacing_(std::max(0, columnSpacingDots)) {
  resetStyles();
}

int EscPosBuilder::lineDots() const { return paper_ == PaperSize::mm80 ? 576 : 384; }

int EscPosBuilder::charDots(const TextStyle& style) const {
  const Font font = style.font.value_or(current_.font.value_or(Font::a));
  // Font B at double width takes 18 dots, so 80 mm paper holds 576 / 18 = 32 characters.
  return (font == Font::b ? 9 : 12) * clampScale(style.width);
}

int EscPosBuilder::charsPerLine(const TextStyle& style) const { return lineDots() / charDots(style); }

void EscPosBuilder::reset() {
  bytes_.append(command({kEsc, '@'}));
  resetStyles();
}

void EscPosBuilder::resetStyles() {
  current_ = TextStyle{};
  current_.font = Font::a;
}

// Each comparison needs the old `current_`, so it is replaced only after the commands are
// appended.
void EscPosBuilder::setStyle(const TextStyle& style) {
  if (style.bold != current_.bold) bytes_.append(command({kEsc, 'E', style.bold ? 1 : 0}));
  if (style.font && style.font != current_.font)
    bytes_.append(command({kEsc, 'M', *style.font == Font::b ? 1 : 0}));
  const int width = clampScale(style.width);
  const int height = clampScale(style.height);
  if (width != clampScale(current_.width) || height != clampScale(current_.height))
    bytes_.append(command({kGs, '!', ((width - 1) << 4) | (height - 1)}));
  if (style.align != current_.align) bytes_.append(command({kEsc, 'a', alignCode(style.align)}));
  // A style without a font leaves the printer's font alone, so the known one is carried over;
  // otherwise later widths would be measured as font A.
  const std::optional<Font> font = style.font ? style.font : current_.font;
  current_ = style;
  current_.font = font;
  current_.width = width;
  current_.height = height;
}

void EscPosBuilder::text(const QString& text, const TextStyle& style, int linesAfter) {
  setStyle(style);
  // An empty text still wraps to one empty line, so it prints a line feed.
  for (const QString& line : wrapWords(text, charsPerLine(style))) {
    bytes_.append(latin1(line));
    bytes_.append(kLf);
  }
  bytes_.append(QByteArray(std::max(0, linesAfter), kLf));
}

void EscPosBuilder::row(const std::vector<Column>& columns, bool continueOverflow) {
  // The widths are checked before anything is appended, so a rejected row leaves the output as it
  // was.
  int total = 0;
  for (const Column& c : columns) {
    if (c.width < 1 || c.width > 12) throw std::invalid_argument("A row column is 1 to 12 twelfths wide");
    total += c.width;
  }
  if (total > 12) throw std::invalid_argument("Row columns take more than 12 twelfths of the line");

  std::vector<Cell> layout;
  std::vector<QString> pending;
  int used = 0;
  // A cell without a font prints in the font of the cell before it (or the current one).
  std::optional<Font> font = current_.font;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int start = lineDots() * used / 12;
    used += columns[i].width;
    const int end = lineDots() * used / 12;
    const int gap = i + 1 < columns.size() ? spacing_ : 0;
    TextStyle style = columns[i].style;
    if (!style.font) style.font = font;
    // The font is settled here because cells are measured before their styles are sent; after a
    // font B cell, one without a font is measured as B too.
    font = style.font;
    // Two columns of 6 on 58 mm paper with the default gap start at 0 and 192; the first has 192 -
    // 5 = 187 dots, or 15 font A characters.
    layout.push_back({QString(), start, std::max(1, end - start - gap), style});
    pending.push_back(columns[i].text);
  }

  bool more = true;
  while (more) {
    more = false;
    std::vector<Cell> line = layout;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A capacity of 0 would split off nothing and the loop would never end.
      const qsizetype capacity = std::max(1, line[i].dots / charDots(line[i].style));
      if (continueOverflow && pending[i].size() > capacity) {
        auto [head, rest] = splitToFit(pending[i], capacity);
        line[i].text = head;
        pending[i] = rest;
        more = more || !rest.isEmpty();
      } else {
        line[i].text = pending[i];
        // A finished cell stays empty on the following lines, and `emitCells` skips it while the
        // longer cells go on.
        pending[i].clear();
      }
    }
    emitCells(line);
  }
}

void EscPosBuilder::emitCells(const std::vector<Cell>& cells) {
  // Positions count from the left margin, so the line itself is left-aligned.
  if (current_.align != Align::left) setStyle(current_.withAlign(Align::left));
  for (const Cell& cell : cells) {
    if (cell.text.isEmpty()) continue;
    const int textDots = static_cast<int>(cell.text.size()) * charDots(cell.style);
    int position = cell.start;
    // On 80 mm paper, "12.50" in font A at the right of a last column spanning 288..576 starts at
    // 576 - 60 = 516, sent as the bytes 4 and 2.
    if (cell.style.align == Align::right) position = cell.start + cell.dots - textDots;
    if (cell.style.align == Align::center) position = cell.start + (cell.dots - textDots) / 2;
    // Text wider than its cell would start left of it when centred or right-aligned; this holds it
    // at the cell's left edge.
    position = std::clamp(position, cell.start, lineDots());
    // The alignment is already worked into the position, so no alignment command goes out between
    // cells.
    setStyle(cell.style.withAlign(Align::left));
    bytes_.append(command({kEsc, '$', position % 256, (position / 256) % 256}));
    bytes_.append(latin1(cell.text));
  }
  bytes_.append(kLf);
}

void EscPosBuilder::rule(const TextStyle& style) {
  text(QString(charsPerLine(style), QLatin1Char('-')), style);
}

void EscPosBuilder::image(const QImage& source, Align align) {
  if (source.isNull()) return;
  // The fixed format lets each scan line be read as `QRgb` pixels below.
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int widthBytes = (img.width() + 7) / 8;
  const int height = img.height();
  setStyle(current_.withAlign(align));
  bytes_.append(command({kGs, 'v', '0', 0, widthBytes % 256, (widthBytes / 256) % 256, height % 256,
                         (height / 256) % 256}));
  // Starting from zeros means only dark dots need setting, and the padding bits stay white: 100
  // pixels take 13 bytes, with 4 bits to spare.
  QByteArray data(static_cast<qsizetype>(widthBytes) * height, '\0');
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = line[x];
      // `qGray` ignores alpha, so without the alpha test fully transparent black would print.
      if (qAlpha(px) >= 128 && qGray(px) < 128)
        data[y * widthBytes + x / 8] = static_cast<char>(data[y * widthBytes + x / 8] | (0x80 >> (x % 8)));
    }
  }
  bytes_.append(data);
}

// The count is one byte, so 300 becomes 255 rather than wrapping to 44.
void EscPosBuilder::feed(int lines) { bytes_.append(command({kEsc, 'd', std::clamp(lines, 0, 255)})); }

void EscPosBuilder::emptyLines(int lines) {
  if (lines > 0) bytes_.append(QByteArray(lines, kLf));
}

// `current_` does not follow style commands sent this way, so the caller must leave the printer in
// the style the builder remembers.
void EscPosBuilder::raw(const QByteArray& bytes) { bytes_.append(bytes); }

void EscPosBuilder::cut() {
  emptyLines(5);
  bytes_.append(command({kGs, 'V', '1'}));
}

// Only the bytes are handed over; `current_` stays, so what is built next assumes the printer has
// already received these.
QByteArray EscPosBuilder::takeBytes() {
  QByteArray out = std::move(bytes_);
  bytes_.clear();
  return out;
}

QByteArray EscPosBuilder::latin1(const QString& text) { return text.toLatin1(); }

QStringList EscPosBuilder::wrapWords(const QString& text, int perLine, std::optional<int> firstLine) {
  QStringList lines;
  QString rest = text;
  // The body runs once even for an empty text, and a room of at least 1 makes every pass shorten
  // the rest.
  do {
    const int room = std::max(1, lines.isEmpty() ? firstLine.value_or(perLine) : perLine);
    auto [head, tail] = splitToFit(rest, room);
    lines << head;
    rest = tail;
  } while (!rest.isEmpty());
  return lines;
}

}  // namespace zk::escpos
