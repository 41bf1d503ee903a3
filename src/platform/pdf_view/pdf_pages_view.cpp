/*
 * Passes both viewer functions on to the PDF module, which is asked for by name on every call, so
 * a failed load throws to that caller.
 */
#include "platform/pdf_view/pdf_pages_view.h"

#include "platform/modules/module_loader.h"
#include "platform/pdf_view/pdf_view_module.h"

namespace zk {

namespace {
PdfViewModule& viewer() { return modules::module<PdfViewModule>("pdf_view", QStringLiteral("The PDF viewer")); }
}  // namespace

int pdfPageCount(const QByteArray& bytes) { return viewer().pageCount(bytes); }

QWidget* createPdfPagesView(const QByteArray& bytes, QWidget* parent) { return viewer().createPagesView(bytes, parent); }

}  // namespace zk
