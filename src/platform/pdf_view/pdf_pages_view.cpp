#include "platform/pdf_view/pdf_pages_view.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>

namespace zk {

int pdfPageCount(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready) return 0;
  return document.pageCount();
}

QWidget* createPdfPagesView(const QByteArray& bytes, QWidget* parent) {
  auto* view = new QPdfView(parent);
  view->setObjectName(QStringLiteral("pdfPagesView"));
  auto* buffer = new QBuffer(view);
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  auto* document = new QPdfDocument(view);
  document->load(buffer);
  if (document->status() != QPdfDocument::Status::Ready) {
    delete view;
    return nullptr;
  }
  view->setDocument(document);
  view->setPageMode(QPdfView::PageMode::MultiPage);
  view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  view->setProperty("zkPageCount", document->pageCount());
  return view;
}

}  // namespace zk
