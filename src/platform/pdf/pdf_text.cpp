#include "platform/pdf/pdf_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextCharFormat>
#include <QTextOption>

#include <cmath>

namespace zk::pdf {

// A text in one style gets the same lines from the same width, so a cell text that many rows
// repeat (a unit, a tax rate, an HSN code) is shaped once per document and its layout shared.
class TextLayoutCache {
 public:
  struct Key {
    QString text;
    QStringList families;
    double size = 0;
    double letterSpacing = 0;
    double lineGap = 0;
    double lineWidth = 0;
    int maxLines = 0;
    bool bold = false;
    bool italic = false;
    bool weightedFaces = false;
    bool ligatures = false;
    bool wrap = false;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    std::shared_ptr<Text::LineRuns> runs;
    Text::Lines lines;
    double height = 0;  // down to the end of the last line and its gap
    bool truncated = false;
  };

  // Everything a style's font depends on.
  struct FontKey {
    QStringList families;
    double size = 0;
    double letterSpacing = 0;
    bool bold = false;
    bool italic = false;
    bool weightedFaces = false;
    bool ligatures = false;
    bool operator==(const FontKey&) const = default;
  };

  // An invoice lays out a few hundred texts: room for them from the start spares growing the table.
  TextLayoutCache() { entries_.reserve(256); }

  const Entry* find(const Key& key) const {
    const auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? nullptr : &*it;
  }
  void insert(Key key, Entry entry) { entries_.insert(std::move(key), std::move(entry)); }

  // The font of `style` for texts measured on `device`. Every text of a style shares one: a new
  // font finds its faces in the font database again, a shared one keeps what it found.
  const QFont& font(const TextStyle& style, const QPaintDevice* device) {
    FontKey key{.families = style.families,
                .size = style.size,
                .letterSpacing = style.letterSpacing,
                .bold = style.bold,
                .italic = style.italic,
                .weightedFaces = style.weightedFaces,
                .ligatures = style.ligatures};
    auto it = fonts_.constFind(key);
    if (it == fonts_.constEnd()) it = fonts_.insert(std::move(key), QFont(style.font(), device));
    return *it;
  }

 private:
  QHash<Key, Entry> entries_;
  QHash<FontKey, QFont> fonts_;
};

size_t qHash(const TextLayoutCache::Key& key, size_t seed = 0) {
  return qHashMulti(seed, key.text, key.size, key.lineWidth, key.maxLines, key.bold);
}

size_t qHash(const TextLayoutCache::FontKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.size, key.letterSpacing, key.bold, key.italic, key.families.size());
}

namespace {

// Wide enough that a text without a width limit keeps each paragraph on one line.
constexpr double kUnwrappedWidth = 1.0e7;

// How far, in ems, a glyph's ink may reach beyond its advance (an italic overhang, a mark) and
// beyond the line's ascent and descent, where a text held back to be painted later must not be
// covered by what is painted after it.
constexpr double kInkBeyondAdvance = 0.25;
constexpr double kInkBeyondLine = 0.1;

QString withLineSeparators(QString text) {
  // Most texts are one line: looking for a break is cheaper than setting up the search to replace one.
  if (!text.contains(QLatin1Char('\n'))) return text;
  text.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return text;
}

QTextOption textOption(bool wrap) {
  QTextOption option;
  option.setUseDesignMetrics(true);
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  return option;
}

QStringList& fallbackList() {
  static QStringList families;
  return families;
}

}  // namespace

void setFallbackFamilies(QStringList families) { fallbackList() = std::move(families); }

const QStringList& fallbackFamilies() { return fallbackList(); }

