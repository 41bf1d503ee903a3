// The base of every block of the layout layer: a block is laid out inside size limits, keeps the
// size it chose and the positions of its parts, and is painted afterwards at any position.
// Blocks are built fresh for every document and are not shared between threads.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/pdf/pdf_geometry.h"

class QPaintDevice;

namespace zk::pdf {

class Block;
using BlockPtr = std::shared_ptr<Block>;

// A document that cannot be laid out: a block taller than a page, content that does not fit a
// fixed page, a page with no room left for its body.
class LayoutError : public std::runtime_error {
 public:
  explicit LayoutError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The fonts of one document's texts, again at their size in points: a text is measured on the
// fine device, and its glyphs paint on the page in these, without a change of scale around every
// text. One font of each size serves every text of the document.
class TextFonts {
 public:
  // `measured` at 1 / `scale` of its size; an invalid font when it cannot be resized.
  QRawFont atPointSize(const QRawFont& measured, double scale);

 private:
  QHash<QRawFont, QRawFont> pointSize_;
};

// The glyphs of a page's texts, gathered while the page paints and drawn as few runs as the
// picture allows: one run for every font and colour. A PDF writes the graphics state, the colour
// and the font again for every text it is handed, and the stroke settings again for every change
// of colour; gathered, a table's cells of one style cost that once. Glyphs are held back only
// while nothing else is painted over where they stand, so the page looks as if each text had been
// painted in its turn: a block that paints anything but text first calls `paintPendingText`
// for the area it paints, or `paintAllPendingText` before it changes the clip or the opacity.
// Every glyph keeps its place to the 1/64 point the writer keeps; a PDF gives each as a step from
// the glyph before it, so a viewer that adds the steps in floating point may round a glyph that
// starts a text on an exact pixel edge into the pixel beside it.
class PendingGlyphs {
 public:
  // Gathers the texts painted on `painter` until it is destroyed, which paints what is left.
  explicit PendingGlyphs(QPainter& painter);
  ~PendingGlyphs();
  PendingGlyphs(const PendingGlyphs&) = delete;
  PendingGlyphs& operator=(const PendingGlyphs&) = delete;

  // What gathers the texts painted on `painter`, if anything does.
  static PendingGlyphs* of(const QPainter& painter);

  // Glyphs of `font` in `color`, each at `origin` + its position / `scale` on the page;
  // `inkBox` holds their ink.
  void add(const QRawFont& font, const QColor& color, const QList<quint32>& glyphs, const QList<QPointF>& positions,
           QPointF origin, double scale, const QRectF& inkBox);
  // Paints everything held back.
  void paintAll();
  // Paints everything held back when something in `area` is about to be painted over it.
  void paintUnder(const QRectF& area);

 private:
  struct Run {
    QRawFont font;
    QColor color;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QRectF bounds;              // of all the boxes
    std::vector<QRectF> boxes;  // the ink of each text in the run
    bool overlaps(const QRectF& area) const;
  };

  QPainter& painter_;
  PendingGlyphs* outer_;
  std::vector<Run> runs_;  // in the order they are painted
};

// Before painting over `area`: the texts held back there are painted first.
inline void paintPendingText(const QPainter& painter, const QRectF& area) {
  if (PendingGlyphs* pending = PendingGlyphs::of(painter)) pending->paintUnder(area);
}
// Before a change of the clip or the opacity, which held-back texts must not take.
inline void paintAllPendingText(const QPainter& painter) {
  if (PendingGlyphs* pending = PendingGlyphs::of(painter)) pending->paintAll();
}

// Texts of one layout pass already laid out, by everything their layout depends on (pdf_text.cpp).
class TextLayoutCache;

// What one layout pass shares: the device text is measured on, and where content overflowed the
// space it was given.
class LayoutContext {
 public:
  LayoutContext();
  // The fonts of this pass's texts; the texts keep them for painting.
  const std::shared_ptr<TextFonts>& fonts() const { return fonts_; }
  // Made by the first text laid out in this pass.
  std::shared_ptr<TextLayoutCache>& textLayouts() { return textLayouts_; }
  // Texts are measured on a fine device: `textScale()` of its pixels make one point.
  QPaintDevice* measureDevice() const;
  double textScale() const;

