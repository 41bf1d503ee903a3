#include "features/templates/presentation/widgets/previews/zorvi_blue_pro_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle ZorviBlueProPreview::pageStyle() {
  CardInvoiceStyle s;
  s.primary = QColor(0x0B2A6F);
  s.accent = QColor(0xF97316);
  s.detailsFill = QColor(0xEFF6FF);
  s.totalFill = QColor(0xDBEAFE);
  s.liveQr = true;
  return s;
}

ZorviBlueProPreview::ZorviBlueProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildZorviBlueProPreview(const SampleInvoiceData& data, bool compact) { return new ZorviBlueProPreview(data, compact); }

}  // namespace zk
