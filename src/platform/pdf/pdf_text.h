// Text blocks: one or more runs of styled text, wrapped to the width they are given, with a line
// limit, clipping or an ellipsis, letter spacing and line spacing. Shaping (Hindi included) and
// font fallback along the style's families are Qt's.
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <vector>

#include "platform/pdf/pdf_block.h"

namespace zk::pdf {

struct TextStyle {
  // Tried in order for every character, so a Latin face followed by a Devanagari face prints both.
  QStringList families;
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  // Off for a family whose bold and italic faces are not wanted: text asked for in bold or italic
  // then prints in the regular face.
  bool weightedFaces = true;
  QColor color = QColor(0, 0, 0);
  double letterSpacing = 0;  // extra points after each character
  double lineSpacing = 0;    // extra points between two lines
  // Latin ligatures ("fi", "fl") look finer but make the words unsearchable in the file; off by
  // default. Scripts that need their conjuncts (Devanagari) are shaped either way.
  bool ligatures = false;

  TextStyle withSize(double v) const { auto s = *this; s.size = v; return s; }
  TextStyle withBold(bool v = true) const { auto s = *this; s.bold = v; return s; }
  TextStyle withItalic(bool v = true) const { auto s = *this; s.italic = v; return s; }
  TextStyle withColor(const QColor& v) const { auto s = *this; s.color = v; return s; }
  TextStyle withLetterSpacing(double v) const { auto s = *this; s.letterSpacing = v; return s; }
  TextStyle withLineSpacing(double v) const { auto s = *this; s.lineSpacing = v; return s; }

  // The font this style prints with: its families, then the fallback families.
  QFont font() const;
};

// The families every text with families of its own falls back to after them, for the characters
// none of them has (emoji): set by whoever registers those faces, before the texts are laid out.
void setFallbackFamilies(QStringList families);
const QStringList& fallbackFamilies();

// One run of a text with its own style.
struct Span {
  QString text;
  TextStyle style;
};

enum class TextAlign { left, center, right };
enum class TextOverflow { clip, ellipsis };

struct TextOptions {
  TextAlign align = TextAlign::left;
  int maxLines = 0;  // 0: no limit
  TextOverflow overflow = TextOverflow::clip;
  bool softWrap = true;  // off: one line per line break of the text
};

class Text : public Block {
 public:
  Text(QString text, TextStyle style, TextOptions options = {});
  Text(std::vector<Span> spans, TextOptions options = {});
  ~Text() override;

  void paint(QPainter& painter, QPointF origin) const override;
  // Cut between two lines (when its break mode allows it): the head keeps the lines that fit.
  std::optional<SplitParts> split(LayoutContext& ctx, double maxHeight) override;

  // The plain text of all runs.
  QString plainText() const;
  // The number of lines of the last layout.
  int lineCount() const { return static_cast<int>(lines_.size()); }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  friend class TextLayoutCache;

  struct Line {
    const QTextLayout* layout;  // to paint from; none for a single run, whose glyphs are in lineRuns_
    int index;
    double y;
    double width;
    double height;
    int textStart;  // in the joined text
  };
  // Most texts are one line of one run: those are kept inside the text, without an allocation.
  using Lines = QVarLengthArray<Line, 1>;

  // Paints the glyphs of `runs` in `color` with their line's left end at `at`, or hands them to
  // `pending` when the page gathers its texts.
  void paintRuns(QPainter& painter, PendingGlyphs* pending, const QList<QGlyphRun>& runs, QPointF at,
                 const QColor& color) const;

  struct SpanRange {
    int start;   // in the joined text
    int length;
  };

  QVarLengthArray<Span, 1> spans_;
  std::vector<SpanRange> spanRanges_;  // of the last layout, one per span when there are several
  std::shared_ptr<TextFonts> fonts_;
  TextOptions options_;
  // The glyphs of each line of a single run, taken from its layout as it is made, for all the
  // texts laid out the same way.
  struct LineRuns {
    QVarLengthArray<QList<QGlyphRun>, 1> lines;
  };

  std::unique_ptr<QTextLayout> textLayout_;  // of several runs, which paint from it
  std::shared_ptr<LineRuns> lineRuns_;       // of a single run, shared with the texts laid out the same way
  std::unique_ptr<QTextLayout> elidedLayout_;
  Lines lines_;
  double scale_ = 1;  // pixels of the layouts to one point
};

// Texts built in place.
BlockPtr text(QString value, TextStyle style, TextOptions options = {});
BlockPtr richText(std::vector<Span> spans, TextOptions options = {});

}  // namespace zk::pdf
