#include "platform/pdf_view/pdf_view_module.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>

#include "platform/modules/module_loader.h"

namespace zk {

namespace {

int pdfPageCount(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready) return 0;
  return document.pageCount();
}

QWidget* createPagesView(const QByteArray& bytes, QWidget* parent) {
  // The document closes as it is destroyed and tells its view so; were it
  // the view's child, that news would reach a view already half taken apart.
  // It goes once the view has gone, with the bytes it reads from.
  auto* document = new QPdfDocument;
  auto* buffer = new QBuffer(document);
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  document->load(buffer);
  if (document->status() != QPdfDocument::Status::Ready) {
    delete document;
    return nullptr;
  }
  auto* view = new QPdfView(parent);
  view->setObjectName(QStringLiteral("pdfPagesView"));
  QObject::connect(view, &QObject::destroyed, document, &QObject::deleteLater);
  view->setDocument(document);
  view->setPageMode(QPdfView::PageMode::MultiPage);
  view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  view->setProperty("zkPageCount", document->pageCount());
  return view;
}

class PdfViewModuleImpl final : public PdfViewModule {
 public:
  int pageCount(const QByteArray& bytes) override { return pdfPageCount(bytes); }
  QWidget* createPagesView(const QByteArray& bytes, QWidget* parent) override {
    return zk::createPagesView(bytes, parent);
  }
};

}  // namespace

}  // namespace zk

ZK_DEFINE_MODULE(pdf_view, zk::PdfViewModuleImpl)