QFont TextStyle::font() const {
  QFont f;
  if (!families.isEmpty()) {
    QStringList all = families;
    for (const QString& family : fallbackList())
      if (!all.contains(family)) all.append(family);
    f.setFamilies(all);
  }
  f.setPointSizeF(size > 0 ? size : 1);
  f.setWeight(bold && weightedFaces ? QFont::Bold : QFont::Normal);
  f.setItalic(italic && weightedFaces);
  if (letterSpacing != 0) {
    // Qt scales an absolute spacing by the device's resolution, as it does the point size.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  } else if (!ligatures) {
    // Any spacing other than none makes the shaper leave optional ligatures out.
    f.setLetterSpacing(QFont::PercentageSpacing, 100.0001);
  }
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

Text::Text(QString text, TextStyle style, TextOptions options) : options_(options) {
  spans_.emplace_back(Span{std::move(text), std::move(style)});
}

Text::Text(std::vector<Span> spans, TextOptions options) : options_(options) {
  spans_.reserve(static_cast<qsizetype>(spans.size()));
  for (Span& s : spans) spans_.emplace_back(std::move(s));
  if (spans_.empty()) spans_.emplace_back();
}

Text::~Text() = default;

QString Text::plainText() const {
  QString all;
  for (const auto& s : spans_) all += s.text;
  return all;
}

QSizeF Text::performLayout(LayoutContext& ctx, const Constraints& constraints) {
  lines_.clear();
  elidedLayout_.reset();
  const TextStyle& base = spans_.front().style;
  const double S = ctx.textScale();
  scale_ = S;
  const bool bounded = constraints.boundedWidth();
  const double lineWidth = bounded ? constraints.maxWidth * S : kUnwrappedWidth;

  QString all;
  QList<QTextLayout::FormatRange> formats;
  spanRanges_.clear();
  for (const auto& span : spans_) {
    const QString piece = withLineSeparators(span.text);
    if (spans_.size() > 1) spanRanges_.push_back(SpanRange{static_cast<int>(all.size()), static_cast<int>(piece.size())});
    all += piece;
  }
  if (!ctx.textLayouts()) ctx.textLayouts() = std::make_shared<TextLayoutCache>();
  TextLayoutCache& cache = *ctx.textLayouts();
  // A single run prints in the layout's own font; only several runs need a format each.
  if (spans_.size() > 1) {
    for (qsizetype i = 0; i < spans_.size(); ++i) {
      QTextLayout::FormatRange range;
      range.start = spanRanges_[static_cast<size_t>(i)].start;
      range.length = spanRanges_[static_cast<size_t>(i)].length;
      range.format.setFont(cache.font(spans_[i].style, ctx.measureDevice()));
      formats.push_back(range);
    }
  }
  fonts_ = ctx.fonts();
  const QFont baseFont = cache.font(base, ctx.measureDevice());
  const bool wrap = options_.softWrap && bounded;

  double lineGap = 0;
  for (const auto& span : spans_) lineGap = std::max(lineGap, span.style.lineSpacing);

  double y = 0;
  bool truncated = false;
  // Only a single run is shared: several carry a format each.
  std::optional<TextLayoutCache::Key> key;
  bool shared = false;
  if (spans_.size() == 1) {
    key = TextLayoutCache::Key{.text = all,
                               .families = base.families,
                               .size = base.size,
                               .letterSpacing = base.letterSpacing,
                               .lineGap = lineGap,
                               .lineWidth = lineWidth,
                               .maxLines = options_.maxLines,
                               .bold = base.bold,
                               .italic = base.italic,
                               .weightedFaces = base.weightedFaces,
                               .ligatures = base.ligatures,
                               .wrap = wrap};
    if (const TextLayoutCache::Entry* laid = cache.find(*key)) {
      lineRuns_ = laid->runs;
      lines_ = laid->lines;
      y = laid->height;
      truncated = laid->truncated;
      shared = true;
    }
  }
  if (!shared) {
    // A single run takes its lines' glyphs as they are laid out, for every text that shares them,
    // and lets its layout go: a page of texts keeps only their glyphs. Several runs take each
    // run's glyphs from the layout when they paint, so they keep it.
    auto layout = std::make_unique<QTextLayout>(all, baseFont, ctx.measureDevice());
    layout->setTextOption(textOption(wrap));
    if (!formats.isEmpty()) layout->setFormats(formats);
    layout->setCacheEnabled(true);
    if (key) lineRuns_ = std::make_shared<LineRuns>();
    const QTextLayout* paintsFrom = key ? nullptr : layout.get();

    layout->beginLayout();
    int index = 0;
    while (true) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      if (options_.maxLines > 0 && index >= options_.maxLines) {
        truncated = true;
        break;
      }
      line.setLineWidth(lineWidth);
      line.setPosition(QPointF(0, y * S));
      lines_.push_back(Line{paintsFrom, index, y, line.naturalTextWidth() / S, line.height() / S, line.textStart()});
      if (key) lineRuns_->lines.push_back(line.glyphRuns());
      y += line.height() / S + lineGap;
      ++index;
    }
    layout->endLayout();
    if (key) {
      cache.insert(std::move(*key), TextLayoutCache::Entry{lineRuns_, lines_, y, truncated});
    } else {
      textLayout_ = std::move(layout);
    }
  }

  if (truncated && options_.overflow == TextOverflow::ellipsis && !lines_.empty() && bounded) {
    // The last kept line carries the rest of the text, cut with "…" at the width.
    Line& last = lines_.back();
    QString rest = all.mid(last.textStart);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    const QFontMetricsF metrics(baseFont, ctx.measureDevice());
    const QString elided = metrics.elidedText(rest, Qt::ElideRight, constraints.maxWidth * S);
    elidedLayout_ = std::make_unique<QTextLayout>(elided, baseFont, ctx.measureDevice());
    elidedLayout_->setTextOption(textOption(false));
    elidedLayout_->beginLayout();
    QTextLine line = elidedLayout_->createLine();
    line.setLineWidth(kUnwrappedWidth);
    line.setPosition(QPointF(0, last.y * S));
    elidedLayout_->endLayout();
    last = Line{elidedLayout_.get(), 0, last.y, line.naturalTextWidth() / S, line.height() / S, last.textStart};
  }

  double width = 0;
  for (const auto& l : lines_) width = std::max(width, l.width);
  const double height = lines_.empty() ? 0 : y - lineGap;
  return {width, height};
}

