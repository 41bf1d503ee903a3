// What the PDF viewer module answers: it alone links Qt's PDF libraries.
#pragma once

#include <QByteArray>
#include <QWidget>

namespace zk {

class PdfViewModule {
 public:
  virtual ~PdfViewModule() = default;
  virtual int pageCount(const QByteArray& bytes) = 0;
  virtual QWidget* createPagesView(const QByteArray& bytes, QWidget* parent) = 0;
};

}  // namespace zk
