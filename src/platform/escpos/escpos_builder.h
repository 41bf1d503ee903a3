// An ESC/POS command builder for 58 mm and 80 mm receipt printers: styled text, rows of
// columns on a 12-part grid, rules, raster images, feeds and the cut, as exact bytes.
//
// The byte forms are the standard Epson ones:
//   ESC @            1B 40           initialise
//   ESC E n          1B 45 n         bold on (1) / off (0)
//   ESC M n          1B 4D n         font A (0) / B (1)
//   ESC a n          1B 61 n         left (0), centre (1), right (2)
//   GS ! n           1D 21 n         character size: (width - 1) << 4 | (height - 1)
//   ESC $ nL nH      1B 24 nL nH     absolute print position, in dots from the left margin
//   ESC d n          1B 64 n         print and feed n lines
//   GS v 0 m x y d   1D 76 30 ...    raster bit image, one bit a dot, the most significant bit leftmost
//   GS V 1           1D 56 31        partial cut
// Text is encoded as Latin-1 (characters outside it print as "?").
//
// The builder remembers the style it last sent, so a style command goes out only when the
// printer's current setting differs; `resetStyles` forgets it (after an initialise, which puts
// the printer back to the defaults) without sending anything.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zk::escpos {

enum class PaperSize { mm58, mm80 };
enum class Align { left, center, right };
enum class Font { a, b };

struct TextStyle {
  bool bold = false;
  Align align = Align::left;
  std::optional<Font> font;  // none: the printer keeps the font it has
  int height = 1;  // 1..8 times the normal height
  int width = 1;   // 1..8 times the normal width

  TextStyle withAlign(Align a) const {
    TextStyle s = *this;
    s.align = a;
    return s;
  }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// One cell of a row: `width` twelfths of the line.
struct Column {
  QString text;
  int width = 1;
  TextStyle style;
};

// What the builder knows of the printer model: its name and the character code tables it
// offers. Only the default profile exists; text goes out as Latin-1.
struct CapabilityProfile {
  QString name;
  QStringList codeTables;

  static CapabilityProfile defaults();
};

class EscPosBuilder {
 public:
  // columnSpacingDots: the gap kept at the right of every row column but the last.
  explicit EscPosBuilder(PaperSize paper, CapabilityProfile profile = CapabilityProfile::defaults(),
                         int columnSpacingDots = 5);

  PaperSize paperSize() const { return paper_; }
  const CapabilityProfile& profile() const { return profile_; }
  // 384 dots on 58 mm paper, 576 on 80 mm.
  int lineDots() const;
  // Dots one character of the style takes: 12 (font A) or 9 (font B), times its width. A
  // style without a font takes the printer's current one.
  int charDots(const TextStyle& style) const;
  // Characters of the style a full line holds: 32 / 42 on 58 mm, 48 / 64 on 80 mm (font A / B).
  int charsPerLine(const TextStyle& style) const;

  // ESC @, then resetStyles().
  void reset();
  // Takes the printer to be at the default style again; sends nothing.
  void resetStyles();
  // Sends the commands that take the printer from its current style to `style`.
  void setStyle(const TextStyle& style);

  // The text in the style on the lines of `wrapWords` for the style's characters per line, each
  // ended by a line feed, then `linesAfter` more line feeds. The printer never has to break a
  // line itself, so it never cuts a word that fits on the next line.
  void text(const QString& text, const TextStyle& style = {}, int linesAfter = 0);
  // One printed line of cells placed with ESC $. A cell too long for its column continues on
  // following lines when `continueOverflow`; otherwise it is printed whole from its column's
  // left edge and may run into the next column.
  void row(const std::vector<Column>& columns, bool continueOverflow = true);
  // A full line of "-" in the style's font and width (the current font when it names none).
  void rule(const TextStyle& style = {});
  // The image as a GS v 0 raster at the given alignment. A dot prints where the pixel is
  // mostly opaque and darker than mid grey; rows are padded with white to whole bytes.
  void image(const QImage& image, Align align = Align::center);
  // ESC d n.
  void feed(int lines);
  // n line feeds.
  void emptyLines(int lines);
  void raw(const QByteArray& bytes);
  // Five line feeds, then GS V 1.
  void cut();

  const QByteArray& bytes() const { return bytes_; }
  QByteArray takeBytes();

  static QByteArray latin1(const QString& text);
  // The text in lines of at most `perLine` characters (`firstLine` on the first, when given):
  // each line ends at the last space that fits, and only a word longer than a line is cut. The
  // spaces at a break go; a text that fits is one line as it is (an empty text is one empty line).
  static QStringList wrapWords(const QString& text, int perLine, std::optional<int> firstLine = std::nullopt);

 private:
  struct Cell {
    QString text;
    int start = 0;
    int dots = 0;
    TextStyle style;
  };
  void emitCells(const std::vector<Cell>& cells);

  PaperSize paper_;
  CapabilityProfile profile_;
  int spacing_;
  TextStyle current_;
  QByteArray bytes_;
};

}  // namespace zk::escpos
