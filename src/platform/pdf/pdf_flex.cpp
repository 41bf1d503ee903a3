/*
 * Places children one after another along a main axis, shares leftover room among the flexible
 * ones, and cuts the result in two at a given height. Layout must come first: it sizes the
 * children and fills the offsets that painting and splitting then read by child index. A column
 * splits into two new columns at the first child that crosses the limit. A row instead freezes its
 * children at their current places and cuts each one that crosses the limit at the same height.
 * The halves hold the same uncut child blocks as the original, not copies, and need a layout of
 * their own.
 */
#include "platform/pdf/pdf_flex.h"

namespace zk::pdf {

namespace {

// Splitting asks the wrapped child rather than the wrapper. A spacer has no child and comes back
// as itself. Only one level is unwrapped.
const BlockPtr& unwrapFlexible(const BlockPtr& block) {
  if (auto* f = dynamic_cast<Flexible*>(block.get()); f && f->child()) return f->child();
  return block;
}

// Parts of a cut row: each keeps the place and width it had in the row, so the halves line up
// with each other on their two pages.
class PlacedGroup : public Block {
 public:
  struct Part {
    BlockPtr block;
    double x;
    // Offset from the top of the group; it holds the row's cross-axis alignment, which layout here
    // does not work out again.
    double y;
    double width;
  };

  PlacedGroup(std::vector<Part> parts, double width) : parts_(std::move(parts)), width_(width) {}

  void paint(QPainter& painter, QPointF origin) const override {
    for (const auto& p : parts_) p.block->paint(painter, origin + QPointF(p.x, p.y));
  }

  // All or nothing: one part that crosses the limit and cannot be cut there refuses the split for
  // the whole group. Parts that fit go to the head alone, and their place in the tail stays empty
  // because x and the group width are kept.
  std::optional<SplitParts> split(LayoutContext& ctx, double maxHeight) override {
    std::vector<Part> head;
    std::vector<Part> tail;
    for (const auto& p : parts_) {
      const double h = p.block->size().height();
      if (p.y + h <= maxHeight + kFitTolerance) {
        head.push_back(p);
        continue;
      }
      const BlockPtr& inner = unwrapFlexible(p.block);
      if (!mayCutPart(*inner, ctx) || maxHeight - p.y <= 0) return std::nullopt;
      // The limit is measured from the group's top, the cut from the part's own. With a limit of
      // 100, a part at y 20 is cut at 80, and its rest starts at y 0 in the tail.
      auto cut = inner->split(ctx, maxHeight - p.y);
      if (!cut) return std::nullopt;
      head.push_back(Part{cut->head, p.x, p.y, p.width});
      tail.push_back(Part{cut->tail, p.x, 0, p.width});
    }
    // Nothing crossed the limit, so there is no second half; the caller gets the same answer as
    // for a part that cannot be cut.
    if (tail.empty()) return std::nullopt;
    auto tailGroup = std::make_shared<PlacedGroup>(std::move(tail), width_);
    tailGroup->setBreakMode(BreakMode::betweenParts);
    return SplitParts{std::make_shared<PlacedGroup>(std::move(head), width_), tailGroup};
  }

 protected:
  // The incoming constraints are not used: each part gets its frozen width and unlimited height,
  // and the group is as tall as its lowest part edge.
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override {
    double height = 0;
    for (const auto& p : parts_) {
      const QSizeF s = p.block->layout(ctx, Constraints::tightWidth(p.width));
      height = std::max(height, p.y + s.height());
    }
    return {width_, height};
  }

