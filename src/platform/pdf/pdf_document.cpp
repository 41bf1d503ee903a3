#include "platform/pdf/pdf_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>
#include <deque>
#include <variant>

#include "platform/pdf/pdf_box.h"

namespace zk::pdf {

namespace {

struct PlacedBlock {
  BlockPtr block;
  QPointF at;  // from the page's top-left corner
};

struct LaidOutPage {
  QSizeF size;
  Insets margins;
  std::vector<PlacedBlock> blocks;
  PageBuilder header;
  PageBuilder footer;
};

using Section = std::variant<SinglePage, MultiPage, StretchPages, RollPage>;

QString points(double v) { return QString::number(v, 'f', 1); }

// About the size of a two-page invoice with its font.
constexpr qsizetype kFileReserve = 32 * 1024;

QPageLayout pageLayoutFor(QSizeF size) {
  return QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// The PDF writer rounds page sizes to whole points (an A4 page comes out 595 x 842). Each
// "/MediaBox [0 0 W H]" it wrote is set back to the exact size where the exact figure takes as
// many characters, so no object moves and the cross-reference table stays right.
void restoreExactPageBoxes(QByteArray& pdf, const std::vector<QSizeF>& sizes) {
  static const QByteArray marker("/MediaBox [0 0 ");
  std::vector<qsizetype> found;
  for (qsizetype at = pdf.indexOf(marker); at >= 0; at = pdf.indexOf(marker, at + 1)) found.push_back(at);
  if (found.size() != sizes.size()) return;
  for (size_t i = 0; i < found.size(); ++i) {
    const qsizetype start = found[i] + marker.size();
    const qsizetype end = pdf.indexOf(']', start);
    if (end < 0) return;
    const QByteArray written = pdf.mid(start, end - start);
    const QList<QByteArray> numbers = written.split(' ');
    if (numbers.size() != 2) continue;
    const double exact[2] = {sizes[i].width(), sizes[i].height()};
    QByteArray replaced;
    for (int k = 0; k < 2; ++k) {
      const QByteArray candidate = QByteArray::number(exact[k], 'f', 6);
      replaced += candidate.size() == numbers[k].size() ? candidate : numbers[k];
      if (k == 0) replaced += ' ';
    }
    if (replaced.size() == written.size()) pdf.replace(start, replaced.size(), replaced);
  }
}

// One page's share of a block taller than any page that cannot be cut between its parts (a
// table row with a very long text): the source is painted shifted up by `offset` and clipped
// to the slice, so the rest of it continues on the next page and nothing is lost.
class PageSlice : public Block {
 public:
  PageSlice(BlockPtr source, double offset, double length)
      : source_(std::move(source)), offset_(offset), length_(length) {
    setBreakMode(BreakMode::whenTallerThanPage);
  }

  void paint(QPainter& painter, QPointF origin) const override {
    // Texts take the clip they are painted under.
    paintAllPendingText(painter);
    painter.save();
    painter.setClipRect(QRectF(origin, size()), Qt::IntersectClip);
    source_->paint(painter, origin - QPointF(0, offset_));
    paintAllPendingText(painter);
    painter.restore();
  }

  std::optional<SplitParts> split(LayoutContext&, double maxHeight) override {
    const double remaining = source_->size().height() - offset_;
    if (maxHeight <= kFitTolerance || remaining <= maxHeight) return std::nullopt;
    const double length = std::min(length_, remaining);
    return SplitParts{make<PageSlice>(source_, offset_, maxHeight),
                      make<PageSlice>(source_, offset_ + maxHeight, length - maxHeight)};
  }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints&) override {
    // The source keeps the layout it was measured with; a slice only shows part of it.
    const QSizeF whole = source_->layout(ctx, source_->constraints());
    return QSizeF(whole.width(), std::max(0.0, std::min(length_, whole.height() - offset_)));
  }

 private:
  BlockPtr source_;
  double offset_;
  double length_;
};

// The whole of a laid-out block as a slice that pages may cut anywhere.
BlockPtr sliceable(const BlockPtr& laidOut) { return make<PageSlice>(laidOut, 0, kUnbounded); }

}  // namespace

struct Document::Impl {
  DocumentInfo info;
  std::vector<Section> sections;
  std::vector<LaidOutPage> pages;
  bool laidOut = false;
  LayoutContext ctx;

