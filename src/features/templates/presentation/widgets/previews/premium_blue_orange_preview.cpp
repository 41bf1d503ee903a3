#include "features/templates/presentation/widgets/previews/premium_blue_orange_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle PremiumBlueOrangePreview::pageStyle() {
  CardInvoiceStyle s;

  return s;
}

PremiumBlueOrangePreview::PremiumBlueOrangePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildPremiumBlueOrangePreview(const SampleInvoiceData& data, bool compact) { return new PremiumBlueOrangePreview(data, compact); }

}  // namespace zk