  void reportOverflow(double amount) {
    if (amount > kFitTolerance) overflow_ = std::max(overflow_, amount);
  }
  // The largest overflow reported since the last reset (0 when everything fit).
  double overflow() const { return overflow_; }
  void resetOverflow() { overflow_ = 0; }

  // The body height of the page being filled, while a flowing page cuts blocks (0 otherwise).
  double pageBodyHeight() const { return pageBodyHeight_; }
  void setPageBodyHeight(double height) { pageBodyHeight_ = height; }

 private:
  double overflow_ = 0;
  double pageBodyHeight_ = 0;
  std::shared_ptr<TextFonts> fonts_ = std::make_shared<TextFonts>();
  std::shared_ptr<TextLayoutCache> textLayouts_;
};

// Whether a flowing page may cut a block in two when it reaches the end of a page.
enum class BreakMode {
  never,               // the block moves whole to the next page
  betweenParts,        // cut between rows (tables) or children (columns, rows of columns)
  whenTallerThanPage,  // moves whole when it fits a page, and is cut only when it is taller
};

// The two halves of a cut block: `head` fits the space that was left, `tail` continues on the
// next page. Both are new blocks that still need a layout.
struct SplitParts {
  BlockPtr head;
  BlockPtr tail;
};

class Block : public std::enable_shared_from_this<Block> {
 public:
  virtual ~Block() = default;

  // Chooses a size inside the limits, lays out the parts and remembers both. Laying out again with
  // the same limits keeps the earlier result.
  QSizeF layout(LayoutContext& ctx, const Constraints& constraints);
  QSizeF size() const { return size_; }
  const Constraints& constraints() const { return constraints_; }
  bool isLaidOut() const { return laidOut_; }

  // Paints the block with its top-left corner at `origin`; the block must have been laid out.
  virtual void paint(QPainter& painter, QPointF origin) const = 0;

  BreakMode breakMode() const { return breakMode_; }
  void setBreakMode(BreakMode mode) { breakMode_ = mode; }

  // Cuts the laid-out block so that the head is at most `maxHeight` tall and not empty. None when
  // no such cut exists (the first part alone is taller, or the block cannot be cut).
  virtual std::optional<SplitParts> split(LayoutContext& ctx, double maxHeight);

  // A block that takes no room and paints nothing (a gap, an empty slot).
  virtual bool isSpacer() const { return false; }

 protected:
  virtual QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) = 0;

 private:
  QSizeF size_;
  Constraints constraints_;
  double overflow_ = 0;
  bool laidOut_ = false;
  BreakMode breakMode_ = BreakMode::never;
};

// Blocks built in place: `make<Row>(...)`.
template <typename T, typename... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// The given block with its break mode set.
template <typename T>
std::shared_ptr<T> breaking(std::shared_ptr<T> block, BreakMode mode = BreakMode::betweenParts) {
  block->setBreakMode(mode);
  return block;
}

using Blocks = std::vector<BlockPtr>;

// Whether a part of a block being cut at a page's end may itself be cut: a part that may be cut
// only when taller than a page moves whole to the next page while it fits one, wherever it
// stands, so a section kept together is never torn for want of room at the foot of a page.
inline bool mayCutPart(const Block& part, const LayoutContext& ctx) {
  switch (part.breakMode()) {
    case BreakMode::never:
      return false;
    case BreakMode::betweenParts:
      return true;
    case BreakMode::whenTallerThanPage:
      return ctx.pageBodyHeight() <= 0 || part.size().height() > ctx.pageBodyHeight() + kFitTolerance;
  }
  return false;
}

}  // namespace zk::pdf
