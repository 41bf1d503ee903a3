// Reads ESC/POS bytes back into printed lines, for tests that check what a receipt says
// rather than every byte. Each line is its text; cells placed with ESC $ are joined with " | ".
// Images, feeds, initialisations and cuts appear as "[image WxH]", "[feed n]", "[init]", "[cut]".
// Given the paper's dots per line, it also does what the printer does with a character that would
// end past the line: prints the line so far and carries on on a new one (marked `carried`).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zk::test {

struct DecodedLine {
  QString text;
  bool bold = false;
  int font = 0;   // 0 = A, 1 = B
  int align = 0;  // 0 left, 1 centre, 2 right
  int size = 0;   // the GS ! value
  int inkEnd = 0;        // the dot just right of the last character, from the left margin
  bool carried = false;  // begun by the printer, because the line before ran out of paper
};

inline std::vector<DecodedLine> decodeEscPos(const QByteArray& bytes, int lineDots = 0) {
  std::vector<DecodedLine> lines;
  DecodedLine current;
  bool started = false;
  bool bold = false;
  int font = 0, align = 0, size = 0;
  int x = 0;  // the print position in dots
  const auto flush = [&] {
    current.bold = bold;
    current.font = font;
    current.align = align;
    current.size = size;
    lines.push_back(current);
    current = DecodedLine{};
    started = false;
    x = 0;
  };
  const auto marker = [&](const QString& text) {
    if (started) flush();
    current.text = text;
    flush();
  };
  const auto byte = [&](qsizetype i) { return static_cast<quint8>(bytes.at(i)); };
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const quint8 c = byte(i);
    if (c == 0x1B && i + 1 < bytes.size()) {
      const quint8 op = byte(i + 1);
      if (op == '@') {
        bold = false, font = 0, align = 0, size = 0;
        marker(QStringLiteral("[init]"));
        i += 1;
      } else if (op == 'E') {
        bold = byte(i + 2) != 0, i += 2;
      } else if (op == 'M') {
        font = byte(i + 2), i += 2;
      } else if (op == 'a') {
        align = byte(i + 2), i += 2;
      } else if (op == 'd') {
        marker(QStringLiteral("[feed %1]").arg(byte(i + 2))), i += 2;
      } else if (op == '$') {
        if (started) current.text += QStringLiteral(" | ");
        started = true;
        x = byte(i + 2) + 256 * byte(i + 3);
        i += 3;
      }
      continue;
    }
    if (c == 0x1D && i + 1 < bytes.size()) {
      const quint8 op = byte(i + 1);
      if (op == '!') {
        size = byte(i + 2), i += 2;
      } else if (op == 'V') {
        marker(QStringLiteral("[cut]")), i += 2;
      } else if (op == 'v') {
        const int w = byte(i + 4) + 256 * byte(i + 5);
        const int h = byte(i + 6) + 256 * byte(i + 7);
        marker(QStringLiteral("[image %1x%2]").arg(w * 8).arg(h));
        i += 7 + static_cast<qsizetype>(w) * h;
      }
      continue;
    }
    if (c == 0x0A) {
      flush();
      continue;
    }
    const int dots = (font == 1 ? 9 : 12) * ((size >> 4) + 1);
    if (lineDots > 0 && x + dots > lineDots) {
      flush();
      current.carried = true;
    }
    started = true;
    current.text += QChar(c);
    x += dots;
    current.inkEnd = x;
  }
  if (started) flush();
  return lines;
}

inline QStringList decodedTexts(const QByteArray& bytes, int lineDots = 0) {
  QStringList out;
  for (const DecodedLine& line : decodeEscPos(bytes, lineDots)) out << line.text;
  return out;
}

}  // namespace zk::test
