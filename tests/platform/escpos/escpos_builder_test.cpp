/*
 * Pins the exact ESC/POS bytes a builder emits by comparing its buffer with hand-written commands.
 * Each test starts from fresh builders, because a setting sent by one call is remembered and
 * decides what later calls send; reordering the calls inside a test therefore changes the expected
 * bytes. Line widths, cell positions and word breaks all rest on the same dot arithmetic: paper
 * width divided by character width.
 */
#include "platform/escpos/escpos_builder.h"

#include <gtest/gtest.h>

#include <QImage>

namespace zk::escpos {
namespace {

// Spaces only separate the commands for the reader and add no bytes.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// An empty font means "keep the font in effect", not font A. Height comes before width in the
// arguments.
TextStyle styled(bool bold, Align align, std::optional<Font> font, int height = 1, int width = 1) {
  TextStyle s;
  s.bold = bold;
  s.align = align;
  s.font = font;
  s.height = height;
  s.width = width;
  return s;
}

TEST(EscPosBuilderTest, StyleCommandsGoOutOnlyWhenTheSettingChanges) {
  EscPosBuilder b(PaperSize::mm58);
  b.reset();
  b.text(QStringLiteral("A"), styled(true, Align::center, Font::b, 2, 1));
  b.text(QStringLiteral("B"), styled(true, Align::center, Font::b, 2, 1));
  // Bold and size go back to normal here, so both are sent, while the unchanged centring is not.
  b.text(QStringLiteral("C"), styled(false, Align::center, std::nullopt));  // font stays B
  b.resetStyles();                                                          // nothing sent
  // After resetStyles, left and font A count as already set, so only bold is sent.
  b.text(QStringLiteral("D"), styled(true, Align::left, Font::a));
  EXPECT_EQ(b.bytes().toHex(' '), (hex("1B40") + hex("1B4501 1B4D01 1D2101 1B6101") + "A\n" + "B\n" +
                                   hex("1B4500 1D2100") + "C\n" + hex("1B4501") + "D\n")
                                      .toHex(' '));
}

TEST(EscPosBuilderTest, LineWidthsFollowPaperAndFont) {
  EscPosBuilder narrow(PaperSize::mm58);
  EscPosBuilder wide(PaperSize::mm80);
  EXPECT_EQ(narrow.lineDots(), 384);
  EXPECT_EQ(wide.lineDots(), 576);
  // Font A is 12 dots wide and font B 9: 384 / 12 = 32, and 384 / 9 = 42.67 is rounded down to 42.
  EXPECT_EQ(narrow.charsPerLine(styled(false, Align::left, Font::a)), 32);
  EXPECT_EQ(narrow.charsPerLine(styled(false, Align::left, Font::b)), 42);
  EXPECT_EQ(wide.charsPerLine(styled(false, Align::left, Font::a)), 48);
  EXPECT_EQ(wide.charsPerLine(styled(false, Align::left, Font::b)), 64);
  // Only the width factor shortens the line: 384 / (12 * 2) = 16.
  EXPECT_EQ(narrow.charsPerLine(styled(false, Align::left, Font::a, 2, 2)), 16);

  // The rule is a full line in the font the printer has at that moment.
  narrow.text(QStringLiteral("x"), styled(false, Align::left, Font::b));
  // Drops the bytes of "x" but not the remembered font B, which gives the rule its 42 dashes.
  narrow.takeBytes();
  narrow.rule();
  EXPECT_EQ(narrow.bytes(), QByteArray(42, '-') + '\n');
}

TEST(EscPosBuilderTest, RowCellsArePlacedOnTheTwelvePartGrid) {
  // 58 mm: columns of 4, 2, 3, 3 twelfths start at 0, 128, 192 and 288 dots; every column but
  // the last keeps 5 dots free at its right; font B is 9 dots a character.
  EscPosBuilder b(PaperSize::mm58);
  b.row({Column{QStringLiteral("Item"), 4, styled(true, Align::left, Font::b)},
         Column{QStringLiteral("Qty"), 2, styled(false, Align::center, std::nullopt)},
         Column{QStringLiteral("Price"), 3, styled(false, Align::right, std::nullopt)},
         Column{QStringLiteral("Amount"), 3, styled(false, Align::right, std::nullopt)}});
  // Positions are sent low byte first. Qty is centred in 64 - 5 = 59 dots: 128 + (59 - 27) / 2 =
  // 144 (0x90). Price ends 5 dots early: 192 + 91 - 45 = 238 (0xEE). Amount reaches the paper's
  // edge: 384 - 54 = 330 (0x014A). Alignment is done by position, so no align command appears.
  const QByteArray expected = hex("1B4501 1B4D01 1B240000") + "Item" + hex("1B4500 1B249000") + "Qty" +
                              hex("1B24EE00") + "Price" + hex("1B244A01") + "Amount" + "\n";
  EXPECT_EQ(b.bytes().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST(EscPosBuilderTest, ALongCellContinuesOnTheNextLineUnlessTold) {
  const TextStyle itemStyle = styled(false, Align::left, Font::b);  // 13 characters in 4 twelfths
  EscPosBuilder continued(PaperSize::mm58);
  continued.row({Column{QStringLiteral("Basmati Rice Premium"), 4, itemStyle},
                 Column{QStringLiteral("2"), 8, itemStyle.withAlign(Align::right)}});
  // (128 - 5) / 9 gives the 13 characters, so "Premium" moves down. The "2" stands at 384 - 9 =
  // 375 (0x0177) and has nothing to add to the second line.
  EXPECT_EQ(continued.bytes().toHex(' '),
            (hex("1B4D01 1B240000") + "Basmati Rice" + hex("1B247701") + "2\n" + hex("1B240000") + "Premium\n")
                .toHex(' '));

  EscPosBuilder whole(PaperSize::mm58);
  whole.row({Column{QStringLiteral("Basmati Rice Premium"), 4, itemStyle}}, false);
  EXPECT_EQ(whole.bytes(), hex("1B4D01 1B240000") + "Basmati Rice Premium\n");

  EscPosBuilder b(PaperSize::mm58);
  // 7 + 6 = 13 twelfths exceed the grid of 12.
  EXPECT_THROW(b.row({Column{QStringLiteral("a"), 7, {}}, Column{QStringLiteral("b"), 6, {}}}), std::invalid_argument);
}

// A text longer than its line goes out as whole lines broken between words, so the printer never
// breaks a line itself; only a word longer than a line is cut.
TEST(EscPosBuilderTest, TextBreaksBetweenWords) {
  const struct {
    const char* text;
    int perLine;
    // Width of the first line when it differs from the rest: with 10, "Rice Premium" (12) breaks,
    // while "Premium 5kg" (11) fits the following 13.
    std::optional<int> firstLine;
    QStringList lines;
  } cases[] = {
      {"General Provision Store", 14, {}, {"General", "Provision", "Store"}},
      {"Opposite Gandhi Maidan", 8, {}, {"Opposite", "Gandhi", "Maidan"}},  // a word that fills a line
      {"Bihar - 800001", 32, {}, {"Bihar - 800001"}},
      {"Supercalifragilistic  rice", 8, {}, {"Supercal", "ifragili", "stic", "rice"}},
      {"a  b", 1, {}, {"a", "b"}},
      {"", 10, {}, {""}},
      {"Rice Premium 5kg", 13, 10, {"Rice", "Premium 5kg"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscPosBuilder::wrapWords(QString::fromLatin1(c.text), c.perLine, c.firstLine), c.lines) << c.text;

  EscPosBuilder b(PaperSize::mm58);
  // The text has 44 characters against 42 per line; the last argument adds one empty line after
  // it.
  b.text(QStringLiteral("(Thirteen Rupees and Ninety Nine Paise Only)"), styled(false, Align::right, Font::b), 1);
  EXPECT_EQ(b.bytes(), hex("1B4D01 1B6102") + "(Thirteen Rupees and Ninety Nine Paise\nOnly)\n\n");
}

TEST(EscPosBuilderTest, RasterFeedCutAndText) {
  QImage image(10, 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(9, 1, qRgb(40, 40, 40));
  image.setPixel(5, 1, qRgb(200, 200, 200));  // light grey prints nothing
  EscPosBuilder b(PaperSize::mm80);
  b.image(image, Align::center);
  b.feed(2);
  b.emptyLines(1);
  b.cut();
  b.text(QString::fromUtf8("é ₹"));
  // Ten pixels need 2 bytes per row, leftmost pixel in the highest bit: pixel 0 gives 80 00, pixel
  // 9 gives 00 40. The text must send left again because the image left centring on. "é" goes out
  // as the single byte E9, and "₹" becomes "?" (3F).
  EXPECT_EQ(b.bytes().toHex(' '),
            (hex("1B6101 1D763000 0200 0200 8000 0040") + hex("1B6402") + "\n" + "\n\n\n\n\n" + hex("1D5631") +
             hex("1B6100") + hex("E9203F") + "\n")
                .toHex(' '));
}

}  // namespace
}  // namespace zk::escpos