  LaidOutPage& newPage(const PageFormat& format) {
    pages.push_back(LaidOutPage{format.size, format.margins, {}, {}, {}});
    return pages.back();
  }
  int nextPageNumber() const { return static_cast<int>(pages.size()) + 1; }

  double builtHeight(const PageBuilder& builder, int pageNumber, double width) {
    if (!builder) return 0;
    BlockPtr b = builder(PageContext{pageNumber, 0});
    return b ? b->layout(ctx, Constraints::tightWidth(width)).height() : 0;
  }

  void layoutSection(const SinglePage& s) {
    const QSizeF body = s.format.bodySize();
    ctx.resetOverflow();
    if (s.content) s.content->layout(ctx, Constraints::tight(body));
    if (ctx.overflow() > kFitTolerance) {
      throw LayoutError(QStringLiteral("The page content is %1 pt longer than its page").arg(points(ctx.overflow())));
    }
    LaidOutPage& page = newPage(s.format);
    if (s.content) page.blocks.push_back({s.content, QPointF(s.format.margins.left, s.format.margins.top)});
  }

  void layoutSection(const RollPage& s) {
    const double bodyWidth = s.width - s.margins.horizontal();
    const double contentHeight = s.content ? s.content->layout(ctx, Constraints::tightWidth(bodyWidth)).height() : 0;
    // A whole number of points: the writer keeps heights only to the point.
    const double height = std::ceil(contentHeight + s.margins.vertical() - kFitTolerance);
    LaidOutPage& page = newPage(PageFormat{QSizeF(s.width, std::max(1.0, height)), s.margins});
    if (s.content) page.blocks.push_back({s.content, QPointF(s.margins.left, s.margins.top)});
  }

  void layoutSection(const MultiPage& s) {
    // The page height the cuts consult holds only while this section flows.
    struct PageHeightReset {
      LayoutContext& context;
      ~PageHeightReset() { context.setPageBodyHeight(0); }
    } reset{ctx};
    const QSizeF body = s.format.bodySize();
    const Constraints itemConstraints{s.crossAxis == CrossAxisAlignment::stretch ? body.width() : 0, body.width(),
                                      0, kUnbounded};
    std::deque<BlockPtr> items;
    for (const auto& b : s.body) {
      if (b) items.push_back(b);
    }

    LaidOutPage* page = nullptr;
    double top = 0;        // where the body starts on this page
    double available = 0;  // body height on this page
    double y = 0;
    bool placedAny = false;
    bool firstPage = true;
    auto startPage = [&] {
      const int number = nextPageNumber();
      const double headerHeight = builtHeight(s.header, number, body.width());
      const double footerHeight = builtHeight(s.footer, number, body.width());
      page = &newPage(s.format);
      page->header = s.header;
      page->footer = s.footer;
      top = s.format.margins.top + headerHeight;
      available = body.height() - headerHeight - footerHeight;
      if (available <= 1) throw LayoutError(QStringLiteral("The header and footer leave no room for the page body"));
      ctx.setPageBodyHeight(available);
      y = 0;
      placedAny = false;
    };
    startPage();

    while (!items.empty()) {
      BlockPtr block = items.front();
      // The gaps that opened the body are not repeated at the top of a continuation page.
      if (!firstPage && !placedAny && block->isSpacer()) {
        items.pop_front();
        continue;
      }
      const double h = block->layout(ctx, itemConstraints).height();
      if (y + h <= available + kFitTolerance) {
        page->blocks.push_back({block, QPointF(s.format.margins.left, top + y)});
        y += h;
        placedAny = placedAny || !block->isSpacer();
        items.pop_front();
        continue;
      }
      const bool tallerThanPage = h > available + kFitTolerance;
      const bool mayCut = block->breakMode() == BreakMode::betweenParts ||
                          (block->breakMode() == BreakMode::whenTallerThanPage && tallerThanPage);
      if (mayCut && available - y > 0) {
        if (auto parts = block->split(ctx, available - y)) {
          const double headHeight = parts->head->layout(ctx, itemConstraints).height();
          if (headHeight <= available - y + kFitTolerance) {
            page->blocks.push_back({parts->head, QPointF(s.format.margins.left, top + y)});
            items.front() = parts->tail;
            firstPage = false;
            startPage();
            continue;
          }
        }
      }
      if (y > kFitTolerance) {  // something stands on this page: try again on an empty one
        firstPage = false;
        startPage();
        continue;
      }
      if (!dynamic_cast<PageSlice*>(block.get())) {  // taller than a page and cannot be cut between parts
        items.front() = sliceable(block);
        continue;
      }
      throw LayoutError(QStringLiteral("A block of %1 pt does not fit a page body of %2 pt")
                            .arg(points(h), points(available)));
    }
  }

