// Rows and columns: children side by side or stacked, with fixed-size children first and the
// flexible ones sharing what is left, aligned along both axes. A column (and a row of columns)
// can be cut between its children when a flowing page runs out of room.
#pragma once

#include "platform/pdf/pdf_block.h"

namespace zk::pdf {

enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, end, center, stretch };
enum class MainAxisSize { min, max };

struct FlexOptions {
  MainAxisAlignment mainAxis = MainAxisAlignment::start;
  CrossAxisAlignment crossAxis = CrossAxisAlignment::start;
  // A row takes the whole width it is given unless told otherwise; a column only what its
  // children need.
  std::optional<MainAxisSize> mainSize;
};

// A child that takes a share of the room its row or column has left: all of its share
// (`tight`, an expanded child) or at most its share (a flexible child).
class Flexible : public Block {
 public:
  Flexible(BlockPtr child, double flex, bool tight);
  void paint(QPainter& painter, QPointF origin) const override;
  double flex() const { return flex_; }
  bool tight() const { return tight_; }
  const BlockPtr& child() const { return child_; }
  bool isSpacer() const override { return !child_; }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  BlockPtr child_;
  double flex_;
  bool tight_;
};

class Flex : public Block {
 public:
  enum class Axis { horizontal, vertical };
  Flex(Axis axis, Blocks children, FlexOptions options);
  void paint(QPainter& painter, QPointF origin) const override;
  std::optional<SplitParts> split(LayoutContext& ctx, double maxHeight) override;

  const Blocks& children() const { return children_; }
  const std::vector<QPointF>& offsets() const { return offsets_; }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  std::optional<SplitParts> splitColumn(LayoutContext& ctx, double maxHeight);
  std::optional<SplitParts> splitRow(LayoutContext& ctx, double maxHeight);

  Axis axis_;
  Blocks children_;
  FlexOptions options_;
  std::vector<QPointF> offsets_;
};

BlockPtr row(Blocks children, FlexOptions options = {});
BlockPtr column(Blocks children, FlexOptions options = {});
BlockPtr expanded(BlockPtr child, double flex = 1);
BlockPtr flexible(BlockPtr child, double flex = 1);
// Empty room that takes a share of what is left.
BlockPtr spacer(double flex = 1);

}  // namespace zk::pdf