 private:
  std::vector<Part> parts_;
  double width_;
};

}  // namespace

Flexible::Flexible(BlockPtr child, double flex, bool tight) : child_(std::move(child)), flex_(flex), tight_(tight) {}

QSizeF Flexible::performLayout(LayoutContext& ctx, const Constraints& constraints) {
  // An empty block takes the smallest size allowed, so a tight share of 40 in a row makes a spacer
  // 40 wide.
  if (!child_) return constraints.constrain(QSizeF());
  return child_->layout(ctx, constraints);
}

void Flexible::paint(QPainter& painter, QPointF origin) const {
  if (child_) child_->paint(painter, origin);
}

Flex::Flex(Axis axis, Blocks children, FlexOptions options)
    : axis_(axis), children_(std::move(children)), options_(options) {
  // Later code dereferences children unchecked, so nulls must go before the first layout.
  std::erase(children_, nullptr);
}

QSizeF Flex::performLayout(LayoutContext& ctx, const Constraints& c) {
  const bool horizontal = axis_ == Axis::horizontal;
  const double mainMax = horizontal ? c.maxWidth : c.maxHeight;
  const double crossMax = horizontal ? c.maxHeight : c.maxWidth;
  const bool mainBounded = mainMax < kUnbounded;
  // Stretching needs a finite cross limit, since that limit becomes the children's minimum.
  const bool stretch = options_.crossAxis == CrossAxisAlignment::stretch && crossMax < kUnbounded;
  const MainAxisSize mainSize = options_.mainSize.value_or(horizontal ? MainAxisSize::max : MainAxisSize::min);

  auto childConstraints = [&](double mainMin, double mainLimit) {
    const double crossMin = stretch ? crossMax : 0;
    return horizontal ? Constraints{mainMin, mainLimit, crossMin, crossMax}
                      : Constraints{crossMin, crossMax, mainMin, mainLimit};
  };
  auto mainOf = [&](QSizeF s) { return horizontal ? s.width() : s.height(); };
  auto crossOf = [&](QSizeF s) { return horizontal ? s.height() : s.width(); };

  // Children of a fixed size first, each within the room the earlier ones left.
  double used = 0;
  double totalFlex = 0;
  for (const auto& child : children_) {
    auto* f = dynamic_cast<Flexible*>(child.get());
    // With an unbounded main axis there is no leftover to share, so flexible children are then
    // sized like fixed ones, as are those with a flex of 0 or less.
    if (f && mainBounded && f->flex() > 0) {
      totalFlex += f->flex();
      continue;
    }
    const double room = mainBounded ? std::max(0.0, mainMax - used) : kUnbounded;
    used += mainOf(child->layout(ctx, childConstraints(0, room)));
  }
  // Then the flexible ones share what is left.
  if (totalFlex > 0) {
    // Taken once before the loop, because `used` grows inside it. With 300 available, 100 used and
    // flex 1 and 3, the shares are 50 and 150. What a loose child leaves of its share goes to the
    // alignment below, not to its siblings.
    const double free = std::max(0.0, mainMax - used);
    for (const auto& child : children_) {
      auto* f = dynamic_cast<Flexible*>(child.get());
      if (!f || f->flex() <= 0) continue;
      const double share = free * f->flex() / totalFlex;
      used += mainOf(child->layout(ctx, childConstraints(f->tight() ? share : 0, share)));
    }
  }

  double crossExtent = 0;
  for (const auto& child : children_) crossExtent = std::max(crossExtent, crossOf(child->size()));
  if (stretch) crossExtent = crossMax;
  const double mainWanted = (mainSize == MainAxisSize::max && mainBounded) ? mainMax : used;
  const double mainExtent = horizontal ? c.constrainWidth(mainWanted) : c.constrainHeight(mainWanted);
  crossExtent = horizontal ? c.constrainHeight(crossExtent) : c.constrainWidth(crossExtent);
  if (used > mainExtent) ctx.reportOverflow(used - mainExtent);

  // Zero after an overflow, so the children then run on from the start without gaps.
  const double free = std::max(0.0, mainExtent - used);
  const auto n = static_cast<double>(children_.size());
  double leading = 0;
  double between = 0;
  // With 60 free and three children, spaceBetween puts 30 between them, spaceAround 20 between and
  // 10 at the ends, spaceEvenly 15 everywhere. The checks on n avoid dividing by zero for a single
  // child or none.
  switch (options_.mainAxis) {
    case MainAxisAlignment::start: break;
    case MainAxisAlignment::end: leading = free; break;
    case MainAxisAlignment::center: leading = free / 2; break;
    case MainAxisAlignment::spaceBetween: between = n > 1 ? free / (n - 1) : 0; break;
    case MainAxisAlignment::spaceAround:
      between = n > 0 ? free / n : 0;
      leading = between / 2;
      break;
    case MainAxisAlignment::spaceEvenly:
      between = free / (n + 1);
      leading = between;
      break;
  }

  // Layout may run again; the offsets must match the children one to one.
  offsets_.clear();
  offsets_.reserve(children_.size());
  double pos = leading;
  for (const auto& child : children_) {
    const QSizeF s = child->size();
    double cross = 0;
    switch (options_.crossAxis) {
      case CrossAxisAlignment::start:
      case CrossAxisAlignment::stretch: break;
      case CrossAxisAlignment::end: cross = crossExtent - crossOf(s); break;
      case CrossAxisAlignment::center: cross = (crossExtent - crossOf(s)) / 2; break;
    }
    offsets_.push_back(horizontal ? QPointF(pos, cross) : QPointF(cross, pos));
    pos += mainOf(s) + between;
  }
  return horizontal ? QSizeF(mainExtent, crossExtent) : QSizeF(crossExtent, mainExtent);
}

void Flex::paint(QPainter& painter, QPointF origin) const {
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->paint(painter, origin + offsets_[i]);
}

std::optional<SplitParts> Flex::split(LayoutContext& ctx, double maxHeight) {
  if (!isLaidOut()) return std::nullopt;
  return axis_ == Axis::vertical ? splitColumn(ctx, maxHeight) : splitRow(ctx, maxHeight);
}

// The first child past the limit decides the cut, and the loop returns there. If every child fits,
// there is no split.
std::optional<SplitParts> Flex::splitColumn(LayoutContext& ctx, double maxHeight) {
  for (size_t i = 0; i < children_.size(); ++i) {
    const double y = offsets_[i].y();
    if (y + children_[i]->size().height() <= maxHeight + kFitTolerance) continue;
    Blocks head(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(i));
    Blocks tail;
    const BlockPtr& inner = unwrapFlexible(children_[i]);
    std::optional<SplitParts> cut;
    if (mayCutPart(*inner, ctx) && maxHeight - y > 0) cut = inner->split(ctx, maxHeight - y);
    if (cut) {
      // The pieces go in without their Flexible wrapper, so they no longer take a share; a child
      // that moves whole keeps its wrapper.
      head.push_back(cut->head);
      tail.push_back(cut->tail);
      tail.insert(tail.end(), children_.begin() + static_cast<std::ptrdiff_t>(i) + 1, children_.end());
    } else {
      tail.assign(children_.begin() + static_cast<std::ptrdiff_t>(i), children_.end());
    }
    // Gaps at the cut would only push the next page's content down.
    while (!tail.empty() && tail.front()->isSpacer()) tail.erase(tail.begin());
    while (!head.empty() && head.back()->isSpacer()) head.pop_back();
    // A split must leave something on both sides, for example not when the first child crosses the
    // limit and cannot be cut.
    if (head.empty() || tail.empty()) return std::nullopt;
    FlexOptions options = options_;
    auto headBlock = std::make_shared<Flex>(Axis::vertical, std::move(head), options);
    auto tailBlock = std::make_shared<Flex>(Axis::vertical, std::move(tail), options);
    tailBlock->setBreakMode(breakMode());
    return SplitParts{headBlock, tailBlock};
  }
  return std::nullopt;
}

std::optional<SplitParts> Flex::splitRow(LayoutContext& ctx, double maxHeight) {
  std::vector<PlacedGroup::Part> parts;
  for (size_t i = 0; i < children_.size(); ++i) {
    parts.push_back({children_[i], offsets_[i].x(), offsets_[i].y(), children_[i]->size().width()});
  }
  PlacedGroup whole(std::move(parts), size().width());
  // Measures the children again without a height limit, so a stretched child is judged by the
  // height it needs, not by the row's.
  whole.layout(ctx, Constraints::tightWidth(size().width()));
  return whole.split(ctx, maxHeight);
}

BlockPtr row(Blocks children, FlexOptions options) {
  return std::make_shared<Flex>(Flex::Axis::horizontal, std::move(children), options);
}
BlockPtr column(Blocks children, FlexOptions options) {
  return std::make_shared<Flex>(Flex::Axis::vertical, std::move(children), options);
}
BlockPtr expanded(BlockPtr child, double flex) { return std::make_shared<Flexible>(std::move(child), flex, true); }
BlockPtr flexible(BlockPtr child, double flex) { return std::make_shared<Flexible>(std::move(child), flex, false); }
// Must be tight: without a child, a loose share would shrink to nothing.
BlockPtr spacer(double flex) { return std::make_shared<Flexible>(nullptr, flex, true); }

}  // namespace zk::pdf
