#include "features/templates/presentation/widgets/previews/wholesale_pro_invoice_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle WholesaleProInvoicePreview::pageStyle() {
  CardInvoiceStyle s;
  s.primary = QColor(0x1E293B);
  s.accent = QColor(0x0F766E);
  s.detailsFill = QColor(0xF1F5F9);
  s.totalFill = QColor(0xCCFBF1);
  s.tagline = QStringLiteral("WHOLESALE DISTRIBUTION");
  s.fromTitle = QStringLiteral("Supplier Details");
  s.toTitle = QStringLiteral("Buyer Details");
  s.stamp = CardInvoiceStyle::Stamp::square;
  s.dense = true;
  return s;
}

WholesaleProInvoicePreview::WholesaleProInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildWholesaleProInvoicePreview(const SampleInvoiceData& data, bool compact) { return new WholesaleProInvoicePreview(data, compact); }

}  // namespace zk