  void layoutSection(const StretchPages& s) {
    const QSizeF body = s.format.bodySize();
    const Constraints full = Constraints::tightWidth(body.width());
    double topHeight = 0;
    for (const auto& b : s.top) topHeight += b ? b->layout(ctx, full).height() : 0;
    double bottomHeight = 0;
    for (const auto& b : s.bottom) bottomHeight += b ? b->layout(ctx, full).height() : 0;
    if (topHeight + bottomHeight > body.height() + kFitTolerance) {
      throw LayoutError(QStringLiteral("The fixed blocks are %1 pt, longer than the page body of %2 pt")
                            .arg(points(topHeight + bottomHeight), points(body.height())));
    }
    const double left = s.format.margins.left;
    auto stack = [&](LaidOutPage& page, const Blocks& blocks, double y) {
      for (const auto& b : blocks) {
        if (!b) continue;
        page.blocks.push_back({b, QPointF(left, y)});
        y += b->size().height();
      }
      return y;
    };
    auto stretched = [&](LaidOutPage& page, BlockPtr area, double y, double height) {
      area->layout(ctx, Constraints{body.width(), body.width(), height, height});
      page.blocks.push_back({std::move(area), QPointF(left, y)});
    };

    BlockPtr rest = s.stretching;
    if (!rest) rest = vspace(0);
    double room = body.height() - topHeight;  // on the first page
    bool first = true;
    while (true) {
      LaidOutPage& page = newPage(s.format);
      double y = s.format.margins.top;
      if (first) y = stack(page, s.top, y);
      const double natural = rest->layout(ctx, full).height();
      if (natural <= room - bottomHeight + kFitTolerance) {
        stretched(page, rest, y, room - bottomHeight);
        stack(page, s.bottom, y + room - bottomHeight);
        return;
      }
      // Too long for this page: cut where the page ends, or where the bottom blocks would start
      // when the rest then fits with them.
      const double cutAt = natural <= room + kFitTolerance ? room - bottomHeight : room;
      auto parts = rest->breakMode() != BreakMode::never ? rest->split(ctx, cutAt) : std::nullopt;
      if (!parts && natural > room + kFitTolerance && !dynamic_cast<PageSlice*>(rest.get())) {
        rest = sliceable(rest);
        rest->layout(ctx, full);
        parts = rest->split(ctx, cutAt);
      }
      if (!parts) {
        throw LayoutError(QStringLiteral("A block of %1 pt does not fit the %2 pt left on its page")
                              .arg(points(natural), points(room)));
      }
      stretched(page, parts->head, y, room);
      rest = parts->tail;
      room = body.height();
      first = false;
    }
  }

  void layoutAll() {
    pages.clear();
    for (const auto& section : sections) {
      std::visit([this](const auto& s) { layoutSection(s); }, section);
    }
    laidOut = true;
  }

