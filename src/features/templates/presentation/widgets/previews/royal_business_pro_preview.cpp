#include "features/templates/presentation/widgets/previews/royal_business_pro_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle RoyalBusinessProPreview::pageStyle() {
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::royal;
  s.primary = QColor(0x0A1B3A);
  s.accent = QColor(0xCA9C5E);
  s.page = QColor(0xF5F1E8);
  s.detailsFill = QColor(0xFBF7EF);
  s.totalFill = QColor(0xF6EBD9);
  s.titleFace = PreviewFace::serif;
  s.tagline = QStringLiteral("Royal Business Invoice");
  s.liveQr = true;
  return s;
}

RoyalBusinessProPreview::RoyalBusinessProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildRoyalBusinessProPreview(const SampleInvoiceData& data, bool compact) { return new RoyalBusinessProPreview(data, compact); }

}  // namespace zk
