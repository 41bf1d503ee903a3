#include "features/templates/presentation/widgets/previews/qr_payment_pro_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle QrPaymentProPreview::pageStyle() {
  CardInvoiceStyle s;
  s.primary = QColor(0x1D4ED8);
  s.accent = QColor(0xEA580C);
  s.detailsFill = QColor(0xEFF6FF);
  s.liveQr = true;
  s.showHsn = false;
  s.showTaxRows = false;
  s.showDueRow = true;
  s.stamp = CardInvoiceStyle::Stamp::none;
  return s;
}

QrPaymentProPreview::QrPaymentProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildQrPaymentProPreview(const SampleInvoiceData& data, bool compact) { return new QrPaymentProPreview(data, compact); }

}  // namespace zk
