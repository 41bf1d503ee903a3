// Tables: columns of fixed or flexible widths, rows of cells with padding and alignment, grid lines,
// row fills with rounded corners, and header rows that repeat at the top of every page the table
// continues on. A flowing page cuts a table between two rows.
#pragma once

#include <optional>

#include "platform/pdf/pdf_box.h"

namespace zk::pdf {

struct ColumnWidth {
  double value = 1;
  bool fixed = false;
  static ColumnWidth points(double v) { return {v, true}; }
  static ColumnWidth flex(double v) { return {v, false}; }
};

struct TableColumn {
  ColumnWidth width = ColumnWidth::flex(1);
  // Where each cell's content sits inside its cell (after the padding).
  Alignment alignment = Alignment::centerLeft();
};

struct TableRow {
  Blocks cells;
  Decoration decoration;  // painted behind the whole row
  double minHeight = 0;
  BorderSide bottom;  // a line under this row alone
  // Per-cell alignment overriding the column's (none keeps the column's).
  std::vector<std::optional<Alignment>> alignments;
  // How many columns each cell covers (none or 1: its own); the cells after a wide one take the
  // columns after it, and no column line is drawn through it.
  std::vector<int> spans;
};

struct TableBorder {
  BorderSide outside;
  BorderSide horizontalInside;
  BorderSide verticalInside;
  Radii radii;  // of the outside line

  static TableBorder all(double width, const QColor& color) {
    const BorderSide s{width, color};
    return {s, s, s, {}};
  }
};

struct TableOptions {
  std::vector<TableColumn> columns;
  TableBorder border;
  Insets cellPadding;
  // The first rows repeat at the top of every page the table continues on.
  int headerRows = 0;
  // Given more height than its rows need, the table grows at the bottom with its column lines.
  bool fillHeight = true;
};

class Table : public Block {
 public:
  Table(TableOptions options, std::vector<TableRow> rows);
  void paint(QPainter& painter, QPointF origin) const override;
  std::optional<SplitParts> split(LayoutContext& ctx, double maxHeight) override;

  int rowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<double>& rowHeights() const { return rowHeights_; }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  TableOptions options_;
  std::vector<TableRow> rows_;
  std::vector<double> columnWidths_;
  std::vector<double> rowHeights_;
  std::vector<QPointF> cellOffsets_;  // row by row, one a column
};

// A table that breaks between rows.
BlockPtr table(TableOptions options, std::vector<TableRow> rows);

}  // namespace zk::pdf
