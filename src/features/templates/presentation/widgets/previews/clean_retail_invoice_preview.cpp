#include "features/templates/presentation/widgets/previews/clean_retail_invoice_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle CleanRetailInvoicePreview::pageStyle() {
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::minimal;
  s.primary = QColor(0x1F2937);
  s.accent = QColor(0x111827);
  s.page = QColor(0xF3F4F6);
  s.detailsFill = QColor(0xF9FAFB);
  s.totalFill = QColor(0xF3F4F6);
  s.tagline.clear();
  s.title = QStringLiteral("INVOICE");
  s.stamp = CardInvoiceStyle::Stamp::none;
  return s;
}

CleanRetailInvoicePreview::CleanRetailInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildCleanRetailInvoicePreview(const SampleInvoiceData& data, bool compact) { return new CleanRetailInvoicePreview(data, compact); }

}  // namespace zk
