// The one control that shows a template's preview: the template's drawing laid out at its base
// size and scaled uniformly to fit, at the top centre, optionally in a white frame.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

class SampleInvoicePreview : public QWidget {
  Q_OBJECT

 public:
  SampleInvoicePreview(QString templateId, bool compact, double scale, bool framed,
                       std::optional<SampleInvoiceData> data, QWidget* parent = nullptr);
  ~SampleInvoicePreview() override;

  const QString& templateId() const { return templateId_; }
  bool compact() const { return compact_; }
  const InvoicePreview* page() const { return page_.get(); }

  void setTemplate(const QString& templateId, bool compact);
  void setData(std::optional<SampleInvoiceData> data);

  static QSize baseSizeFor(const QString& templateId, bool compact);
  // Where the page stands in a box: scaled by min(box w / base w, box h / base h), top centre.
  static QRectF pageRect(const QSizeF& box, const QSizeF& base);

  // Inside a vertically scrolling area the height is unbounded: the box keeps the base height
  // and the page is scaled to the width offered.
  bool inVerticalScroll() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void rebuild();
  void followScrollArea();

  QString templateId_;
  bool compact_;
  double scale_;
  bool framed_;
  std::optional<SampleInvoiceData> data_;
  std::unique_ptr<InvoicePreview> page_;
};

}  // namespace zk
