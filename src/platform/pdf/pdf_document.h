// A PDF document of pages built from blocks: single pages whose content must fit, flowing pages
// with a header and a footer on every page, pages with an area that stretches to the free height
// and continues on more pages when its content is longer, and roll pages as tall as their content.
// Everything is laid out before anything is painted, so every page knows the page count; the same
// painting serves the PDF writer and a printer.
#pragma once

#include <QByteArray>
#include <QPagedPaintDevice>
#include <QString>

#include <functional>
#include <vector>

#include "platform/pdf/pdf_block.h"
#include "platform/pdf/pdf_flex.h"

namespace zk::pdf {

struct PageFormat {
  QSizeF size;  // points
  Insets margins;

  static constexpr double kA4Width = 595.28;
  static constexpr double kA4Height = 841.89;
  static PageFormat a4(Insets margins = {}) { return {QSizeF(kA4Width, kA4Height), margins}; }
  QSizeF bodySize() const {
    return {size.width() - margins.horizontal(), size.height() - margins.vertical()};
  }
};

// Which page is being built: numbers count from 1 over the whole document.
struct PageContext {
  int pageNumber = 1;
  int pageCount = 0;  // 0 while the pages are still being counted
};

using PageBuilder = std::function<BlockPtr(const PageContext&)>;

// One page; its content is given exactly the page body and must fit it.
struct SinglePage {
  PageFormat format;
  BlockPtr content;
};

// Blocks flowing down as many pages as they need, between a header at the top and a footer at the
// bottom of every page. A block that reaches the end of a page moves whole to the next one,
// unless its break mode lets it be cut there; one that cannot be placed even on an empty page
// fails the layout.
struct MultiPage {
  PageFormat format;
  PageBuilder header;
  PageBuilder footer;
  Blocks body;
  // Stretch gives every body block the full width; start lets it be as narrow as it likes.
  CrossAxisAlignment crossAxis = CrossAxisAlignment::start;
};

// Fixed blocks above and below one area that takes all the height they leave. When the area's
// content is longer, it is cut (it must allow that) and continues on further pages: the top blocks
// stand on the first page, the bottom blocks at the foot of the last.
struct StretchPages {
  PageFormat format;
  Blocks top;
  BlockPtr stretching;
  Blocks bottom;
};

// A page of a fixed width that is as tall as its content (a till roll).
struct RollPage {
  double width = 0;
  Insets margins;
  BlockPtr content;
};

struct DocumentInfo {
  QString title;
  QString creator;
};

class Document {
 public:
  explicit Document(DocumentInfo info = {});
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  void add(SinglePage page);
  void add(MultiPage pages);
  void add(StretchPages pages);
  void add(RollPage page);

  // Lays out every page. Throws LayoutError when something cannot be placed.
  void layout();
  int pageCount();
  QSizeF pageSize(int index);

  // The PDF file (laid out first when needed).
  QByteArray save();
  // Paints every page on a printer (or any paged device), page sizes following the document.
  void print(QPagedPaintDevice& device);
  // Paints one page on a painter whose units are points.
  void paintPage(QPainter& painter, int index);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zk::pdf
