/*
 * Sizes, draws and splits a grid of cells. Layout turns column settings into point widths, then
 * lays out each row's cells, and leaves its results in columnWidths_, rowHeights_ and
 * cellOffsets_. Painting and splitting read those results rather than measuring again, so both
 * need a finished layout. Layout and painting count a row's cells through the same span helpers,
 * which keeps the stored offsets matched to the cells. Splitting builds two new tables that have
 * yet to be laid out.
 */
#include "platform/pdf/pdf_table.h"

#include <QPainterPath>

#include <algorithm>
#include <numeric>

namespace zk::pdf {

namespace {

// The spans list may be shorter than the cells. A stored 0 or negative number comes back as it is,
// so callers raise it to 1 to keep their column count moving.
int spanOf(const TableRow& row, size_t cell) { return cell < row.spans.size() ? row.spans[cell] : 1; }

// Whether a cell of row spans across the line after column `boundary`.
bool spansAcross(const TableRow& row, size_t boundary) {
  if (row.spans.empty()) return false;
  size_t column = 0;
  for (size_t i = 0; i < row.cells.size(); ++i) {
    // Cell i covers columns from column up to, but not including, last. With spans {2, 1} the
    // first cell gives last = 2, so it crosses boundary 0 (1 < 2) but not boundary 1.
    const size_t last = column + static_cast<size_t>(std::max(1, spanOf(row, i)));
    if (column <= boundary && boundary + 1 < last) return true;
    if (last > boundary) return false;
    column = last;
  }
  return false;
}

// How many of row's cells stand in the table's columns.
size_t placedCells(const TableRow& row, size_t columns) {
  // Spans {2, 2, 1} in three columns place two cells: the second starts in column 2 and layout
  // clips it there, and the third has no column left and is neither laid out nor painted.
  size_t placed = 0;
  for (size_t column = 0; placed < row.cells.size() && column < columns; ++placed)
    column += static_cast<size_t>(std::max(1, spanOf(row, placed)));
  return placed;
}

}  // namespace

Table::Table(TableOptions options, std::vector<TableRow> rows) : options_(std::move(options)), rows_(std::move(rows)) {
  setBreakMode(BreakMode::betweenParts);
}

QSizeF Table::performLayout(LayoutContext& ctx, const Constraints& constraints) {
  const auto& cols = options_.columns;
  double fixedSum = 0;
  double flexSum = 0;
  for (const auto& c : cols) (c.width.fixed ? fixedSum : flexSum) += c.width.value;
  // Without a width limit a flexible unit is 50 points wide.
  const double width = constraints.boundedWidth() ? constraints.maxWidth : fixedSum + flexSum * 50;
  // Flexible columns share what the fixed ones leave. At width 300 with one fixed column of 100
  // and flex values 1 and 3, free is 200 and they get 50 and 150. The floor keeps widths from
  // going negative when the fixed columns alone exceed the width.
  const double free = std::max(0.0, width - fixedSum);
  columnWidths_.clear();
  for (const auto& c : cols) {
    columnWidths_.push_back(c.width.fixed ? c.width.value : (flexSum > 0 ? free * c.width.value / flexSum : 0));
  }

  const Insets& pad = options_.cellPadding;
  rowHeights_.clear();
  cellOffsets_.clear();
  rowHeights_.reserve(rows_.size());
  cellOffsets_.reserve(rows_.size() * cols.size());
  double height = 0;
  for (auto& r : rows_) {
    double rowHeight = r.minHeight;
    const size_t placed = placedCells(r, cols.size());
    // Cell i starts at column start and is cellWidth wide: its own column, or the columns it spans.
    const auto walk = [&](auto&& visit) {
      double x = 0;
      for (size_t i = 0, start = 0; i < placed; ++i) {
        const size_t end = std::min(cols.size(), start + static_cast<size_t>(std::max(1, spanOf(r, i))));
        double cellWidth = 0;
        for (size_t c = start; c < end; ++c) cellWidth += columnWidths_[c];
        visit(i, start, x, cellWidth);
        x += cellWidth;
        start = end;
      }
    };
    // Two passes are needed: this one lays the cells out and finds the tallest, and the next
    // aligns them, which takes the final row height and each cell's size.
    walk([&](size_t i, size_t, double, double cellWidth) {
      if (!r.cells[i]) return;
      const double inner = std::max(0.0, cellWidth - pad.horizontal());
      // The height is left open, so a cell's content sets the row's height and minHeight is only a
      // floor.
      const QSizeF s = r.cells[i]->layout(ctx, Constraints{0, inner, 0, kUnbounded});
      rowHeight = std::max(rowHeight, s.height() + pad.vertical());
    });
    walk([&](size_t i, size_t start, double x, double cellWidth) {
      QPointF at(x + pad.left, pad.top);
      if (r.cells[i]) {
        // A spanning cell without its own alignment takes that of the first column it covers.
        const Alignment a = (i < r.alignments.size() && r.alignments[i]) ? *r.alignments[i] : cols[start].alignment;
        const QSizeF room(cellWidth - pad.horizontal(), rowHeight - pad.vertical());
        at += a.offset(r.cells[i]->size(), room);
      }
      // An empty cell stores an offset too, since paint finds cell i of row r at r * columns + i.
      cellOffsets_.push_back(at);
    });
    // One offset a column, whatever the number of cells.
    for (size_t i = placed; i < cols.size(); ++i) cellOffsets_.emplace_back(pad.left, pad.top);
    rowHeights_.push_back(rowHeight);
    height += rowHeight;
  }
  // The extra height belongs to no row: rowHeights_ stays as it is, and paint detects the growth
  // by comparing the total with the sum of the rows.
  if (options_.fillHeight && constraints.minHeight > height) height = constraints.minHeight;
  return {width, height};
}

void Table::paint(QPainter& painter, QPointF origin) const {
  const QSizeF total = size();
  const double rowsHeight = std::accumulate(rowHeights_.begin(), rowHeights_.end(), 0.0);
  // Row fills, cells and the lines under single rows.
  double y = origin.y();
  for (size_t r = 0; r < rows_.size(); ++r) {
    const QRectF rowRect(origin.x(), y, total.width(), rowHeights_[r]);
    rows_[r].decoration.paint(painter, rowRect);
    const std::size_t columns = options_.columns.size();
    const size_t placed = placedCells(rows_[r], columns);
    for (size_t i = 0; i < placed; ++i) {
      if (rows_[r].cells[i]) rows_[r].cells[i]->paint(painter, QPointF(origin.x(), y) + cellOffsets_[r * columns + i]);
    }
    if (!rows_[r].bottom.isNone()) {
      const double w = rows_[r].bottom.width;
      // The rule lies inside the row, along its lower edge: a 1 point line under a row from 100 to
      // 120 fills 119 to 120.
      const QRectF rule(origin.x(), y + rowHeights_[r] - w, total.width(), w);
      paintPendingText(painter, rule);
      painter.fillRect(rule, rows_[r].bottom.color);
    }
    y += rowHeights_[r];
  }
  const auto& b = options_.border;
  // The lines are drawn over the cells: texts held back under them are painted first.
  if (!b.horizontalInside.isNone() || !b.verticalInside.isNone() || !b.outside.isNone()) {
    const double reach = std::max({b.horizontalInside.width, b.verticalInside.width, b.outside.width}) / 2;
    paintPendingText(painter, QRectF(origin, total).adjusted(-reach, -reach, reach, reach));
  }
  painter.save();
  painter.setBrush(Qt::NoBrush);
  // The lines of one side style are drawn at once: a PDF writes one path for them, not one each.
  std::vector<QLineF> lines;
  const auto draw = [&](const BorderSide& side) {
    if (side.isNone() || lines.empty()) return;
    painter.setPen(QPen(side.color, side.width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  };
  // Lines between rows, then between columns (down to the bottom of a table that fills its height).
  lines.reserve(std::max(rows_.size(), columnWidths_.size()));
  y = origin.y();
  for (size_t r = 0; r + 1 < rows_.size(); ++r) {
    y += rowHeights_[r];
    lines.emplace_back(QPointF(origin.x(), y), QPointF(origin.x() + total.width(), y));
  }
  // The loop above leaves out the last row's lower edge, where the outside line normally runs. In
  // a table grown past its rows that edge is inside, so it gets a line.
  if (total.height() > rowsHeight + kFitTolerance && !rows_.empty()) {
    const double last = origin.y() + rowsHeight;
    lines.emplace_back(QPointF(origin.x(), last), QPointF(origin.x() + total.width(), last));
  }
  draw(b.horizontalInside);
  lines.clear();
  double x = origin.x();
  for (size_t i = 0; i + 1 < columnWidths_.size(); ++i) {
    x += columnWidths_[i];
    // Down from the top, broken where a cell spans across it.
    double from = origin.y();
    double rowTop = origin.y();
    for (size_t r = 0; r < rows_.size(); ++r) {
      if (spansAcross(rows_[r], i)) {
        // With three rows of 20 and a span in the middle one, the pieces run 0 to 20 and 40 to 60.
        // The test skips empty pieces when the first row or two successive rows span.
        if (rowTop > from) lines.emplace_back(QPointF(x, from), QPointF(x, rowTop));
        from = rowTop + rowHeights_[r];
      }
      rowTop += rowHeights_[r];
    }
    if (origin.y() + total.height() > from) lines.emplace_back(QPointF(x, from), QPointF(x, origin.y() + total.height()));
  }
  draw(b.verticalInside);
  if (!b.outside.isNone()) {
    const double w = b.outside.width;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(b.outside.color, w));
    const QRectF outer(origin, total);
    // The pen is centred on its path, so moving in by half its width keeps the whole stroke within
    // the table's box.
    painter.drawPath(roundedPath(outer.adjusted(w / 2, w / 2, -w / 2, -w / 2), b.radii));
  }
  painter.restore();
}

std::optional<SplitParts> Table::split(LayoutContext&, double maxHeight) {
  if (!isLaidOut()) return std::nullopt;
  // Header rows count against maxHeight, as they are part of the head.
  const int headers = std::min(options_.headerRows, rowCount());
  double used = 0;
  for (int r = 0; r < headers; ++r) used += rowHeights_[r];
  int taken = headers;
  while (taken < rowCount() && used + rowHeights_[taken] <= maxHeight + kFitTolerance) {
    used += rowHeights_[taken];
    ++taken;
  }
  // With a header of 20, three rows of 30 and maxHeight 85, two rows fit (80) and the third moves
  // on. Requiring a body row on both sides means every split shortens the remainder, so repeated
  // splitting ends.
  if (taken == headers || taken == rowCount()) return std::nullopt;
  std::vector<TableRow> head(rows_.begin(), rows_.begin() + taken);
  // The tail starts with the header rows and keeps the same options, so splitting it again repeats
  // them once more.
  std::vector<TableRow> tail(rows_.begin(), rows_.begin() + headers);
  tail.insert(tail.end(), rows_.begin() + taken, rows_.end());
  auto headTable = std::make_shared<Table>(options_, std::move(head));
  auto tailTable = std::make_shared<Table>(options_, std::move(tail));
  // The constructor sets betweenParts, so a mode set on this table has to be handed on to both
  // parts.
  headTable->setBreakMode(breakMode());
  tailTable->setBreakMode(breakMode());
  return SplitParts{headTable, tailTable};
}

BlockPtr table(TableOptions options, std::vector<TableRow> rows) {
  return std::make_shared<Table>(std::move(options), std::move(rows));
}

}  // namespace zk::pdf
