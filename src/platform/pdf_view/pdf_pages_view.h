// The embedded PDF page viewer: the pages of PDF bytes one under the other,
// scrolling vertically, with no tool bar.
#pragma once

#include <QByteArray>
#include <QWidget>

namespace zk {

// The viewer's code is a module loaded on first use: both throw
// modules::ModuleUnavailableException when it is missing.

// The number of pages of the bytes; 0 when they are not a readable PDF.
int pdfPageCount(const QByteArray& bytes);

// A viewer showing the bytes (kept by the viewer); null when they cannot be read.
QWidget* createPdfPagesView(const QByteArray& bytes, QWidget* parent = nullptr);

}  // namespace zk
