// An A4-proportioned page in navy and gold: the crowned emblem and the corner ribbon, an
// "INVOICE" tab, the billed-to block beside four figures, a navy-headed item table, bank details,
// payment methods and notes beside the summary, the amount in words and a signed footer.
#pragma once

#include <QStringList>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

class RoyalBusinessProPreview : public InvoicePreview {
  Q_OBJECT

 public:
  RoyalBusinessProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  void paintPage(QPainter& painter, const QSizeF& size) const override;

  // The eight cells of an item row, `position` counting from 1.
  static QStringList itemCells(const SampleInvoiceItem& item, int position);

 private:
  void paintItems(QPainter& p, const QRectF& area, double s) const;
};

}  // namespace zk