  void paintPage(QPainter& painter, size_t index) {
    LaidOutPage& page = pages[index];
    const PageContext pc{static_cast<int>(index) + 1, static_cast<int>(pages.size())};
    const PendingGlyphs texts(painter);
    for (const auto& placed : page.blocks) placed.block->paint(painter, placed.at);
    const double width = page.size.width() - page.margins.horizontal();
    if (page.header) {
      if (BlockPtr header = page.header(pc)) {
        header->layout(ctx, Constraints::tightWidth(width));
        header->paint(painter, QPointF(page.margins.left, page.margins.top));
      }
    }
    if (page.footer) {
      if (BlockPtr footer = page.footer(pc)) {
        const double h = footer->layout(ctx, Constraints::tightWidth(width)).height();
        footer->paint(painter, QPointF(page.margins.left, page.size.height() - page.margins.bottom - h));
      }
    }
  }
};

Document::Document(DocumentInfo info) : impl_(std::make_unique<Impl>()) { impl_->info = std::move(info); }
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::add(SinglePage page) {
  impl_->sections.emplace_back(std::move(page));
  impl_->laidOut = false;
}
void Document::add(MultiPage pages) {
  impl_->sections.emplace_back(std::move(pages));
  impl_->laidOut = false;
}
void Document::add(StretchPages pages) {
  impl_->sections.emplace_back(std::move(pages));
  impl_->laidOut = false;
}
void Document::add(RollPage page) {
  impl_->sections.emplace_back(std::move(page));
  impl_->laidOut = false;
}

void Document::layout() {
  if (!impl_->laidOut) impl_->layoutAll();
}

int Document::pageCount() {
  layout();
  return static_cast<int>(impl_->pages.size());
}

QSizeF Document::pageSize(int index) {
  layout();
  return impl_->pages.at(static_cast<size_t>(index)).size;
}

void Document::paintPage(QPainter& painter, int index) {
  layout();
  impl_->paintPage(painter, static_cast<size_t>(index));
}

QByteArray Document::save() {
  layout();
  if (impl_->pages.empty()) throw LayoutError(QStringLiteral("The document has no pages"));
  // The writer appends the file in many small pieces: room for a two-page invoice from the start
  // spares growing and copying it on the way, and the file is then this array's alone, so setting
  // the page boxes right below does not copy it again.
  QByteArray pdf;
  pdf.reserve(kFileReserve);
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setTitle(impl_->info.title);
    writer.setCreator(impl_->info.creator);
    writer.setPageLayout(pageLayoutFor(impl_->pages.front().size));
    QPainter painter;
    if (!painter.begin(&writer)) throw LayoutError(QStringLiteral("The PDF writer could not start"));
    for (size_t i = 0; i < impl_->pages.size(); ++i) {
      if (i > 0) {
        writer.setPageLayout(pageLayoutFor(impl_->pages[i].size));
        writer.newPage();
      }
      impl_->paintPage(painter, i);
    }
    painter.end();
  }
  buffer.close();
  std::vector<QSizeF> sizes;
  sizes.reserve(impl_->pages.size());
  for (const auto& p : impl_->pages) sizes.push_back(p.size);
  restoreExactPageBoxes(pdf, sizes);
  return pdf;
}

void Document::print(QPagedPaintDevice& device) {
  layout();
  if (impl_->pages.empty()) return;
  device.setPageLayout(pageLayoutFor(impl_->pages.front().size));
  QPainter painter;
  if (!painter.begin(&device)) throw LayoutError(QStringLiteral("The printer could not start"));
  for (size_t i = 0; i < impl_->pages.size(); ++i) {
    if (i > 0) {
      device.setPageLayout(pageLayoutFor(impl_->pages[i].size));
      device.newPage();
    }
    painter.save();
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    impl_->paintPage(painter, i);
    painter.restore();
  }
  painter.end();
}

}  // namespace zk::pdf