std::optional<SplitParts> Text::split(LayoutContext&, double maxHeight) {
  if (!isLaidOut() || elidedLayout_) return std::nullopt;
  qsizetype fit = 0;
  while (fit < lines_.size() && lines_[fit].y + lines_[fit].height <= maxHeight + kFitTolerance) ++fit;
  if (fit == 0 || fit == lines_.size()) return std::nullopt;
  // The runs are cut at the first character of the first line that moves on.
  const int cut = lines_[fit].textStart;
  std::vector<Span> head;
  std::vector<Span> tail;
  int at = 0;
  for (const auto& span : spans_) {
    const QString piece = withLineSeparators(span.text);
    const int start = at;
    const int end = at + static_cast<int>(piece.size());
    at = end;
    auto restore = [](QString t) { return t.replace(QChar::LineSeparator, QLatin1Char('\n')); };
    if (end <= cut) {
      head.push_back(span);
    } else if (start >= cut) {
      tail.push_back(span);
    } else {
      head.push_back(Span{restore(piece.left(cut - start)), span.style});
      tail.push_back(Span{restore(piece.mid(cut - start)), span.style});
    }
  }
  // The line break that ended the head is neither kept under the head nor carried to the tail.
  if (!head.empty() && head.back().text.endsWith(QLatin1Char('\n'))) head.back().text.chop(1);
  if (!tail.empty() && tail.front().text.startsWith(QLatin1Char('\n'))) tail.front().text.remove(0, 1);
  TextOptions headOptions = options_;
  headOptions.maxLines = 0;
  TextOptions tailOptions = options_;
  if (tailOptions.maxLines > 0) tailOptions.maxLines = std::max(1, tailOptions.maxLines - static_cast<int>(fit));
  auto headText = std::make_shared<Text>(std::move(head), headOptions);
  auto tailText = std::make_shared<Text>(std::move(tail), tailOptions);
  tailText->setBreakMode(breakMode());
  return SplitParts{headText, tailText};
}

void Text::paintRuns(QPainter& painter, PendingGlyphs* pending, const QList<QGlyphRun>& runs, QPointF at,
                     const QColor& color) const {
  for (QGlyphRun run : runs) {
    // The layouts are in the measuring device's pixels: each glyph is placed and sized in points.
    const QRawFont font = fonts_ ? fonts_->atPointSize(run.rawFont(), scale_) : QRawFont();
    if (!font.isValid()) {
      if (pending) pending->paintAll();
      painter.setPen(color);
      painter.save();
      painter.translate(at);
      painter.scale(1 / scale_, 1 / scale_);
      painter.drawGlyphRun(QPointF(), run);
      painter.restore();
      continue;
    }
    if (!pending) {
      QList<QPointF> positions = run.positions();
      for (QPointF& p : positions) p /= scale_;
      run.setRawFont(font);
      run.setPositions(positions);
      painter.setPen(color);
      painter.drawGlyphRun(at, run);
      continue;
    }
    // The run's box is its advance and the line's height; ink may reach a little beyond it.
    const QRectF logical = run.boundingRect();
    const double em = font.pixelSize();
    const QRectF ink(at + logical.topLeft() / scale_, logical.size() / scale_);
    pending->add(font, color, run.glyphIndexes(), run.positions(), at, scale_,
                 ink.adjusted(-kInkBeyondAdvance * em, -kInkBeyondLine * em, kInkBeyondAdvance * em,
                              kInkBeyondLine * em));
  }
}

// The pen is left at the text's colour: every other block sets its own before it strokes, and a
// pen put back after each text would be written to the page again for the next one.
void Text::paint(QPainter& painter, QPointF origin) const {
  PendingGlyphs* pending = PendingGlyphs::of(painter);
  const double boxWidth = size().width();
  for (const auto& l : lines_) {
    double dx = 0;
    if (options_.align == TextAlign::center) dx = (boxWidth - l.width) / 2;
    if (options_.align == TextAlign::right) dx = boxWidth - l.width;
    const QPointF at = origin + QPointF(dx, 0);
    // A line of a single run has its glyphs from its layout; an elided line is one run in the
    // first run's style, as it is laid out.
    if (!l.layout) {
      paintRuns(painter, pending, lineRuns_->lines[l.index], at, spans_.front().style.color);
      continue;
    }
    const QTextLine line = l.layout->lineAt(l.index);
    if (l.layout == elidedLayout_.get()) {
      paintRuns(painter, pending, line.glyphRuns(), at, spans_.front().style.color);
      continue;
    }
    for (qsizetype i = 0; i < spans_.size(); ++i) {
      const SpanRange& r = spanRanges_[static_cast<size_t>(i)];
      if (r.length > 0) paintRuns(painter, pending, line.glyphRuns(r.start, r.length), at, spans_[i].style.color);
    }
  }
}

BlockPtr text(QString value, TextStyle style, TextOptions options) {
  return std::make_shared<Text>(std::move(value), std::move(style), options);
}

BlockPtr richText(std::vector<Span> spans, TextOptions options) {
  return std::make_shared<Text>(std::move(spans), options);
}

}  // namespace zk::pdf
