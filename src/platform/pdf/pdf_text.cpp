#include "platform/pdf/pdf_text.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextOption>

#include <cmath>

namespace zk::pdf {

namespace {

// Wide enough that a text without a width limit keeps each paragraph on one line.
constexpr double kUnwrappedWidth = 1.0e7;

QString withLineSeparators(QString text) {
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

}  // namespace

QFont TextStyle::font() const {
  QFont f;
  if (!families.isEmpty()) f.setFamilies(families);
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

Text::Text(QString text, TextStyle style, TextOptions options)
    : spans_{Span{std::move(text), std::move(style)}}, options_(options) {}

Text::Text(std::vector<Span> spans, TextOptions options) : spans_(std::move(spans)), options_(options) {
  if (spans_.empty()) spans_.push_back(Span{});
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
  for (const auto& span : spans_) {
    const QString piece = withLineSeparators(span.text);
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(all.size());
    range.length = static_cast<int>(piece.size());
    range.format.setFont(span.style.font());
    range.format.setForeground(span.style.color);
    formats.push_back(range);
    all += piece;
  }

  textLayout_ = std::make_unique<QTextLayout>(all, base.font(), ctx.measureDevice());
  textLayout_->setTextOption(textOption(options_.softWrap && bounded));
  if (spans_.size() > 1) textLayout_->setFormats(formats);
  textLayout_->setCacheEnabled(true);

  double lineGap = 0;
  for (const auto& span : spans_) lineGap = std::max(lineGap, span.style.lineSpacing);

  textLayout_->beginLayout();
  double y = 0;
  bool truncated = false;
  int index = 0;
  while (true) {
    QTextLine line = textLayout_->createLine();
    if (!line.isValid()) break;
    if (options_.maxLines > 0 && index >= options_.maxLines) {
      truncated = true;
      break;
    }
    line.setLineWidth(lineWidth);
    line.setPosition(QPointF(0, y * S));
    lines_.push_back(Line{textLayout_.get(), index, y, line.naturalTextWidth() / S, line.height() / S, line.textStart()});
    y += line.height() / S + lineGap;
    ++index;
  }
  textLayout_->endLayout();

  if (truncated && options_.overflow == TextOverflow::ellipsis && !lines_.empty() && bounded) {
    // The last kept line carries the rest of the text, cut with "…" at the width.
    Line& last = lines_.back();
    const QTextLine kept = textLayout_->lineAt(last.index);
    QString rest = all.mid(kept.textStart());
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    const QFontMetricsF metrics(base.font(), ctx.measureDevice());
    const QString elided = metrics.elidedText(rest, Qt::ElideRight, constraints.maxWidth * S);
    elidedLayout_ = std::make_unique<QTextLayout>(elided, base.font(), ctx.measureDevice());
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
  size_t fit = 0;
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

void Text::paint(QPainter& painter, QPointF origin) const {
  if (!textLayout_) return;
  painter.save();
  painter.setPen(spans_.front().style.color);
  // The layouts are in the measuring device's pixels.
  painter.translate(origin);
  painter.scale(1 / scale_, 1 / scale_);
  const double boxWidth = size().width();
  for (const auto& l : lines_) {
    double dx = 0;
    if (options_.align == TextAlign::center) dx = (boxWidth - l.width) / 2;
    if (options_.align == TextAlign::right) dx = boxWidth - l.width;
    l.layout->lineAt(l.index).draw(&painter, QPointF(dx * scale_, 0));
  }
  painter.restore();
}

BlockPtr text(QString value, TextStyle style, TextOptions options) {
  return std::make_shared<Text>(std::move(value), std::move(style), options);
}

BlockPtr richText(std::vector<Span> spans, TextOptions options) {
  return std::make_shared<Text>(std::move(spans), options);
}

}  // namespace zk::pdf
