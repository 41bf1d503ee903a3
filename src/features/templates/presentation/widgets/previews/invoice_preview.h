// What every template preview is: a fixed drawing of the sample data at the template's base size.
// The preview frame paints it through one scaling transform; shown on its own it paints itself.
#pragma once

#include <QFont>
#include <QWidget>

#include "shared/models/sample_invoice_data.h"

class QPainter;

namespace zk {

class InvoicePreview : public QWidget {
  Q_OBJECT

 public:
  InvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent = nullptr);

  const SampleInvoiceData& data() const { return data_; }
  bool compact() const { return compact_; }

  // Draws the page into (0, 0, size): the preview's base size.
  virtual void paintPage(QPainter& painter, const QSizeF& size) const = 0;

  // A compact / normal pair.
  double sz(double normal, double compactValue) const { return compact_ ? compactValue : normal; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SampleInvoiceData data_;
  bool compact_;
};

// The faces the previews name: "Serif", "monospace" and the script face, from the bundled fonts.
enum class PreviewFace { sans, serif, mono, script };
QFont previewFont(PreviewFace face, double pixelSize, int weight = QFont::Normal, bool italic = false);

}  // namespace zk
