// The branded blue page: the application's wordmark and shop mark, a blue item table that fits
// its rows to the height it is given, a "Scan to Pay" panel, the GST totals and a signature box.
#pragma once

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

class ZorviBlueProPreview : public InvoicePreview {
  Q_OBJECT

 public:
  ZorviBlueProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  void paintPage(QPainter& painter, const QSizeF& size) const override;

  // How the item table fills a height: the item rows shown, whether a "+ n more items" row
  // follows them, and the height of every row (the header's too).
  struct TableFit {
    int itemRows = 0;
    bool overflow = false;
    double rowHeight = 0;
  };
  static TableFit fitRows(double height, double preferredRowHeight, int itemCount);

 private:
  void paintShopMark(QPainter& p, const QRectF& square) const;
  void paintItems(QPainter& p, const QRectF& area) const;
};

}  // namespace zk
